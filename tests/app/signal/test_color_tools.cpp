// The colour tools: the line dialog's 125 cells, colour code text, framing and ОК (the channel's
// code stays in its colour); the type colour dialog's two states, its kits in use at once and
// stored only by Применить / ОК; the colour legend's layout, hit test, styles and opacity, its
// rounded region and its place, and the Signal menu's item that shows it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <algorithm>
#include <cmath>
#include <memory>

#include "AppTestContext.h"
#include "Names.h"
#include "QtPrinters.h"
#include "QtTestApp.h"
#include "SignalFixture.h"
#include "mainwin/Launchers.h"
#include "model/StateProcedures.h"
#include "model/WindowParts.h"
#include "settings/SettingsStore.h"
#include "signal/ColorTools.h"
#include "signal/SignalMenu.h"
#include "signal/frmSetupColorType.h"
#include "signal/frmSetupLine.h"
#include "signal/frmViewColorProperty.h"

using namespace signalview;
using modMain::ChannelSlot;

namespace {

QString S(const char* s)
{
    return QString::fromUtf8(s);
}

int32_t rgb(int r, int g, int b)
{
    return r | (g << 8) | (b << 16);
}

// The channel number as the colour's low bits carry it.
int32_t codeOf(int32_t color)
{
    return (color & 3) | (((color >> 8) & 3) << 2) | (((color >> 16) & 3) << 4);
}

class ColorTools : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::qtApp();
        t = std::make_unique<apptest::AppTestContext>();
    }
    modMain::GlobalState& g() { return t->g; }
    // Channel n switched on and shown, of a type, with a colour carrying its code.
    void channel(int32_t n, int32_t type, int32_t color, bool on = true)
    {
        const auto s = ChannelSlot(n);
        g().ChannelOn[s] = on ? 1 : 0;
        g().ChannelView[s] = 1;
        g().ChannelType[s] = type;
        g().ChannelColor[s] = modMain::ColorWithChannelCode(color, n);
        g().LineWidthSignal[s] = 1;
    }
    std::unique_ptr<apptest::AppTestContext> t;
};

}  // namespace

TEST(LineCells, ColoursAndCodeTexts)
{
    struct Case {
        int k;
        int32_t color;
    };
    const Case cells[] = {{0, rgb(0, 0, 0)},       {124, rgb(255, 255, 255)}, {31, rgb(64, 64, 64)},
                          {4, rgb(0, 0, 255)},     {5, rgb(0, 64, 0)},        {25, rgb(64, 0, 0)},
                          {100, rgb(255, 0, 0)},   {62, rgb(128, 128, 128)},  {93, rgb(192, 192, 192)}};
    for (const Case& c : cells) {
        EXPECT_EQ(LineCellColor(c.k), c.color) << c.k;
        EXPECT_EQ(FramedLineCell(c.color), c.k) << c.k;
    }
    EXPECT_EQ(FramedLineCell(modMain::ColorWithChannelCode(rgb(64, 0, 0), 3)), -1);
    EXPECT_EQ(ColorCodeText(rgb(64, 0, 0)), S("64 - H000040"));
    EXPECT_EQ(ColorCodeText(rgb(255, 0, 0)), S("255 - H0000FF"));
    EXPECT_EQ(ColorCodeText(rgb(255, 255, 255)), S("16777215 - HFFFFFF"));
    EXPECT_EQ(ColorCodeText(0), S("0 - H000000"));
}

TEST_F(ColorTools, TheLineDialogFramesOnlyAnExactCellAndKeepsTheChannelCodeInTheColour)
{
    // A cell colour plus the channel's code: no cell is framed, and ОК keeps the colour.
    channel(7, 0, LineCellColor(31));
    g().LineWidthSignal[ChannelSlot(7)] = 2;
    g().LineWidthSpectr[ChannelSlot(7)] = 3;
    g().LineChannel = 7;
    const int32_t coded = g().ChannelColor[ChannelSlot(7)];
    {
        frmSetupLine d(t->ctx);
        EXPECT_EQ(d.windowTitle(), S("Свойства линий"));
        EXPECT_EQ(d.framedCell(), -1);
        for (QLabel* cell : d.lblColor) EXPECT_EQ(cell->frameShape(), QFrame::NoFrame);
        EXPECT_EQ(d.scrLineSignal->value(), 2);
        EXPECT_EQ(d.scrLineSpectr->value(), 3);
        EXPECT_EQ(d.lblLineSpectr->text(), S("3"));
        EXPECT_EQ(d.txtCodeColor->text(), ColorCodeText(coded));
        d.scrLineSignal->setValue(5);
        EXPECT_EQ(d.lblLineSignal->text(), S("5"));
        d.cmdOK_Click();
    }
    EXPECT_EQ(g().ChannelColor[ChannelSlot(7)], coded);
    EXPECT_EQ(g().LineWidthSignal[ChannelSlot(7)], 5);
    EXPECT_EQ(g().LineWidthSpectr[ChannelSlot(7)], 3);

    // A chosen cell: framed alone, its code text shown; ОК gives the channel that colour with
    // the channel's number still in its low bits.
    {
        frmSetupLine d(t->ctx);
        d.lblColor_Click(100);
        d.lblColor_Click(25);
        EXPECT_EQ(d.framedCell(), 25);
        EXPECT_EQ(d.lblColor[25]->frameShape(), QFrame::Box);
        EXPECT_EQ(d.lblColor[100]->frameShape(), QFrame::NoFrame);
        EXPECT_EQ(d.txtCodeColor->text(), S("64 - H000040"));
        EXPECT_EQ(d.pctLineSignal->pixmap().toImage().pixelColor(5, d.pctLineSignal->height() / 2), QColor(64, 0, 0));
        d.lblColor_DblClick(25);
        EXPECT_EQ(d.result(), QDialog::Accepted);
    }
    const int32_t chosen = g().ChannelColor[ChannelSlot(7)];
    EXPECT_EQ(chosen & ~0x030303, rgb(64, 0, 0));
    EXPECT_EQ(codeOf(chosen), 7);

    // Отмена changes nothing; a LineChannel that names no channel is left alone by ОК.
    {
        frmSetupLine d(t->ctx);
        d.lblColor_Click(124);
        d.reject();
    }
    EXPECT_EQ(g().ChannelColor[ChannelSlot(7)], chosen);
    for (int32_t bad : {0, 33, -1}) {
        g().LineChannel = bad;
        frmSetupLine d(t->ctx);
        d.lblColor_Click(124);
        d.cmdOK_Click();
    }
    EXPECT_EQ(g().ChannelColor[ChannelSlot(7)], chosen);
}

TEST_F(ColorTools, TheTypeDialogOpensItsPaletteUsesAKitAtOnceAndStoresOnlyOnApply)
{
    channel(1, 0, rgb(255, 0, 0));
    const int32_t coded = g().ChannelColor[0];
    g().ColorTypeKit = g().ColorTypeKitDefault;
    g().ColorTypeKit[3] = 99;  // out of the 64 kits: the type's default counts
    auto* d = new frmSetupColorType(t->ctx);
    EXPECT_EQ(d->windowTitle(), S("Цвета типа канала"));
    EXPECT_FALSE(d->paletteOpen());
    // The designed widths are least widths: the window grows with its texts.
    const int narrow = d->width();
    EXPECT_GE(narrow, ColorTypeNarrowTwips / 15);
    EXPECT_EQ(d->lblTypeChannel[2]->text(), S("Вибрация"));
    EXPECT_EQ(d->lblTypeChannel[16]->text(), S("Виброускорение"));
    EXPECT_EQ(d->shownKit(3), g().ColorTypeKitDefault[3]);
    EXPECT_EQ(d->pctColorTypeChannel[1]->toolTip(), QString::number(g().ColorTypeKit[0]) + S(": ") +
                                                        g().ColorName[g().ColorTypeKit[0] - 1]);
    EXPECT_EQ(d->pctSelect[5]->toolTip(), g().ColorName[4]);

    d->typeClick(2);
    EXPECT_TRUE(d->paletteOpen());
    EXPECT_GE(d->width(), ColorTypeWideTwips / 15);
    EXPECT_GT(d->width(), narrow);
    for (int r = 1; r <= ColorTypeRows; ++r) EXPECT_EQ(d->lblTypeChannel[r]->isEnabled(), r == 3) << r;
    for (QPushButton* b : {d->cmdReset, d->cmdApply, d->cmdOK, d->cmdCancel}) EXPECT_FALSE(b->isEnabled());
    d->selectClick(40);
    EXPECT_FALSE(d->paletteOpen());
    EXPECT_EQ(d->width(), narrow);
    for (int r = 1; r <= ColorTypeRows; ++r) EXPECT_TRUE(d->lblTypeChannel[r]->isEnabled());
    EXPECT_TRUE(d->cmdOK->isEnabled());
    EXPECT_EQ(g().ColorTypeKit[2], 40);
    EXPECT_EQ(d->shownKit(2), 40);
    // Отмена: the kit stays in use, nothing is stored.
    d->reject();
    delete d;
    EXPECT_EQ(g().ColorTypeKit[2], 40);
    EXPECT_FALSE(t->store.contains(S("Config"), S("ColorTypeKit2")));

    // Применить stores all 17 kits (the out-of-range one as its default) and refreshes.
    d = new frmSetupColorType(t->ctx);
    t->host.calls.clear();
    g().WarningOpen = false;
    d->cmdApply_Click();
    EXPECT_EQ(t->store.readInt32(S("Config"), S("ColorTypeKit2"), -1), 40);
    EXPECT_EQ(t->store.readInt32(S("Config"), S("ColorTypeKit3"), -1), g().ColorTypeKitDefault[3]);
    EXPECT_EQ(t->store.readInt32(S("Config"), S("ColorTypeKit16"), -1), g().ColorTypeKit[16]);
    EXPECT_TRUE(t->host.calls.contains(S("RefreshToolbarChannels")));
    EXPECT_FALSE(t->host.calls.contains(S("showWarning")));
    EXPECT_FALSE(g().WarningOpen);

    // Сброс: every default again, type 16's too, not stored.
    g().ColorTypeKit[16] = 2;
    d->cmdReset_Click();
    EXPECT_EQ(g().ColorTypeKit, g().ColorTypeKitDefault);
    EXPECT_EQ(d->shownKit(2), g().ColorTypeKitDefault[2]);
    EXPECT_EQ(t->store.readInt32(S("Config"), S("ColorTypeKit2"), -1), 40);
    delete d;
    // The channel's colour still carries its number.
    EXPECT_EQ(g().ChannelColor[0], coded);
    EXPECT_EQ(codeOf(g().ChannelColor[0]), 1);
}

TEST_F(ColorTools, TheLegendListsShownSwitchedOnChannelsAndPicksARowByItsHeight)
{
    channel(2, 0, rgb(200, 0, 0));
    channel(5, 1, rgb(0, 160, 0));
    channel(9, 5, rgb(0, 0, 200), false);  // shown but switched off: not listed
    channel(12, 3, rgb(160, 0, 160));
    g().ChannelPlace[ChannelSlot(2)] = S("ТП");
    g().ChannelDirection[ChannelSlot(2)] = S("ВБ");
    g().ActiveChannel = 2;
    frmViewColorProperty legend(t->ctx);
    EXPECT_TRUE(g().ViewColorPropertyOpen);
    EXPECT_EQ(legend.rows(), (std::vector<int32_t>{2, 5, 12}));
    EXPECT_EQ(LegendRowText(g(), 2), S("Канал №2 Биение ТП ВБ"));
    EXPECT_EQ(LegendRowText(g(), 5), S("Канал №5 Виброперемещение"));

    const int e = legend.e();
    ASSERT_GT(e, 0);
    const LegendLayout& l = legend.layout();
    ASSERT_EQ(l.rowY.size(), 3u);
    EXPECT_EQ(l.rowY[0], 2 * e);
    EXPECT_EQ(l.rowY[1], static_cast<int>(std::nearbyint(2 * e + 1.5 * e)));
    EXPECT_EQ(legend.size(), QSize(l.width, l.height));
    const QFontMetrics fm(legend.font());
    const int d = std::max({fm.horizontalAdvance(LegendRowText(g(), 2)), fm.horizontalAdvance(LegendRowText(g(), 5)),
                            fm.horizontalAdvance(LegendRowText(g(), 12))});
    EXPECT_EQ(l.width, 5 * e + d + 100);
    // The strokes in the channels' own colours, codes included.
    for (std::size_t i = 0; i < 3; ++i) {
        const int32_t c = g().ChannelColor[ChannelSlot(legend.rows()[i])];
        EXPECT_EQ(legend.picture().pixelColor(2 * e + 3, l.rowY[i]), QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
    }

    // Rows by height: the third row picks channel 12; a height with no row picks nothing.
    t->host.calls.clear();
    legend.pickRow(l.rowY[2]);
    EXPECT_EQ(g().ActiveChannel, 12);
    EXPECT_TRUE(t->host.calls.contains(S("RefreshStatusBar")));
    t->host.calls.clear();
    legend.pickRow(l.rowY[2] + 1.5 * e);
    legend.pickRow(0);
    legend.pickRow(l.rowY[2]);  // already active
    EXPECT_EQ(g().ActiveChannel, 12);
    EXPECT_TRUE(t->host.calls.isEmpty());

    // No listed channel: the smallest window, the close picture at its place.
    for (int32_t n : {2, 5, 12}) g().ChannelOn[ChannelSlot(n)] = 0;
    legend.OutInfoColor();
    EXPECT_EQ(legend.size(), QSize(5 * e + 100, 2 * e + 1));
    EXPECT_EQ(legend.imgClose->pos(), QPoint(legend.width() - 23, 14));
}

namespace {

// The longest horizontal run of pixels other than the background within the rectangle: an
// underline runs under the whole text, while glyphs and the blanks between words never do.
int longestInkRun(const QImage& image, const QRect& r, QRgb background)
{
    int best = 0;
    for (int y = std::max(r.top(), 0); y <= std::min(r.bottom(), image.height() - 1); ++y) {
        int run = 0;
        for (int x = std::max(r.left(), 0); x <= std::min(r.right(), image.width() - 1); ++x) {
            run = image.pixel(x, y) == background ? 0 : run + 1;
            best = std::max(best, run);
        }
    }
    return best;
}

class LegendOverSignal : public signaltest::SignalFixture {};

}  // namespace

TEST_F(LegendOverSignal, OnlyTheActiveChannelsRowTextIsUnderlinedNotItsValue)
{
    record(100, {2, 5});
    open(400, 300);
    t->host.checked << S("mnuSignalCursor(1)");  // the bound cursor: the value column is shown
    const QString values[] = {S("12 мкм"), S("7 мкм")};
    view->CursorValueText[ChannelSlot(2)] = values[0];
    view->CursorValueText[ChannelSlot(5)] = values[1];
    g().ActiveChannel = 2;
    frmViewColorProperty legend(t->ctx);
    legend.OutInfoColor();
    const QImage& picture = legend.picture();
    const QRgb background = picture.pixel(1, 1);
    const int e = legend.e();
    const QFontMetrics fm(legend.font());
    const int d = std::max(fm.horizontalAdvance(LegendRowText(g(), 2)), fm.horizontalAdvance(LegendRowText(g(), 5)));
    for (std::size_t i = 0; i < 2; ++i) {
        const int32_t n = legend.rows()[i];
        SCOPED_TRACE(n);
        const int top = static_cast<int>(std::nearbyint(legend.layout().rowY[i] - e / 2.0));
        const int rowWidth = fm.horizontalAdvance(LegendRowText(g(), n));
        const int valueWidth = fm.horizontalAdvance(values[i]);
        const int rowRun = longestInkRun(picture, QRect(2 * e + 100, top, rowWidth, e + 2), background);
        const int valueRun = longestInkRun(picture, QRect(3 * e + d + 100, top, valueWidth, e + 2), background);
        ASSERT_GT(valueRun, 0);  // the value is drawn
        if (n == 2)
            EXPECT_GE(rowRun, rowWidth * 8 / 10);  // underlined
        else
            EXPECT_LT(rowRun, rowWidth * 8 / 10);
        EXPECT_LT(valueRun, valueWidth * 8 / 10);  // never underlined
    }
}

TEST(LegendRows, HitTestTable)
{
    struct Case {
        double y;
        int e;
        int row;
    };
    // Rows lie at 2e, 3.5e, 5e...; a click picks the nearest, halves to even.
    const Case cases[] = {{32, 16, 1}, {56, 16, 2}, {80, 16, 3}, {8, 16, 0}, {20, 16, 0},
                          {20.1, 16, 1}, {44, 16, 2}, {3, 0, 0}};
    for (const Case& c : cases) EXPECT_EQ(LegendRowAt(c.y, c.e), c.row) << c.y << " " << c.e;
    const LegendLayout none = LayoutLegend(0, 13, 0, 0);
    EXPECT_TRUE(none.rowY.empty());
    EXPECT_EQ(none.height, 27);
    EXPECT_EQ(none.width, 165);
    // The steps are rounded one by one: 2e = 26, 45.5 -> 46 (even), 65.5 -> 66, then 85.5 -> 86.
    EXPECT_EQ(LayoutLegend(4, 13, 10, 5).rowY, (std::vector<int>{26, 46, 66, 86}));
    EXPECT_EQ(LayoutLegend(4, 13, 10, 5).height, 107);
    EXPECT_EQ(LayoutLegend(1, 13, 10, 5).width, 65 + 10 + 5 + 100);
}

TEST_F(ColorTools, TheLegendsStylesSetItsOpacityAndSkipWhiteOrBlackWhileSuchAChannelIsShown)
{
    channel(1, 0, rgb(200, 0, 0));
    frmViewColorProperty legend(t->ctx);
    EXPECT_EQ(legend.appliedStyle(), 0);
    EXPECT_NEAR(legend.windowOpacity(), 128 / 255.0, 0.01);
    EXPECT_EQ(legend.picture().pixelColor(legend.width() / 2, 2), QColor(103, 111, 131));
    const int opacity[] = {128, 255, 128, 255, 128, 255, 128, 255};  // by style
    for (int i = 1; i <= 8; ++i) {
        legend.nextStyle();
        EXPECT_EQ(t->store.readInt32(S("Config"), S("ColorPropertyTransparency"), -1), i);
        EXPECT_NEAR(legend.windowOpacity(), opacity[i % 8] / 255.0, 0.01) << i;
    }
    EXPECT_EQ(legend.appliedStyle(), 0) << "8 counts as 0";
    legend.nextStyle();
    EXPECT_EQ(legend.style(), 1) << "after 8 the count starts again";

    struct Case {
        int stored;
        bool white, black;
        int applied;
    };
    const Case cases[] = {{4, true, false, 6}, {5, true, false, 6},  {4, true, true, 0},  {7, false, true, 0},
                          {6, false, true, 0}, {3, true, true, 3},   {5, false, false, 5}, {99, false, false, 0},
                          {-4, false, false, 0}, {7, false, false, 7}};
    for (const Case& c : cases) {
        modMain::ChannelModel m;
        m.ChannelView[0] = m.ChannelView[1] = 1;
        m.ChannelColor[0] = c.white ? 0xFFFFFF : 0x10;
        m.ChannelColor[1] = c.black ? 0 : 0x10;
        m.ChannelOn[0] = 0;  // switched off, still counted
        EXPECT_EQ(EffectiveLegendStyle(c.stored, m), c.applied) << c.stored << c.white << c.black;
    }
}

TEST_F(ColorTools, TheLegendIsRoundedClosesFromItsPictureAndKeepsItsPlace)
{
    channel(1, 0, rgb(200, 0, 0));
    channel(2, 0, rgb(0, 200, 0));
    t->host.checked << S("mnuSignalViewColorProperty");
    t->store.writeInt(S("Config"), S("ViewColorPropertyX"), 1500);
    t->store.writeInt(S("Config"), S("ViewColorPropertyY"), 3000);
    {
        frmViewColorProperty legend(t->ctx);
        legend.show();
        QApplication::processEvents();
        EXPECT_EQ(legend.pos(), QPoint(100, 200));
        // The region: a rectangle from (6, 6) to the window's size with rounded corners.
        EXPECT_EQ(legend.coolRect(), QRect(QPoint(6, 6), QPoint(legend.width(), legend.height())));
        const QRegion mask = legend.mask();
        EXPECT_FALSE(mask.contains(QPoint(2, 2)));
        EXPECT_FALSE(mask.contains(QPoint(7, 7)));
        EXPECT_TRUE(mask.contains(QPoint(legend.width() / 2, legend.height() / 2)));
        EXPECT_TRUE(mask.contains(QPoint(6, legend.height() / 2)));
        legend.move(30, 45);
        legend.closeClick();
        EXPECT_FALSE(t->host.checked.contains(S("mnuSignalViewColorProperty")));
        EXPECT_EQ(t->store.readText(S("Signal"), S("SignalViewColorProperty")), S("False"));
    }
    EXPECT_FALSE(g().ViewColorPropertyOpen);
    EXPECT_EQ(t->store.readInt32(S("Config"), S("ViewColorPropertyX"), -1), 450);
    EXPECT_EQ(t->store.readInt32(S("Config"), S("ViewColorPropertyY"), -1), 675);

    // A place beyond the screen: the top left corner.
    t->store.writeInt(S("Config"), S("ViewColorPropertyX"), QGuiApplication::primaryScreen()->geometry().width() * 15);
    frmViewColorProperty legend(t->ctx);
    legend.show();
    QApplication::processEvents();
    EXPECT_EQ(legend.pos(), QGuiApplication::primaryScreen()->geometry().topLeft());
}

TEST_F(ColorTools, TheSignalMenusItemShowsAndClosesTheLegendWithItsMark)
{
    mainwin::Registry registry;
    RegisterSignalMenu(registry, t->ctx);
    const mainwin::CommandHook* hook = registry.command(S("mnuSignalViewColorProperty"));
    ASSERT_NE(hook, nullptr);
    (*hook)(-1);
    EXPECT_TRUE(t->host.checked.contains(S("mnuSignalViewColorProperty")));
    EXPECT_EQ(t->store.readText(S("Signal"), S("SignalViewColorProperty")), S("True"));
    EXPECT_TRUE(t->host.calls.contains(S("launch frmViewColorProperty")));
    (*hook)(-1);
    EXPECT_FALSE(t->host.checked.contains(S("mnuSignalViewColorProperty")));
    EXPECT_EQ(t->store.readText(S("Signal"), S("SignalViewColorProperty")), S("False"));
    EXPECT_TRUE(t->host.calls.contains(S("unload frmViewColorProperty")));
}
