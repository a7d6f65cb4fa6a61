/*
 * Shows the active channel's amplitude spectrum with a cursor, an information bar and a bar of
 * check frequencies. A refresh first copies the spectrum into curve_; BuildSpectr then settles the
 * display unit and asks for a build, and build() paints the picture and takes back the line
 * spacing and the scale. The mouse code needs both of these to turn pixels into frequency and
 * level, so it stays idle until a drawing has supplied them. Menu marks are read from the host
 * whenever they are needed and are not kept here.
 */
#include "analysis/frmViewSpectr.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "Names.h"
#include "mainwin/MenuTable.h"
#include "model/ChannelTypes.h"
#include "model/ProgramHost.h"
#include "model/Refresh.h"
#include "model/modCopyHeader.h"
#include "model/modDisplayState.h"
#include "model/modStart.h"
#include "settings/SettingsStore.h"
#include "signal/GdiPainter.h"
#include "signal/PanelBar.h"
#include "signal/PictureBox.h"
#include "signal/SignalGeometry.h"
#include "signal/frmCopy.h"
#include "text/Numbers.h"

namespace spectrview {

using modMain::ChannelSlot;
using signalview::BarPanel;
using signalview::PanelBar;

namespace {

const QString kSpectr = QStringLiteral("Spectr");
const QString kConfig = QStringLiteral("Config");
const QString kParameterBarItem = QStringLiteral("mnuSpectrStatusBarParameter");
const QString kStatusBarItem = QStringLiteral("mnuSpectrStatusBar");

// The design size of the window.
constexpr int kDesignWidth = 530;
constexpr int kDesignHeight = 400;

struct PanelDef {
    const char* key;
    const char16_t* toolTip;
};
constexpr PanelDef kInfoPanels[] = {
    {"Dimension", u"Размерность"},
    {"Scale", u"Диапазон / Л. кн.- увеличение, п. кн.- уменьшение"},
    {"Cursor", u"Курсор"},
    {"Level", u"Уровень в позиции курсора"},
    {"TypeDiagram", u"Тип диаграммы"},
    {"BlockSizeFFT", u"Размер блока БПФ"},
};
// Widths in pixels: keyed panels at least 529 twips, the last one 8,467 twips (at least 2,540).
constexpr int kKeyedPanelMinimum = 35;
constexpr int kLastPanelWidth = 564;
constexpr int kLastPanelMinimum = 169;
// Parameter panels: "<" and ">" 441 twips, the others 3,528 twips.
constexpr int kScrollPanelWidth = 29;
constexpr int kParameterPanelWidth = 235;

// Pads the index to two digits: panel 3 gives PanelSelect03, panel 16 gives PanelSelect16.
// Form_Load reads the keys that ParameterPanelClick writes, so both must build them here.
QString panelSelectKey(int index)
{
    return QStringLiteral("PanelSelect%1").arg(index, 2, 10, QLatin1Char('0'));
}

// The 12 x 13 warning sign: a red disc with a white exclamation mark.
QPixmap warningSign()
{
    QPixmap pixmap(12, 13);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 0, 0));
    p.drawEllipse(0, 0, 12, 12);
    p.setBrush(Qt::white);
    p.drawRect(5, 2, 2, 6);
    p.drawRect(5, 9, 2, 2);
    return pixmap;
}

// Guards values that serve as a divisor or a step: zero, negative, infinite and NaN values are all
// refused.
bool usable(double v)
{
    return std::isfinite(v) && v > 0.0;
}

}  // namespace

// The picture's own mouse handling: the cursor follows every move, the right button opens the
// Spectrum menu.
class frmViewSpectr::CursorTool : public signalview::PictureItem {
public:
    explicit CursorTool(frmViewSpectr& view) : view_(view) {}
    void paint(signalview::GdiPainter&) override {}
    bool press(QMouseEvent* event) override
    {
        if (event->button() == Qt::RightButton)
            view_.ctx_.host.PopupMenu(QStringLiteral("mnuSpectr"), event->globalPosition().toPoint());
        return false;
    }
    void move(QMouseEvent* event) override
    {
        view_.MouseMoveSpectr(event->position().x(), event->position().y());
    }

private:
    // The view owns its tool through tool_, so the reference stays valid for the tool's whole
    // life.
    frmViewSpectr& view_;
};

frmViewSpectr::frmViewSpectr(modMain::AppContext& ctx, QWidget* parent)
    : AnalysisWindow(ctx, modMain::ViewKind::Spectr, &modMain::WindowOpenFlags::ViewSpectrOpen, parent)
{
    setObjectName(names::frmViewSpectr);
    setWindowTitle(QStringLiteral("Спектр"));
    resize(kDesignWidth, kDesignHeight);
    // The controls must exist before Form_Load, which sets bevels on the parameter bar and writes
    // texts into the information bar.
    createControls();
    Form_Load();
}

frmViewSpectr::~frmViewSpectr()
{
    // The picture is a child widget and is deleted by the QWidget base only after the members are
    // gone, tool_ among them. Taking the tool off here keeps the picture from pointing at a
    // destroyed object in between.
    picture_->setTool(nullptr);
}

// ---- Controls and lifecycle ------------------------------------------------------------------

void frmViewSpectr::createControls()
{
    parameterBar_ = new PanelBar(this);
    parameterBar_->setObjectName(QStringLiteral("StatusBarParameter"));
    parameterBar_->addPanel(QStringLiteral("1"), QStringLiteral("<"))->setText(QStringLiteral("<"));
    parameterBar_->addPanel(QStringLiteral("2"), QStringLiteral(">"))->setText(QStringLiteral(">"));
    for (int i = 1; i <= 2; ++i) parameterBar_->panel(i)->setFixedWidth(kScrollPanelWidth);
    // The keys continue the numbering of the two scroll panels, so a panel's key and its 1-based
    // index are the same number.
    for (int i = kParameterPanelsFirst; i <= kParameterPanelsLast; ++i)
        parameterBar_
            ->addPanel(QString::number(i),
                       QStringLiteral("Номер гармоники(Частота гармоники):Амплитуда/Фаза"))
            ->setMinimumWidth(kParameterPanelWidth);
    connect(parameterBar_, &PanelBar::panelClicked, this,
            [this](int index, Qt::MouseButton, Qt::KeyboardModifiers) { ParameterPanelClick(index); });
    connect(parameterBar_, &PanelBar::panelDoubleClicked, this, [this](int) { ParameterPanelDblClick(); });

    picture_ = new signalview::PictureBox(this);
    picture_->setObjectName(QStringLiteral("pctSpectr"));
    tool_ = std::make_unique<CursorTool>(*this);
    picture_->setTool(tool_.get());
    acceptDrops(picture_);

    statusBar_ = new PanelBar(this);
    statusBar_->setObjectName(QStringLiteral("StatusBar1"));
    for (const PanelDef& p : kInfoPanels)
        statusBar_->addPanel(QString::fromLatin1(p.key), QString::fromUtf16(p.toolTip))
            ->setMinimumWidth(kKeyedPanelMinimum);
    // In a narrow window the read-outs at the cursor stay longest, the axis label gives way first.
    statusBar_->setPriorities({QStringLiteral("Level"), QStringLiteral("Cursor"), QStringLiteral("Dimension"),
                               QStringLiteral("Scale"), QStringLiteral("BlockSizeFFT"),
                               QStringLiteral("TypeDiagram")});
    BarPanel* last = statusBar_->addPanel(QString(), QStringLiteral("f, Гц"));
    last->setText(QStringLiteral("f, Гц"));
    last->setMinimumWidth(kLastPanelMinimum);
    last->resize(kLastPanelWidth, last->height());
    statusBar_->hide();
    // The button is recorded before the click is handled, because the Scale branch of
    // StatusBarPanelClick reads StatusButton. Left gives 1, right 2 and every other button 4.
    connect(statusBar_, &PanelBar::panelClicked, this,
            [this](int index, Qt::MouseButton button, Qt::KeyboardModifiers) {
                StatusBarMouseDown(button == Qt::LeftButton ? 1 : button == Qt::RightButton ? 2 : 4);
                StatusBarPanelClick(statusBar_->panel(index)->objectName());
            });

    // The FFT panel's warning sign sits at its left, the text after it.
    BarPanel* fft = statusBar_->panel(QStringLiteral("BlockSizeFFT"));
    warning_ = new QLabel(fft);
    warning_->setObjectName(QStringLiteral("ImageList1"));
    warning_->setPixmap(warningSign());
    warning_->move(2, 2);
    warning_->hide();
}

void frmViewSpectr::Form_Load()
{
    PanelSelected = 3;
    ProbeFirst = 1;
    // Only a stored 2 gives a raised panel. Any other number, and a key not yet written (default
    // 1), gives an inset one.
    for (int i = kParameterPanelsFirst; i <= kParameterPanelsLast; ++i)
        parameterBar_->setBevel(
            i, ctx_.store.readInt32(kSpectr, panelSelectKey(i), 1) == 2 ? PanelBar::Raised : PanelBar::Inset);
    // The active channel's spectrum and check-frequency results; with no picture yet nothing is
    // drawn (the first layout draws).
    modMain::RefreshActiveChannel(ctx_);
    OutInfoToStatusBar();
}

bool frmViewSpectr::parameterBarShown() const
{
    return ctx_.host.isChecked(kParameterBarItem);
}

CursorKind frmViewSpectr::cursorKind() const
{
    // Item 0 is asked first, so it wins should both marks be set; with neither set there is no
    // cursor.
    if (ctx_.host.isChecked(QStringLiteral("mnuSpectrCursor(0)"))) return CursorKind::Free;
    if (ctx_.host.isChecked(QStringLiteral("mnuSpectrCursor(1)"))) return CursorKind::Bound;
    return CursorKind::None;
}

// ---- Layout ----------------------------------------------------------------------------------

void frmViewSpectr::FormResize()
{
    const bool bar = parameterBarShown();
    const bool status = ctx_.host.isChecked(kStatusBarItem);
    parameterBar_->setVisible(bar);
    statusBar_->setVisible(status);
    const SpectrLayout l = LayoutSpectrWindow(size(), bar, status, picture_->height());
    if (bar) parameterBar_->setGeometry(l.parameterBar);
    if (status) statusBar_->setGeometry(l.statusBar);
    picture_->setGeometry(l.picture);

    // The true picture size is kept in the members, so that the minimum-size tests in BuildSpectr
    // and build() see it. Only the background gets a size raised to at least 1 x 1.
    SpectrWidth = l.picture.width();
    SpectrHeight = l.picture.height();
    const QSize size(std::max(SpectrWidth, 1), std::max(SpectrHeight, 1));
    signalview::PaintViewBackground(*picture_, g_, size, 1);
    // The new background has wiped out the cursor figure. Without the reset the next mouse move
    // would try to erase it by inversion and so draw a stray one.
    CursorX = CursorY = -1;
    BuildSpectr();
}

// ---- Recompute and drawing -------------------------------------------------------------------

void frmViewSpectr::takeSpectrum()
{
    // The recompute has just left the active channel's spectrum in the shared arrays.
    const int32_t active = modMain::ActiveChannelOrNone(g_);
    // Zero means that no channel is active; the curve then returns to its empty state instead of
    // keeping the previous channel's data.
    if (active)
        curve_.copyFrom(g_, active);
    else
        curve_ = SpectrCurve{};
}

void frmViewSpectr::BuildSpectr()
{
    // The amplitude scale's unit is the display unit the other windows read (the parameter
    // window among them): chosen now, from the spectrum just taken; the painting only uses it.
    const int32_t W = SpectrWidth, H = SpectrHeight;
    // The same size test as in build(): a picture too small to be drawn does not change the unit
    // the other windows read. The unit also stays when there is no FFT block or no full scale is
    // found.
    if (W >= modMain::MinSizeWindow && H >= modMain::MinSizeWindow) {
        const SpectrScene s = SceneOf(g_, ctx_.host, W, H);
        if (s.fftBlock)
            if (const std::optional<int32_t> fullScale = FullScale(s.scaleTable, curve_.max, s.gain))
                modMain::AccountDimension(g_, *fullScale);
    }
    requestBuild();
}

void frmViewSpectr::refreshAll(const modMain::RefreshPass& pass)
{
    // The copy comes first: BuildSpectr takes the maximum from curve_, and the parameter bar takes
    // the check-frequency results from it.
    takeSpectrum();
    BuildSpectr();
    if (pass.spectrParameterBar) OutStatusBarParameter();
}

void frmViewSpectr::refreshActiveChannel(const modMain::RefreshPass& pass)
{
    // The window shows one channel only, so a refresh of the active channel is the same work as a
    // full one.
    refreshAll(pass);
}

void frmViewSpectr::rebuild()
{
    // FormResize ends in BuildSpectr, so the picture needs no request of its own; the parameter
    // bar's texts do have to be filled separately.
    FormResize();
    if (parameterBarShown()) OutStatusBarParameter();
}

void frmViewSpectr::build()
{
    const int32_t W = SpectrWidth, H = SpectrHeight;
    if (W < modMain::MinSizeWindow || H < modMain::MinSizeWindow) return;
    picture_->clear();
    // Clearing the picture has removed the cursor figure too, so there is nothing left to erase.
    CursorX = CursorY = -1;
    // LineStep goes in as the spacing of the previous drawing and comes back as that of this one;
    // SnapCursor later reads the result.
    const SpectrDrawn d = drawing_.draw(picture_->image(), SceneOf(g_, ctx_.host, W, H), curve_, LineStep);
    LineStep = d.lineStep;
    // Without a full scale the earlier units per pixel stay, so a zero scale never replaces a
    // usable one.
    if (d.fullScale > 0) UnitsPerPixel = d.unitsPerPixel;
    picture_->update();
    // An incomplete drawing has no unit to report, so the Dimension panel keeps the last one.
    if (!d.complete) return;
    unit_ = d.unit;
    OutInfoToStatusBar();
}

// ---- Cursor ----------------------------------------------------------------------------------

void frmViewSpectr::drawCursorFigure(int32_t x, int32_t y)
{
    // Inverting with white flips the pixels, so a second call with the same point restores them.
    // This holds only while nothing else is painted in between, which is why every repaint resets
    // CursorX and CursorY. The lines cross the whole picture and a small box marks the point.
    signalview::GdiPainter p(picture_->image());
    p.setInvert(true);
    p.setPen(0xFFFFFF);
    p.line(x, 0, x, SpectrHeight);
    p.line(0, y, SpectrWidth, y);
    p.rectangle(x - 3, y - 3, x + 4, y + 4);
}

void frmViewSpectr::MouseMoveSpectr(double x, double y)
{
    const CursorKind kind = cursorKind();
    const int32_t active = modMain::ActiveChannelOrNone(g_);
    const double W = SpectrWidth, H = SpectrHeight;
    // The cursor needs a point inside the picture, an active channel that is not a marker, an FFT
    // block and a cursor kind switched on. Position 0 is outside, positions W and H are inside.
    bool on = x > 0 && x <= W && y > 0 && y <= H && active != 0 &&
              g_.ChannelType[ChannelSlot(active)] != channeltype::Marker && g_.BlockSizeFFT != 0 &&
              kind != CursorKind::None;
    // Without a drawn spectrum (no line spacing, no scale) there is nothing to read.
    on = on && usable(curve_.stepDesc) && usable(UnitsPerPixel);
    std::optional<CursorSnap> snap;
    if (on) snap = SnapCursor(x, FrequencyAxis{SpectrWidth, g_.SpectrDivisions}, LineStep);
    // With no reading possible, the figure drawn last and its texts stay as they are; only the
    // information bar is filled again.
    if (!snap) {
        OutInfoToStatusBar();
        return;
    }

    // The old figure must be erased while CursorX and CursorY still hold its place, that is before
    // either is assigned below. -1 means that none is drawn.
    if (CursorX != -1) drawCursorFigure(CursorX, CursorY);

    double level = 0, frequency = 0, phase = 0;
    const bool bound = kind == CursorKind::Bound;
    // The free cursor reads the height of the mouse itself. With H = 300, y = 100 and 0.5 units
    // per pixel the level is (300 - 100) * 0.5 = 100. The phase stays 0, as no spectral line is
    // read.
    if (!bound) {
        CursorY = static_cast<int32_t>(vb::roundHalfEven(y));
        frequency = snap->f1;
        level = (H - y) * UnitsPerPixel;
    } else {
        // The bound cursor ignores the mouse's height: level, frequency and phase come from the
        // spectrum for the range f1 to f2 that the mouse column covers.
        const BoundReading r = ReadBoundCursor(snap->f1, snap->f2, curve_.stepDesc, curve_.lineN,
                                               curve_.amplitude.data(), curve_.re.data(), curve_.im.data());
        level = r.level;
        frequency = r.frequency;
        phase = r.phase;
        // The reverse of the free reading: level 100 at 0.5 units per pixel and H = 300 puts the
        // cursor at 300 - 200 - 1 = 99. The clamp to the 16-bit range keeps a level far beyond the
        // scale from overflowing the conversion to a whole number.
        CursorY = vb::clngOr(std::clamp(H - level / UnitsPerPixel - 1.0, -32768.0, 32767.0), 0);
    }
    CursorX = snap->cursorX;

    // The level is read at the channel's range, as the amplitude labels show it.
    const size_t c = ChannelSlot(active);
    const double atRange = level / signalview::RangeFactor(g_.ChannelGain[c]);
    CursorText = spectrview::CursorText(frequency, g_.FreqHarmonic1);
    // The unit is chosen from the size of the level; a level that does not convert to a 32-bit
    // number is passed on as INT32_MAX.
    unit_ = SpectrDimension(g_.ChannelType[c], vb::clngOr(atRange, INT32_MAX),
                            g_.ParameterDimension[static_cast<size_t>(active)],
                            g_.ParameterDivisor[static_cast<size_t>(active)]);
    LevelText = spectrview::LevelText(atRange, unit_, bound, phase);

    // Drawn only after both coordinates are set, so that the next move erases exactly this figure.
    drawCursorFigure(CursorX, CursorY);
    picture_->update();
    OutInfoToStatusBar();
}

// ---- Information bar -------------------------------------------------------------------------

void frmViewSpectr::OutInfoToStatusBar()
{
    statusBar_->panel(QStringLiteral("Dimension"))->setText(DimensionPanelText(unit_.name));
    const CursorKind kind = cursorKind();
    statusBar_->panel(QStringLiteral("Cursor"))->setText(CursorPanelText(kind, CursorText));
    BarPanel* level = statusBar_->panel(QStringLiteral("Level"));
    // The Level panel has a meaning only with a cursor, so it is hidden when the kind is none.
    level->setVisible(kind != CursorKind::None);
    if (kind != CursorKind::None) level->setText(LevelPanelText(LevelText));
    statusBar_->panel(QStringLiteral("TypeDiagram"))
        ->setText(TypeDiagramPanelText(ctx_.host.isChecked(QStringLiteral("mnuSpectrViewType(0)"))));
    BarPanel* fft = statusBar_->panel(QStringLiteral("BlockSizeFFT"));
    fft->setText(BlockSizePanelText(g_.BlockSizeFFT));
    const bool warn = BlockSizeWarning(g_.DataN, g_.BlockSizeFFT);
    // The sign and the text's indent depend on the same flag, so the text moves aside only while
    // the sign is visible.
    warning_->setVisible(warn);
    fft->setIndent(warn ? warning_->width() + 4 : -1);
    statusBar_->panel(QStringLiteral("Scale"))->setText(ScalePanelText(modMain::OutScaleSpectr(g_)));
    statusBar_->update();
}

void frmViewSpectr::StatusBarMouseDown(int button)
{
    StatusButton = static_cast<int16_t>(button);
}

void frmViewSpectr::StatusBarPanelClick(const QString& key)
{
    if (key == QLatin1String("Cursor")) {
        // none -> free -> bound -> none: item 0 from none, item 1 otherwise (which switches the
        // bound kind off).
        const int item = cursorKind() == CursorKind::None ? 0 : 1;
        // The command runs as a click on the menu item, so the menu's marks remain the one place
        // that holds the cursor kind.
        ctx_.host.ClickMenuItem(mainwin::IndexedName(QStringLiteral("mnuSpectrCursor"), item));
    } else if (key == QLatin1String("TypeDiagram")) {
        // Picks the item that is not in force: 1 while item 0 is checked, otherwise 0, so each
        // click switches the diagram type.
        const int item = ctx_.host.isChecked(QStringLiteral("mnuSpectrViewType(0)")) ? 1 : 0;
        ctx_.host.ClickMenuItem(mainwin::IndexedName(QStringLiteral("mnuSpectrViewType"), item));
    } else if (key == QLatin1String("BlockSizeFFT")) {
        ctx_.host.launchWindow(names::frmSetupSpectrumAnalyser);
    } else if (key == QLatin1String("Scale")) {
        // StatusButton tells the direction of the step. The new scale is stored and shown at once,
        // and BuildSpectr then chooses the unit anew, since the full scale depends on the scale
        // setting.
        g_.ScaleSpectr = ScaleAfterClick(g_.ScaleSpectr, StatusButton);
        ctx_.store.writeText(kConfig, QStringLiteral("ScaleSpectr"), vb::intText(g_.ScaleSpectr));
        OutInfoToStatusBar();
        BuildSpectr();
    }
}

// ---- Parameter bar ---------------------------------------------------------------------------

int32_t frmViewSpectr::panelProbe(int index) const
{
    // The table is indexed by the panel number itself, so the entries below the first parameter
    // panel stay unused; an index outside the parameter panels gives 0.
    return index >= kParameterPanelsFirst && index <= kParameterPanelsLast
               ? panelProbe_[static_cast<size_t>(index)]
               : 0;
}

void frmViewSpectr::OutStatusBarParameter()
{
    // All panels are emptied before any is filled. A panel that gets no frequency this time then
    // holds 0, and a double click on it does nothing.
    for (int i = kParameterPanelsFirst; i <= kParameterPanelsLast; ++i) {
        parameterBar_->panel(i)->clear();
        panelProbe_[static_cast<size_t>(i)] = 0;
    }
    ParameterText.clear();
    std::vector<ParameterPanel> panels;
    if (const int32_t active = modMain::ActiveChannelOrNone(g_)) {
        // Points at the first check frequency of the active channel; the functions that receive it
        // count on from there.
        const float* freq = g_.ProbeFreq.data() + modMain::ProbeSlot(active, 1);
        // Results of another channel (the window kept the last spectrum when a marker channel
        // became active) are not shown as this one's.
        const ProbeResults results = curve_.channel == active ? curve_.probe : ProbeResults{};
        // The stored text "0", which is also the default, selects harmonic numbers; any other text
        // does not.
        const bool harmonicNumbers = ctx_.store.readText(kConfig, QStringLiteral("ProbeType"),
                                                         QStringLiteral("0")) == QLatin1String("0");
        panels = ParameterPanels(ProbeFirst, freq, results, g_.FreqHarmonic1,
                                 g_.ChannelType[ChannelSlot(active)], harmonicNumbers);
    }
    // The entries fill the panels without gaps from 3 on, and the rest are hidden: five entries
    // take panels 3 to 7 and hide 8 to 16. The loop relies on ParameterPanels returning no more
    // entries than there are panels.
    int i = kParameterPanelsFirst;
    for (const ParameterPanel& p : panels) {
        parameterBar_->panel(i)->setVisible(true);
        parameterBar_->panel(i)->setText(p.text);
        panelProbe_[static_cast<size_t>(i)] = p.probe;
        ++i;
    }
    for (; i <= kParameterPanelsLast; ++i) parameterBar_->panel(i)->setVisible(false);
    // Kept for CopyPicture, which prints it in the header of the copy.
    ParameterText = JoinParameterTexts(panels);
}

void frmViewSpectr::ParameterPanelClick(int index)
{
    // Set for every panel, the scroll panels included, because the double click handler gets no
    // index and looks here for the panel.
    PanelSelected = static_cast<int16_t>(index);
    const int32_t active = modMain::ActiveChannelOrNone(g_);
    const float* freq = active ? g_.ProbeFreq.data() + modMain::ProbeSlot(active, 1) : nullptr;
    if (index == 1) {
        // Nothing moves without an active channel, or when the last check frequency already stands
        // first.
        if (!freq || ProbeFirst > modMain::ProbeFreqPerChannel - 1) return;
        ProbeFirst = static_cast<int16_t>(ProbeFirstForward(ProbeFirst, freq));
        OutStatusBarParameter();
    } else if (index == 2) {
        // The first check frequency is the lower limit, so a list that starts at 1 stays.
        if (!freq || ProbeFirst < 2) return;
        ProbeFirst = static_cast<int16_t>(ProbeFirstBack(ProbeFirst, freq));
        OutStatusBarParameter();
    } else if (index >= kParameterPanelsFirst && index <= kParameterPanelsLast) {
        // A click swaps the two bevels and stores the new one, which Form_Load restores when the
        // window is next opened.
        const int bevel = parameterBar_->bevel(index) == PanelBar::Inset ? PanelBar::Raised : PanelBar::Inset;
        parameterBar_->setBevel(index, bevel);
        ctx_.store.writeText(kSpectr, panelSelectKey(index), vb::intText(bevel));
    }
}

void frmViewSpectr::ParameterPanelDblClick()
{
    // The scroll panels show no check frequency, and a parameter panel may be empty; neither opens
    // the setup window.
    if (PanelSelected < kParameterPanelsFirst) return;
    const int32_t j = panelProbe(PanelSelected);
    if (j == 0) return;
    // Set before the launch, so that the chosen frequency is already in the shared state when the
    // setup window starts.
    g_.ProbeIndex = static_cast<int16_t>(j);
    ctx_.host.launchWindow(names::frmSetupProbe);
}

// ---- Copy ------------------------------------------------------------------------------------

void frmViewSpectr::CopyPicture(signalview::frmCopy& canvas)
{
    // A hidden parameter bar adds nothing to the header, even though its text is still kept.
    const QString extra = parameterBarShown() ? ParameterText : QString();
    canvas.setWidth(SpectrWidth);
    canvas.printHeader(modMain::CopyHeaderLines(g_, QStringLiteral("Спектр"), extra));
    canvas.setForeColor(0);

    // The picture drawn again for paper (white, black grid, guide lines by AND), leaving the
    // one on screen as it is.
    flushBuild();
    const int32_t W = SpectrWidth, H = SpectrHeight;
    QImage plain;
    if (W >= modMain::MinSizeWindow && H >= modMain::MinSizeWindow) {
        plain = QImage(W, H, QImage::Format_RGB32);
        signalview::SetPictureResolution(plain);
        picture_->clearImage(plain, false);
        // PrintMode is shared state that must cover both SceneOf and the drawing. It has to be
        // switched off again on every path, or later screen drawing would run in print mode.
        g_.PrintMode = true;
        SpectrScene scene = SceneOf(g_, ctx_.host, W, H);
        scene.colorGrid = 0;
        // A separate SpectrPicture leaves the columns that drawing_ keeps for the screen
        // untouched. The result of the drawing is dropped for the same reason: LineStep,
        // UnitsPerPixel and the unit belong to the screen.
        SpectrPicture paper;
        paper.draw(plain, scene, curve_, LineStep);
        g_.PrintMode = false;
    } else {
        // Below the minimum size there is nothing to draw again, so the screen picture is copied
        // as it stands.
        plain = picture_->image();
    }
    canvas.paintPicture(plain, canvas.textHeight());
}

frmViewSpectr* OpenSpectrView(modMain::AppContext& ctx)
{
    // The cast also gives nullptr when the view listed under this kind is of another class.
    return dynamic_cast<frmViewSpectr*>(ctx.views.get(modMain::ViewKind::Spectr));
}

}  // namespace spectrview
