// The signal window "Сигнал" (tag "ViewSignal"): the oscillogram of the shown channels over the
// visible window WindowBegin..WindowEnd, with its X zoom slider and scroll bar, its Y scale
// slider and zero-line scroll bar, the parameter line above the picture and the information
// bar below it.
//
// Shape (the later views follow it):
// - a ViewWindow: the recompute reaches it through refreshAll/refreshActiveChannel, which copy
//   nothing here (the window draws straight from the sample store, read on the GUI thread);
//   BuildSignal() computes at once what the drawing sets for others (marker detection, the
//   window variables, the unit, zero lines, rotation text, the bars' and the menu's state) and
//   asks for a coalesced build; build() only paints and changes no shared state;
// - the picture is a PictureBox: a persistent QImage drawn by SignalPicture and only blitted on
//   paint; later tools (crosshair, selection, callouts) are items in its layers and its tool;
// - every event of a control (a change, a scroll, a click) is handled through exactly one Qt
//   signal: the scroll bars' and the sliders' valueChanged. Changes made by the program go
//   through the set...() helpers, which set the control silently and then run the handling of
//   a change once, so no handler ever runs twice for one change;
// - the geometry (scroll positions, windows, scales, layout) is SignalGeometry, without widgets.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "model/ViewWindow.h"
#include "signal/PictureBox.h"
#include "signal/Callouts.h"
#include "signal/SignalGeometry.h"
#include "signal/SignalMouse.h"
#include "signal/SignalPicture.h"

class QAbstractButton;
class QLabel;
class QScrollBar;
class QSlider;
class QMdiSubWindow;
class QMouseEvent;
class QTimer;

namespace signalview {

class frmCopy;
class PanelBar;

class frmViewSignal : public modMain::ViewWindow {
    Q_OBJECT
public:
    explicit frmViewSignal(modMain::AppContext& ctx, QWidget* parent = nullptr);
    ~frmViewSignal() override;

    // ---- The window's public methods -------------------------------------------------------
    // Lays the controls out for the three layout switches, spreads the zero lines, applies the
    // X scale, paints the background and redraws.
    void FormResize();
    // Redraws the whole picture: what the drawing sets for the other steps (the parameter line
    // reads the unit) is computed now; the painting is one build at the next turn of the event
    // loop however often it is asked for in this turn (flushBuild() paints at once).
    void BuildSignal();
    // Applies the X slider to the scroll bar and the visible window.
    void ConfigSliderH();
    // ConfigSliderH, then the active channel's recompute.
    void SliderHA();
    // Puts the zero-line bar and the Y slider on the active channel's values.
    void RefreshElementsImposition();
    // Places unplaced zero lines at mid height and the zero-line bar on the active channel's.
    void SetY0();
    // With AutoY0: spreads the shown channels' zero lines and, on "Авто", their scales.
    void AccountChannelY0();
    // The X slider's maximum from the frames the store holds; when these are not the frames the
    // window was laid out for (another block of a continuous record), the scroll bar and the
    // window are laid out for them again.
    void SetMaxValueMas();
    // The picture's pointer: the arrow in a cursor mode, the open hand otherwise.
    void SetTypeMouseCursor();
    // Composes the window's copy on the canvas: header, a line per shown channel, the view's
    // name and the picture without its background.
    void CopyPicture(frmCopy& canvas);
    // Writes every panel of the information bar and enables the Signal menu's items that
    // follow the cursor mode, the selection and the begin point. A panel is rewritten only
    // when its text or state changed.
    void OutInfoToStatusBar();
    // The channel under the pointer (0 when that channel is not shown).
    int32_t DetectNumberChannelOnSignal(double x, double y) const;
    // Callouts: inserts one for the active channel at the last mouse position ("Вставить"),
    // removes the active channel's ("Удалить"). Both redraw.
    void AddRemark();
    void RemarkClear();

    // The cursor mode as the Signal menu's two check marks give it now.
    CursorMode cursorMode() const;

    // ---- Programmatic control changes (each runs the handling of a change once) ------------
    void setSliderH(int32_t s);          // the X zoom exponent; then SetTypeMouseCursor
    void setHScrollPosition(int32_t p);  // a scroll position; then the scroll handling
    void setSliderV(int32_t index);      // the Y scale index (-1 "Авто"); no handling
    void setVScrollPosition(int32_t y);  // the zero-line bar; then its handling

    // The user's actions on the controls, as the window's handlers run them.
    void sliderHClick();        // SliderHA, then BuildSignal
    void sliderVClick();        // the Y scale of the targets
    void scaleXPlus();          // "Масштаб +" right of the X slider
    void scaleXMinus();         // "Масштаб -" left of it
    void scaleYPlus();          // "Масштаб +" above the Y slider
    void scaleYMinus();         // "Масштаб -" below it

    // ---- State (the window's variables) ----------------------------------------------------
    int32_t PictureWidth() const { return frame_.width; }
    int32_t PictureHeight() const { return frame_.height; }
    double PixelsPerFrame() const { return frame_.pixelsPerFrame; }
    double ScaleK() const { return frame_.scaleK; }
    double ScaleKActive() const { return frame_.scaleKActive; }
    int32_t SelectCenter = 0;
    bool DragScroll = false;
    bool ShiftHeld = false;
    bool ElementsLock = false;
    int32_t CursorX = -1, CursorY = -1;
    int32_t CursorFrame = 0;
    QString LevelText;
    int32_t DragSelectBegin = 0, DragSelectEnd = 0;
    int32_t GrabX = -1, GrabY = -1;
    int32_t PressX = 0;
    int64_t PressTime = 0;
    int32_t AutoScrollStep = 0;
    int32_t StatusBarButton = 1;  // of the last press on the information bar: 1 left, 2 right
    // Per channel: the parameter line's text (filled by the parameter line) and the value at
    // the bound cursor (filled by the mouse handling); printed by the copy and the legend.
    std::array<QString, modMain::ChannelsPerFrame> ParameterLineText{};
    std::array<QString, modMain::ChannelsPerFrame> CursorValueText{};

    int32_t sliderH() const;
    int32_t sliderHMaximum() const;
    int32_t sliderV() const;
    int32_t hScrollPosition() const;
    int32_t hScrollMaximum() const;
    int32_t vScrollPosition() const;

    // ---- Parts for the tools of the window -------------------------------------------------
    PictureBox& pctSignal() { return *picture_; }
    SignalPicture& drawing() { return drawing_; }
    PanelBar& StatusBarParameter() { return *parameterLine_; }
    PanelBar& StatusBar1() { return *statusBar_; }
    QSlider* sliderHControl() const { return sliderH_; }
    QSlider* sliderVControl() const { return sliderV_; }
    QScrollBar* hScrollControl() const { return hScroll_; }
    QScrollBar* vScrollControl() const { return vScroll_; }
    QAbstractButton* button(const QString& name) const;

    QTimer* TimerScroll() const { return timerScroll_; }
    // The window's millisecond clock (tests put their own).
    void setClock(std::function<int64_t()> clock) { clock_ = std::move(clock); }
    // The evaluator of channel formulas for the Function panel (by default the program's, see
    // ProgramFormulaEvaluator); without one the panel is empty.
    void setFormulaEvaluator(FormulaEvaluator f) { formula_ = std::move(f); }
    // Asks the kind of an interval callout: 0 level difference, 1 time, nothing when the
    // question was closed. By default the window frmViewSignalRemarkPaste asks.
    void setRemarkKindChooser(std::function<std::optional<int32_t>()> chooser) { chooseKind_ = std::move(chooser); }
    // The geometry of the last drawing, for the callouts.
    RemarkFrame remarkFrame() const;

    // The switches of the Signal menu as the drawing reads them now.
    SignalSwitches switches() const;

    // The designed size of the window (7950 x 8010 twips), its size when it opens.
    QSize sizeHint() const override;

    // IRefreshTarget
    void refreshAll(const modMain::RefreshPass& pass) override;
    void refreshActiveChannel(const modMain::RefreshPass& pass) override;
    // A view option or the background scheme changed.
    void rebuild() override { BuildSignal(); }
    // An option showed or hid the parameter line, the controls or the information bar.
    void relayout() override { FormResize(); }

signals:
    // A drawing was prepared (the information bar has just been rewritten).
    void drawingStarted();
    // The parameter line is to be computed and shown again (it is laid out anew, or the
    // recompute asks for it).
    void parameterLineDue();
    // The active channel's recompute ran for this window's change of the window or selection.
    void activeChannelRefreshed();
    // The bound cursor wrote the values of the shown channels into CursorValueText.
    void cursorValuesChanged();

protected:
    void build() override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class SignalMouseTool;
    void pictureMousePress(QMouseEvent* event);
    void pictureMouseMove(QMouseEvent* event);
    void pictureMouseRelease(QMouseEvent* event);
    void crosshair(double x, double y);
    void selectionDrag(double x);
    void handDrag(double x, double y);
    void timerScrollTick();
    void statusPanelClick(int index, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    void parameterPanelClick(int index);
    void applyInfoPanels(const InfoPanels& panels);
    int64_t now() const;
    void createMouseHandling();
    void createControls();
    void Form_Load();
    void Form_Unload();
    void hScrollChange();
    void vScrollChange();
    void sliderHChange();
    void requestActiveChannelRefresh();
    void runActiveChannelRefresh();
    void detectMarkers();
    void render(QImage& image, bool withBackground);
    bool pictureTooSmall() const;
    void setCaption(QWidget* control, const QString& text);

    // What the marker detection last ran on; the drawing runs it again only when this changed.
    struct MarkerInputs {
        uint64_t generation = 0;
        int32_t dataN = 0, windowBegin = 0, windowEnd = 0, selectBegin = 0, selectEnd = 0, scan = -1;
        std::array<int32_t, 6> settings{};  // automatic, level, edge, bounce, noise, rate
        double freqNominal = 0;
        modMain::PerChannel<int32_t> channelOn{}, channelType{};
        bool operator==(const MarkerInputs&) const = default;
    };
    MarkerInputs markerInputs(int32_t scan) const;
    // The frames held (FramesHeld) that the scroll bar and the window were last laid out for.
    int32_t windowHeld_ = -1;

    SignalFrameState frame_;
    SignalPicture drawing_;
    PictureBox* picture_ = nullptr;
    PanelBar* parameterLine_ = nullptr;
    PanelBar* statusBar_ = nullptr;
    QSlider* sliderH_ = nullptr;
    QSlider* sliderV_ = nullptr;
    QScrollBar* hScroll_ = nullptr;
    QScrollBar* vScroll_ = nullptr;
    QAbstractButton* vPlus_ = nullptr;
    QAbstractButton* vMinus_ = nullptr;
    QAbstractButton* hPlus_ = nullptr;
    QAbstractButton* hMinus_ = nullptr;
    QMdiSubWindow* subWindow_ = nullptr;
    bool silent_ = false;  // a control is being set by the program
    bool shown_ = false;   // shown once
    bool activeRefreshPending_ = false;
    MarkerInputs markersDone_;
    bool markersValid_ = false;

    QTimer* timerScroll_ = nullptr;
    std::function<int64_t()> clock_;
    FormulaEvaluator formula_;
    std::function<std::optional<int32_t>()> chooseKind_;
    double anchorX_ = -1;  // x of the press that anchors a selection drag; -1 none
    std::unique_ptr<PictureItem> mouseTool_, selectionItem_, remarksItem_;
    std::optional<SignalMenuEnabling> menuState_;  // the menu items as last set
};

// The open signal window of the context, or nullptr.
frmViewSignal* OpenSignalView(modMain::AppContext& ctx);

}  // namespace signalview
