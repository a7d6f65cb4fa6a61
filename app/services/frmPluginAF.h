// The amplitude-phase response window "АФХ - амплитудно-фазовая характеристика": per 20 ms
// segment of the analysed range, the phase shift (yellow, scale on the left, −180..180°) and the
// amplitude ratio (blue, scale on the right, 0..200 %) of the second shown channel against the
// first, with a dotted grid and a legend of the two channels. With other than two shown
// channels, or fewer than three segments, the picture shows a message instead.
//
// Shape (that of the analysis views): a ViewWindow the recompute reaches through refreshAll and
// refreshActiveChannel, drawing onto the persistent picture of a PictureBox that fills the
// window; rebuilds are coalesced and capped while measuring. A resize and a change of the
// background scheme both repaint the background the same way (mode 0) and draw again.
#pragma once

#include <QString>
#include <cstdint>

#include "analysis/AnalysisWindow.h"
#include "services/AFCalc.h"

namespace signalview {
class GdiPainter;
class PictureBox;
}  // namespace signalview

class frmPluginAF : public analysis::AnalysisWindow {
    Q_OBJECT
public:
    explicit frmPluginAF(modMain::AppContext& ctx, QWidget* parent = nullptr);

    // Computes and draws: one build at the next turn of the event loop (flushBuild() draws now).
    void BuildAF() { requestBuild(); }
    // Computes the segments; empty on success, else the message drawn in place of the chart
    // (the results of the last successful computation stay).
    QString AccountAF();
    // W and H follow the window; the background is painted again; then BuildAF.
    void FormResize() override;

    const af::AFState& state() const { return s_; }
    int32_t pictureWidth() const { return W_; }
    int32_t pictureHeight() const { return H_; }
    signalview::PictureBox& pctAF() { return *picture_; }

    // IRefreshTarget
    void refreshActiveChannel(const modMain::RefreshPass& pass) override;
    void rebuild() override;

protected:
    void build() override;

private:
    void drawGrid(signalview::GdiPainter& p);
    void drawPhaseScale(signalview::GdiPainter& p, int textHeight);
    void drawRatioScale(signalview::GdiPainter& p, int textHeight);
    // x of segment i: W / (n - 1) pixels apart, the first at 0.
    int32_t segmentX(std::size_t i) const;
    void drawPhaseCurve(signalview::GdiPainter& p);
    void drawRatioCurve(signalview::GdiPainter& p);
    // The legend of the two channels, at the top right.
    void OutTextInfoChannel(signalview::GdiPainter& p);

    af::AFState s_;
    int32_t W_ = 0, H_ = 0;
    signalview::PictureBox* picture_ = nullptr;
};
