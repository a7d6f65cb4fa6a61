/*
 * Runs the signal window: it lays out the picture, bars and sliders, keeps the visible range of
 * frames and each channel's scale and zero line, and has the picture drawn. Control events write
 * to the shared global state and then call BuildSignal, which brings the markers up to date,
 * prepares the frame and requests a build; build() later paints the image. Recomputing the active
 * channel is put off to the next turn of the event loop, so several changes share one pass. The
 * silent_ and ElementsLock flags keep changes made by the program from being handled as the
 * user's.
 */
#include "signal/frmViewSignal.h"

#include <QEvent>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSlider>
#include <QTimer>
#include <algorithm>

#include "Names.h"
#include "model/AnalysisLibrary.h"
#include "model/ProgramHost.h"
#include "model/Refresh.h"
#include "model/RunState.h"
#include "model/StateEvents.h"
#include "model/StateProcedures.h"
#include "model/modBackground.h"
#include "model/modDisplayState.h"
#include "model/modStart.h"
#include "settings/SettingsStore.h"
#include "signal/GdiPainter.h"
#include "signal/PanelBar.h"
#include "signal/ScaleButton.h"
#include "signal/SignalCopy.h"
#include "signal/frmCopy.h"
#include "text/Numbers.h"
#include "text/Text.h"

namespace signalview {

using modMain::ChannelSlot;

namespace {

const QString kChannel = QStringLiteral("Channel");
const QString kSignal = QStringLiteral("Signal");
const QString kConfig = QStringLiteral("Config");
const QString kAuto = QStringLiteral("Авто");

// The design size of the window: 7950 x 8010 twips.
constexpr int kDesignWidth = 530;
constexpr int kDesignHeight = 534;

// The information bar's panels and their tool tips.
struct PanelDef {
    const char* key;
    const char16_t* toolTip;
};
constexpr PanelDef kInfoPanels[] = {
    {"Dimension", u"Размерность"},
    {"Scale", u"Масштаб / Л. кн.- увеличение, п. кн.- уменьшение"},
    {"Window", u"Диапазон окна"},
    {"Center", u"Позиция центрирования / Вкл. - выкл."},
    {"Cursor", u"Тип курсора / Позиция курсора"},
    {"Level", u"Уровень позиции курсора"},
    {"Select", u"Диапазон выделения"},
    {"SelectLen", u"Длина выделенного диапазона"},
    {"Y0", u"Вертикальное смещение (+Shift - все каналы)"},
    {"BeginPoint", u"Начальная точка / Вкл. - откл."},
    {"SignalDataN", u"Количество отсчетов"},
    {"Function", u"Функция"},
};
constexpr int kParameterPanels = 5;

// Shift, Ctrl and Alt count alike; the result becomes ShiftHeld, which ScaleTargets uses in
// choosing the channels to change.
bool anyModifier(Qt::KeyboardModifiers m)
{
    return (m & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) != 0;
}

// The channel's number is appended to the name, so channel 3 is stored under ChannelYm3 and
// ChannelY3.
QString channelKey(const char* name, int32_t n)
{
    return QLatin1String(name) + vb::intText(n);
}

}  // namespace

frmViewSignal::frmViewSignal(modMain::AppContext& ctx, QWidget* parent)
    : ViewWindow(ctx, modMain::ViewKind::Signal, &modMain::WindowOpenFlags::ViewSignalOpen, parent)
{
    setObjectName(names::frmViewSignal);
    setWindowTitle(QStringLiteral("Сигнал"));
    resize(kDesignWidth, kDesignHeight);
    createControls();

    // New samples make both the prepared drawing and the last marker detection stale, whatever the
    // window and settings are.
    connect(&ctx_.events, &modMain::StateEvents::samplesReplaced, this, [this] {
        drawing_.samplesReplaced();
        markersValid_ = false;
        // Another block may hold other frames: the window is laid out before the recompute.
        if (modMain::FramesHeld(g_) != windowHeld_) SetMaxValueMas();
    });
    connect(&ctx_.events, &modMain::StateEvents::samplesChanged, this,
            [this](const modMain::SamplesChange& change) { drawing_.samplesChanged(g_, change); });
    // A file just opened is shown whole.
    connect(&ctx_.events, &modMain::StateEvents::fileOpened, this, [this] {
        // setSliderH does nothing if the zoom is already 0, and it does not set the range of
        // frames itself; ConfigSliderH therefore follows in either case.
        setSliderH(0);
        ConfigSliderH();
    });

    Form_Load();
}

frmViewSignal::~frmViewSignal()
{
    // The picture is a child widget, destroyed by the base class after this class's members are
    // gone. It has to let go of the tool and the two items before that.
    picture_->setTool(nullptr);
    picture_->removeItem(selectionItem_.get());
    picture_->removeItem(remarksItem_.get());
    Form_Unload();
}

// ---- Controls and lifecycle ------------------------------------------------------------------

void frmViewSignal::createControls()
{
    picture_ = new PictureBox(this);
    picture_->setObjectName(QStringLiteral("pctSignal"));
    connect(picture_, &PictureBox::filesDropped, this, [this](const QStringList& paths) {
        modMain::OpenDragDrop(g_, ctx_.events, paths, [this] { ctx_.host.OpenFile(); });
    });

    parameterLine_ = new PanelBar(this);
    parameterLine_->setObjectName(QStringLiteral("StatusBarParameter"));
    // These panels are keyed by their numbers as text, "1" to "5"; the information bar's panels
    // have names.
    for (int i = 1; i <= kParameterPanels; ++i) parameterLine_->addPanel(QString::number(i));

    statusBar_ = new PanelBar(this);
    statusBar_->setObjectName(QStringLiteral("StatusBar1"));
    for (const PanelDef& p : kInfoPanels)
        statusBar_->addPanel(QString::fromLatin1(p.key), QString::fromUtf16(p.toolTip));
    // In a narrow window the read-outs at the cursor stay longest, then what the picture's
    // scales and the selection are; the positions of the centre, the zero line and the begin
    // point give way first.
    statusBar_->setPriorities({QStringLiteral("Level"), QStringLiteral("Function"), QStringLiteral("Cursor"),
                               QStringLiteral("Dimension"), QStringLiteral("SelectLen"),
                               QStringLiteral("Select"), QStringLiteral("Window"), QStringLiteral("Scale"),
                               QStringLiteral("SignalDataN"), QStringLiteral("Y0"), QStringLiteral("Center"),
                               QStringLiteral("BeginPoint")});

    vPlus_ = new ScaleButton(ScaleButton::Plus, QStringLiteral("Масштаб +"), this);
    vPlus_->setObjectName(QStringLiteral("pctSliderVPlus"));
    vMinus_ = new ScaleButton(ScaleButton::Minus, QStringLiteral("Масштаб -"), this);
    vMinus_->setObjectName(QStringLiteral("pctSliderVMinus"));
    hPlus_ = new ScaleButton(ScaleButton::Plus, QStringLiteral("Масштаб +"), this);
    hPlus_->setObjectName(QStringLiteral("pctSliderHPlus"));
    hMinus_ = new ScaleButton(ScaleButton::Minus, QStringLiteral("Масштаб -"), this);
    hMinus_->setObjectName(QStringLiteral("pctSliderHMinus"));

    sliderV_ = new QSlider(Qt::Vertical, this);
    sliderV_->setObjectName(QStringLiteral("SliderV"));
    sliderV_->setInvertedAppearance(true);  // index -1 ("Авто") at the top, next to "Масштаб +"
    sliderV_->setRange(-1, 10);
    sliderV_->setValue(-1);
    sliderV_->setPageStep(1);
    sliderV_->setToolTip(kAuto);
    // The filter sees a mouse press before the slider does, so ShiftHeld is already set when the
    // slider's value changes.
    sliderV_->installEventFilter(this);

    sliderH_ = new QSlider(Qt::Horizontal, this);
    sliderH_->setObjectName(QStringLiteral("SliderH"));
    sliderH_->setRange(0, 15);
    sliderH_->setPageStep(1);
    sliderH_->setToolTip(kAuto);

    vScroll_ = new QScrollBar(Qt::Vertical, this);
    vScroll_->setObjectName(QStringLiteral("VScroll1"));
    vScroll_->setRange(0, 0);
    vScroll_->setSingleStep(1);
    vScroll_->setPageStep(1);

    hScroll_ = new QScrollBar(Qt::Horizontal, this);
    hScroll_->setObjectName(QStringLiteral("HScroll1"));
    // Scroll positions count from 1; a range of 1 to 1 leaves nothing to scroll until
    // ConfigSliderH sets the real one.
    hScroll_->setRange(1, 1);
    hScroll_->setSingleStep(1);
    hScroll_->setPageStep(1);

    // One Qt signal per control event (a change or a scroll); changes made by the program are
    // silent here and run their handling through the set...() helpers.
    connect(hScroll_, &QScrollBar::valueChanged, this, [this] {
        if (!silent_) hScrollChange();
    });
    connect(vScroll_, &QScrollBar::valueChanged, this, [this] {
        if (!silent_) vScrollChange();
    });
    // One signal stands for both a change and a click: the pointer is updated first, then the
    // range is set and the signal drawn.
    connect(sliderH_, &QSlider::valueChanged, this, [this] {
        if (silent_) return;
        sliderHChange();
        sliderHClick();
    });
    connect(sliderV_, &QSlider::valueChanged, this, [this] {
        if (!silent_) sliderVClick();
    });
    connect(vPlus_, &QAbstractButton::clicked, this, &frmViewSignal::scaleYPlus);
    connect(vMinus_, &QAbstractButton::clicked, this, &frmViewSignal::scaleYMinus);
    connect(hPlus_, &QAbstractButton::clicked, this, &frmViewSignal::scaleXPlus);
    connect(hMinus_, &QAbstractButton::clicked, this, &frmViewSignal::scaleXMinus);
    createMouseHandling();
}

void frmViewSignal::Form_Load()
{
    g_.WindowBegin = 1;
    // A change of range can move the slider; handled as the user's, it would write channel scales
    // and draw before the stored values below are read.
    silent_ = true;
    sliderV_->setRange(-1, g_.ScaleYTableMax);
    sliderV_->setValue(-1);
    silent_ = false;
    setCaption(sliderV_, kAuto);
    SetTypeMouseCursor();
    CursorX = CursorY = -1;
    // The zero lines and scales the window last had; zero lines are 16-bit positions.
    platform::SettingsStore& store = ctx_.store;
    for (int32_t n = 1; n <= modMain::ChannelsPerFrame; ++n) {
        // A channel with no stored scale starts with -1.
        g_.ChannelYm[ChannelSlot(n)] = store.readInt32(kChannel, channelKey("ChannelYm", n), -1);
        const auto y = vb::parseDouble(store.readText(kChannel, channelKey("ChannelY", n), QString()));
        // Missing text, text that is no number and infinities leave the line unset, for SetY0 to
        // place in the middle. Other values are rounded and held within 1e18 either way, since
        // converting a larger double to int64_t is undefined; ClampChannelY then brings them into
        // its own range.
        g_.ChannelY[ChannelSlot(n)] = y && std::isfinite(*y)
                                          ? ClampChannelY(static_cast<int64_t>(std::clamp(vb::roundHalfEven(*y), -1e18, 1e18)))
                                          : modMain::ChannelYUnset;
    }
    SelectCenter = 0;
    if (ctx_.host.isChecked(QStringLiteral("mnuSignalViewColorProperty")) && g_.Imposition &&
        !g_.ViewColorPropertyOpen)
        ctx_.host.launchWindow(names::frmViewColorProperty);
    for (int i = 1; i <= kParameterPanels; ++i)
        parameterLine_->setBevel(i, store.readInt32(kSignal, QStringLiteral("PanelSelect%1").arg(i, 2, 10, QLatin1Char('0')), 1));
    SetMaxValueMas();
}

void frmViewSignal::Form_Unload()
{
    // The colour window accompanies this one and is closed with it.
    if (g_.ViewColorPropertyOpen) ctx_.host.unloadWindow(names::frmViewColorProperty);
    // Writes the keys that Form_Load reads, so scales and zero lines carry over to the next
    // window.
    for (int32_t n = 1; n <= modMain::ChannelsPerFrame; ++n) {
        ctx_.store.writeText(kChannel, channelKey("ChannelYm", n), vb::intText(g_.ChannelYm[ChannelSlot(n)]));
        ctx_.store.writeText(kChannel, channelKey("ChannelY", n), vb::intText(g_.ChannelY[ChannelSlot(n)]));
    }
}

void frmViewSignal::resizeEvent(QResizeEvent* event)
{
    ViewWindow::resizeEvent(event);
    FormResize();
}

void frmViewSignal::showEvent(QShowEvent* event)
{
    ViewWindow::showEvent(event);
    // A window opened after the last recompute has no maxima of its own window yet (the
    // recompute takes them only while a signal window is open): the automatic scales and zero
    // lines are taken once more with them.
    if (!shown_) {
        shown_ = true;
        // The order matters: the maxima come first, the automatic scales and zero lines next, and
        // the drawing that uses them last.
        ctx_.lib.AccountSignalMax(g_);
        AccountChannelY0();
        BuildSignal();
    }
    // The window's activation in the MDI area places unplaced zero lines.
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    // The sub-window is remembered so that repeated shows do not connect the signal again; a move
    // to another sub-window does connect.
    if (sub && sub != subWindow_) {
        subWindow_ = sub;
        connect(sub, &QMdiSubWindow::windowStateChanged, this,
                [this](Qt::WindowStates before, Qt::WindowStates now) {
                    // Reacts to the change from inactive to active, and not to other state changes
                    // of a window that is already active.
                    if (!(before & Qt::WindowActive) && (now & Qt::WindowActive)) SetY0();
                });
    }
}

bool frmViewSignal::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == sliderV_) {
        if (event->type() == QEvent::MouseButtonPress) {
            // Kept after the release too: later uses of the slider, its buttons or the vertical
            // bar see this value until something sets it anew.
            ShiftHeld = anyModifier(static_cast<QMouseEvent*>(event)->modifiers());
            sliderV_->setToolTip(QStringLiteral("MouseDown"));
        } else if (event->type() == QEvent::MouseButtonRelease) {
            sliderV_->setToolTip(QStringLiteral("MouseUp"));
        }
    }
    // The event is only observed; the base class decides whether it goes on to the slider.
    return ViewWindow::eventFilter(watched, event);
}

QSize frmViewSignal::sizeHint() const
{
    return QSize(kDesignWidth, kDesignHeight);
}

// Looks among the four scale buttons by object name, such as pctSliderHPlus; other names give
// nullptr.
QAbstractButton* frmViewSignal::button(const QString& name) const
{
    for (QAbstractButton* b : {vPlus_, vMinus_, hPlus_, hMinus_})
        if (b->objectName() == name) return b;
    return nullptr;
}

void frmViewSignal::setCaption(QWidget* control, const QString& text)
{
    control->setToolTip(text);
    control->setAccessibleName(text);
}

// Reads the menu's check marks and the measuring state afresh for each drawing, so a changed menu
// item takes effect at the next one.
SignalSwitches frmViewSignal::switches() const
{
    const modMain::ProgramHost& h = ctx_.host;
    SignalSwitches s;
    s.scaleX = h.isChecked(QStringLiteral("mnuSignalScaleX"));
    s.scaleY1 = h.isChecked(QStringLiteral("mnuSignalScaleY1"));
    s.scaleYall = h.isChecked(QStringLiteral("mnuSignalScaleYall"));
    s.lineCenter = h.isChecked(QStringLiteral("mnuSignalLineCenter"));
    s.lineZero = h.isChecked(QStringLiteral("mnuSignalLineZero"));
    s.otmetchickLine = h.isChecked(QStringLiteral("mnuSignalOtmetchickLine"));
    s.beginPoint = h.isChecked(QStringLiteral("mnuSignalBeginPoint"));
    s.otmetchick = h.isChecked(QStringLiteral("mnuSignalOtmetchick"));
    s.measuring = ctx_.run.measuring();
    return s;
}

// ---- Layout ----------------------------------------------------------------------------------

void frmViewSignal::FormResize()
{
    const modMain::ProgramHost& h = ctx_.host;
    LayoutInput in;
    in.client = size();
    in.parameterLine = h.isChecked(QStringLiteral("mnuSignalStatusBarParameter"));
    in.controls = h.isChecked(QStringLiteral("mnuSignalControl"));
    in.statusBar = h.isChecked(QStringLiteral("mnuSignalStatusBar"));
    parameterLine_->setVisible(in.parameterLine);
    // Shown or hidden before the layout is computed, so the menu's choice holds even when the
    // layout turns out invalid and the positions stay as they were.
    for (QWidget* w : std::initializer_list<QWidget*>{hPlus_, sliderH_, hMinus_, vPlus_, sliderV_, vMinus_, hScroll_, vScroll_})
        w->setVisible(in.controls);
    statusBar_->setVisible(in.statusBar);

    const Layout l = LayoutSignalWindow(in);
    if (!l.valid) return;
    picture_->setGeometry(l.picture);
    parameterLine_->setGeometry(l.parameterLine);
    statusBar_->setGeometry(l.statusBar);
    vPlus_->setGeometry(l.vPlus);
    sliderV_->setGeometry(l.sliderV);
    vMinus_->setGeometry(l.vMinus);
    // When no height is left for the bar it keeps its earlier geometry; the horizontal bar does
    // the same with its width.
    if (l.vScroll.height() > 0) vScroll_->setGeometry(l.vScroll);
    hMinus_->setGeometry(l.hMinus);
    sliderH_->setGeometry(l.sliderH);
    hPlus_->setGeometry(l.hPlus);
    if (l.hScroll.width() > 0) hScroll_->setGeometry(l.hScroll);
    if (in.parameterLine) emit parameterLineDue();

    frame_.width = l.picture.width();
    frame_.height = l.picture.height();
    // A picture of 10 pixels or less in either direction ends the work here: the zero lines,
    // ranges and image keep their last state.
    if (frame_.width <= 10 || frame_.height <= 10) return;

    // The new height has to be in frame_ by now, because the zero lines are spread over it.
    AccountChannelY0();
    ConfigSliderH();
    PaintViewBackground(*picture_, g_, l.picture.size(), 0);
    // Lowering the maximum can push the bar's value down, and vScrollChange would then overwrite
    // the channels' zero lines.
    silent_ = true;
    vScroll_->setMaximum(frame_.height);
    silent_ = false;
    BuildSignal();
}

// ---- X scale and scrolling -------------------------------------------------------------------

int32_t frmViewSignal::sliderH() const
{
    return sliderH_->value();
}

int32_t frmViewSignal::sliderHMaximum() const
{
    return sliderH_->maximum();
}

int32_t frmViewSignal::sliderV() const
{
    return sliderV_->value();
}

int32_t frmViewSignal::hScrollPosition() const
{
    return hScroll_->value();
}

int32_t frmViewSignal::hScrollMaximum() const
{
    return hScroll_->maximum();
}

int32_t frmViewSignal::vScrollPosition() const
{
    return vScroll_->value();
}

void frmViewSignal::SetMaxValueMas()
{
    const int32_t before = sliderH_->value();
    // A lower maximum can pull the slider's value down with it. That is kept silent and found by
    // comparing with the earlier value, so one path handles it.
    silent_ = true;
    sliderH_->setMaximum(SliderHMaximum(modMain::FramesHeld(g_)));
    silent_ = false;
    // A shorter record lowered the zoom, or the store holds other frames: the window follows at
    // once.
    if (sliderH_->value() != before) {
        sliderHChange();
        ConfigSliderH();
    } else if (modMain::FramesHeld(g_) != windowHeld_) {
        // The zoom is unchanged but the number of frames is not, so the scroll range and window
        // limits still have to be worked out again.
        ConfigSliderH();
    }
}

// Derives the scroll range and the first and last visible frame from the zoom and the frames held,
// and records the count used in windowHeld_. It must run after a change of either; SetMaxValueMas
// and the samplesReplaced handler compare that count to see whether it is due.
void frmViewSignal::ConfigSliderH()
{
    const int32_t s = sliderH();
    setCaption(sliderH_, ScaleXText(s));
    const int32_t held = modMain::FramesHeld(g_);
    windowHeld_ = held;
    const ScrollRange range = ScrollRangeFor(held, s);
    g_.ScrollStep = range.step;
    const int32_t before = hScroll_->value();
    const int32_t target = CentredPosition(range, held, s, SelectCenter);
    // Range, step and value change one after another; a signal in between would set the window
    // from a half-updated bar.
    silent_ = true;
    hScroll_->setRange(1, range.maximum);
    hScroll_->setPageStep(range.largeChange);
    hScroll_->setValue(target);
    silent_ = false;
    // A moved position gets the full scroll handling, with drawing and a recompute request.
    if (hScroll_->value() != before) hScrollChange();
    // Needed even if the position did not move: zooming at position 1 can leave it at 1 while the
    // last visible frame changes. It also covers a window not yet marked open, for which
    // hScrollChange returns at once.
    const FrameWindow w = WindowAtPosition(held, s, hScroll_->value());
    g_.WindowBegin = w.begin;
    g_.WindowEnd = w.end;
    ctx_.store.writeText(kConfig, QStringLiteral("SliderH"), vb::intText(s));
}

void frmViewSignal::SliderHA()
{
    ConfigSliderH();
    requestActiveChannelRefresh();
}

void frmViewSignal::hScrollChange()
{
    if (!g_.ViewSignalOpen) return;
    const FrameWindow w = WindowAtPosition(modMain::FramesHeld(g_), sliderH(), hScroll_->value());
    g_.WindowBegin = w.begin;
    g_.WindowEnd = w.end;
    // During a drag of the picture the window limits follow each step, but drawing and recomputing
    // are not started from here.
    if (!DragScroll) {
        BuildSignal();
        requestActiveChannelRefresh();
    }
}

void frmViewSignal::sliderHChange()
{
    SetTypeMouseCursor();
}

void frmViewSignal::sliderHClick()
{
    SliderHA();
    BuildSignal();
}

// Moves the slider without its click handling: the pointer is updated, but the caller has to run
// sliderHClick or ConfigSliderH for the visible range to follow.
void frmViewSignal::setSliderH(int32_t s)
{
    s = std::clamp(s, sliderH_->minimum(), sliderH_->maximum());
    if (s == sliderH_->value()) return;
    silent_ = true;
    sliderH_->setValue(s);
    silent_ = false;
    sliderHChange();
}

void frmViewSignal::setHScrollPosition(int32_t p)
{
    p = std::clamp(p, hScroll_->minimum(), hScroll_->maximum());
    // An unchanged position costs nothing, so asking for a place beyond either end while already
    // there causes no redraw.
    if (p == hScroll_->value()) return;
    silent_ = true;
    hScroll_->setValue(p);
    silent_ = false;
    hScrollChange();
}

void frmViewSignal::scaleXPlus()
{
    // At the highest zoom the button does nothing, not even a redraw.
    if (sliderH() >= sliderH_->maximum()) return;
    setSliderH(sliderH() + 1);
    sliderHClick();
}

void frmViewSignal::scaleXMinus()
{
    if (sliderH() <= sliderH_->minimum()) return;
    setSliderH(sliderH() - 1);
    sliderHClick();
}

// ---- Y scale and zero lines ------------------------------------------------------------------

void frmViewSignal::sliderVClick()
{
    // RefreshElementsImposition moves this slider to show the present state. Without the test that
    // move would set the scales again and call BuildSignal, which itself calls
    // RefreshElementsImposition.
    if (ElementsLock) return;
    const int32_t index = sliderV();
    const std::vector<int32_t> targets = ScaleTargets(g_, ShiftHeld);
    if (index < 0) {
        const int32_t shownCount = modMain::AccountChannelViewN(g_);
        // Each channel gets its own automatic scale, which also depends on how many channels are
        // shown.
        for (int32_t n : targets) g_.ChannelYm[ChannelSlot(n)] = AutoScale(g_, n, shownCount);
        setCaption(sliderV_, kAuto);
    } else {
        // An index past the end of the table takes its last entry.
        const int32_t scale = g_.ScaleYTable[static_cast<size_t>(std::min(index, modMain::ScaleYTableN - 1))];
        for (int32_t n : targets) {
            g_.ChannelYm[ChannelSlot(n)] = scale;
            modMain::AccountDimension(g_, scale);
            // Set inside the loop, so with no channel to change the old caption stays.
            setCaption(sliderV_, ScaleYText(scale, g_.DimensionDivisor, g_.NameValScaleY));
        }
    }
    if (g_.ViewSignalOpen) BuildSignal();
}

void frmViewSignal::setSliderV(int32_t index)
{
    silent_ = true;
    sliderV_->setValue(index);
    silent_ = false;
}

void frmViewSignal::scaleYPlus()
{
    // A finer scale lies towards the minimum: from index 2 the button goes to 1, and from 0 to -1,
    // the automatic scale.
    if (sliderV() <= sliderV_->minimum()) return;
    setSliderV(sliderV() - 1);
    sliderVClick();
}

void frmViewSignal::scaleYMinus()
{
    if (sliderV() >= sliderV_->maximum()) return;
    setSliderV(sliderV() + 1);
    sliderVClick();
}

void frmViewSignal::vScrollChange()
{
    // The bar is also moved by RefreshElementsImposition, to match the active channel; that must
    // not be copied into the channels.
    if (ElementsLock) return;
    const int32_t y = vScroll_->value();
    for (int32_t n : ScaleTargets(g_, ShiftHeld)) g_.ChannelY[ChannelSlot(n)] = y;
    // A drag still moves the zero lines at each step, but the redraw is not started from here.
    if (!DragScroll) BuildSignal();
}

void frmViewSignal::setVScrollPosition(int32_t y)
{
    y = std::clamp(y, vScroll_->minimum(), vScroll_->maximum());
    if (y == vScroll_->value()) return;
    silent_ = true;
    vScroll_->setValue(y);
    silent_ = false;
    vScrollChange();
}

void frmViewSignal::AccountChannelY0()
{
    // With automatic placing off, the scales stay untouched as well as the zero lines.
    if (!g_.AutoY0) return;
    const std::vector<int32_t> shown = ShownChannels(g_);
    const int32_t count = static_cast<int32_t>(shown.size());
    for (int32_t k = 0; k < count; ++k)
        g_.ChannelY[ChannelSlot(shown[static_cast<size_t>(k)])] = SpreadZeroLine(frame_.height, k, count);
    // The slider at -1 stands for the automatic scale; a scale picked from the table is kept.
    if (sliderV() == -1) {
        const int32_t shownCount = modMain::AccountChannelViewN(g_);
        for (int32_t n : shown) g_.ChannelYm[ChannelSlot(n)] = AutoScale(g_, n, shownCount);
    }
}

void frmViewSignal::SetY0()
{
    // Halves round to the even number: a height of 401 gives 200 and one of 403 gives 202.
    const int32_t middle = static_cast<int32_t>(vb::roundHalfEven(frame_.height / 2.0));
    for (int32_t n = 1; n <= modMain::ChannelsPerFrame; ++n)
        if (g_.ChannelY[ChannelSlot(n)] == modMain::ChannelYUnset) g_.ChannelY[ChannelSlot(n)] = middle;
    // The bar shows the active channel's zero line when it lies within the bar's range.
    const int32_t a = modMain::ActiveChannelOrNone(g_);
    if (!a) return;
    const int32_t y = g_.ChannelY[ChannelSlot(a)];
    // Setting a value outside the range would clamp it and show a position the channel does not
    // have, so the bar is left alone.
    if (y < vScroll_->minimum() || y > vScroll_->maximum()) return;
    silent_ = true;
    vScroll_->setValue(y);
    silent_ = false;
}

void frmViewSignal::RefreshElementsImposition()
{
    // Held over all the moves below; the bar and slider still emit their signals, and
    // vScrollChange and sliderVClick return at once while it is set.
    ElementsLock = true;
    const int32_t a = modMain::ActiveChannelOrNone(g_);
    if (a) {
        const int32_t y = ClampChannelY(g_.ChannelY[ChannelSlot(a)]);
        if (y == modMain::ChannelYUnset) {
            vScroll_->setRange(0, frame_.height);
            vScroll_->setValue(static_cast<int32_t>(vb::roundHalfEven(frame_.height / 2.0)));
        } else {
            // The range is widened to reach the line, since setValue would otherwise clamp it:
            // with 0 to 400 and a line at -50 the minimum becomes -50.
            if (y < vScroll_->minimum()) vScroll_->setMinimum(y);
            if (y > vScroll_->maximum()) vScroll_->setMaximum(y);
            vScroll_->setValue(y);
        }
        // A scale that is no table entry (an automatic scale, one from a file) leaves the
        // slider where it stands.
        if (sliderV() != -1) {
            const int32_t index = ScaleIndexOf(g_, g_.ChannelYm[ChannelSlot(a)]);
            if (index >= 0) sliderV_->setValue(index);
        }
    }
    ElementsLock = false;
}

// ---- Pointer ---------------------------------------------------------------------------------

void frmViewSignal::SetTypeMouseCursor()
{
    // Either cursor mode gives the arrow; without one the open hand shows that the picture can be
    // dragged.
    const bool cursorMode = ctx_.host.isChecked(QStringLiteral("mnuSignalCursor(0)")) ||
                            ctx_.host.isChecked(QStringLiteral("mnuSignalCursor(1)"));
    picture_->setCursor(cursorMode ? Qt::ArrowCursor : Qt::OpenHandCursor);
}

// ---- Recompute and drawing ---------------------------------------------------------------------

void frmViewSignal::refreshAll(const modMain::RefreshPass& pass)
{
    // May change the visible range, so it comes before the marker inputs are recorded and before
    // the drawing.
    SetMaxValueMas();
    if (pass.mode == 1) AccountChannelY0();
    // The recompute has just detected the markers over this window, on all frames.
    markersDone_ = markerInputs(modMain::FramesHeld(g_));
    markersValid_ = true;
    BuildSignal();
    if (pass.signalParameterLine) emit parameterLineDue();
}

void frmViewSignal::refreshActiveChannel(const modMain::RefreshPass& pass)
{
    if (pass.signalParameterLine) emit parameterLineDue();
}

void frmViewSignal::requestActiveChannelRefresh()
{
    // Every change of the window or zoom of one user action: one recompute, at the next turn.
    if (activeRefreshPending_) return;
    activeRefreshPending_ = true;
    QTimer::singleShot(0, this, &frmViewSignal::runActiveChannelRefresh);
}

void frmViewSignal::runActiveChannelRefresh()
{
    // The timer may find that the refresh has already run; the cleared flag then keeps it from
    // running twice.
    if (!activeRefreshPending_) return;
    // Cleared before the recompute, so a change made during it can queue another one.
    activeRefreshPending_ = false;
    modMain::RefreshActiveChannel(ctx_);
    emit activeChannelRefreshed();
}

// Collects the values a marker detection is judged by: data generation, window, selection, frames
// searched, detection settings and channels. Anything further that detection comes to depend on
// has to be added here, or a change of it alone would leave the old markers standing.
frmViewSignal::MarkerInputs frmViewSignal::markerInputs(int32_t scan) const
{
    MarkerInputs in;
    in.generation = ctx_.events.dataGeneration();
    in.dataN = g_.DataN;
    in.windowBegin = g_.WindowBegin;
    in.windowEnd = g_.WindowEnd;
    in.selectBegin = g_.SelectBegin;
    in.selectEnd = g_.SelectEnd;
    in.scan = scan;
    in.settings = {g_.OtmetchickAuto, g_.OtmetchickLevel, g_.OtmetchickDirect, g_.OtmetchickDrebezg,
                   g_.OtmetchickNoise, g_.FreqDesc};
    in.freqNominal = g_.FreqNominal;
    in.channelOn = g_.ChannelOn;
    in.channelType = g_.ChannelType;
    return in;
}

void frmViewSignal::detectMarkers()
{
    // While a measurement fills the buffer only the filled frames are searched.
    const int32_t held = modMain::FramesHeld(g_);
    // With 5000 frames held and the recording at 1200, 1200 are searched; at position 0, or when
    // not measuring, all 5000 are.
    const int32_t scan =
        ctx_.run.measuring() && g_.RecordPosition > 0 ? std::min(g_.RecordPosition, held) : held;
    if (markersValid_ && markerInputs(scan) == markersDone_) return;
    ctx_.lib.OtmetchickScan(g_, scan);
    // Taken after the scan, so a listed value that the scan itself alters does not cause another
    // scan at the next drawing.
    markersDone_ = markerInputs(scan);
    markersValid_ = true;
}

// Serves both the screen and the copy. The callback lets the drawing have the picture's own items
// painted at the layer where they belong.
void frmViewSignal::render(QImage& image, bool withBackground)
{
    picture_->clearImage(image, withBackground);
    drawing_.draw(g_, switches(), frame_, image,
                  [this](GdiPainter& p, int layer) { picture_->paintLayer(p, layer); });
}

bool frmViewSignal::pictureTooSmall() const
{
    return frame_.width < modMain::MinSizeWindow || frame_.height < modMain::MinSizeWindow;
}

void frmViewSignal::BuildSignal()
{
    // A picture too small is not drawn: it keeps what it showed, and nothing is computed.
    if (pictureTooSmall()) return;
    // Comes first because the information bar, the frame and the rotor panel filled below are to
    // show the markers of the present window.
    detectMarkers();
    OutInfoToStatusBar();
    emit drawingStarted();
    // Zoom and centring are inputs of PrepareSignalFrame; the marker channel used below is read
    // from the frame after it.
    frame_.s = sliderH();
    frame_.selectCenter = SelectCenter;
    PrepareSignalFrame(g_, frame_);
    ctx_.host.SetStatusPanel(QStringLiteral("FreqRotor"), frame_.markerChannel, g_.FreqRotorText);
    RefreshElementsImposition();
    // Only asks for the painting; build() does it, so everything build() reads has to be in place
    // by now.
    requestBuild();
}

void frmViewSignal::build()
{
    if (pictureTooSmall()) return;
    // The picture is drawn afresh, so the cursor position that belonged to the old one is
    // forgotten.
    CursorX = CursorY = -1;
    render(picture_->image(), true);
    // During a selection drag the line where it was anchored.
    if (anchorX_ >= 0 && GrabX >= 0) {
        GdiPainter p(picture_->image());
        // Drawn by inversion so that it stands out on any colours, and after render(), which would
        // otherwise paint over it.
        p.setInvert(true);
        p.line(static_cast<int>(anchorX_), 0, static_cast<int>(anchorX_), frame_.height);
    }
    picture_->update();
}

// ---- Copy ------------------------------------------------------------------------------------

void frmViewSignal::CopyPicture(frmCopy& canvas)
{
    canvas.setWidth(frame_.width);
    canvas.setForeColor(0);
    canvas.printHeader(SignalCopyBlocks(g_, ParameterLineText, ctx_.host.isChecked(QStringLiteral("mnuSignalStatusBarParameter"))));
    canvas.setForeColor(0);

    // The picture drawn again on its plain back colour, without disturbing the one on screen.
    flushBuild();
    // At least one pixel each way, because a QImage without width or height is null and could not
    // be painted on.
    QImage plain(std::max(frame_.width, 1), std::max(frame_.height, 1), QImage::Format_RGB32);
    SetPictureResolution(plain);
    // The same limit as pictureTooSmall(): a picture that is not drawn on the screen is not drawn
    // here, and what the screen last showed is copied instead.
    if (frame_.width >= modMain::MinSizeWindow && frame_.height >= modMain::MinSizeWindow)
        render(plain, false);
    else
        plain = picture_->image();
    canvas.paintPicture(plain, canvas.textHeight());
}

frmViewSignal* OpenSignalView(modMain::AppContext& ctx)
{
    // Gives nullptr when no signal view is registered or the registered one is of another class,
    // so callers test the result.
    return dynamic_cast<frmViewSignal*>(ctx.views.get(modMain::ViewKind::Signal));
}

}  // namespace signalview
