// The spectrum window "Спектр" (tag "ViewSpectr"): the amplitude spectrum of the active channel
// on the quasi-logarithmic frequency axis, with the check-frequency parameter bar above the
// picture, the information bar below it and the cursor that follows the mouse.
//
// Shape (that of the signal window):
// - a ViewWindow: the recompute reaches it through refreshAll/refreshActiveChannel, where it
//   copies the active channel's spectrum out of the shared arrays (later steps of the recompute
//   overwrite them) and asks for a coalesced build; BuildSpectr() is that request, build() the
//   drawing (SpectrPicture) onto the persistent picture of a PictureBox;
// - the cursor is the picture's tool: an inverted figure drawn into the picture and erased by
//   drawing it again; every full drawing forgets it;
// - geometry and texts are SpectrGeometry, without widgets;
// - the Spectrum menu's check marks are read through the main window; the option commands the
//   status bar reaches (cursor kind, diagram type) run as clicks on their menu items.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <memory>

#include "analysis/SpectrGeometry.h"
#include "analysis/SpectrPicture.h"
#include "analysis/AnalysisWindow.h"

class QLabel;

namespace signalview {
class frmCopy;
class PanelBar;
class PictureBox;
}  // namespace signalview

namespace spectrview {

class frmViewSpectr : public analysis::AnalysisWindow {
    Q_OBJECT
public:
    explicit frmViewSpectr(modMain::AppContext& ctx, QWidget* parent = nullptr);
    ~frmViewSpectr() override;

    // ---- The window's public methods -------------------------------------------------------
    // Lays the bars and the picture out, paints the background and redraws.
    void FormResize() override;
    // Redraws the picture: one build at the next turn of the event loop (flushBuild() draws now).
    void BuildSpectr();
    // Composes the window's copy on the canvas: header, the parameter bar's text per shown
    // channel, and the picture drawn for paper (white, black grid, guide lines by AND).
    void CopyPicture(signalview::frmCopy& canvas);
    // Fills the information bar.
    void OutInfoToStatusBar();
    // Fills the check-frequency parameter bar of the active channel.
    void OutStatusBarParameter();

    // ---- Events (public so the tools and tests can run them as the window does) ------------
    // The mouse moved over the picture to (x, y) pixels.
    void MouseMoveSpectr(double x, double y);
    // A mouse button (1 left, 2 right) pressed on the information bar, and a click on its panel.
    void StatusBarMouseDown(int button);
    void StatusBarPanelClick(const QString& key);
    // A click and a double click on a panel of the parameter bar (1-based index).
    void ParameterPanelClick(int index);
    void ParameterPanelDblClick();

    // ---- State (the window's variables) ----------------------------------------------------
    int32_t SpectrWidth = 0, SpectrHeight = 0;
    int32_t CursorX = -1, CursorY = -1;
    std::array<double, kSegments> LineStep{};
    double UnitsPerPixel = 0;
    QString LevelText, CursorText, ParameterText;
    int16_t StatusButton = 0;
    int16_t PanelSelected = 3;
    int16_t ProbeFirst = 1;

    // The check frequency (1..64) a parameter panel (3..16) shows; 0 for none.
    int32_t panelProbe(int index) const;
    // The unit the Dimension panel shows.
    const modMain::Dimension& unit() const { return unit_; }
    // What the window draws: its copy of the spectrum.
    const SpectrCurve& curve() const { return curve_; }
    const std::vector<int32_t>& ColumnY() const { return drawing_.columnY(); }
    CursorKind cursorKind() const;

    signalview::PictureBox& pctSpectr() { return *picture_; }
    signalview::PanelBar& StatusBarParameter() { return *parameterBar_; }
    signalview::PanelBar& StatusBar1() { return *statusBar_; }
    // The warning sign of the FFT panel.
    QLabel* blockSizeWarning() const { return warning_; }

    // IRefreshTarget
    void refreshAll(const modMain::RefreshPass& pass) override;
    void refreshActiveChannel(const modMain::RefreshPass& pass) override;
    // An option of the Spectrum menu, a bar switched on or off, or the background scheme.
    void rebuild() override;

protected:
    void build() override;

private:
    class CursorTool;

    void createControls();
    void Form_Load();
    void takeSpectrum();
    void drawCursorFigure(int32_t x, int32_t y);
    bool parameterBarShown() const;

    SpectrCurve curve_;
    SpectrPicture drawing_;
    modMain::Dimension unit_;
    std::array<int32_t, kParameterPanelsLast + 1> panelProbe_{};
    signalview::PictureBox* picture_ = nullptr;
    signalview::PanelBar* parameterBar_ = nullptr;
    signalview::PanelBar* statusBar_ = nullptr;
    QLabel* warning_ = nullptr;
    std::unique_ptr<CursorTool> tool_;
};

// The open spectrum window of the context, or nullptr.
frmViewSpectr* OpenSpectrView(modMain::AppContext& ctx);

}  // namespace spectrview
