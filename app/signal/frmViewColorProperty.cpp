/*
 * Draws the channel legend into an off-screen picture and handles the mouse on it. OutInfoColor is
 * the centre: it collects the channels, measures their texts, sizes the window and paints the
 * picture, which paintEvent merely copies. The row list and text height it leaves behind are what
 * pickRow uses to turn a click into a channel, so they must match the picture on screen. Style and
 * position are kept in the settings store between runs.
 */
#include "signal/frmViewColorProperty.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include "model/ProgramHost.h"
#include "model/Refresh.h"
#include "model/WindowParts.h"
#include "signal/GdiPainter.h"
#include "model/modDisplay.h"
#include "settings/SettingsStore.h"
#include "signal/frmViewSignal.h"
#include "text/Numbers.h"

namespace signalview {

namespace {

const QString kConfig = QStringLiteral("Config");

}  // namespace

frmViewColorProperty::frmViewColorProperty(modMain::AppContext& ctx, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint),
      ctx_(ctx),
      open_(ctx.g, &modMain::WindowOpenFlags::ViewColorPropertyOpen, &ctx.views, modMain::ViewKind::ColorProperty,
            this)
{
    setWindowTitle(QStringLiteral("Цвета"));
    setCursor(Qt::PointingHandCursor);
    imgClose = new modMain::CloseImage(this, Qt::white);
    imgClose->setCursor(Qt::ArrowCursor);
    // Drops any handler this window already has for the picture's click, so that closeClick alone
    // runs and the menu item and the stored setting follow.
    disconnect(imgClose, &modMain::CloseImage::clicked, this, nullptr);
    connect(imgClose, &modMain::CloseImage::clicked, this, &frmViewColorProperty::closeClick);
    style_ = ctx_.store.readInt32(kConfig, QStringLiteral("ColorPropertyTransparency"), 0);
    SetTransparencyAndBackColor();
}

// Covers a window destroyed without a close event; after a normal close storePlace has already run
// and does nothing here.
frmViewColorProperty::~frmViewColorProperty()
{
    storePlace();
}

bool frmViewColorProperty::boundCursor() const
{
    return ctx_.host.isChecked(QStringLiteral("mnuSignalCursor(1)"));
}

// style_ is the stored choice and applied_ is what is really in effect. The drawing comes last
// because it takes the background from applied_.
void frmViewColorProperty::SetTransparencyAndBackColor()
{
    applied_ = EffectiveLegendStyle(style_, ctx_.g);
    modMain::SetTransparency(this, LegendStyleOf(applied_).opacity);
    OutInfoColor();
}

// Works from the current window size, converted to twips, so it has to run after a resize.
void frmViewColorProperty::CreateCoolForm()
{
    const int t = modMain::TwipsPerPixel(this);
    cool_ = modMain::CreateCoolRegion(this, width() * t, height() * t);
}

// Text height e_ is the unit of the layout. With e_ = 16 the stroke runs from x = 32 to 116, the
// row text starts at 132 and the value at 148 + d, which is one text height after the widest row
// text.
void frmViewColorProperty::OutInfoColor()
{
    const modMain::GlobalState& g = ctx_.g;
    const QFontMetrics fm(font());
    e_ = fm.height();
    rows_ = LegendChannels(g);
    const bool second = boundCursor();
    const frmViewSignal* signal = g.ViewSignalOpen ? OpenSignalView(ctx_) : nullptr;
    int d = 0, c = 0;
    for (int32_t n : rows_) {
        d = std::max(d, fm.horizontalAdvance(LegendRowText(g, n)));
        // The value column is measured under the same condition as it is drawn below; otherwise c
        // stays 0.
        if (second && signal) c = std::max(c, fm.horizontalAdvance(signal->CursorValueText[modMain::ChannelSlot(n)]));
    }
    layout_ = LayoutLegend(static_cast<int>(rows_.size()), e_, d, c);
    // The region is rebuilt only for a new size or when there is none yet, so a plain redraw
    // leaves the window shape alone.
    if (size() != QSize(layout_.width, layout_.height) || cool_.isNull()) {
        resize(layout_.width, layout_.height);
        CreateCoolForm();
    }

    picture_ = QImage(size(), QImage::Format_RGB32);
    const QColor back = ColorFromBgr(LegendStyleOf(applied_).back);
    picture_.fill(back);
    imgClose->setColor(modMain::CloseImage::ContrastTo(back));
    QPainter p(&picture_);
    p.setFont(font());
    const int32_t active = modMain::ActiveChannelOrNone(g);
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const int32_t n = rows_[i];
        const std::size_t s = modMain::ChannelSlot(n);
        const QColor colour = ColorFromBgr(g.ChannelColor[s]);
        const int h = layout_.rowY[i];
        p.setPen(QPen(colour, std::clamp(g.LineWidthSignal[s], 1, 5), Qt::SolidLine, Qt::FlatCap));
        p.drawLine(2 * e_, h, e_ + 100, h);
        QFont f = font();
        f.setUnderline(n == active);
        p.setFont(f);
        p.setPen(colour);
        // Centres the text on the row's stroke: for a stroke at 40 and a text height of 16 the top
        // is 32.
        const int top = static_cast<int>(vb::roundHalfEven(h - e_ / 2.0));
        p.drawText(QRect(2 * e_ + 100, top, d + 1, e_), Qt::AlignLeft | Qt::AlignTop, LegendRowText(g, n));
        if (second && signal) {
            // Only the row text is underlined, never the value.
            p.setFont(font());
            p.drawText(QRect(3 * e_ + d + 100, top, c + 1, e_), Qt::AlignLeft | Qt::AlignTop,
                       signal->CursorValueText[s]);
        }
    }
    p.end();
    // The offset counts from the right edge, so the picture is placed after the resize.
    imgClose->move(width() - 23, 14);
    update();
}

void frmViewColorProperty::refreshAll(const modMain::RefreshPass& pass)
{
    (void)pass;
    OutInfoColor();
}

void frmViewColorProperty::paintEvent(QPaintEvent* event)
{
    (void)event;
    QPainter p(this);
    p.drawImage(0, 0, picture_);
}

// LegendRowAt counts rows from 1, so row 3 is rows_[2]; a click outside the rows or on the active
// channel changes nothing. The new channel is set before the redraw, which moves the underline,
// and before the other views are refreshed.
void frmViewColorProperty::pickRow(double y)
{
    const int r = LegendRowAt(y, e_);
    if (r < 1 || r > static_cast<int>(rows_.size())) return;
    const int32_t n = rows_[static_cast<std::size_t>(r - 1)];
    if (n == ctx_.g.ActiveChannel) return;
    ctx_.g.ActiveChannel = n;
    OutInfoColor();
    modMain::RefreshAll(ctx_, 1);
    ctx_.host.RefreshStatusBar();
}

// A stored value outside the styles counts as 0 before the step. The steps therefore go 7, 8, 1,
// and 8 is the one that shows style 0.
void frmViewColorProperty::nextStyle()
{
    // Stored without wrapping: 8 counts as 0 when applied.
    style_ = (style_ >= 0 && style_ < LegendStyleCount ? style_ : 0) + 1;
    ctx_.store.writeInt(kConfig, QStringLiteral("ColorPropertyTransparency"), style_);
    SetTransparencyAndBackColor();
}

// Unlike a plain close, this also records the legend as switched off. The close itself then stores
// the position through closeEvent.
void frmViewColorProperty::closeClick()
{
    ctx_.host.SetMenuChecked(QStringLiteral("mnuSignalViewColorProperty"), false);
    ctx_.store.writeText(QStringLiteral("Signal"), QStringLiteral("SignalViewColorProperty"), QStringLiteral("False"));
    close();
}

void frmViewColorProperty::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        pickRow(event->position().y());
    else if (event->button() == Qt::RightButton)
        nextStyle();
}

void frmViewColorProperty::mouseMoveEvent(QMouseEvent* event)
{
    modMain::DragWindow(this, event);
}

void frmViewColorProperty::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The stored place is applied on the first show only, so hiding and showing the window again
    // leaves it where it is.
    if (!placePending_) return;
    placePending_ = false;
    const int t = modMain::TwipsPerPixel(this);
    const int32_t x = ctx_.store.readInt32(kConfig, QStringLiteral("ViewColorPropertyX"), -1);
    const int32_t y = ctx_.store.readInt32(kConfig, QStringLiteral("ViewColorPropertyY"), -1);
    const QScreen* sc = screen();
    if (!sc) return;
    const QRect area = sc->geometry();
    // Positions are stored in twips, and the limit keeps a strip of 600 twips on the screen, 40
    // pixels at 15 twips per pixel. A missing value reads as -1 and, like a negative one, sends
    // the window to the screen's top left corner.
    if (x >= 0 && y >= 0 && x < area.width() * t - 600 && y < area.height() * t - 600)
        move(x / t, y / t);
    else
        move(area.topLeft());
}

// Reached from both closeEvent and the destructor; the flag lets the first call write and makes
// later ones do nothing.
void frmViewColorProperty::storePlace()
{
    if (placeStored_) return;
    placeStored_ = true;
    const int t = modMain::TwipsPerPixel(this);
    ctx_.store.writeInt(kConfig, QStringLiteral("ViewColorPropertyX"), x() * t);
    ctx_.store.writeInt(kConfig, QStringLiteral("ViewColorPropertyY"), y() * t);
}

void frmViewColorProperty::closeEvent(QCloseEvent* event)
{
    storePlace();
    QWidget::closeEvent(event);
}

}  // namespace signalview
