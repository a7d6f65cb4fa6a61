/*
 * Shows several spectra as a cascade running towards a depth point that the mouse can move.
 * Resizing, refreshes, the count buttons and the mouse all end in BuildCascadeSpectrum, which
 * settles the display unit and asks for a build. The spectra themselves are computed in
 * updateSpectra, only when their inputs have changed and at a limited rate while measuring. The
 * amplitude maximum M_ is found apart from the drawing, so it must be up to date before a build is
 * requested. The depth point is stored as ratios of the picture's size and therefore follows the
 * window when it is resized.
 */
#include "analysis/frmViewSpectrum.h"

#include <QAction>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QToolBar>
#include <algorithm>

#include "Names.h"
#include "analysis/CascadePicture.h"
#include "analysis/SpectrGeometry.h"
#include "mainwin/MenuTable.h"
#include "model/ProgramHost.h"
#include "model/RunState.h"
#include "model/StateEvents.h"
#include "model/modCopyHeader.h"
#include "model/modDisplayState.h"
#include "model/modStart.h"
#include "settings/SettingsStore.h"
#include "signal/GdiPainter.h"
#include "signal/PanelBar.h"
#include "signal/PictureBox.h"
#include "signal/frmCopy.h"
#include "text/Numbers.h"

namespace cascadeview {

namespace {

const QString kTraectoria = QStringLiteral("Traectoria");
const QString kStatusBarItem = QStringLiteral("mnuSpectrumStatusBar");
const QString kHistogramItem = QStringLiteral("mnuSpectrumViewType(0)");

// The design size of the window (5310 x 2805 twips), the tool bar's height (360 twips), the
// status bar's (255 twips) and the least picture side the layout sets (3000 twips).
constexpr int kDesignWidth = 354;
constexpr int kDesignHeight = 187;
constexpr int kToolbarHeight = 24;
constexpr int kStatusBarHeight = 17;
constexpr int kLeastPictureSide = 200;

// The tool bar's pictures: a plus and a minus sign.
QIcon signIcon(bool plus)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.fillRect(3, 7, 10, 2, Qt::black);
    // The minus sign is the bar alone; the plus adds the upright, which crosses the bar at its
    // middle.
    if (plus) p.fillRect(7, 3, 2, 10, Qt::black);
    return QIcon(pixmap);
}

}  // namespace

// The picture's mouse handling: the left button sets the depth point, the right button opens
// the cascade menu.
class frmViewSpectrum::DepthTool : public signalview::PictureItem {
public:
    explicit DepthTool(frmViewSpectrum& view) : view_(view) {}
    void paint(signalview::GdiPainter&) override {}
    bool press(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton) view_.MouseDepth(event->position().x(), event->position().y());
        if (event->button() == Qt::RightButton)
            view_.ctx_.host.PopupMenu(QStringLiteral("mnuSpectrum"), event->globalPosition().toPoint());
        return false;
    }
    void move(QMouseEvent* event) override
    {
        // Dragging with the left button held moves the depth point step by step; the build
        // requests behind it are coalesced.
        if (event->buttons() & Qt::LeftButton) view_.MouseDepth(event->position().x(), event->position().y());
    }

private:
    frmViewSpectrum& view_;
};

frmViewSpectrum::frmViewSpectrum(modMain::AppContext& ctx, QWidget* parent)
    : AnalysisWindow(ctx, modMain::ViewKind::Spectrum, &modMain::WindowOpenFlags::ViewSpectrumOpen, parent)
{
    setObjectName(names::frmViewSpectrum);
    resize(kDesignWidth, kDesignHeight);
    createControls();
    // Load: four spectra, their M, the caption.
    count_ = kFirstCount;
    // Both this and the caption read count_, so the count has to be set first.
    FindSpectrDataMax();
    OutCaption();
}

frmViewSpectrum::~frmViewSpectrum()
{
    // tool_ is destroyed before the QWidget base deletes the picture, so the picture must let go
    // of it here.
    picture_->setTool(nullptr);
}

void frmViewSpectrum::createControls()
{
    toolbar_ = new QToolBar(this);
    toolbar_->setObjectName(QStringLiteral("Toolbar"));
    toolbar_->setIconSize(QSize(16, 16));
    plus_ = toolbar_->addAction(signIcon(true), QString());
    plus_->setObjectName(QStringLiteral("Plus"));
    plus_->setToolTip(QStringLiteral("Увеличение количества спектров"));
    minus_ = toolbar_->addAction(signIcon(false), QString());
    minus_->setObjectName(QStringLiteral("Minus"));
    minus_->setToolTip(QStringLiteral("Уменьшение количества  спектров"));
    connect(plus_, &QAction::triggered, this, [this] { PlusClick(); });
    connect(minus_, &QAction::triggered, this, [this] { MinusClick(); });

    picture_ = new signalview::PictureBox(this);
    picture_->setObjectName(QStringLiteral("pctSpectrum"));
    // The design's layout, which a window too small for the layout keeps.
    picture_->setGeometry(0, kToolbarHeight, kDesignWidth, kDesignHeight - kToolbarHeight - kStatusBarHeight);
    tool_ = std::make_unique<DepthTool>(*this);
    picture_->setTool(tool_.get());
    acceptDrops(picture_);

    statusBar_ = new signalview::PanelBar(this);
    statusBar_->setObjectName(QStringLiteral("StatusBar1"));
    statusBar_->addPanel(QStringLiteral("Dimension"));
    statusBar_->addPanel(QStringLiteral("TypeDiagram"));
    connect(statusBar_, &signalview::PanelBar::panelClicked, this,
            [this](int index, Qt::MouseButton, Qt::KeyboardModifiers) {
                StatusBarPanelClick(statusBar_->panel(index)->objectName());
            });

    liveTimer_ = new QTimer(this);
    // Started by updateSpectra when it puts a computation off. The build it requests calls
    // updateSpectra again, so the last frame of a burst is not left undrawn.
    liveTimer_->setSingleShot(true);
    connect(liveTimer_, &QTimer::timeout, this, [this] { requestBuild(); });
}

// ---- Public methods --------------------------------------------------------------------------

void frmViewSpectrum::OutCaption()
{
    setWindowTitle(CascadeCaption(count_));
}

void frmViewSpectrum::FormResize()
{
    const bool status = ctx_.host.isChecked(kStatusBarItem);
    statusBar_->setVisible(status);
    toolbar_->setGeometry(0, 0, width(), kToolbarHeight);
    // Starts from the present geometry, so a side too small for the layout keeps its former
    // length. A window 180 wide and 400 high with the status bar shown keeps the old width and
    // gets the height 400 - 24 - 17 = 359.
    QRect r = picture_->geometry();
    r.moveTop(kToolbarHeight);
    if (width() > kLeastPictureSide) r.setWidth(width());
    const int h = height() - kToolbarHeight - (status ? kStatusBarHeight : 0);
    if (h > kLeastPictureSide) r.setHeight(h);
    picture_->setGeometry(r);
    if (status) statusBar_->setGeometry(0, height() - kStatusBarHeight, width(), kStatusBarHeight);

    // Width and height are taken from the rectangle, not from the window, since the two differ
    // when a side was kept. The drawing, the mouse test and the stored ratios all use these
    // members.
    width_ = r.width();
    height_ = r.height();
    const QSize size(std::max(width_, 1), std::max(height_, 1));
    signalview::PaintViewBackground(*picture_, g_, size, 1);

    // The depth point is worked out again from the stored ratios at every resize, so its pixel
    // position is valid only for the present picture size.
    const double xc = DepthRatio(ctx_.store.readText(kTraectoria, QStringLiteral("Xc"), QStringLiteral("1,4")), kDefaultXc);
    const double yc = DepthRatio(ctx_.store.readText(kTraectoria, QStringLiteral("Yc"), QStringLiteral("1,9")), kDefaultYc);
    const QPoint d = DepthPoint(width_, height_, xc, yc);
    xd_ = d.x();
    yd_ = d.y();
    BuildCascadeSpectrum();
}

void frmViewSpectrum::OutInfoToStatusBar()
{
    // The unit of the scale drawn last; the Dimension panel keeps its text until a scale is found.
    statusBar_->panel(QStringLiteral("TypeDiagram"))->setText(TypeDiagramPanelText(ctx_.host.isChecked(kHistogramItem)));
    statusBar_->update();
}

void frmViewSpectrum::updateSpectra()
{
    const CascadeInputs in = InputsOf(g_, ctx_.events.dataGeneration(), count_);
    // Inputs equal to those of the kept spectra mean there is nothing to compute; this makes
    // repeated builds cheap.
    if (spectra_.valid() && in == spectra_.inputs()) return;
    // While measuring only new frames change the inputs: compute at most every 40 ms and draw
    // what is kept meanwhile.
    if (ctx_.run.measuring() && spectra_.valid() && lastCompute_.isValid() &&
        lastCompute_.elapsed() < liveComputeMs_) {
        // Puts the new generation into the old inputs. If the two are then equal, only the data
        // moved on and the computation may wait; any other change, such as the count, is computed
        // at once.
        CascadeInputs kept = spectra_.inputs();
        kept.generation = in.generation;
        if (kept == in) {
            // The rest of the interval: with a limit of 40 ms and 15 ms gone, 25 ms remain. The
            // floor of 1 keeps the wait positive should the time run out between the two readings
            // of the clock.
            const int wait = std::max(1, liveComputeMs_ - static_cast<int>(lastCompute_.elapsed()));
            // A running timer is restarted only if it would fire later than needed, so a stream of
            // new frames cannot keep pushing the computation back.
            if (!liveTimer_->isActive() || liveTimer_->remainingTime() > wait) liveTimer_->start(wait);
            return;
        }
    }
    if (spectra_.update(g_, in)) ++computes_;
    // The interval counts from the end of the computation, so a slow one still leaves time for
    // other work.
    lastCompute_.start();
}

void frmViewSpectrum::FindSpectrDataMax()
{
    // M_ is set here and not in build(), so an ordinary refresh draws new data against the maximum
    // found earlier.
    updateSpectra();
    // No FFT block or too short a record: no line, M = 0.
    M_ = spectra_.lineN() >= 2 && g_.BlockSizeFFT != 0 ? spectra_.max() : 0;
}

void frmViewSpectrum::SaveCordinates()
{
    // Both coordinates are divisors below, so a point at or before the edge is not stored.
    if (xd_ <= 0 || yd_ <= 0) return;
    // The ratio is size over coordinate: a width of 354 with the point at 250 gives 1.416.
    // FormResize reads it back.
    ctx_.store.writeText(kTraectoria, QStringLiteral("Xc"), vb::cstr(static_cast<double>(width_) / xd_));
    ctx_.store.writeText(kTraectoria, QStringLiteral("Yc"), vb::cstr(static_cast<double>(height_) / yd_));
}

// ---- Events ----------------------------------------------------------------------------------

void frmViewSpectrum::PlusClick()
{
    // The count doubles and halves, so it stays on the same series of values: 4, 8 and back to 4.
    // At the limit it does not change, and the button is switched off.
    if (count_ < kMostCount) count_ *= 2;
    plus_->setEnabled(count_ < kMostCount);
    minus_->setEnabled(true);
    OutCaption();
    // The new count brings in other spectra, so M_ must be found before BuildCascadeSpectrum
    // derives the full scale from it.
    FindSpectrDataMax();
    BuildCascadeSpectrum();
}

void frmViewSpectrum::MinusClick()
{
    if (count_ > kFewestCount) count_ /= 2;
    plus_->setEnabled(true);
    // Minus stays enabled only while a further halving is allowed; plus is always possible again
    // after a step down.
    minus_->setEnabled(count_ > kFewestCount);
    OutCaption();
    FindSpectrDataMax();
    BuildCascadeSpectrum();
}

void frmViewSpectrum::MouseDepth(double x, double y)
{
    // A point outside the inner area is ignored, so a drag that leaves it keeps the last valid
    // depth point.
    if (!InsideInner(x, y, width_, height_)) return;
    // Halves go to the even neighbor: 12.5 gives 12 and 13.5 gives 14.
    xd_ = static_cast<int32_t>(vb::roundHalfEven(x));
    yd_ = static_cast<int32_t>(vb::roundHalfEven(y));
    SaveCordinates();
    BuildCascadeSpectrum();
}

void frmViewSpectrum::StatusBarPanelClick(const QString& key)
{
    // The Dimension panel only shows a text; the other one switches the diagram type through the
    // menu, whose mark build() and the bar then read.
    if (key != QLatin1String("TypeDiagram")) return;
    const int item = ctx_.host.isChecked(kHistogramItem) ? 1 : 0;
    ctx_.host.ClickMenuItem(mainwin::IndexedName(QStringLiteral("mnuSpectrumViewType"), item));
}

// ---- Recompute and drawing -------------------------------------------------------------------

void frmViewSpectrum::BuildCascadeSpectrum()
{
    // The unit of the amplitude scale the picture will carry is the display unit the other
    // windows read: chosen now; the painting only uses it.
    if (width_ >= modMain::MinSizeWindow && height_ >= modMain::MinSizeWindow) {
        const CascadeScene s = SceneOf(g_, width_, height_, xd_, yd_);
        // A scene without an FFT block, or one marked as stopped, leaves the shared display unit
        // as it is, as does a full scale that cannot be found.
        if (s.fftBlock && !s.stop)
            if (const std::optional<int32_t> fullScale = spectrview::FullScale(s.scaleTable, M_, s.gain))
                modMain::AccountDimension(g_, *fullScale);
    }
    requestBuild();
}

void frmViewSpectrum::refreshAll(const modMain::RefreshPass&)
{
    // Nothing is copied from the shared arrays here: updateSpectra compares the data generation at
    // the build and computes then if needed.
    BuildCascadeSpectrum();
}

void frmViewSpectrum::refreshActiveChannel(const modMain::RefreshPass&)
{
    BuildCascadeSpectrum();
}

void frmViewSpectrum::rebuild()
{
    FormResize();
}

void frmViewSpectrum::build()
{
    if (width_ < modMain::MinSizeWindow || height_ < modMain::MinSizeWindow) return;
    // This may keep the older spectra while measuring, in which case the picture shows them until
    // the timer brings the next build.
    updateSpectra();
    picture_->clear();
    const CascadeDrawn d = DrawCascade(picture_->image(), SceneOf(g_, width_, height_, xd_, yd_), spectra_, M_);
    picture_->update();
    // An incomplete drawing carries no unit, so both panels keep their texts.
    if (!d.complete) return;
    statusBar_->panel(QStringLiteral("Dimension"))->setText(DimensionPanelText(d.unit.name));
    OutInfoToStatusBar();
}

// ---- Copy ------------------------------------------------------------------------------------

void frmViewSpectrum::CopyPicture(signalview::frmCopy& canvas)
{
    canvas.setWidth(width_);
    canvas.printHeader(modMain::CopyHeaderLines(g_, QStringLiteral("Каскад спектров"), QString()));
    canvas.setForeColor(0);
    // A waiting build is drawn first, so that the screen and the copy start from the same state.
    flushBuild();
    // The cascade drawn again on white paper with a black frame, the screen left as it is.
    QImage plain;
    if (width_ >= modMain::MinSizeWindow && height_ >= modMain::MinSizeWindow) {
        updateSpectra();
        plain = QImage(width_, height_, QImage::Format_RGB32);
        signalview::SetPictureResolution(plain);
        picture_->clearImage(plain, false);
        CascadeScene scene = SceneOf(g_, width_, height_, xd_, yd_);
        // Zero stands for the black frame and replaces the grid color in this local scene only;
        // the user's setting is not touched.
        scene.colorGrid = 0;
        // The returned unit is not used, so the Dimension panel goes on describing the screen.
        DrawCascade(plain, scene, spectra_, M_);
    } else {
        plain = picture_->image();
    }
    canvas.paintPicture(plain, canvas.textHeight());
}

frmViewSpectrum* OpenCascadeView(modMain::AppContext& ctx)
{
    // Gives nullptr when no cascade is open, or when the view listed under this kind has another
    // class.
    return dynamic_cast<frmViewSpectrum*>(ctx.views.get(modMain::ViewKind::Spectrum));
}

}  // namespace cascadeview
