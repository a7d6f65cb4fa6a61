/*
 * Keeps a window's own copy of the rotor-shape results and shows one form of it at a time.
 * InitData takes a fresh copy, returns to the mean form and asks for a drawing; moves of the
 * scroll bars, resizing and rebuild ask for one through requestBuild as well. The drawing itself
 * happens in build, which clears the picture and passes its image to drawPicture. CopyPicture
 * calls the same drawPicture on a separate white image. A failed refresh goes to OutError instead,
 * and the registration functions at the end make the window and its copy available by name and
 * tag.
 */
#include "analysis/RotorFrame.h"

#include <QMouseEvent>
#include <QScrollBar>
#include <algorithm>
#include <array>

#include "mainwin/Launchers.h"
#include "model/ProgramHost.h"
#include "model/modCopyHeader.h"
#include "model/modDisplayState.h"
#include "signal/GdiPainter.h"
#include "signal/PanelBar.h"
#include "signal/PictureBox.h"
#include "signal/frmCopy.h"
#include "text/Numbers.h"

namespace rotorview {

namespace {

constexpr int32_t kRingStepMin = 1;
constexpr int32_t kRingStepMax = 20;
constexpr int32_t kRingStepLargeChange = 5;
// Also the fixed ring step of windows that have no vertical bar.
constexpr int32_t kRingStepAtOpen = 5;

template <std::size_t N>
std::vector<double> copyOf(const std::array<double, N>& a)
{
    return std::vector<double>(a.begin(), a.end());
}

// An index outside the table reads as 0, so a shape with empty or short tables can still be
// queried.
double at(const std::vector<double>& v, int64_t i)
{
    return i >= 0 && i < static_cast<int64_t>(v.size()) ? v[static_cast<std::size_t>(i)] : 0.0;
}

bool formIndex(int32_t f) { return f >= 0 && f <= kMostForms; }
bool poleIndex(int32_t k) { return k >= 0 && k <= kMostPoles; }
bool harmonicIndex(int32_t h) { return h >= 0 && h <= 9; }

}  // namespace

// ---- RotorShape ------------------------------------------------------------------------------

RotorShape RotorShape::From(const modMain::GlobalState& g)
{
    // Everything is copied by value, so later changes to the global state reach the window only
    // through the next InitData.
    RotorShape s;
    s.Polus = g.Polus;
    s.FormaN = g.FormaN;
    s.FormaData = copyOf(g.FormaData);
    s.FormaPrPi = copyOf(g.FormaPrPi);
    s.FormaFreq = copyOf(g.FormaFreq);
    s.FormaPoleMin = copyOf(g.FormaPoleMin);
    s.FormaPoleMax = copyOf(g.FormaPoleMax);
    s.FormaSpectrAmp = copyOf(g.FormaSpectrAmp);
    s.FormaSpectrPhase = copyOf(g.FormaSpectrPhase);
    s.FormaSpectrMax = g.FormaSpectrMax;
    return s;
}

int32_t RotorShape::forms() const
{
    // Sets the upper end of the horizontal bar, so a count outside the tables must not get
    // through; with 0 only the mean form can be chosen.
    return std::clamp(FormaN, 0, kMostForms);
}

double RotorShape::data(int32_t f, int32_t k) const
{
    // Both indexes are checked before they are combined: a pole number that is too large could
    // land in another form's slot, which the bounds check in at would not notice.
    return formIndex(f) && poleIndex(k) ? at(FormaData, static_cast<int64_t>(modMain::FormaSlot(f, k))) : 0.0;
}

double RotorShape::prPi(int32_t f) const
{
    return formIndex(f) ? at(FormaPrPi, f) : 0.0;
}

double RotorShape::freq(int32_t f) const
{
    return formIndex(f) ? at(FormaFreq, f) : 0.0;
}

double RotorShape::poleMin(int32_t k) const
{
    return poleIndex(k) ? at(FormaPoleMin, k) : 0.0;
}

double RotorShape::poleMax(int32_t k) const
{
    return poleIndex(k) ? at(FormaPoleMax, k) : 0.0;
}

double RotorShape::spectrAmp(int32_t f, int32_t h) const
{
    // Harmonics are laid out like poles, with h in the place of k, so they need the same check
    // before FormaSlot.
    return formIndex(f) && harmonicIndex(h) ? at(FormaSpectrAmp, static_cast<int64_t>(modMain::FormaSlot(f, h)))
                                            : 0.0;
}

double RotorShape::spectrPhase(int32_t f, int32_t h) const
{
    return formIndex(f) && harmonicIndex(h) ? at(FormaSpectrPhase, static_cast<int64_t>(modMain::FormaSlot(f, h)))
                                            : 0.0;
}

// ---- Panel texts -----------------------------------------------------------------------------

QString FormPanelText(int32_t i)
{
    return i == 0 ? QStringLiteral("Средняя форма") : QStringLiteral("Форма №") + vb::intText(i);
}

QString PrPiPanelText(double percent)
{
    return vb::format(percent, QStringLiteral("Standard")) + QLatin1Char('%');
}

QString NobFormPanelText(double rpm)
{
    return vb::format(rpm, QStringLiteral("Standard")) + QStringLiteral(" об/мин");
}

// ---- The frame -------------------------------------------------------------------------------

// The right button on the picture shows the window's popup menu of the main window.
class RotorFrame::PopupTool : public signalview::PictureItem {
public:
    explicit PopupTool(RotorFrame& view) : view_(view) {}
    void paint(signalview::GdiPainter&) override {}
    bool press(QMouseEvent* event) override
    {
        if (event->button() == Qt::RightButton)
            view_.ctx_.host.PopupMenu(view_.setup_.popupMenu, event->globalPosition().toPoint());
        return false;
    }

private:
    // A plain reference: the frame owns the tool through tool_ and so outlives it.
    RotorFrame& view_;
};

// The base class is initialised before setup_, so kind and openFlag are read before setup is moved
// from. InitData comes last because it writes to the bars and panels that createControls makes and
// uses the sizes that layoutControls sets.
RotorFrame::RotorFrame(modMain::AppContext& ctx, RotorWindowSetup setup, QWidget* parent)
    : AnalysisWindow(ctx, setup.kind, setup.openFlag, parent), setup_(std::move(setup))
{
    setObjectName(setup_.name);
    setWindowTitle(setup_.caption);
    resize(setup_.designSize);
    createControls();
    layoutControls();
    // Load: the results as they stand, the mean form.
    InitData();
}

RotorFrame::~RotorFrame()
{
    // The members, tool_ among them, are destroyed before QWidget deletes its children, so the
    // picture must let go of the tool while both still exist.
    picture_->setTool(nullptr);
}

void RotorFrame::createControls()
{
    picture_ = new signalview::PictureBox(this);
    picture_->setObjectName(setup_.pictureName);
    tool_ = std::make_unique<PopupTool>(*this);
    picture_->setTool(tool_.get());
    acceptDrops(picture_);

    hscroll_ = new QScrollBar(Qt::Horizontal, this);
    hscroll_->setObjectName(QStringLiteral("HScroll"));
    hscroll_->setRange(0, 0);
    hscroll_->setPageStep(1);
    // The handler writes to statusBar_, which is created further down; nothing may move this bar
    // before then.
    connect(hscroll_, &QScrollBar::valueChanged, this, [this](int value) {
        PrintToStatusbar(value);
        requestBuild();
    });

    if (setup_.verticalScroll) {
        vscroll_ = new QScrollBar(Qt::Vertical, this);
        vscroll_->setObjectName(QStringLiteral("VScroll"));
        vscroll_->setRange(kRingStepMin, kRingStepMax);
        vscroll_->setPageStep(kRingStepLargeChange);
        // Set before the connection is made, so the opening value does not ask for a drawing.
        vscroll_->setValue(kRingStepAtOpen);
        connect(vscroll_, &QScrollBar::valueChanged, this, [this](int) { requestBuild(); });
    }

    statusBar_ = new signalview::PanelBar(this);
    statusBar_->setObjectName(QStringLiteral("StatusBar"));
    // PrintToStatusbar and OutError look the panels up by these keys, so the names must match
    // there.
    for (const char* key : {"Form", "PrPi", "NobForm"}) statusBar_->addPanel(QLatin1String(key));
}

void RotorFrame::layoutControls()
{
    const int side = vscroll_ ? kBarThickness : 0;
    const int w = width() - side;
    // Two strips are kept free below the picture: the horizontal bar and, under it, the status
    // bar.
    const int h = height() - 2 * kBarThickness;
    // A window too small for the bars keeps the picture's last size.
    if (w > 0) width_ = w;
    if (h > 0) height_ = h;
    picture_->setGeometry(0, 0, std::max(width_, 1), std::max(height_, 1));
    if (vscroll_) vscroll_->setGeometry(width_, 0, kBarThickness, std::max(height_, 1));
    hscroll_->setGeometry(0, height_, std::max(width_, 1), kBarThickness);
    statusBar_->setGeometry(0, height() - kBarThickness, width(), kBarThickness);
}

void RotorFrame::paintBackground()
{
    signalview::PaintViewBackground(*picture_, g_, QSize(std::max(width_, 1), std::max(height_, 1)),
                                    setup_.backgroundMode);
}

int32_t RotorFrame::form() const
{
    // The bar's value is the form index itself, 0 being the mean form.
    return hscroll_->value();
}

int32_t RotorFrame::ringStep() const
{
    return vscroll_ ? vscroll_->value() : kRingStepAtOpen;
}

void RotorFrame::InitData()
{
    error_ = false;
    shape_ = RotorShape::From(g_);
    // Undoes the disabling by OutError; the vertical bar is enabled again in build.
    hscroll_->setEnabled(true);
    {
        // The status is written once below, not by the move of the bar.
        const QSignalBlocker quiet(hscroll_);
        // Lowering the maximum can itself move the value, so this call needs the blocker as much
        // as the next one.
        hscroll_->setMaximum(shape_.forms());
        hscroll_->setValue(0);
    }
    PrintToStatusbar(hscroll_->value());
    paintBackground();
    requestBuild();
}

void RotorFrame::PrintToStatusbar(int32_t i)
{
    // The texts come from shape_, so a new copy has to be in place before this is called, as in
    // InitData.
    statusBar_->panel(QStringLiteral("Form"))->setText(FormPanelText(i));
    statusBar_->panel(QStringLiteral("PrPi"))->setText(PrPiPanelText(shape_.prPi(i)));
    statusBar_->panel(QStringLiteral("NobForm"))->setText(NobFormPanelText(shape_.freq(i)));
}

void RotorFrame::OutError(int32_t)
{
    // A build asked for before the failure draws first, as it would have drawn at once; the
    // error state then leaves the background alone.
    if (buildPending()) flushBuild();
    // Only the state, bars, texts and background change from here on; shape_ keeps the earlier
    // results until the next InitData.
    error_ = true;
    hscroll_->setEnabled(false);
    if (vscroll_) vscroll_->setEnabled(false);
    statusBar_->panel(QStringLiteral("Form"))->setText(QStringLiteral("Ошибка"));
    statusBar_->panel(QStringLiteral("PrPi"))->setText(QStringLiteral("№1"));
    statusBar_->panel(QStringLiteral("NobForm"))->setText(QStringLiteral("Не данные формы ротора"));
    paintBackground();
}

void RotorFrame::FormResize()
{
    // Must come first: the background and the drawing both use the width_ and height_ it works
    // out.
    layoutControls();
    paintBackground();
    requestBuild();
}

void RotorFrame::refreshAll(const modMain::RefreshPass& pass)
{
    // Result 0 means there is a usable shape. Since InitData resets the bar, a refresh also takes
    // the user back to the mean form.
    if (pass.rotorShapeResult == 0)
        InitData();
    else
        OutError(pass.rotorShapeResult);
}

void RotorFrame::rebuild()
{
    // Unlike InitData this takes no new results, so the chosen form and ring step stay.
    paintBackground();
    requestBuild();
}

void RotorFrame::build()
{
    // Returns before the picture is cleared, so a window that has become too small keeps its last
    // drawing.
    if (width_ < modMain::MinSizeWindow || height_ < modMain::MinSizeWindow) return;
    if (vscroll_) vscroll_->setEnabled(true);
    // The diagram functions paint over whatever the image holds, so the previous form has to be
    // cleared away first.
    picture_->clear();
    drawPicture(picture_->image());
    picture_->update();
}

void RotorFrame::CopyPicture(signalview::frmCopy& canvas)
{
    canvas.setWidth(std::max(width_, 1));
    canvas.printHeader(modMain::CopyHeaderLines(g_, setup_.caption, QString()));
    canvas.setForeColor(0);
    flushBuild();
    // The picture drawn again on plain white; the screen keeps its background.
    QImage plain;
    if (width_ >= modMain::MinSizeWindow && height_ >= modMain::MinSizeWindow) {
        plain = QImage(width_, height_, QImage::Format_RGB32);
        signalview::SetPictureResolution(plain);
        // A new QImage has undefined pixels, so it has to be filled before anything is drawn on
        // it.
        picture_->clearImage(plain, false);
        drawPicture(plain);
    } else {
        // Below the smallest size nothing can be drawn afresh, so the screen's image is used with
        // the background it has.
        plain = picture_->image();
    }
    canvas.paintPicture(plain, canvas.textHeight());
}

// ---- Registration ----------------------------------------------------------------------------

void RegisterRotorWindow(mainwin::Registry& registry, modMain::AppContext& ctx, const RotorWindowSetup& setup,
                         std::function<RotorFrame*(modMain::AppContext&)> make)
{
    // The context is captured by reference and must outlive the registry's use of this function,
    // while make is copied.
    registry.registerWindow(setup.name, [&ctx, make](QWidget*) -> QWidget* { return make(ctx); });
    // Copied out because setup is only a reference, which may no longer be valid when the copy
    // function runs.
    const modMain::ViewKind kind = setup.kind;
    registry.registerCopy(setup.tag, [&ctx, kind](QImage& canvas) {
        RotorFrame* view = OpenRotorWindow(ctx, kind);
        // Without an open window of this kind the canvas is left as the caller passed it.
        if (!view) return;
        signalview::frmCopy copy;
        view->CopyPicture(copy);
        canvas = copy.image();
    });
}

RotorFrame* OpenRotorWindow(modMain::AppContext& ctx, modMain::ViewKind kind)
{
    // Gives null both when no view is found and when the view is not a RotorFrame, so callers have
    // to check the result.
    return dynamic_cast<RotorFrame*>(ctx.views.get(kind));
}

}  // namespace rotorview
