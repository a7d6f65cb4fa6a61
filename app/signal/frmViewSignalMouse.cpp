// The signal window's mouse on the picture, its information bar, the clicks on the bars'
// panels and its callouts. The rules are SignalMouse and Callouts; this file runs them from
// the handlers.
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSlider>
#include <QTimer>
#include <chrono>

#include "model/ProgramHost.h"
#include "model/modDisplayState.h"
#include "model/Refresh.h"
#include "model/RunState.h"
#include "model/StateEvents.h"
#include "settings/SettingsStore.h"
#include "signal/Callouts.h"
#include "signal/GdiPainter.h"
#include "signal/PanelBar.h"
#include "signal/SignalMenu.h"
#include "signal/frmViewSignal.h"
#include "signal/frmViewSignalRemarkPaste.h"
#include "text/Numbers.h"

namespace signalview {

using modMain::ChannelSlot;

namespace {

// Shift, Ctrl and Alt all count, so ShiftHeld, which is filled from this, is also true with Ctrl
// or Alt alone. Other modifier bits, such as the keypad's, are ignored.
bool anyModifier(Qt::KeyboardModifiers m)
{
    return (m & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) != 0;
}

// Rounds halves to the even neighbour (2.5 gives 2, 3.5 gives 4). The clamp comes before the cast
// because converting a double outside the int32_t range is undefined behaviour.
int32_t roundedPixel(double v)
{
    return static_cast<int32_t>(std::clamp(vb::roundHalfEven(v), -2147483648.0, 2147483647.0));
}

// The inertial scroll's pace: about one step per screen refresh.
constexpr int kTimerScrollMs = 16;

}  // namespace

// The window's own handling of presses, moves and releases on the picture.
class SignalMouseTool : public PictureItem {
public:
    // Holds no state of its own: it forwards the picture's mouse events to the window's private
    // handlers, which it reaches as a friend class.
    explicit SignalMouseTool(frmViewSignal& w) : w_(w) {}
    void paint(GdiPainter&) override {}
    bool press(QMouseEvent* e) override
    {
        w_.pictureMousePress(e);
        // The handler has run for whichever button was pressed, but only a left press is answered
        // with true.
        return e->button() == Qt::LeftButton;
    }
    void move(QMouseEvent* e) override { w_.pictureMouseMove(e); }
    void release(QMouseEvent* e) override { w_.pictureMouseRelease(e); }

private:
    frmViewSignal& w_;
};

namespace {

// The selection, inverted over the picture (its own layer of the drawing).
class SelectionItem : public PictureItem {
public:
    SelectionItem(const modMain::GlobalState& g, const frmViewSignal& w) : g_(g), w_(w) {}
    void paint(GdiPainter& p) override
    {
        // Frames count from 1 here, so a SelectBegin of 0, as a fresh press leaves it, means there
        // is no selection to draw.
        if (g_.SelectBegin < 1) return;
        DrawSelectRegion(p, SelectRegionColumns(g_.SelectBegin, g_.SelectEnd, g_.WindowBegin, g_.WindowEnd, w_.PictureWidth()),
                         w_.PictureHeight());
    }

private:
    const modMain::GlobalState& g_;
    const frmViewSignal& w_;
};

// The callouts, over everything else.
class RemarksItem : public PictureItem {
public:
    RemarksItem(modMain::AppContext& ctx, const frmViewSignal& w) : ctx_(ctx), w_(w) {}
    // The geometry and the appearance settings are fetched anew on each paint, so the callouts
    // follow the current window and store without being notified.
    void paint(GdiPainter& p) override { BuildRemarks(p, ctx_.g, w_.remarkFrame(), ReadRemarkAppearance(ctx_.store)); }

private:
    modMain::AppContext& ctx_;
    const frmViewSignal& w_;
};

}  // namespace

void frmViewSignal::createMouseHandling()
{
    // Without tracking Qt sends move events only while a button is down, and the crosshair needs
    // the moves made with no button.
    picture_->setMouseTracking(true);
    mouseTool_ = std::make_unique<SignalMouseTool>(*this);
    selectionItem_ = std::make_unique<SelectionItem>(g_, *this);
    remarksItem_ = std::make_unique<RemarksItem>(ctx_, *this);
    // The picture gets plain pointers; the window's unique_ptr members keep ownership, so the tool
    // and the items must stay alive as long as the picture may use them.
    picture_->setTool(mouseTool_.get());
    picture_->addItem(selectionItem_.get(), LayerSelection);
    picture_->addItem(remarksItem_.get(), LayerRemarks);

    // Created stopped. A release that yields an inertial step starts it; the next press, or a tick
    // that has no further position, stops it.
    timerScroll_ = new QTimer(this);
    timerScroll_->setObjectName(QStringLiteral("TimerScroll"));
    timerScroll_->setInterval(kTimerScrollMs);
    connect(timerScroll_, &QTimer::timeout, this, &frmViewSignal::timerScrollTick);

    connect(statusBar_, &PanelBar::panelClicked, this, &frmViewSignal::statusPanelClick);
    // Only the panel's index is taken, so the button and the modifiers make no difference on the
    // parameter line.
    connect(parameterLine_, &PanelBar::panelClicked, this, [this](int index) { parameterPanelClick(index); });
}

int64_t frmViewSignal::now() const
{
    if (clock_) return clock_();
    using namespace std::chrono;
    // The steady clock never goes backwards, so the time between PressTime and the release is not
    // upset when the system time is changed.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// The mode is read from the menu's check marks on each call and not stored, so a changed mark
// applies from the very next mouse event.
CursorMode frmViewSignal::cursorMode() const
{
    return CursorModeOf(ctx_.host.isChecked(QStringLiteral("mnuSignalCursor(0)")),
                        ctx_.host.isChecked(QStringLiteral("mnuSignalCursor(1)")));
}

RemarkFrame frmViewSignal::remarkFrame() const
{
    RemarkFrame f;
    f.width = frame_.width;
    f.height = frame_.height;
    f.windowBegin = g_.WindowBegin;
    f.pixelsPerFrame = frame_.pixelsPerFrame;
    // The count is kept at 1 or more even when no channel is shown.
    f.shownCount = std::max<int32_t>(static_cast<int32_t>(ShownChannels(g_).size()), 1);
    return f;
}

// ---- Press, move, release --------------------------------------------------------------------

void frmViewSignal::pictureMousePress(QMouseEvent* event)
{
    const double x = event->position().x(), y = event->position().y();
    ShiftHeld = anyModifier(event->modifiers());
    // The position and time are noted, and a running inertial scroll is stopped, before the button
    // is looked at, so a right press ends the scroll too.
    PressX = roundedPixel(x);
    PressTime = now();
    timerScroll_->stop();

    if (event->button() == Qt::RightButton) {
        ctx_.host.PopupMenu(QStringLiteral("mnuSignal"), picture_->mapToGlobal(event->position().toPoint()));
        return;
    }
    if (event->button() != Qt::LeftButton) return;
    // The channel is chosen before anything else is done with the press, so the selection's
    // recompute requested below already works on the new active channel.
    if (g_.Imposition) {
        // A spot where no shown channel is found keeps the active channel.
        if (const int32_t n = DetectNumberChannelOnSignal(x, y)) g_.ActiveChannel = n;
        modMain::RefreshAll(ctx_, 0);
        ctx_.host.RefreshStatusBar();
        CursorX = roundedPixel(x);
    }
    GrabX = roundedPixel(x);
    GrabY = roundedPixel(y);
    if (cursorMode() == CursorMode::Hand) {
        picture_->setCursor(Qt::ClosedHandCursor);
    } else {
        // The selection grows from where the button went down, whatever redraws meanwhile.
        anchorX_ = PressX;
        // A press alone drops the old selection; a new one appears only once the pointer moves
        // with the button held.
        g_.SelectBegin = g_.SelectEnd = 0;
        requestActiveChannelRefresh();
    }
    // The comparison is exact: Shift together with Ctrl does not redraw here, although ShiftHeld
    // is true for it.
    if (event->modifiers() == Qt::ShiftModifier) BuildSignal();
}

void frmViewSignal::pictureMouseMove(QMouseEvent* event)
{
    ShiftHeld = anyModifier(event->modifiers());
    // Positions left of or above the picture become 0. There is no upper limit, so a drag past the
    // right edge reaches selectionDrag with an x beyond the width.
    const double x = std::max(event->position().x(), 0.0), y = std::max(event->position().y(), 0.0);
    g_.MouseSignal = {roundedPixel(x), roundedPixel(y)};
    const bool inside = x <= frame_.width && y <= frame_.height;
    if (cursorMode() != CursorMode::Hand) {
        // The crosshair needs the pointer inside the picture, while a selection drag goes on
        // outside it. The anchor test ignores a held left button whose press did not start a
        // selection.
        if (event->buttons() == Qt::NoButton && inside)
            crosshair(x, y);
        else if ((event->buttons() & Qt::LeftButton) && anchorX_ >= 0)
            selectionDrag(x);
    } else {
        // Called for hand mode moves without a button as well; handDrag returns early then,
        // because the release has set GrabX and GrabY to -1.
        handDrag(x, y);
    }
    // Comes last because the bar shows the frame, level and selection that the branches above have
    // just set.
    OutInfoToStatusBar();
}

void frmViewSignal::pictureMouseRelease(QMouseEvent* event)
{
    ShiftHeld = anyModifier(event->modifiers());
    const double x = event->position().x();
    // Uses the press position and time noted by pictureMousePress. An empty result means that no
    // inertial scroll starts.
    if (const std::optional<int32_t> step =
            InertialStep(cursorMode() == CursorMode::Hand, PressTime, now(), PressX, x)) {
        AutoScrollStep = *step;
        timerScroll_->start();
    }
    // From here on moves neither drag the picture nor extend the selection until the next left
    // press.
    GrabX = GrabY = -1;
    anchorX_ = -1;
    // Replaces the closed hand that the press has set in hand mode.
    SetTypeMouseCursor();
    BuildSignal();
}

// ---- Crosshair, selection, hand --------------------------------------------------------------

void frmViewSignal::crosshair(double x, double y)
{
    QImage& image = picture_->image();
    if (image.isNull()) return;
    GdiPainter p(image);
    // The crosshair of the last move, if one is drawn since the last drawing, goes first.
    if (CursorX >= 0) DrawCrosshair(p, CursorX, CursorY, frame_.width, frame_.height);

    CursorX = roundedPixel(x);
    CursorFrame =
        CursorFrameAt(x, frame_.pixelsPerFrame, g_.WindowBegin, g_.WindowEnd, modMain::FramesHeld(g_));
    const int32_t a = modMain::ActiveChannelOrNone(g_);
    const CursorMode mode = cursorMode();
    // The read-out is in the active channel's unit (the drawing leaves the last channel's).
    if (a) modMain::AccountDimension(g_, g_.ChannelYm[ChannelSlot(a)]);
    double v = 0;
    if (mode == CursorMode::Bound && a) {
        if (g_.ViewColorPropertyOpen) {
            // One divisor, that of the active channel's unit, serves all rows: with 1000 a value
            // of 2500 is formatted from 2.5. A divisor of zero or less is replaced by 1 to keep
            // the division valid.
            const double divisor = g_.DimensionDivisor > 0 ? g_.DimensionDivisor : 1;
            for (int32_t n = 1; n <= modMain::ChannelsPerFrame; ++n)
                if (g_.ChannelView[ChannelSlot(n)] != 0)
                    CursorValueText[ChannelSlot(n)] =
                        vb::formatMeasured(ChannelValue(g_, n, g_.DataSignal[modMain::FrameSlot(CursorFrame, n)]) / divisor, false);
            emit cursorValuesChanged();
            // The legend's second column follows the cursor.
            if (modMain::IRefreshTarget* legend = ctx_.views.get(modMain::ViewKind::ColorProperty)) legend->rebuild();
        }
        // In bound mode the height comes from the active channel's signal at the cursor's frame,
        // and the pointer's y is ignored. In the other branch it is the reverse: the cross follows
        // the pointer, and the level is computed from its y.
        const BoundLevel b = BoundLevelAt(g_, a, CursorFrame, frame_.scaleKActive);
        CursorY = b.y;
        v = b.value;
    } else {
        CursorY = roundedPixel(y);
        if (a) v = FreeLevel(g_, a, y, frame_.scaleKActive);
    }
    // With no active channel the cross is still drawn, but the level text is empty.
    LevelText = a ? ValueText(v, g_.DimensionDivisor, g_.NameValScaleY) : QString();
    DrawCrosshair(p, CursorX, CursorY, frame_.width, frame_.height);
    picture_->update();
}

void frmViewSignal::selectionDrag(double x)
{
    LevelText.clear();
    // Computed from the fixed anchor each time, not from the previous move, so dragging back
    // shrinks the selection and crossing the anchor needs no extra state.
    const DragSelection s = SelectionFromDrag(anchorX_, x, frame_.width, g_.WindowBegin, g_.WindowEnd);
    g_.SelectBegin = s.selectBegin;
    g_.SelectEnd = s.selectEnd;
    DragSelectBegin = s.dragBegin;
    DragSelectEnd = s.dragEnd;
    // Without a centre in the result SelectCenter keeps its former value.
    if (s.centre) SelectCenter = *s.centre;
    // One drawing and one recompute per turn of the event loop, however many moves came.
    BuildSignal();
    requestActiveChannelRefresh();
}

void frmViewSignal::handDrag(double x, double y)
{
    DragSelectBegin = DragSelectEnd = 0;
    if (GrabX < 0 && GrabY < 0) return;
    // The horizontal drag is off while the X slider stands at 0. Rounded positions are compared,
    // so movement within one pixel does nothing.
    if (sliderH() != 0 && GrabX >= 0 && roundedPixel(x) != GrabX) {
        DragScroll = true;
        setHScrollPosition(HandScrollPosition(GrabX, x, frame_.pixelsPerFrame, g_.ScrollStep, hScroll_->value(),
                                              hScroll_->minimum(), hScroll_->maximum()));
        // Each move counts from the one before: pressed at 100 and moved to 110 and then 125, the
        // picture is dragged by 10 and then by 15 pixels.
        GrabX = roundedPixel(x);
    }
    if (GrabY >= 0 && roundedPixel(y) != GrabY) {
        if (const std::optional<BarRange> r =
                HandZeroLine(GrabY, y, {vScroll_->minimum(), vScroll_->maximum(), vScroll_->value()})) {
            // Changing a scroll bar's range can shift its value and emit valueChanged. The flag
            // marks this as the program's change, so the handling runs once, through
            // setVScrollPosition, with the final position.
            silent_ = true;
            vScroll_->setRange(r->minimum, r->maximum);
            silent_ = false;
            setVScrollPosition(r->position);
        }
        GrabY = roundedPixel(y);
    }
    // Set only by a horizontal step, and kept set while the scroll position is being changed. A
    // purely vertical drag skips this block and relies on the handling in setVScrollPosition.
    if (DragScroll) {
        DragScroll = false;
        BuildSignal();
        requestActiveChannelRefresh();
    }
}

void frmViewSignal::timerScrollTick()
{
    // An empty result ends the scroll. Otherwise the new position goes through the same helper as
    // a hand drag, so the usual scroll handling runs on each tick.
    const std::optional<int32_t> p =
        InertialTick(hScroll_->value(), AutoScrollStep, hScroll_->minimum(), hScroll_->maximum(), ctx_.run.measuring());
    if (!p) {
        timerScroll_->stop();
        return;
    }
    setHScrollPosition(*p);
}

int32_t frmViewSignal::DetectNumberChannelOnSignal(double x, double y) const
{
    // The pick works on the painted image as well as on the state, so it depends on what was last
    // drawn there.
    return PickChannel(picture_->image(), x, y, g_);
}

// ---- Information bar -------------------------------------------------------------------------

void frmViewSignal::OutInfoToStatusBar()
{
    InfoInput in;
    in.mode = cursorMode();
    in.sliderH = sliderH();
    in.pictureHeight = frame_.height;
    in.selectCenter = SelectCenter;
    in.cursorFrame = CursorFrame;
    in.levelText = LevelText;
    in.dragSelectBegin = DragSelectBegin;
    in.dragSelectEnd = DragSelectEnd;
    in.formula = formula_ ? formula_ : ProgramFormulaEvaluator();
    in.record = ctx_.events.holdsRecord();
    const InfoPanels panels = ComposeInfoPanels(g_, in);
    applyInfoPanels(panels);

    // The panels have to be composed first, since the begin point items depend on whether that
    // panel shows one.
    const SignalMenuEnabling m = MenuEnabling(in.mode, g_.SelectBegin, panels.beginPointShown);
    // The host is called only when the computed state differs from the last one applied. If other
    // code switches one of these items, it is not set back here until that state changes.
    if (menuState_ && *menuState_ == m) return;
    modMain::ProgramHost& h = ctx_.host;
    h.SetMenuEnabled(QStringLiteral("mnuSignalRemarkAdd"), m.remarkAdd);
    for (const char* item : {"mnuSignalDelete", "mnuSignalSmoothly", "mnuSignalZero", "mnuSignalMemory", "mnuSignalPaste"})
        h.SetMenuEnabled(QLatin1String(item), m.edits);
    h.SetMenuEnabled(QStringLiteral("mnuSignalBeginPoint"), m.beginPoint);
    h.SetMenuEnabled(QStringLiteral("mnuTraectoriaBeginPoint"), m.beginPoint);
    menuState_ = m;
}

void frmViewSignal::applyInfoPanels(const InfoPanels& panels)
{
    for (int i = 0; i < InfoPanelCount; ++i) {
        // The bar numbers its panels from 1, the InfoPanels arrays from 0.
        BarPanel* label = statusBar_->panel(i + 1);
        if (!label) continue;
        // A panel without a text in the result keeps the one it shows; an empty string, in
        // contrast, clears it.
        if (panels.text[static_cast<size_t>(i)] && label->text() != *panels.text[static_cast<size_t>(i)])
            label->setText(*panels.text[static_cast<size_t>(i)]);
        if (label->isEnabled() != panels.enabled[static_cast<size_t>(i)]) label->setEnabled(panels.enabled[static_cast<size_t>(i)]);
    }
    BarPanel* function = statusBar_->panel(PanelFunction + 1);
    if (function && function->isPanelShown() != panels.functionVisible) function->setVisible(panels.functionVisible);
}

// ---- Panel clicks ----------------------------------------------------------------------------

void frmViewSignal::statusPanelClick(int index, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    // Every button other than the right one is treated as the left.
    StatusBarButton = button == Qt::RightButton ? 2 : 1;
    ShiftHeld = anyModifier(modifiers);
    const bool left = StatusBarButton == 1;
    switch (index - 1) {
        case PanelDimension:
            // The direction of the step depends on the button. An empty result leaves the scale as
            // it is.
            if (const auto v = SliderClickValue(sliderV(), sliderV_->minimum(), sliderV_->maximum(), left)) {
                // setSliderV only places the slider, so the click handling must follow to apply
                // the new scale.
                setSliderV(*v);
                sliderVClick();
            }
            break;
        case PanelScale:
            if (const auto v = SliderClickValue(sliderH(), sliderH_->minimum(), sliderH_->maximum(), left)) {
                setSliderH(*v);
                sliderHClick();
            }
            break;
        case PanelCenter:
            SignalLineCenter(ctx_);
            break;
        case PanelCursor:
            SetTypeCursorViewSignal(ctx_, CursorCycleItem(cursorMode()));
            break;
        case PanelY0:
            if (const int32_t a = modMain::ActiveChannelOrNone(g_)) {
                // The next position is derived from the active channel's line alone. With a
                // modifier held all shown channels get that same value, which puts their zero
                // lines on one height.
                const int32_t y = NextZeroLine(g_.ChannelY[ChannelSlot(a)], frame_.height);
                g_.ChannelY[ChannelSlot(a)] = y;
                if (ShiftHeld)
                    for (int32_t n : ShownChannels(g_)) g_.ChannelY[ChannelSlot(n)] = y;
                BuildSignal();
            }
            break;
        case PanelBeginPoint:
            SignalBeginPoint(ctx_);
            break;
        default:
            break;
    }
}

void frmViewSignal::parameterPanelClick(int index)
{
    const int32_t bevel = NextBevel(parameterLine_->bevel(index));
    parameterLine_->setBevel(index, bevel);
    // The bevel is stored per panel under a two-digit key, so panel 3 is written to PanelSelect03.
    ctx_.store.writeText(QStringLiteral("Signal"), QStringLiteral("PanelSelect%1").arg(index, 2, 10, QLatin1Char('0')),
                         vb::intText(bevel));
}

// ---- Callouts --------------------------------------------------------------------------------

void frmViewSignal::AddRemark()
{
    // A chooser that was set replaces the question window, which lets the callout be added without
    // a dialog.
    auto ask = chooseKind_ ? chooseKind_ : [this] { return frmViewSignalRemarkPaste::Ask(this); };
    // The namespace is needed because the member of the same name hides the free function. Any
    // result other than Added, such as a closed question, leaves the menu and the picture
    // untouched.
    if (signalview::AddRemark(g_, remarkFrame(), CursorFrame, ask) != AddRemarkResult::Added) return;
    ctx_.host.SetMenuEnabled(QStringLiteral("mnuSignalRemarkClear"), true);
    BuildSignal();
}

void frmViewSignal::RemarkClear()
{
    signalview::RemarkClear(g_);
    // Counterpart of AddRemark, which enables this item again once a callout has been added.
    ctx_.host.SetMenuEnabled(QStringLiteral("mnuSignalRemarkClear"), false);
    BuildSignal();
}

}  // namespace signalview
