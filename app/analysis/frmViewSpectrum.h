// The cascade window "Каскад спектров (Спектров: n)" (tag "ViewSpectrum"): the active channel's
// record cut into n blocks, each block's spectrum in a panel of its own along a depth line whose
// direction the user sets with the mouse.
//
// Shape (that of the spectrum window): a ViewWindow that the recompute reaches through
// refreshAll/refreshActiveChannel and that draws from its own block spectra (CascadeSpectra,
// computed again only when their inputs changed), its own M and its depth point; the drawing is
// CascadePicture onto the persistent picture of a PictureBox; the geometry is CascadeGeometry.
#pragma once

#include <QElapsedTimer>
#include <QString>
#include <cstdint>
#include <memory>

#include "analysis/CascadeGeometry.h"
#include "analysis/CascadeSpectra.h"
#include "analysis/AnalysisWindow.h"

class QAction;
class QToolBar;
class QTimer;

namespace signalview {
class frmCopy;
class PanelBar;
class PictureBox;
}  // namespace signalview

namespace cascadeview {

class frmViewSpectrum : public analysis::AnalysisWindow {
    Q_OBJECT
public:
    explicit frmViewSpectrum(modMain::AppContext& ctx, QWidget* parent = nullptr);
    ~frmViewSpectrum() override;

    // ---- The window's public methods -------------------------------------------------------
    // Draws the cascade: one build at the next turn of the event loop (flushBuild() draws now).
    void BuildCascadeSpectrum();
    // Composes the window's copy on the canvas: the header and the cascade on white paper.
    void CopyPicture(signalview::frmCopy& canvas);
    void OutCaption();
    // Lays the bars and the picture out, takes the depth point from the settings and draws.
    void FormResize() override;
    void OutInfoToStatusBar();
    // Finds M, the largest amplitude over the block spectra, for the scale.
    void FindSpectrDataMax();
    // Saves the depth point as ratios of the picture size.
    void SaveCordinates();

    // ---- Events (public so that the tools and tests can run them as the window does) --------
    void PlusClick();
    void MinusClick();
    // The left button pressed or dragged over the picture at (x, y).
    void MouseDepth(double x, double y);
    void StatusBarPanelClick(const QString& key);

    // ---- State ----------------------------------------------------------------------------
    int32_t count() const { return count_; }
    int32_t M() const { return M_; }
    int32_t SpectrumWidth() const { return width_; }
    int32_t SpectrumHeight() const { return height_; }
    int32_t Xd() const { return xd_; }
    int32_t Yd() const { return yd_; }
    const CascadeSpectra& spectra() const { return spectra_; }
    // How often the block spectra were computed (a redraw from them does not count).
    int computeCount() const { return computes_; }
    // The least time between two computations while measuring (40 ms; tests change it).
    void setLiveComputeInterval(int ms) { liveComputeMs_ = ms; }
    QAction* plusButton() const { return plus_; }
    QAction* minusButton() const { return minus_; }
    signalview::PictureBox& pctSpectrum() { return *picture_; }
    signalview::PanelBar& StatusBar1() { return *statusBar_; }

    // IRefreshTarget
    void refreshAll(const modMain::RefreshPass& pass) override;
    void refreshActiveChannel(const modMain::RefreshPass& pass) override;
    void rebuild() override;

protected:
    void build() override;

private:
    class DepthTool;

    void createControls();
    // The block spectra for the current inputs; while measuring at most 25 times a second (a
    // later build picks up what arrived meanwhile). False when the kept ones were drawn stale.
    void updateSpectra();

    int32_t count_ = kFirstCount;
    int32_t M_ = 0;
    int32_t width_ = 0, height_ = 0, xd_ = 0, yd_ = 0;
    CascadeSpectra spectra_;
    int computes_ = 0;
    int liveComputeMs_ = 40;
    QElapsedTimer lastCompute_;
    QTimer* liveTimer_ = nullptr;
    QToolBar* toolbar_ = nullptr;
    QAction* plus_ = nullptr;
    QAction* minus_ = nullptr;
    signalview::PictureBox* picture_ = nullptr;
    signalview::PanelBar* statusBar_ = nullptr;
    std::unique_ptr<DepthTool> tool_;
};

// The open cascade window of the context, or nullptr.
frmViewSpectrum* OpenCascadeView(modMain::AppContext& ctx);

}  // namespace cascadeview
