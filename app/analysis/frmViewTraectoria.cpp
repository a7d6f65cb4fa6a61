/*
 * Draws the orbit of a pair of channels and lets the user pan it, scale it, choose its frame range
 * and animate it. Handlers write the change into the shared state s_ and call BuildTraectoria(),
 * which works out setup, units and harmonic lines at once and requests a drawing; build() later
 * paints from that state. Two flags keep the window's own changes to its bars from acting as user
 * input: LayoutDone for the pan bars and loaded_ for the range bars. The animation runs inside
 * build() on a nested event loop, so animating_ turns away a second build or a close until it
 * ends.
 */
#include "analysis/frmViewTraectoria.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QProgressBar>
#include <QScrollBar>
#include <QSlider>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <limits>

#include "Names.h"
#include "mainwin/ViewOptions.h"
#include "model/AnalysisLibrary.h"
#include "model/CommandEvents.h"
#include "model/ProgramHost.h"
#include "model/Refresh.h"
#include "model/modDisplayState.h"
#include "settings/SettingsStore.h"
#include "signal/GdiPainter.h"
#include "signal/PanelBar.h"
#include "signal/PictureBox.h"
#include "signal/frmCopy.h"
#include "text/Numbers.h"

namespace orbitview {

namespace {

// Form_Load() reads the scale under this section and key and saveScale() writes it back under the
// same pair, so both must change together.
const QString kSection = QStringLiteral("Traectoria");
const QString kScaleKey = QStringLiteral("ScaleXY");
const QString kAuto = QStringLiteral("Авто");
// Names of menu items whose ticks are the switches of this window. The ticks are read through the
// host whenever they are needed, and no copy is kept here.
const QString kStatusBarItem = QStringLiteral("mnuTraectoriaStatusBar");
const QString kCursorItem = QStringLiteral("mnuTraectoriaCursor");
const QString kFirstHarmonicItem = QStringLiteral("mnuTraectoriaFirstGarmonic");
const QString kCentreItem = QStringLiteral("mnuTraectoriaCenterRotor");
const QString kBeginPointItem = QStringLiteral("mnuTraectoriaBeginPoint");

// Limits of a signed 16-bit number. The pan bars may widen up to them, and the upper one also caps
// the range bars.
constexpr int kBarMin = -32768, kBarMax = 32767;

}  // namespace

// Gives the frames to draw per second. A rate of 1000 with a rotation of 50 gives 20, so the
// frames of one turn take one second. A rotation that is zero, negative, NaN or infinite is left
// out of the division. The final max raises the pace for long ranges, so that the frames fit into
// kLongestAnimationSeconds, and keeps it at 1 or more.
double AnimationPace(int32_t freqDesc, double rotation, int32_t frames)
{
    double pace = freqDesc > 0 ? static_cast<double>(freqDesc) : 1000.0;
    if (rotation > 0 && std::isfinite(rotation)) pace /= rotation;
    return std::max({pace, frames / kLongestAnimationSeconds, 1.0});
}

// Turns the last frame into a bar position, one position per scroll step: end 1000 with step 10
// gives 99. A step below 1 counts as 1, and the result stays within 1..kBarMax, so the bar has a
// valid range even for an empty record.
int32_t RangeBarMaximum(int32_t end, int32_t scrollStep)
{
    const double v = static_cast<double>(end) / std::max(scrollStep, 1) - 1;
    return std::clamp(Nearest(v), 1, kBarMax);
}

// The way back from bar position to first frame. Position 1 stands for frame 1 and not for one
// whole step, so with step 10 position 1 gives 1 and position 2 gives 20. The product is formed in
// 64 bits and capped, so a large step cannot overflow.
int32_t RangeBarBegin(int32_t position, int32_t scrollStep)
{
    if (position <= 1) return 1;
    return static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(position) * std::max(scrollStep, 1),
                                                  std::numeric_limits<int32_t>::max()));
}

// Text for a slider position. Positions outside the ladder, such as -1, give the automatic text
// and leave g untouched. For the others AccountDimension() changes the unit held in g, which the
// lines below read; a zero divisor is taken as 1.
QString SliderText(modMain::GlobalState& g, int32_t position)
{
    if (position < 0 || position >= modMain::ScaleYTableN) return kAuto;
    const int32_t scale = g.ScaleYTable[static_cast<size_t>(position)];
    modMain::AccountDimension(g, scale);
    const double div = g.DimensionDivisor != 0 ? g.DimensionDivisor : 1;
    return vb::cstr(scale / div) + QLatin1Char(' ') + g.NameValScaleY;
}

// Blocks the user's input while the orbit is animated; Esc ends the animation.
class frmViewTraectoria::AnimationGuard : public QObject {
public:
    // Installed on the application, the filter sees the events of every widget before they arrive.
    // It lasts as long as the object, so animate() needs only a local one.
    AnimationGuard() { qApp->installEventFilter(this); }
    ~AnimationGuard() override { qApp->removeEventFilter(this); }
    bool aborted = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
            case QEvent::KeyPress:
                if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) aborted = true;
                // Key presses are swallowed whichever key it is; Escape also sets the flag that
                // the animation loop tests before each step.
                return true;
            case QEvent::KeyRelease:
            case QEvent::ShortcutOverride:
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::MouseMove:
            case QEvent::Wheel:
            case QEvent::Close:
            case QEvent::Drop:
                return true;
            default:
                // Everything else passes, notably timer and paint events. The nested loop in
                // animate() needs its timer to wake up.
                return false;
        }
    }
};

// The picture's mouse handling, and its double click.
class frmViewTraectoria::MouseTool : public signalview::PictureItem {
public:
    // Adapter that hands the picture's mouse events to the window. It draws nothing itself and
    // holds only a reference, so the window must outlive its use.
    explicit MouseTool(frmViewTraectoria& view) : view_(view) {}
    void paint(signalview::GdiPainter&) override {}
    bool press(QMouseEvent* event) override
    {
        // The local position serves the cursor and the drag, the global one places the popup menu.
        view_.MouseDown(event->button(), event->position().x(), event->position().y(),
                        event->globalPosition().toPoint());
        return false;
    }
    void move(QMouseEvent* event) override
    {
        view_.MouseMove(event->buttons(), event->position().x(), event->position().y());
    }
    void release(QMouseEvent*) override { view_.MouseUp(); }

private:
    frmViewTraectoria& view_;
};

frmViewTraectoria::frmViewTraectoria(modMain::AppContext& ctx, QWidget* parent)
    : AnalysisWindow(ctx, modMain::ViewKind::Traectoria, &modMain::WindowOpenFlags::ViewTraectoriaOpen, parent)
{
    setObjectName(names::frmViewTraectoria);
    setWindowTitle(kCaption);
    createControls();
    // Must follow createControls(), because it sets the slider and the range bars.
    Form_Load();
}

frmViewTraectoria::~frmViewTraectoria()
{
    saveScale();
    // tool_ is a member and is destroyed before the base class deletes the child widgets. Without
    // this line the picture would hold a dangling pointer for that time.
    picture_->setTool(nullptr);
}

void frmViewTraectoria::createControls()
{
    picture_ = new signalview::PictureBox(this);
    picture_->setObjectName(QStringLiteral("pctTraectoria"));
    tool_ = std::make_unique<MouseTool>(*this);
    picture_->setTool(tool_.get());
    // The filter is how double clicks on the picture reach eventFilter(); MouseTool does not
    // handle them.
    picture_->installEventFilter(this);
    acceptDrops(picture_);

    panH_ = new QScrollBar(Qt::Horizontal, this);
    panH_->setObjectName(QStringLiteral("FlatScrollBarH"));
    panH_->setToolTip(QStringLiteral("Сдвиг по X"));
    panH_->setRange(0, kDesignWidth);
    // Here and for the controls below, the first range is set before the signal is connected, so
    // no handler runs while the window is still being put together.
    connect(panH_, &QScrollBar::valueChanged, this, &frmViewTraectoria::FlatScrollBarHChange);

    panV_ = new QScrollBar(Qt::Vertical, this);
    panV_->setObjectName(QStringLiteral("FlatScrollBarV"));
    panV_->setToolTip(QStringLiteral("Сдвиг по Y"));
    panV_->setRange(0, kDesignHeight);
    connect(panV_, &QScrollBar::valueChanged, this, &frmViewTraectoria::FlatScrollBarVChange);

    slider_ = new QSlider(Qt::Vertical, this);
    slider_->setObjectName(QStringLiteral("SliderV"));
    slider_->setInvertedAppearance(true);  // "Авто" at the top
    slider_->setRange(-1, -1);
    slider_->setValue(-1);
    slider_->setGeometry(kDesignWidth - kSliderWidth, 0, kSliderWidth,
                         kDesignHeight - kPanBarHeight - kRangeBarHeight - kStatusBarHeight);
    connect(slider_, &QSlider::valueChanged, this, &frmViewTraectoria::SliderVChange);

    rangeL_ = new QScrollBar(Qt::Horizontal, this);
    rangeL_->setObjectName(QStringLiteral("HScrollL"));
    rangeR_ = new QScrollBar(Qt::Horizontal, this);
    rangeR_->setObjectName(QStringLiteral("HScrollR"));
    for (QScrollBar* b : {rangeL_, rangeR_}) {
        b->setPageStep(1);
        b->setRange(1, 1);
    }
    connect(rangeL_, &QScrollBar::valueChanged, this, &frmViewTraectoria::HScrollLChange);
    connect(rangeR_, &QScrollBar::valueChanged, this, &frmViewTraectoria::HScrollRChange);

    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("ProgressBar1"));
    progress_->setTextVisible(false);
    progress_->hide();

    statusBar_ = new signalview::PanelBar(this);
    statusBar_->setObjectName(QStringLiteral("StatusBar1"));
    // These keys are looked up again in OutInfoToStatusBar() and StatusBarPanelClick(); a renamed
    // key must be changed there too.
    for (const char* key : {"Dimension", "Window", "Cursor", "BeginPoint"})
        statusBar_->addPanel(QString::fromLatin1(key));
    // In a narrow window the read-out at the cursor stays longest.
    statusBar_->setPriorities({QStringLiteral("Cursor"), QStringLiteral("Dimension"),
                               QStringLiteral("Window"), QStringLiteral("BeginPoint")});
    connect(statusBar_, &signalview::PanelBar::panelClicked, this,
            [this](int index, Qt::MouseButton, Qt::KeyboardModifiers) {
                StatusBarPanelClick(statusBar_->panel(index)->objectName());
            });
}

void frmViewTraectoria::Form_Load()
{
    // 1. The slider: "Авто" and the ladder.
    slider_->setRange(-1, std::clamp(g_.ScaleYTableMax, 0, modMain::ScaleYTableN - 1));
    // Position -1 is the automatic scale, one place before the first entry of the ladder.
    slider_->setValue(-1);
    slider_->setToolTip(kAuto);
    // 2.
    SetTypeMouseCursor();
    CursorX = CursorY = -1;
    // 3, 4. The pair's spectra and the channels' maxima over the signal window.
    modMain::AccountSpectrPair(ctx_);
    ctx_.lib.AccountSignalMax(g_);
    // 5, 6. The frame range and its bars.
    resetRange();
    // 7. From now on the range bars act.
    loaded_ = true;
    // 8.
    resize(kDesignWidth, kDesignHeight);
    // 9. The scale used last; a stored text that is no whole number counts as none (-1).
    const auto stored = vb::parseDouble(ctx_.store.readText(kSection, kScaleKey, QStringLiteral("-1")));
    s_.ScaleXY = stored ? vb::clngOr(*stored, -1) : -1;
}

// Sets the frame range back to the signal window and both bars to their full travel. The handlers
// narrow each bar by the other's position, so both ranges have to be restored here, not just the
// values.
void frmViewTraectoria::resetRange()
{
    // The former value is put back at the end: during Form_Load() the bars stay inactive, while
    // after a call from refreshAll() they act again.
    const bool live = loaded_;
    loaded_ = false;  // the bars' own events do not move the range while they are set
    s_.TraectoriaBegin = g_.WindowBegin;
    s_.TraectoriaEnd = g_.WindowEnd;
    const int32_t step = std::max(g_.ScrollStep, 1);
    const int32_t maximum = RangeBarMaximum(s_.TraectoriaEnd, step);
    // The minimum is frame 1 (in bar units), so the record's first frames can be reached.
    rangeL_->setRange(1, maximum);
    rangeL_->setValue(1);
    rangeR_->setRange(1, maximum);
    rangeR_->setValue(maximum);
    // Remembers how many frames this range was made for; refreshAll() compares against it to
    // notice other data.
    dataN_ = modMain::FramesHeld(g_);
    loaded_ = live;
}

// Writes the scale once per window; after the first call further calls do nothing.
void frmViewTraectoria::saveScale()
{
    if (scaleSaved_) return;
    scaleSaved_ = true;
    ctx_.store.writeText(kSection, kScaleKey, vb::intText(s_.ScaleXY));
}

void frmViewTraectoria::closeEvent(QCloseEvent* event)
{
    // While animating, build() is still on the call stack and works with this window's members, so
    // the close is refused.
    if (animating_) {
        event->ignore();
        return;
    }
    AnalysisWindow::closeEvent(event);
}

// ---- Public methods --------------------------------------------------------------------------

void frmViewTraectoria::SetChannelsForBuild()
{
    // The orbit takes the active channel and the one after it: with channel 3 active, X is 3 and Y
    // is 4.
    s_.OrbitChannelX = modMain::ActiveChannelOrNone(g_);
    s_.OrbitChannelY = s_.OrbitChannelX + 1;
}

void frmViewTraectoria::SetTypeMouseCursor()
{
    picture_->setCursor(ctx_.host.isChecked(kCursorItem) ? Qt::ArrowCursor : Qt::OpenHandCursor);
}

// Each layout also puts the axes back in the middle of the picture, so a pan does not survive a
// resize, a rebuild() or an animation.
void frmViewTraectoria::FormResize()
{
    // Setting the pan bars below fires their handlers. With the flag down they return at once, and
    // the single build at the end does the drawing.
    LayoutDone = false;
    const bool status = ctx_.host.isChecked(kStatusBarItem);
    int W = width() - kPanBarWidth - kSliderWidth;
    int H = height() - kPanBarHeight - kRangeBarHeight;
    if (status) H -= kStatusBarHeight;
    statusBar_->setVisible(status);
    if (status) statusBar_->setGeometry(0, height() - kStatusBarHeight, width(), kStatusBarHeight);
    // A window with no room for the picture (minimised) keeps its last layout.
    if (W < 1 || H < 1) {
        LayoutDone = true;
        return;
    }
    picture_->setGeometry(0, 0, W, H);
    s_.PictureWidth = W;
    s_.PictureHeight = H;
    s_.AxisCenterX = Nearest(W / 2.0);
    s_.AxisCenterY = Nearest(H / 2.0);

    panH_->setGeometry(0, H, W, kPanBarHeight);
    // The maximum goes first, since a scroll bar clamps a value to the range it has at that
    // moment.
    panH_->setMaximum(W);
    panH_->setValue(s_.AxisCenterX);
    // The range bars share the row under the pan bar; the progress bar takes it while animating.
    rangeL_->setGeometry(0, H + kPanBarHeight, s_.AxisCenterX, kRangeBarHeight);
    rangeR_->setGeometry(s_.AxisCenterX, H + kPanBarHeight, s_.AxisCenterX, kRangeBarHeight);
    progress_->setGeometry(0, H + kPanBarHeight, W, kRangeBarHeight);
    panV_->setGeometry(W, 0, kPanBarWidth, H);
    panV_->setMaximum(H);
    panV_->setValue(s_.AxisCenterY);
    slider_->move(W + kPanBarWidth, slider_->y());

    // The background: a picture of 50 pixels or less shows "Окно мало!" on plain paper until
    // the next drawing clears it.
    const QSize size(W, H);
    QImage background;
    modMain::BuildBackground(g_, background, size, 2);
    picture_->setPictureSize(size);
    if (W <= modMain::MinSizeWindow || H <= modMain::MinSizeWindow) {
        picture_->setBackground(QImage());
        // The notice is put straight into the image and the background is emptied, so the clear()
        // in the next build leaves no trace of the notice.
        picture_->image() = background;
        signalview::SetPictureResolution(picture_->image());
    } else {
        picture_->setBackground(background);
        picture_->clear();
    }
    picture_->update();
    // The picture is new, so there is no crosshair left to erase. Erasing by inversion would
    // otherwise draw one.
    crossDrawn_ = false;
    BuildTraectoria();
    LayoutDone = true;
}

// Collects the switches from the menu ticks and the slider anew for each drawing, so a changed
// tick takes effect at the next build without being passed along.
OrbitOptions frmViewTraectoria::options() const
{
    OrbitOptions o;
    o.firstHarmonic = ctx_.host.isChecked(kFirstHarmonicItem);
    o.centreRotor = ctx_.host.isChecked(kCentreItem);
    o.beginPoint = ctx_.host.isChecked(kBeginPointItem);
    o.cursor = ctx_.host.isChecked(kCursorItem);
    o.slider = slider_->value();
    return o;
}

// Shows what the last setup and the last mouse move left in s_. The begin-point panel goes by
// channels H and V, not by X and Y.
void frmViewTraectoria::OutInfoToStatusBar()
{
    const bool cursor = ctx_.host.isChecked(kCursorItem);
    const modMain::Dimension unit = modMain::DimensionOf(g_, s_.ScaleXY);
    statusBar_->panel(QStringLiteral("Dimension"))->setText(DimensionPanelText(s_.ScaleXY, unit.divisor, unit.name));
    statusBar_->panel(QStringLiteral("Window"))
        ->setText(WindowPanelText(modMain::OutTimeSample(g_, s_.TraectoriaBegin, true),
                                  modMain::OutTimeSample(g_, s_.TraectoriaEnd, true)));
    statusBar_->panel(QStringLiteral("Cursor"))->setText(CursorPanelText(cursor, s_.CursorTextX, s_.CursorTextY));
    statusBar_->panel(QStringLiteral("BeginPoint"))
        ->setText(BeginPointPanelText(g_, s_.OrbitChannelH, s_.OrbitChannelV));
    statusBar_->update();
}

// ---- Drawing ---------------------------------------------------------------------------------

void frmViewTraectoria::BuildTraectoria()
{
    // A picture too small is not drawn and computes nothing.
    if (s_.PictureWidth >= modMain::MinSizeWindow && s_.PictureHeight >= modMain::MinSizeWindow) {
        const OrbitOptions o = options();
        const OrbitSetup u = SetUpOrbit(g_, s_, o);
        // Runs after SetUpOrbit(), so that the unit in g_ fits the scale s_ holds by then.
        if (u.outcome == OrbitOutcome::Unresolved || u.outcome == OrbitOutcome::Drawn)
            modMain::AccountDimension(g_, s_.ScaleXY);
        // The lines are kept in lines_ for build(), which draws from them without computing them
        // again.
        if (u.outcome == OrbitOutcome::Drawn && o.firstHarmonic)
            lines_ = harmonics_.lines(ctx_, s_.OrbitChannelH, s_.OrbitChannelV);
    }
    // Only asks for a drawing. Whoever needs the picture at once calls flushBuild() afterwards, as
    // DblClick() and CopyPicture() do.
    requestBuild();
}

void frmViewTraectoria::build()
{
    // A refresh while the animation runs draws after it.
    if (animating_) {
        // The nested loop of animate() can deliver another build request. Drawing now would clear
        // the image under the painter still at work.
        buildAfterAnimation_ = true;
        return;
    }
    if (s_.PictureWidth < modMain::MinSizeWindow || s_.PictureHeight < modMain::MinSizeWindow) return;
    picture_->clear();
    // clear() has removed the crosshair together with the orbit, so the next mouse move must not
    // try to erase it.
    crossDrawn_ = false;
    const OrbitOptions o = options();
    OrbitResult r;
    {
        // The inner block ends the painter before the picture is asked to show the image.
        signalview::GdiPainter p(picture_->image());
        OrbitBuilder b(g_, s_, o);
        r = b.begin(p);
        if (r.outcome == OrbitOutcome::Drawn) {
            // Three ways to draw: the first harmonic from lines_, the raw orbit step by step, or
            // the raw orbit at once. The harmonic comes first, so a double click animates nothing
            // while it is shown. A range with begin equal to end has no frames to animate and is
            // drawn at once.
            if (o.firstHarmonic) {
                b.drawFirstHarmonic(p, lines_);
            } else if (s_.AnimationOn && s_.TraectoriaBegin < s_.TraectoriaEnd) {
                animate(b, p);
            } else {
                b.drawRaw(p);
            }
            b.finish(p, !o.firstHarmonic);
        }
        if (r.statusUpdated()) DrawDirectionDart(p, s_);
    }
    last_ = r;
    setWindowTitle(r.caption);
    // The controls are enabled only while the result reports a pair of channels.
    for (QWidget* w : {static_cast<QWidget*>(panH_), static_cast<QWidget*>(panV_), static_cast<QWidget*>(slider_),
                       static_cast<QWidget*>(rangeL_), static_cast<QWidget*>(rangeR_)})
        w->setEnabled(r.pair);
    if (r.statusUpdated()) OutInfoToStatusBar();
    picture_->update();
}

// Draws the raw orbit against the clock, not by counting ticks. When repainting is slow, more
// frames are added per step and the total time stays about the same. Escape leaves the loop early
// with the orbit drawn as far as it got.
void frmViewTraectoria::animate(OrbitBuilder& builder, signalview::GdiPainter& p)
{
    const int32_t step = std::max(g_.ScrollStep, 1);
    const int32_t begin = s_.TraectoriaBegin, end = s_.TraectoriaEnd;
    // The progress bar counts in scroll steps, as the range bars do.
    progress_->setRange(begin / step, end / step);
    progress_->setValue(begin / step);
    const double pace = AnimationPace(g_.FreqDesc, g_.FreqHarmonic1, end - begin);
    animating_ = true;
    animationCompleted_ = false;
    animationPictures_ = 0;
    AnimationGuard guard;
    // The program's end, asked for meanwhile, stops the animation as Esc does.
    modMain::CommandEvents scope([&guard] { guard.aborted = true; });
    QElapsedTimer clock;
    clock.start();
    builder.rawStart(p);
    while (builder.rawDrawnTo() < end && !guard.aborted) {
        // The frames due by now at the pace; the picture shown, then a wait for the next tick.
        const double due = begin + clock.nsecsElapsed() / 1e9 * pace;
        // The limit to end is applied in double, before the cast, so a long delay cannot overflow
        // the 32-bit frame number.
        builder.rawFrames(p, static_cast<int32_t>(std::min<double>(end, std::floor(due))));
        progress_->setValue(builder.rawDrawnTo() / step);
        picture_->repaint();
        ++animationPictures_;
        // Leaves without waiting another tick once the last frame is on the screen.
        if (builder.rawDrawnTo() >= end) break;
        // A local event loop in place of a sleep: it lets events through, so Escape can be noticed
        // between two pictures.
        QEventLoop wait;
        QTimer::singleShot(1000 / kAnimationFramesPerSecond + 1, &wait, &QEventLoop::quit);
        wait.exec();
    }
    animationCompleted_ = !guard.aborted;
    animating_ = false;
}

// Draws by inversion, so a second call with the same CursorX and CursorY restores the pixels.
// MouseMove() relies on this to erase the old cross before it stores the new position.
void frmViewTraectoria::drawCrosshair()
{
    signalview::GdiPainter p(picture_->image());
    p.setInvert(true);
    p.setPen(0xFFFFFF);
    p.line(CursorX, 0, CursorX, s_.PictureHeight);
    p.line(0, CursorY, s_.PictureWidth, CursorY);
}

// ---- Events ----------------------------------------------------------------------------------

void frmViewTraectoria::FlatScrollBarHChange(int position)
{
    // False while FormResize() sets the bar itself; only a move by the user or by the pan in
    // MouseMove() goes on to redraw.
    if (!LayoutDone) return;
    s_.AxisCenterX = position;
    BuildTraectoria();
}

void frmViewTraectoria::FlatScrollBarVChange(int position)
{
    if (!LayoutDone) return;
    s_.AxisCenterY = position;
    BuildTraectoria();
}

void frmViewTraectoria::HScrollLChange(int position)
{
    if (!loaded_) return;
    s_.TraectoriaBegin = RangeBarBegin(position, g_.ScrollStep);
    // Each range bar limits the other, so begin cannot pass end. With step 10, the left bar at 5
    // sets begin to 50 and keeps the right bar at 5 or above, hence end at 50 or more.
    rangeR_->setMinimum(position);
    BuildTraectoria();
}

void frmViewTraectoria::HScrollRChange(int position)
{
    if (!loaded_) return;
    s_.TraectoriaEnd = position * std::max(g_.ScrollStep, 1);
    // The counterpart of the limit set in HScrollLChange(): the left bar can go no further than
    // this position.
    rangeL_->setMaximum(position);
    BuildTraectoria();
}

void frmViewTraectoria::SliderVChange(int position)
{
    if (position >= 0 && position < modMain::ScaleYTableN)
        s_.ScaleXY = g_.ScaleYTable[static_cast<size_t>(position)];
    else
        s_.ScaleXY = -1;
    slider_->setToolTip(SliderText(g_, position));
    BuildTraectoria();
}

QString frmViewTraectoria::sliderText() const
{
    // The tool tip is where the text is kept; Form_Load() and SliderVChange() set it.
    return slider_->toolTip();
}

void frmViewTraectoria::MouseDown(Qt::MouseButton button, double x, double y, const QPoint& global)
{
    if (button == Qt::LeftButton) {
        CursorX = Nearest(x);
        CursorY = Nearest(y);
        // Starting point of a pan. MouseMove() measures from here and moves it along.
        DragX = Nearest(x);
        DragY = Nearest(y);
        if (!ctx_.host.isChecked(kCursorItem)) picture_->setCursor(Qt::ClosedHandCursor);
    } else if (button == Qt::RightButton) {
        ctx_.host.PopupMenu(QStringLiteral("mnuTraectoria"), global);
        CursorX = CursorY = -1;
    }
}

void frmViewTraectoria::MouseUp()
{
    CursorX = CursorY = -1;
    // Turns the closed hand of the press back into the pointer that fits the cursor mode.
    SetTypeMouseCursor();
    BuildTraectoria();
}

// Two modes. With the cursor item ticked, a move without buttons draws the crosshair and its
// read-out; otherwise a left drag pans. The pan does not build here: setting the bars fires their
// handlers, and those redraw.
void frmViewTraectoria::MouseMove(Qt::MouseButtons buttons, double x, double y)
{
    if (ctx_.host.isChecked(kCursorItem)) {
        if (buttons == Qt::NoButton && x >= 0 && x <= s_.PictureWidth && y >= 0 && y <= s_.PictureHeight) {
            // A build since the last move forgot the old crosshair: nothing to erase then.
            if (crossDrawn_) drawCrosshair();
            CursorX = Nearest(x);
            CursorY = Nearest(y);
            s_.CursorTextX = CursorReadout(s_.AxisCenterX, x, s_.UnitsPerPixel);
            s_.CursorTextY = CursorReadout(s_.AxisCenterY, y, s_.UnitsPerPixel);
            drawCrosshair();
            crossDrawn_ = true;
            picture_->update();
        }
    } else {
        if (buttons == Qt::LeftButton) {
            // Pan: a drag past a bar's end widens its range instead of stopping.
            auto pan = [](QScrollBar* bar, double delta) {
                // The bar takes the distance since the last move: with the bar at 395 of 400, a
                // drag of 10 gives 405. The range has to be widened before setValue(), which would
                // otherwise stop at 400.
                const int32_t b = std::clamp(Nearest(delta + bar->value()), kBarMin, kBarMax);
                if (b > bar->maximum()) bar->setMaximum(b);
                if (b < bar->minimum()) bar->setMinimum(b);
                bar->setValue(b);
                return b;
            };
            s_.AxisCenterX = pan(panH_, x - DragX);
            // Moved along with the mouse, because the bar already holds the distance so far; a
            // fixed start would add it again with every move.
            DragX = Nearest(x);
            s_.AxisCenterY = pan(panV_, y - DragY);
            DragY = Nearest(y);
        }
        CursorX = CursorY = -1;
    }
    OutInfoToStatusBar();
}

// Plays the animation once and then draws the finished orbit. The second pass puts the range bars
// back and shows the whole orbit even after Escape.
void frmViewTraectoria::DblClick()
{
    if (animating_) return;
    s_.AnimationOn = true;
    rangeL_->hide();
    rangeR_->hide();
    progress_->show();
    FormResize();
    // Draws at once, so the whole animation runs inside this call and AnimationOn holds for this
    // one build only.
    flushBuild();
    s_.AnimationOn = false;
    progress_->hide();
    rangeL_->show();
    rangeR_->show();
    // A build put off during the animation needs no separate run, since the lines below draw from
    // the current state anyway.
    buildAfterAnimation_ = false;
    FormResize();
    flushBuild();
}

// Takes the left double click on the picture and consumes it; everything else goes on to the base
// class.
bool frmViewTraectoria::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == picture_ && event->type() == QEvent::MouseButtonDblClick &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        DblClick();
        return true;
    }
    return AnalysisWindow::eventFilter(watched, event);
}

// Only these two panels react to a click; the others just show text.
void frmViewTraectoria::StatusBarPanelClick(const QString& key)
{
    if (key == QLatin1String("Cursor"))
        ctx_.host.ClickMenuItem(kCursorItem);
    else if (key == QLatin1String("BeginPoint"))
        // Not through the menu item: the signal view disables that item while its own
        // begin-point panel shows no value, and the panel works regardless.
        mainwin::TraectoriaBeginPointView(ctx_);
}

// ---- Recompute -------------------------------------------------------------------------------

void frmViewTraectoria::refreshAll(const modMain::RefreshPass&)
{
    // Another record, or a block that holds other frames: the frame range starts again from the
    // signal window.
    if (modMain::FramesHeld(g_) != dataN_) resetRange();
    BuildTraectoria();
}

// Keeps the frame range the user has chosen, unlike refreshAll(), which may reset it.
void frmViewTraectoria::refreshActiveChannel(const modMain::RefreshPass&)
{
    BuildTraectoria();
}

void frmViewTraectoria::rebuild()
{
    SetTypeMouseCursor();
    // A full layout and not just a drawing, because the status bar item decides how much height
    // the picture gets and the background is made anew.
    FormResize();
}

// ---- Copy ------------------------------------------------------------------------------------

void frmViewTraectoria::CopyPicture(signalview::frmCopy& canvas)
{
    SetChannelsForBuild();
    // Carries out a pending build first, so that s_ matches the current settings before it is
    // copied.
    flushBuild();
    // At least one pixel each way, so the image is valid even before the first layout.
    const int32_t W = std::max(s_.PictureWidth, 1), H = std::max(s_.PictureHeight, 1);
    // The orbit drawn again on white paper with a black grid; the screen and the view state
    // are left as they are.
    QImage plain(W, H, QImage::Format_RGB32);
    signalview::SetPictureResolution(plain);
    plain.fill(Qt::white);
    // The grid colour is shared through g_, so it is black only for this one drawing and must be
    // put back before returning.
    const int32_t grid = g_.ColorGrid;
    g_.ColorGrid = 0;
    // The drawing works on a copy, so whatever it writes into the state does not reach the window.
    OrbitState copy = s_;
    const OrbitOptions o = options();
    BuildOrbitPicture(plain, g_, copy, o,
                      [this](int32_t h, int32_t v) { return harmonics_.lines(ctx_, h, v); });
    g_.ColorGrid = grid;
    canvas.setWidth(W);
    canvas.setForeColor(0);
    canvas.ResizeFormCopyAndPrint(CopyHeaderText(g_, s_.OrbitChannelX, s_.OrbitChannelY));
    // Placed one text height down, which leaves the header above it uncovered.
    canvas.paintPicture(plain, canvas.textHeight());
}

frmViewTraectoria* OpenTraectoriaView(modMain::AppContext& ctx)
{
    // The cast gives nullptr when no view of this kind is registered, so callers must test the
    // result.
    return dynamic_cast<frmViewTraectoria*>(ctx.views.get(modMain::ViewKind::Traectoria));
}

}  // namespace orbitview
