// The spectrum window as a view: the recompute reaches it and it draws the active channel's
// spectrum from its own copy (the orbit's partner computed in the same pass does not leak in),
// the cursor's conditions, figure and read-outs, the information bar's texts and clicks, the
// parameter bar's paging, bevels and double click, the layout's bars and the picture copy.
#include <QApplication>
#include <QLabel>
#include <QTest>
#include <cmath>

#include "SpectrFixture.h"
#include "analysis/SpectrGeometry.h"
#include "model/AnalysisLibrary.h"
#include "model/Refresh.h"
#include "model/RunState.h"
#include "signal/GdiPainter.h"
#include "signal/PanelBar.h"
#include "signal/PictureBox.h"
#include "signal/frmCopy.h"

using namespace spectrtest;
using spectrview::CursorKind;

namespace {

constexpr double kTwoPi = 6.283185307179586;

// A sine of `amplitude` codes at `hz` on a record sampled at `rate`.
int16_t sine(int32_t frame, double hz, int32_t rate, double amplitude)
{
    return static_cast<int16_t>(std::lround(amplitude * std::sin(kTwoPi * hz * (frame - 1) / rate)));
}

QString panelText(spectrview::frmViewSpectr& v, const char* key)
{
    return v.StatusBar1().panel(QString::fromLatin1(key))->text();
}

}  // namespace

class SpectrWindow : public SpectrFixture {
protected:
    // 4,096 frames at 1,024 Hz: lines 0.25 Hz apart. Channel 1 carries 20 Hz, channel 2 a larger
    // 200 Hz; channel 1 is active.
    void twoChannels()
    {
        record(4096, 1024, {1, 2}, [](int32_t f, int32_t n) {
            return n == 1 ? sine(f, 20, 1024, 1000) : sine(f, 200, 1024, 3000);
        });
    }
    int lineOf(double hz) const { return static_cast<int>(std::lround(hz / view->curve().stepDesc)); }
};

TEST_F(SpectrWindow, TheRecomputeReachesTheOpenWindow)
{
    twoChannels();
    open(370, 200);
    EXPECT_TRUE(g().ViewSpectrOpen);
    EXPECT_EQ(t->views.get(modMain::ViewKind::Spectr), view.get());
    EXPECT_EQ(spectrview::OpenSpectrView(t->ctx), view.get());
    EXPECT_EQ(view->windowTitle(), QStringLiteral("Спектр"));
    // The load computed the active channel's spectrum and the window took its copy.
    EXPECT_EQ(view->curve().channel, 1);
    EXPECT_EQ(view->curve().lineN, 2048);
    EXPECT_DOUBLE_EQ(view->curve().stepDesc, 0.25);
    const int builds = view->buildCount();
    modMain::RefreshAll(t->ctx, 1);
    QApplication::processEvents();
    EXPECT_EQ(view->buildCount(), builds + 1);
    view.reset();
    EXPECT_FALSE(g().ViewSpectrOpen);
    EXPECT_EQ(t->views.get(modMain::ViewKind::Spectr), nullptr);
}

TEST_F(SpectrWindow, ShowsTheActiveChannelWhateverTheSharedArraysHoldLater)
{
    twoChannels();
    g().ProbeFreq[modMain::ProbeSlot(1, 1)] = 20;
    t->host.checked << QStringLiteral("mnuSpectrStatusBarParameter") << QStringLiteral("mnuSpectrCursor(1)");
    g().FreqHarmonic1 = 10;
    open(370, 218);  // a picture of 370 x 200 under the parameter bar
    // With the orbit open the recompute computes the partner (channel 2) too.
    g().ViewTraectoriaOpen = true;
    modMain::RefreshAll(t->ctx, -1);
    const int32_t max1 = view->curve().max;
    const double at20 = view->curve().amplitude[static_cast<size_t>(lineOf(20) - 1)];
    EXPECT_NEAR(at20, 2 * 1000.0 * 1.25, 1.0);  // peak to peak of 1,000 codes at 1.25 mV
    EXPECT_EQ(max1, static_cast<int32_t>(at20));

    // Later steps leave another channel in the shared arrays and results.
    t->lib.AccountSpectrFull(g(), 2, true);
    t->lib.AccountProbe(g(), 2, modMain::ProbeLineLimit(g()));
    ASSERT_GT(g().SpectrMax, 2 * max1);
    draw();
    view->OutStatusBarParameter();
    EXPECT_EQ(view->curve().max, max1);
    // The bar shows channel 1's amplitude at 20 Hz (harmonic 2 of 10 Hz).
    EXPECT_EQ(
        view->StatusBarParameter().panel(3)->text(),
        QStringLiteral("2 г. - %1 мкм / %2° ").arg(std::lround(at20)).arg(view->curve().probe.phase[1]));
    // The bound cursor reads channel 1's line.
    const double x20 = *spectrview::FrequencyAxis{370, 37}.x(20);
    view->MouseMoveSpectr(x20, 100);
    EXPECT_TRUE(view->LevelText.startsWith(QStringLiteral("2 500,")) ||
                view->LevelText.startsWith(QStringLiteral("2 499,")))
        << view->LevelText.toStdString();
    // The curve's peak stands where channel 1's full scale puts it.
    EXPECT_EQ(view->UnitsPerPixel, 5000.0 / 200);
}

TEST_F(SpectrWindow, ColumnTopsForPicturesWiderThanTenThousandPixels)
{
    record(65536, 200, {1}, [](int32_t f, int32_t) { return sine(f, 3, 200, 500); });
    open(10500, 60);
    // 0.003 Hz apart, under a pixel per line: the library's reduction fills W + 1 entries.
    ASSERT_EQ(view->ColumnY().size(), 10501u);
    EXPECT_LT(*std::min_element(view->ColumnY().begin(), view->ColumnY().end()), 59);
}

TEST_F(SpectrWindow, TheUnitPanelShowsTheUnitOfThisWindowsScale)
{
    twoChannels();
    open(370, 200);
    g().NameValScaleY = QStringLiteral("кВт");  // another view's unit
    g().DimensionDivisor = 1;
    // The refresh step sets the display unit the other windows read, before any painting.
    view->BuildSpectr();
    EXPECT_EQ(g().NameValScaleY, QStringLiteral("мм"));
    EXPECT_EQ(g().DimensionDivisor, 1000);
    // The painting shows this window's unit and writes nothing shared.
    g().NameValScaleY = QStringLiteral("кВт");
    g().DimensionDivisor = 1;
    view->flushBuild();
    // 5,000 µm full scale reads in millimetres.
    EXPECT_EQ(panelText(*view, "Dimension"), QStringLiteral("Размерность: мм "));
    EXPECT_EQ(view->unit().divisor, 1000);
    EXPECT_EQ(g().NameValScaleY, QStringLiteral("кВт"));
    EXPECT_EQ(g().DimensionDivisor, 1);
}

TEST_F(SpectrWindow, CursorConditions)
{
    twoChannels();
    open(370, 200);
    const QImage clean = picture();
    // No cursor kind: nothing drawn, the status bar says so and hides the level.
    view->MouseMoveSpectr(100, 100);
    EXPECT_EQ(picture(), clean);
    EXPECT_EQ(view->CursorX, -1);
    EXPECT_EQ(panelText(*view, "Cursor"), QStringLiteral("Курсор: отключен "));
    EXPECT_TRUE(view->StatusBar1().panel(QStringLiteral("Level"))->isHidden());

    t->host.checked << QStringLiteral("mnuSpectrCursor(0)");
    // Outside the picture, on a marker channel, without an FFT block: no cursor.
    for (auto [x, y] :
         {std::pair{0.0, 50.0}, std::pair{371.0, 50.0}, std::pair{50.0, 0.0}, std::pair{50.0, 201.0}}) {
        view->MouseMoveSpectr(x, y);
        EXPECT_EQ(picture(), clean) << x << " " << y;
    }
    g().ChannelType[0] = 3;
    view->MouseMoveSpectr(100, 100);
    EXPECT_EQ(picture(), clean);
    g().ChannelType[0] = 1;
    g().BlockSizeFFT = 0;
    view->MouseMoveSpectr(100, 100);
    EXPECT_EQ(picture(), clean);
    g().BlockSizeFFT = 4096;
    EXPECT_EQ(panelText(*view, "Cursor"), QStringLiteral("Курсор: свободный "));
    EXPECT_FALSE(view->StatusBar1().panel(QStringLiteral("Level"))->isHidden());

    // A spectrum without line spacing: no cursor instead of a division by zero.
    g().StepDesc = 0;
    view->refreshAll({});
    draw();
    view->MouseMoveSpectr(100, 100);
    EXPECT_EQ(view->CursorX, -1);
}

TEST_F(SpectrWindow, FreeCursorFigureAndReadOut)
{
    twoChannels();
    t->host.checked << QStringLiteral("mnuSpectrCursor(0)");
    g().FreqHarmonic1 = 25;
    open(370, 200);
    const QImage clean = picture();
    // x = 150 lies in 10-100 Hz, one pixel per Hz from 10 Hz at x = 100: 59.5..60.5 Hz.
    view->MouseMoveSpectr(150, 80);
    EXPECT_EQ(view->CursorX, 150);
    EXPECT_EQ(view->CursorY, 80);
    EXPECT_EQ(view->CursorText, QStringLiteral("59,50 Гц - 3 570,00 об/мин "));
    // 120 rows of 25 µm: 3,000 µm.
    EXPECT_EQ(view->LevelText, QStringLiteral("3 000,00 мкм"));
    EXPECT_EQ(panelText(*view, "Cursor"), QStringLiteral("Курсор: свободный (59,50 Гц - 3 570,00 об/мин ) "));
    EXPECT_EQ(panelText(*view, "Level"), QStringLiteral("Уровень: 3 000,00 мкм "));
    // The figure is inverted into the picture: the lines and the 7 x 7 square.
    const QImage drawn = picture();
    EXPECT_NE(drawn.pixel(150, 5), clean.pixel(150, 5));
    EXPECT_NE(drawn.pixel(300, 80), clean.pixel(300, 80));
    EXPECT_NE(drawn.pixel(147, 77), clean.pixel(147, 77));
    EXPECT_EQ(drawn.pixel(154, 84), clean.pixel(154, 84));
    // The next move erases it by drawing it again.
    view->MouseMoveSpectr(60, 150);
    EXPECT_EQ(drawn.pixel(147, 77), clean.pixel(147, 77) ^ 0x00FFFFFFu);
    EXPECT_EQ(picture().pixel(300, 80), clean.pixel(300, 80));
    EXPECT_EQ(view->CursorText, QStringLiteral("5,95 Гц - 357,00 об/мин "));
    // 3 harmonic of 25 Hz at 75 Hz (x = 165, 74.5 Hz: 2.98 reads as 3).
    view->MouseMoveSpectr(165, 150);
    EXPECT_EQ(view->CursorText, QStringLiteral("3 гарм. (74,50 Гц) - 4 470,00 об/мин "));
    // Left of the first pixel: frequency 0, the level of the mouse height.
    view->MouseMoveSpectr(0.5, 100);
    EXPECT_EQ(view->CursorText, QStringLiteral("0,00 Гц - 0,00 об/мин "));
    EXPECT_EQ(view->LevelText, QStringLiteral("2 500,00 мкм"));
    // A redraw forgets the figure but keeps the texts.
    draw();
    EXPECT_EQ(view->CursorX, -1);
    EXPECT_EQ(picture(), clean);
    EXPECT_EQ(view->CursorText, QStringLiteral("0,00 Гц - 0,00 об/мин "));
    EXPECT_EQ(panelText(*view, "Cursor"), QStringLiteral("Курсор: свободный (0,00 Гц - 0,00 об/мин ) "));
}

TEST_F(SpectrWindow, CursorLevelAtTheChannelsRange)
{
    // Range 1: codes count a quarter; the labels and the cursor read a quarter of range 0.
    twoChannels();
    g().ChannelGain[0] = 1;
    t->host.checked << QStringLiteral("mnuSpectrCursor(0)");
    open(370, 200);
    // 2,500 at range 0 is 625 at range 1: full scale 1,000 over 200 rows.
    EXPECT_DOUBLE_EQ(view->UnitsPerPixel, 4.0 * 1000 / 200);
    view->MouseMoveSpectr(150, 100);
    EXPECT_EQ(view->LevelText, QStringLiteral("500,00 мкм"));
}

TEST_F(SpectrWindow, BoundCursorSitsOnTheLine)
{
    twoChannels();
    t->host.checked << QStringLiteral("mnuSpectrCursor(1)");
    open(370, 200);
    // 20 Hz at x = 100 + 90 x 10 / 90 = 110: the pixel covers 19.5..20.5 Hz.
    view->MouseMoveSpectr(110, 30);
    const double level = view->curve().amplitude[static_cast<size_t>(lineOf(20) - 1)];
    EXPECT_EQ(view->CursorX, 110);
    EXPECT_EQ(view->CursorY, static_cast<int32_t>(std::nearbyint(200 - level / view->UnitsPerPixel - 1)));
    EXPECT_TRUE(view->CursorText.startsWith(QStringLiteral("20,00 Гц"))) << view->CursorText.toStdString();
    EXPECT_TRUE(view->LevelText.endsWith(QStringLiteral("°")));
    EXPECT_EQ(panelText(*view, "Cursor").left(20), QStringLiteral("Курсор: привязанный "));
}

TEST_F(SpectrWindow, InformationBarTextsAndClicks)
{
    record(65536, 1000, {1}, [](int32_t f, int32_t) { return sine(f, 3, 1000, 500); });
    t->host.checked << QStringLiteral("mnuSpectrViewType(0)") << QStringLiteral("mnuSpectrStatusBar");
    open(370, 217);
    EXPECT_EQ(panelText(*view, "TypeDiagram"), QStringLiteral("G: Гистограмма "));
    EXPECT_EQ(panelText(*view, "BlockSizeFFT"), QStringLiteral("FFT: 65536 "));
    EXPECT_FALSE(view->blockSizeWarning()->isHidden());
    EXPECT_EQ(panelText(*view, "Scale"), QStringLiteral("Диапазон: 0-10кГц "));
    EXPECT_EQ(view->StatusBar1().panel(7)->text(), QStringLiteral("f, Гц"));

    // The range: left widens, right narrows, both stop at the ends; stored every time.
    struct Click {
        int button;
        int32_t scale;
        const char* text;
    };
    const Click clicks[] = {{1, 3, "0-10кГц"}, {2, 2, "0-1кГц"}, {2, 1, "0-100Гц"},
                            {2, 0, "0-10Гц"},  {2, 0, "0-10Гц"}, {1, 1, "0-100Гц"}};
    for (const Click& c : clicks) {
        const int builds = view->buildCount();
        view->StatusBarMouseDown(c.button);
        view->StatusBarPanelClick(QStringLiteral("Scale"));
        view->flushBuild();
        EXPECT_EQ(g().ScaleSpectr, c.scale);
        EXPECT_EQ(t->store.readText(QStringLiteral("Config"), QStringLiteral("ScaleSpectr")),
                  QString::number(c.scale));
        EXPECT_EQ(panelText(*view, "Scale"),
                  QStringLiteral("Диапазон: ") + QString::fromUtf8(c.text) + QStringLiteral(" "));
        EXPECT_EQ(view->buildCount(), builds + 1);
    }
    EXPECT_EQ(g().SpectrDivisions, 19);

    // The cursor kind cycles through the main window's option command; the diagram type toggles.
    t->host.calls.clear();
    view->StatusBarPanelClick(QStringLiteral("Cursor"));
    t->host.checked << QStringLiteral("mnuSpectrCursor(0)");
    view->StatusBarPanelClick(QStringLiteral("Cursor"));
    t->host.checked.removeAll(QStringLiteral("mnuSpectrCursor(0)"));
    t->host.checked << QStringLiteral("mnuSpectrCursor(1)");
    view->StatusBarPanelClick(QStringLiteral("Cursor"));
    view->StatusBarPanelClick(QStringLiteral("TypeDiagram"));
    t->host.checked.removeAll(QStringLiteral("mnuSpectrViewType(0)"));
    view->StatusBarPanelClick(QStringLiteral("TypeDiagram"));
    view->StatusBarPanelClick(QStringLiteral("BlockSizeFFT"));
    view->StatusBarPanelClick(QStringLiteral("Dimension"));
    EXPECT_EQ(
        t->host.calls,
        (QStringList{QStringLiteral("click mnuSpectrCursor(0)"), QStringLiteral("click mnuSpectrCursor(1)"),
                     QStringLiteral("click mnuSpectrCursor(1)"), QStringLiteral("click mnuSpectrViewType(1)"),
                     QStringLiteral("click mnuSpectrViewType(0)"),
                     QStringLiteral("launch frmSetupSpectrumAnalyser")}));

    // A real right click on the range panel narrows it.
    view->show();
    QApplication::processEvents();  // the bars are laid out
    QLabel* scale = view->StatusBar1().panel(QStringLiteral("Scale"));
    QTest::mouseClick(scale, Qt::RightButton, Qt::NoModifier, QPoint(3, 3));
    EXPECT_EQ(g().ScaleSpectr, 0);
    EXPECT_EQ(view->StatusButton, 2);
}

TEST_F(SpectrWindow, ParameterBarPagesMarksAndOpensTheCheckFrequencies)
{
    twoChannels();
    for (int j = 1; j <= 20; ++j) g().ProbeFreq[modMain::ProbeSlot(1, j)] = 10.0f * j;
    t->host.checked << QStringLiteral("mnuSpectrStatusBarParameter");
    t->store.writeText(QStringLiteral("Spectr"), QStringLiteral("PanelSelect05"), QStringLiteral("2"));
    g().FreqHarmonic1 = 10;
    open(600, 300);
    signalview::PanelBar& bar = view->StatusBarParameter();
    EXPECT_EQ(bar.bevel(5), signalview::PanelBar::Raised);
    EXPECT_EQ(bar.bevel(6), signalview::PanelBar::Inset);
    EXPECT_EQ(view->PanelSelected, 3);
    EXPECT_EQ(view->ProbeFirst, 1);
    // 20 set: 14 panels from entry 1.
    EXPECT_TRUE(view->ParameterText.startsWith(QStringLiteral("1 г. - ")));
    EXPECT_EQ(view->panelProbe(16), 14);
    EXPECT_TRUE(bar.panel(3)->text().startsWith(QStringLiteral("1 г. - ")));
    // "<" moves to the next set entry, ">" back.
    view->ParameterPanelClick(1);
    EXPECT_EQ(view->ProbeFirst, 2);
    EXPECT_TRUE(bar.panel(3)->text().startsWith(QStringLiteral("2 г. - ")));
    view->ParameterPanelClick(2);
    view->ParameterPanelClick(2);
    EXPECT_EQ(view->ProbeFirst, 1);
    EXPECT_EQ(view->PanelSelected, 2);
    // A panel's click toggles its bevel and stores it.
    view->ParameterPanelClick(4);
    EXPECT_EQ(bar.bevel(4), signalview::PanelBar::Raised);
    EXPECT_EQ(t->store.readText(QStringLiteral("Spectr"), QStringLiteral("PanelSelect04")),
              QStringLiteral("2"));
    view->ParameterPanelClick(4);
    EXPECT_EQ(t->store.readText(QStringLiteral("Spectr"), QStringLiteral("PanelSelect04")),
              QStringLiteral("1"));

    // Entries 1, 3 and 5 only: panels 3, 4, 5; a double click on panel 4 opens entry 3.
    for (int j = 1; j <= 20; ++j)
        g().ProbeFreq[modMain::ProbeSlot(1, j)] = (j == 1 || j == 3 || j == 5) ? 10.0f * j : -1.0f;
    view->OutStatusBarParameter();
    EXPECT_TRUE(bar.panel(5)->isPanelShown());
    EXPECT_FALSE(bar.panel(6)->isPanelShown());
    // 600 pixels hold "<", ">" and two whole panels: the third waits for room, whole.
    EXPECT_FALSE(bar.panel(4)->isLeftOut());
    EXPECT_TRUE(bar.panel(5)->isLeftOut());
    EXPECT_TRUE(bar.panel(5)->isHidden());
    t->host.calls.clear();
    view->ParameterPanelClick(4);
    view->ParameterPanelDblClick();
    EXPECT_EQ(g().ProbeIndex, 3);
    EXPECT_EQ(t->host.calls, QStringList{QStringLiteral("launch frmSetupProbe")});
    // On "<" or ">" a double click does nothing.
    g().ProbeIndex = 0;
    view->ParameterPanelClick(2);
    view->ParameterPanelDblClick();
    EXPECT_EQ(g().ProbeIndex, 0);

    // A real double click on a panel: press and release (a click), then the double click and its
    // release (no second click).
    view->show();
    QApplication::processEvents();  // the bars are laid out
    const int bevel = bar.bevel(5);
    QTest::mouseClick(bar.panel(5), Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    QTest::mouseDClick(bar.panel(5), Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    QTest::mouseRelease(bar.panel(5), Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    EXPECT_EQ(view->PanelSelected, 5);
    EXPECT_EQ(g().ProbeIndex, 5);
    EXPECT_NE(bar.bevel(5), bevel);  // toggled once
}

TEST_F(SpectrWindow, BarsTakeTheirPlaceAndTheRightButtonOpensTheMenu)
{
    twoChannels();
    open(400, 300);
    EXPECT_EQ(view->SpectrHeight, 300);
    t->host.checked << QStringLiteral("mnuSpectrStatusBarParameter") << QStringLiteral("mnuSpectrStatusBar");
    view->rebuild();
    view->flushBuild();
    EXPECT_EQ(view->SpectrHeight, 300 - 18 - 17);
    EXPECT_EQ(view->pctSpectr().geometry().top(), 18);
    view->show();
    QApplication::processEvents();  // the bars are laid out
    t->host.calls.clear();
    QTest::mousePress(&view->pctSpectr(), Qt::RightButton, Qt::NoModifier, QPoint(50, 50));
    EXPECT_EQ(t->host.calls, QStringList{QStringLiteral("popup mnuSpectr")});
}

TEST_F(SpectrWindow, CopyPrintsTheHeaderAndThePictureForPaper)
{
    twoChannels();
    g().StationName = QStringLiteral("ГЭС");
    g().FreqHarmonic1 = 20;
    g().ColorLinesGarmonic = 0xFFFFFF;  // white harmonic lines
    t->host.checked << QStringLiteral("mnuSpectrGarmonicaN(3)") << QStringLiteral("mnuSpectrLinesProbeFreq");
    g().ProbeFreq[modMain::ProbeSlot(1, 1)] = 55;  // x = 145
    open(370, 200);
    // Harmonic lines at 20, 40 and 60 Hz (x = 110, 130, 150), the check line at 55 Hz.
    const QImage screen = picture();

    signalview::frmCopy canvas;
    view->CopyPicture(canvas);
    const int top = canvas.textHeight();
    ASSERT_GT(top, 0);
    EXPECT_EQ(canvas.image().height(), top + 200);
    EXPECT_GE(canvas.image().width(), 370);
    const QImage paper = canvas.image().copy(0, top, 370, 200);
    // The frame in black, the check line in its colour, the white harmonic lines gone into the
    // white paper (AND); the screen picture is untouched.
    EXPECT_TRUE(IsColor(paper, 0, 100, 0x000000));
    EXPECT_TRUE(IsColor(paper, 145, 101, kProbe));
    EXPECT_EQ(paper.pixel(130, 101), 0xFFFFFFFFu);
    EXPECT_EQ(picture(), screen);
    EXPECT_FALSE(g().PrintMode);
    // The channel's colour marks its header line.
    EXPECT_GT(CountColor(canvas.image().copy(0, 0, canvas.image().width(), top), ChannelColor(1)), 0);
}

// Each panel of the information bar is as wide as its text: maximised on a 1600 x 1000 screen
// the bound cursor's whole read-out stands in its panel (the frequency and the speed, the point
// of the cursor, included), and the panel without a key takes the rest of the bar.
TEST_F(SpectrWindow, TheBarPanelsFitTheirTextsAndTheLastTakesTheRest)
{
    twoChannels();
    g().FreqHarmonic1 = 2;
    t->host.checked << QStringLiteral("mnuSpectrStatusBar") << QStringLiteral("mnuSpectrCursor(1)");
    open(1600, 1000);
    view->show();
    QApplication::processEvents();
    const double x20 = *spectrview::FrequencyAxis{view->pctSpectr().width(), 37}.x(20);
    view->MouseMoveSpectr(x20, 100);
    QApplication::processEvents();
    const QString cursor = panelText(*view, "Cursor");
    ASSERT_TRUE(cursor.startsWith(QStringLiteral("Курсор: привязанный (10 гарм. (")) &&
                cursor.contains(QStringLiteral(" Гц) - ")))
        << cursor.toStdString();
    ASSERT_TRUE(cursor.endsWith(QStringLiteral(" об/мин ) "))) << cursor.toStdString();
    const signalview::PanelBar& bar = view->StatusBar1();
    ASSERT_TRUE(bar.isVisible());
    int right = 0;
    for (int i = 1; i <= bar.count(); ++i) {
        const QLabel* p = bar.panel(i);
        if (p->isHidden()) continue;
        SCOPED_TRACE(p->objectName().toStdString());
        EXPECT_GE(p->contentsRect().width(), p->fontMetrics().horizontalAdvance(p->text())) << p->text().toStdString();
        // The least widths: 529 twips for a keyed panel, 2,540 for the last one.
        EXPECT_GE(p->width(), p->objectName().isEmpty() ? 169 : 35);
        right = std::max(right, p->geometry().right());
    }
    const QLabel* last = bar.panel(bar.count());
    EXPECT_TRUE(last->objectName().isEmpty());
    EXPECT_GE(right, bar.width() - 2);
    EXPECT_GT(last->width(), last->fontMetrics().horizontalAdvance(last->text()) + 200);
}
