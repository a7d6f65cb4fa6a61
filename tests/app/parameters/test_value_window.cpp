// The parameter value window: its value texts by type, the rotation and current-meter texts,
// the five-line clipboard text, the font fit rule, and the window drawing and copying.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <cmath>
#include <memory>

#include "AppTestContext.h"
#include "QtPrinters.h"
#include "QtTestApp.h"
#include "parameters/ValueText.h"
#include "parameters/frmViewParameters.h"
#include "text/DateTime.h"

namespace {

// The expected texts hold Cyrillic, so the literals are read as UTF-8 explicitly before they are
// compared with QString results.
QString S(const char* s)
{
    return QString::fromUtf8(s);
}

// Channel 3 is active and its data sits in slot 2. The last value, the largest deviation, the
// maximum and the mean all differ (800, 1600, 77, 12), so a text built from the wrong field gives
// a different number and the test fails.
std::unique_ptr<modMain::GlobalState> state()
{
    auto g = std::make_unique<modMain::GlobalState>();
    g->ActiveChannel = 3;
    g->ChannelSens[2] = 2;
    g->ChannelGain[2] = 1;
    g->ChannelOffset[2] = 0.5f;
    g->ChannelLast[2] = 800;
    g->ChannelMax[2] = 1600;
    g->ParameterMax[2] = {0, 77, 0, 0};
    g->ParameterMean[2] = {12, 0, 0, 0};
    g->NameValScaleY = S("В");
    g->DimensionDivisor = 1000;
    // The trailing space belongs to the text: type 3 must return this string unchanged.
    g->FreqRotorText = S("250,00 об/мин (1%) ");
    return g;
}

TEST(ValueText, ByChannelType)
{
    struct Row {
        int32_t type;
        const char* text;
    };
    // Types 0 and 1 differ in the source field as well: 0 shows 77 from ParameterMax, 1 shows 12
    // from ParameterMean. For 2, 5 and 11 the last value 800 comes to 124.75, and divided by 1000
    // that is 0.12475, shown as 0,12. Types 13 and 16 give an empty text.
    const Row rows[] = {
        {0, "77 мкм"},       {1, "12 мкм"},   {14, "12 мм/с"}, {15, "12 м/с2"},
        {2, "0,12 В"},       {5, "0,12 В"},   {11, "0,12 В"},  {4, "0,25 В"},  // turn: the largest deviation
        {3, "250,00 об/мин (1%) "}, {13, ""}, {16, ""},
    };
    auto g = state();
    for (const Row& r : rows) {
        g->ChannelType[2] = r.type;
        EXPECT_EQ(parameters::ParameterValueText(*g, 3, false), S(r.text)) << "type " << r.type;
    }
    // A divisor of 0 counts as 1; a sensitivity of 0 shows "?".
    g->ChannelType[2] = 5;
    // With the divisor counted as 1, the undivided 124.75 becomes visible, so the decimals that
    // 0,12 rounds away are checked too.
    g->DimensionDivisor = 0;
    EXPECT_EQ(parameters::ParameterValueText(*g, 3, false), S("124,75 В"));
    g->ChannelSens[2] = 0;
    EXPECT_EQ(parameters::ParameterValueText(*g, 3, false), S("?"));
}

// Two equal speeds collapse to one number and one percentage; different ones give a range in both
// places. Each form ends with a space, which the window shows as part of the text.
TEST(ValueText, RotationTextShortWhenTheSpeedsAreEqual)
{
    EXPECT_EQ(parameters::RotationText(250, 250, 1, 1), S("250,00 об/мин (1%) "));
    EXPECT_EQ(parameters::RotationText(250, 260.5, 1, 3), S("250,00-260,50 об/мин (1-3%) "));
    EXPECT_EQ(parameters::RotationText(0, 0, 0, 0), S("0,00 об/мин (0%) "));
}

TEST(ValueText, CurrentMetersAlignedInOverlayAndTheActiveOneOtherwise)
{
    auto g = std::make_unique<modMain::GlobalState>();
    // The frequency is stored in revolutions per minute and the text derives the hertz from it by
    // dividing by 60, so 600 gives 10,00 and 60 gives 1,00.
    const auto meter = [&](int n, int impulses, float rpm, float flow) {
        const size_t c = modMain::ChannelSlot(n);
        g->ChannelOn[c] = g->ChannelView[c] = 1;
        g->ChannelType[c] = 12;
        g->VertuschkaImpulse[c] = impulses;
        g->VertuschkaFreq[c] = rpm;
        g->VertuschkaFlow[c] = flow;
    };
    g->Imposition = true;
    EXPECT_EQ(parameters::CurrentMeterText(*g, false), QString());  // none switched on and shown
    meter(2, 7, 600, 1.5f);
    meter(5, 123, 60, 12.25f);
    meter(7, 1, 1, 1);
    // Channel 7 stays switched on, which shows that being switched on is not enough for a line in
    // the overlay text.
    g->ChannelView[6] = 0;  // channel 7 is not shown
    // Numbers are padded with spaces to a common width so that the lines align: 7 becomes three
    // characters wide beside 123, and 1,500 six wide beside 12,250. Lines are joined by CR LF with
    // none after the last.
    EXPECT_EQ(parameters::CurrentMeterText(*g, false),
              S("Канал №02 -   7 имп - 600,00 об/мин (10,00 Гц) -  1,500 м/с\r\n"
                "Канал №05 - 123 имп -  60,00 об/мин ( 1,00 Гц) - 12,250 м/с"));
    EXPECT_EQ(parameters::CurrentMeterText(*g, true),
              S("Channel N02   7 imp 600,00 rpm (10,00 Hz) -  1,500 m/s\r\n"
                "Channel N05 123 imp  60,00 rpm ( 1,00 Hz) - 12,250 m/s"));
    g->Imposition = false;
    g->ActiveChannel = 2;
    // Outside the overlay only the active channel is given, without its number and without
    // padding. The English variant separates its fields with tabs.
    EXPECT_EQ(parameters::CurrentMeterText(*g, false), S("7 имп - 600,00 об/мин - (10,00 Гц) - 1,500 м/с"));
    EXPECT_EQ(parameters::CurrentMeterText(*g, true), S("7\timp\t600,00\trpm (10,00 Hz) - \t1,500\tm/s"));
}

TEST(ValueText, ClipboardTextHasFiveLinesWithoutAFinalLineEnd)
{
    auto g = state();
    g->DateTimeRecord = vb::toOleDate(QDate(2024, 1, 5), QTime(9, 5, 3));
    g->StationName = S("Саяно-Шушенская ГЭС");
    g->UnitNumber = 2;
    g->ModeText = S("Холостой ход");
    // The value passed in already holds a CR LF of its own and goes in unchanged as the last part,
    // so the result here runs to six physical lines.
    const QString text = parameters::ValueClipboardText(*g, S("Channel N02   7 imp\r\nChannel N05 123 imp"));
    // The hour is written without a leading zero, while minutes and seconds keep two digits:
    // 9:05:03.
    EXPECT_EQ(text.toUtf8(), S("Дата, время: 05.01.2024 9:05:03\r\nСтанция: Саяно-Шушенская ГЭС\r\nг/а ст. №2\r\n"
                                "Режим: Холостой ход\r\nChannel N02   7 imp\r\nChannel N05 123 imp")
                                 .toUtf8());
}

TEST(ValueText, FontFitIsTheLargestStrictlyFittingSize)
{
    const auto linear = [](QSizeF m) { return QSizeF(m.width() * 10, m.height() * 2); };
    const auto fit = [&](double w, double h) {
        // A size s measures 10 s wide and 2 s high here, so the expected sizes can be worked out
        // by hand.
        return parameters::FitFontSize([&](int s) { return linear(QSizeF(s, s)); }, QSizeF(w, h));
    };
    EXPECT_EQ(fit(1000, 1000), 99);  // 100 points measure exactly 1000: not strictly narrower
    EXPECT_EQ(fit(1001, 1000), 100);
    // Size 200 would need only 2000 x 400, so the upper limit of the search decides, not the
    // picture.
    EXPECT_EQ(fit(5000, 5000), 200);
    EXPECT_EQ(fit(50, 50), 8);        // nothing fits: the smallest size
    // Size 50 is 100 high and fits under 101, while 51 would need 102.
    EXPECT_EQ(fit(3000, 101), 50);    // the height decides
    // The search gives what the scan from 200 down gives, for every picture size.
    const auto measure = [](int s) { return QSizeF(std::round(s * 7.3), std::ceil(s * 1.17)); };
    // The sweep reaches past both ends: 40 is narrower than size 8 (58 wide), and 1600 x 260
    // leaves room for size 200 (1460 x 234).
    for (int w = 40; w <= 1600; w += 7)
        for (int h = 8; h <= 260; h += 9) {
            // Stays at 8 when no size fits, the same fallback as in the function.
            int scan = 8;
            for (int s = 200; s >= 8; --s)
                if (w > measure(s).width() && h > measure(s).height()) {
                    scan = s;
                    break;
                }
            ASSERT_EQ(parameters::FitFontSize(measure, QSizeF(w, h)), scan) << w << " x " << h;
        }
}

class ValueWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::qtApp();
        t = std::make_unique<apptest::AppTestContext>();
        // The tests rely on the values set by hand surviving the library calls: the 77 below must
        // still be shown after AccountSpectrFull has been called.
        t->lib.passThrough = false;
        modMain::GlobalState& g = t->g;
        g.DataN = 1024;  // the values stand for a record in the store
        g.ActiveChannel = 1;
        g.ChannelOn[0] = g.ChannelView[0] = 1;
        g.ChannelType[0] = 0;
        g.ParameterMax[0] = {0, 77, 0, 0};
        g.StationName = S("ГЭС");
        g.UnitNumber = 3;
        g.ModeText = S("Режим 1");
    }
    // The windows are locals of the test bodies built on t->ctx, so they are destroyed before the
    // fixture releases the context.
    std::unique_ptr<apptest::AppTestContext> t;
};

TEST_F(ValueWindow, DrawsTheLargestFittingFontCentredAndCopiesTheHeader)
{
    parameters::frmViewParameters w(t->ctx);
    EXPECT_TRUE(t->g.ViewParametersOpen);
    w.resize(400, 200);
    w.show();  // the first resize draws
    w.flushBuild();
    EXPECT_EQ(w.shownText(), S("77 мкм"));
    // Exactly one call: resizing, showing and flushing together must not repeat the computation.
    EXPECT_EQ(t->lib.calls.filter(S("AccountSpectrFull")).size(), 1);  // the levels recomputed
    // The size found fits strictly and the next one does not.
    const auto measure = [&](int s) {
        QFont f(parameters::frmViewParameters::FontFamily());
        f.setPointSize(s);
        // Measured against the picture itself, so that the metrics use its resolution rather than
        // the screen's.
        const QFontMetricsF m(f, &w.pctOut());
        return QSizeF(m.horizontalAdvance(S("77 мкм")), m.lineSpacing());
    };
    const int s = w.fontSize();
    // Above the fallback size, otherwise the strict fit checked next would not be guaranteed.
    EXPECT_GT(s, 8);
    EXPECT_LT(measure(s).width(), 400);
    EXPECT_LT(measure(s).height(), 200);
    EXPECT_TRUE(measure(s + 1).width() >= 400 || measure(s + 1).height() >= 200);
    // White text on black, in the middle.
    const QImage& img = w.pctOut();
    ASSERT_EQ(img.size(), QSize(400, 200));
    // The bounds start at the opposite edges, so the first bright pixel sets both.
    int white = 0, left = 400, right = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixelColor(x, y).lightness() > 128) {
                ++white;
                left = std::min(left, x);
                right = std::max(right, x);
            }
    EXPECT_GT(white, 100);
    // The tolerance is needed because the bright pixels of a text do not fill its advance width
    // evenly on both sides.
    EXPECT_NEAR((left + right) / 2.0, 200, 25);
    EXPECT_EQ(img.pixel(0, 0), qRgb(0, 0, 0));

    // The active-channel refresh shows the levels as they stand.
    t->lib.calls.clear();
    w.refreshActiveChannel({});
    EXPECT_TRUE(t->lib.calls.filter(S("AccountSpectrFull")).isEmpty());

    w.CopyToBuffer();
    // The fixture sets no record date, and the first line then carries a time alone.
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              S("Дата, время: 0:00:00\r\nСтанция: ГЭС\r\nг/а ст. №3\r\nРежим: Режим 1\r\n77 мкм"));
}

TEST_F(ValueWindow, MarkerTypeRecomputesAndReplacesTheRotationText)
{
    t->g.ChannelType[0] = 3;
    t->g.FreqRotorBegin = -5;
    t->g.FreqRotorEnd = 300;
    t->g.FreqRotorPercent1 = 2;
    t->g.FreqRotorPercent2 = 4;
    parameters::frmViewParameters w(t->ctx);
    // Called directly on a window that was never shown, so the text must not depend on a resize or
    // a paint.
    w.OutData(false, false);
    EXPECT_TRUE(t->lib.calls.contains(S("Otmetchick")));
    EXPECT_EQ(t->g.FreqRotorBegin, 0);  // below 0 counts as 0
    // Built after the lower speed was raised to 0; 0 and 300 differ, hence the range form.
    EXPECT_EQ(t->g.FreqRotorText, S("0,00-300,00 об/мин (2-4%) "));
    EXPECT_EQ(w.shownText(), t->g.FreqRotorText);
}

}  // namespace
