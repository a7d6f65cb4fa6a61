// The frame the three rotor-shape windows share (the polar chart "Форма ротора", the per-pole
// diagram and the harmonic spectrum of the form):
// - a picture over the background of the window's own gradient mode, a horizontal scroll bar
//   HScroll that selects the form (0 the mean form, k the form of revolution k), an optional
//   vertical scroll bar VScroll with the ring step s in percent (1..20, large change 5, 5 at
//   every opening) and a status bar with the panels "Form", "PrPi" and "NobForm";
// - InitData: the window takes its own copy of the rotor-shape results (RotorShape) and shows
//   the mean form; OutError: the error state of a failed computation (scroll bars off, the
//   panels "Ошибка", "№1", "Не данные формы ротора", the background without a picture);
// - the recompute reaches it through IRefreshTarget::refreshAll: the rotor-shape computation's
//   result code in the pass gives InitData (0) or OutError (any other code); the windows never
//   call the library themselves;
// - a build draws from the copy whatever the error state is (a resize or a scroll-bar change
//   after an error draws the last successful results again and enables VScroll);
// - the picture copy: the header block, then the picture drawn again on plain white;
// - a right click on the picture shows the window's popup menu of the main window; files
//   dropped on it are opened.
//
// A rotor-shape window derives from RotorFrame, passes its RotorWindowSetup to the constructor
// and overrides drawPicture(), which draws from shape(), form() and ringStep() only. The frame's
// constructor runs the load's InitData (its build is deferred to the event loop, so the derived
// window is whole when it draws). Its module registers it with RegisterRotorWindow, which also
// registers its copy under its tag.
#pragma once

#include <QSize>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "analysis/AnalysisWindow.h"

class QImage;
class QScrollBar;

namespace mainwin {
class Registry;
}

namespace signalview {
class frmCopy;
class PanelBar;
class PictureBox;
}  // namespace signalview

namespace rotorview {

// The most revolutions and poles the result arrays hold (revolutions 0..99, poles 0..199).
constexpr int32_t kMostForms = 99;
constexpr int32_t kMostPoles = 199;

// A window's own copy of the rotor-shape results, taken at InitData. Reading outside the
// arrays' ranges gives 0.
struct RotorShape {
    int32_t Polus = 0;  // as the computation left it (may be stale or out of range)
    int32_t FormaN = 0;
    std::vector<double> FormaData, FormaPrPi, FormaFreq, FormaPoleMin, FormaPoleMax, FormaSpectrAmp,
        FormaSpectrPhase;
    double FormaSpectrMax = 0;

    static RotorShape From(const modMain::GlobalState& g);

    // The poles a picture may draw: Polus when within 1..199, else 0 (draw no form).
    int32_t poles() const { return Polus >= 1 && Polus <= kMostPoles ? Polus : 0; }
    // The last form index: FormaN within 0..99.
    int32_t forms() const;
    // Deviation of pole k (1..199) in form f (0..99), percent.
    double data(int32_t f, int32_t k) const;
    double prPi(int32_t f) const;
    double freq(int32_t f) const;
    double poleMin(int32_t k) const;
    double poleMax(int32_t k) const;
    // Amplitude (percent) and phase (degrees) of harmonic h (1..9) of form f.
    double spectrAmp(int32_t f, int32_t h) const;
    double spectrPhase(int32_t f, int32_t h) const;
};

// What tells one rotor-shape window from another.
struct RotorWindowSetup {
    QString name;         // objectName: names::frmViewFormaRotor, ...
    QString caption;      // window caption and the title of its copy: "Форма ротора", ...
    QString tag;          // the copy command's tag: "ViewFormaRotor", ...
    QString pictureName;  // objectName of the picture: "pctForma", "pctDiagrama", "pctSpectrForms"
    QString popupMenu;    // the main window's popup menu: "mnuFormaRotorS", ...
    modMain::ViewKind kind = modMain::ViewKind::Count;
    bool modMain::WindowOpenFlags::*openFlag = nullptr;
    int backgroundMode = 2;       // modMain::BuildBackground mode: 2 chart, 0 diagram, 1 spectrum
    bool verticalScroll = true;   // VScroll with the ring step (not the harmonic spectrum)
    QSize designSize{321, 246};   // initial size in pixels
};

class RotorFrame : public analysis::AnalysisWindow {
    Q_OBJECT
public:
    // Scroll bars' and status bar's thickness (255 twips).
    static constexpr int kBarThickness = 17;

    RotorFrame(modMain::AppContext& ctx, RotorWindowSetup setup, QWidget* parent = nullptr);
    ~RotorFrame() override;

    // ---- The frame's public methods ---------------------------------------------------------
    // Takes the rotor-shape results as they stand, HScroll enabled at 0 with the maximum FormaN,
    // the status of the mean form, the background repainted, a build.
    void InitData();
    // The three panels for form i: "Средняя форма" / "Форма №i", "x,xx%", "x,xx об/мин".
    void PrintToStatusbar(int32_t i);
    // The error state for a result code other than 0 (the code is not shown).
    void OutError(int32_t code);
    // The header and the picture on plain white on the copy canvas.
    void CopyPicture(signalview::frmCopy& canvas);
    // Lays out picture, scroll bars and status bar, repaints the background and builds.
    void FormResize() override;

    // ---- State ------------------------------------------------------------------------------
    const RotorWindowSetup& setup() const { return setup_; }
    const RotorShape& shape() const { return shape_; }
    // The selected form (HScroll's value) and the ring step (VScroll's value; 5 without VScroll).
    int32_t form() const;
    int32_t ringStep() const;
    // Set by OutError, cleared by InitData.
    bool errorState() const { return error_; }
    // The picture's size as the layout gave it.
    int32_t pictureWidth() const { return width_; }
    int32_t pictureHeight() const { return height_; }

    QScrollBar& HScroll() { return *hscroll_; }
    QScrollBar* VScroll() { return vscroll_; }  // nullptr without one
    signalview::PictureBox& picture() { return *picture_; }
    signalview::PanelBar& StatusBar() { return *statusBar_; }

    // IRefreshTarget: the recompute gives InitData or OutError; an option or the background
    // scheme repaints the background and builds.
    void refreshAll(const modMain::RefreshPass& pass) override;
    void rebuild() override;

protected:
    // Draws the picture onto `image`, already cleared to its background (the screen picture) or
    // to plain white (the copy), of pictureWidth() x pictureHeight() pixels, at least 50 each,
    // from shape(), form() and ringStep().
    virtual void drawPicture(QImage& image) = 0;
    // A picture below 50 pixels in either direction draws nothing; else VScroll is enabled, the
    // picture is cleared to its background and drawPicture draws.
    void build() override;

private:
    class PopupTool;
    void createControls();
    void layoutControls();
    void paintBackground();

    RotorWindowSetup setup_;
    RotorShape shape_;
    bool error_ = false;
    int32_t width_ = 0, height_ = 0;
    signalview::PictureBox* picture_ = nullptr;
    QScrollBar* hscroll_ = nullptr;
    QScrollBar* vscroll_ = nullptr;
    signalview::PanelBar* statusBar_ = nullptr;
    std::unique_ptr<PopupTool> tool_;
};

// Registers a rotor-shape window with the main window: its factory under setup.name and its
// copy under setup.tag. make builds the window (the main window owns it afterwards).
void RegisterRotorWindow(mainwin::Registry& registry, modMain::AppContext& ctx, const RotorWindowSetup& setup,
                         std::function<RotorFrame*(modMain::AppContext&)> make);

// The open rotor-shape window of that kind, or nullptr.
RotorFrame* OpenRotorWindow(modMain::AppContext& ctx, modMain::ViewKind kind);

// Panel texts of the frame.
QString FormPanelText(int32_t i);
QString PrPiPanelText(double percent);
QString NobFormPanelText(double rpm);

}  // namespace rotorview
