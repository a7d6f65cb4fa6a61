// Texts, units and small computations of the display helpers, against the values the program's
// users and files rely on.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <memory>

#include "QtPrinters.h"
#include "model/StateProcedures.h"
#include "model/modDisplay.h"
#include "model/modDisplayState.h"
#include "text/Text.h"

using namespace modMain;

namespace {

// An input number and the text it must give. The size test uses the same struct with a number of
// bytes in the seconds field.
struct TextCase {
    double seconds;
    const char* expected;
};

}  // namespace

// Zero and negative times give an empty text, and milliseconds appear only when they are not zero.
// 3723.25 s is 1 h + 2 min + 3 s + 250 ms; 90000 s is 25 h, which is not folded into a day.
TEST(TimeTexts, OutTimeTextWritesHoursBeyondADayAndCarriesRoundedMilliseconds)
{
    const TextCase cases[] = {
        {0, ""},
        {3723.25, "01:02:03.250"},
        {90000, "25:00:00"},
        {1.5, "00:00:01.500"},
        {0.001, "00:00:00.001"},
        {59, "00:00:59"},
        // 999.6 ms round to a whole second: the seconds, minutes and hours take the carry.
        {59.9996, "00:01:00"},
        {3599.9999, "01:00:00"},
        {-5, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(OutTimeText(c.seconds), QString::fromUtf8(c.expected)) << c.seconds;
}

// The text starts at the largest part that is not zero, and every smaller part follows even when
// it is zero. 90061 s is 86400 + 3600 + 60 + 1. Half a second leaves no whole second to show, so
// the text is empty, and days may take more than two digits.
TEST(TimeTexts, OutDurationTextLeavesOutLeadingZeroParts)
{
    const TextCase cases[] = {
        {86400, "01 сут 00 час 00 мин 00 сек"},
        {90061, "01 сут 01 час 01 мин 01 сек"},
        {3600, "01 час 00 мин 00 сек"},
        {65, "01 мин 05 сек"},
        {5, "05 сек"},
        {0.5, ""},
        {0, ""},
        {864000 * 12.0, "120 сут 00 час 00 мин 00 сек"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OutDurationText(c.seconds), QString::fromUtf8(c.expected)) << c.seconds;
}

// Here the milliseconds are cut, not rounded: 2.0009 s gives 0 ms. The cut must still forgive the
// tiny error of binary fractions, or 1.024 s would lose a millisecond.
TEST(TimeTexts, OutDurationTextMsCutsMillisecondsWithoutLosingOneToBinaryNoise)
{
    const TextCase cases[] = {
        {0.25, "250 мс"},
        {61.5, "1 мин 1 сек 500 мс"},
        {0, ""},
        {3600, "1 час 0 мин 0 сек 0 мс"},
        {86400.5, "1 сут 0 час 0 мин 0 сек 500 мс"},
        {2.0009, "2 сек 0 мс"},
        // (1.024 - 1) * 1000 is 23.99999999999998 in binary: still 24 ms.
        {1.024, "1 сек 24 мс"},
        {1024.0 / 1000.0 * 3, "3 сек 72 мс"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OutDurationTextMs(c.seconds), QString::fromUtf8(c.expected)) << c.seconds;
}

TEST(TimeTexts, ConvertSecToTimeIsATimeOfDayValue)
{
    // The result is a fraction of a day: 43200 of 86400 seconds is 0.5.
    EXPECT_DOUBLE_EQ(ConvertSecToTime(0), 0);
    EXPECT_DOUBLE_EQ(ConvertSecToTime(43200), 0.5);
    EXPECT_DOUBLE_EQ(ConvertSecToTime(3723) * 86400, 3723);
}

TEST(TimeTexts, TimeAxisTextsAddRecordStartAndBlockOffsetAndRefuseMissingRates)
{
    TimeAxis elapsed;
    elapsed.FreqDesc = 1000;
    // The clock axis adds the record's start: 23:59:30 and 45 s pass midnight and must read
    // 0:00:15, not 24:00:15.
    TimeAxis clock = elapsed;
    clock.ViewRealTime = true;
    clock.DateTimeRecord = vb::toOleDate(QDate(2024, 1, 5), QTime(23, 59, 30));
    TimeAxis block = elapsed;
    // These fields make sample numbers count from the start of the shown block, with blocks
    // numbered from 1. The rate of one channel is FreqADC / ChannelOnN, so a zero in either leaves
    // no rate to compute with.
    block.ModeRec = 0;
    block.SolidBlock = 2;
    block.FreqADC = 100000;
    block.ChannelOnN = 1;  // block 2 starts 1048576 / 100000 = 10.48576 s in
    TimeAxis blockWithoutRate = block;
    blockWithoutRate.FreqADC = 0;
    TimeAxis noChannels = block;
    noChannels.ChannelOnN = 0;
    // 200 kHz over 6 channels, 1:2: shown block 2 starts at elementary block 3, frame 2097152 of
    // the file (62.91456 s), and each shown sample stands for two frames.
    TimeAxis halved;
    halved.ModeRec = 0;
    halved.FreqADC = 200000;
    halved.ChannelOnN = 6;
    halved.SolidBlock = 2;
    halved.SolidBlockScale = 2;
    TimeAxis halvedFirst = halved;
    halvedFirst.SolidBlock = 1;

    struct Case {
        const char* what;
        QString text;
        const char* expected;
    };
    // Sample numbers start at 1 while lengths count samples, so sample 1501 and a length of 1500
    // both give 1.5 s at 1000 Hz. In the 1:2 view, sample 501 is 2 * 500 = 1000 frames in, and
    // 1000 * 6 / 200000 is 0.03 s. A missing rate gives "?" instead of a division by zero.
    const Case cases[] = {
        {"elapsed", OutTimeSignal(3723.25, elapsed), "1:02:03.250"},
        {"past a day", OutTimeSignal(90000, elapsed), "25:00:00"},
        {"carry", OutTimeSignal(59.9996, elapsed), "0:01:00"},
        {"clock across midnight", OutTimeSignal(45, clock), "0:00:15"},
        {"a moment of a block is the record's", OutTimeSignal(10.486, block), "0:00:10.486"},
        {"block start to the millisecond", OutTimeSample(1, false, block), "0:00:10.486"},
        {"block without rate", OutTimeSample(1, false, blockWithoutRate), "?"},
        {"block without channels", OutTimeSample(1, false, noChannels), "?"},
        {"1:2, block 2, first sample", OutTimeSample(1, false, halved), "0:01:02.915"},
        {"1:2, block 2, last sample", OutTimeSample(1048576, false, halved), "0:02:05.829"},
        {"1:2, block 1, sample 2 is frame 2", OutTimeSample(2, false, halvedFirst), "0:00:00"},
        {"1:2, block 1, sample 501 is frame 1000", OutTimeSample(501, false, halvedFirst), "0:00:00.030"},
        // Frame 2097150, the one before the block, lies exactly halfway between two milliseconds
        // (62.9145 s): no centre or cursor yet (0) reads as the first sample, not that frame.
        {"1:2, block 2, no sample placed yet", OutTimeSample(0, false, halved), "0:01:02.915"},
        // Frames 50 and 150 lie exactly on 1.5 and 4.5 ms: halves go to the even millisecond.
        {"1:2, block 1, frame 50 on a half", OutTimeSample(26, false, halvedFirst), "0:00:00.002"},
        {"1:2, block 1, frame 150 on a half", OutTimeSample(76, false, halvedFirst), "0:00:00.004"},
        {"1:2 length of 50 frames", OutTimeLength(25, halvedFirst), "0:00:00.002"},
        {"1:2 length: two frames a sample", OutTimeLength(16667, halved), "0:00:01"},
        {"length at 1000 Hz", OutTimeLength(1500, elapsed), "0:00:01.500"},
        {"sample", OutTimeSample(1501, false, elapsed), "0:00:01.500"},
        {"sample, clock not asked", OutTimeSample(1501, false, clock), "0:00:01.500"},
        {"sample, clock", OutTimeSample(1001, true, clock), "23:59:31"},
        {"sample without rate", OutTimeSample(10, true, TimeAxis{}), "?"},
        {"length without rate", OutTimeLength(10, TimeAxis{}), "?"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.text, QString::fromUtf8(c.expected)) << c.what;
}

// A larger unit is taken only once its size is exceeded: 1048576 bytes are still 1024 Кб, and one
// byte more is 1 Мб. Halves go to the even number: 1536 is 1.5 and gives 2, 2560 is 2.5 and also
// gives 2, 3584 is 3.5 and gives 4.
TEST(Sizes, OutSizeTextRoundsHalfToEvenInTheLargestUnitExceeded)
{
    const TextCase cases[] = {
        {0, "0 байт"},
        {500, "500 байт"},
        {1024, "1024 байт"},
        {1536, "2 Кб"},
        {2560, "2 Кб"},
        {3584, "4 Кб"},
        {1048576, "1024 Кб"},
        {1048577, "1 Мб"},
        {1073741824.0 * 1.5, "2 Гб"},
        {1073741824.0 * 2.5, "2 Гб"},
    };
    for (const auto& c : cases) EXPECT_EQ(OutSizeText(c.seconds), QString::fromUtf8(c.expected)) << c.seconds;
}

// A bound belongs to its own step: a span of 0.01 still gets 0.001, while 0.011 gets 0.002. Spans
// above the last bound, 36000, give 0, so a caller must be ready for a step of zero.
TEST(Steps, AccountGridStepTakesTheFirstBoundTheSpanDoesNotExceed)
{
    const std::pair<double, double> cases[] = {
        {0, 0.001}, {0.01, 0.001}, {0.011, 0.002}, {1, 0.1},     {1.5, 0.2},
        {300, 30},  {301, 60},     {36000, 3600},  {36000.5, 0}, {1e9, 0},
    };
    for (const auto& [span, step] : cases) EXPECT_DOUBLE_EQ(AccountGridStep(span), step) << span;
}

TEST(Units, DimensionForFollowsTypeAndMagnitude)
{
    struct Case {
        int type;
        int v;
        const char* name;
        int divisor;
    };
    // The steps lie at 5000, 50000 and 5000000, each value already counting as the larger range,
    // with divisors 1, 1000, 10000 and 1000000. Type 8 stays at millimetres whatever the value. A
    // type without a name for a range shows "?" but still gets the divisor; an unknown type gets
    // an empty name and 1.
    const Case cases[] = {
        {0, 4999, "мкм", 1},
        {0, 5000, "мм", 1000},
        {1, 49999, "мм", 1000},
        {0, 50000, "см", 10000},
        {1, 4999999, "см", 10000},
        {0, 5000000, "м", 1000000},
        {8, 10, "мм", 1000},
        {8, 5000000, "мм", 1000},
        {2, 10, "г", 1},
        {2, 5000000, "т", 1000000},
        {3, 100, "мВ", 1},
        {12, 5000, "В", 1000},
        {5, 5000000, "кВ", 1000000},
        {6, 5000000, "мгс/см2", 1000000},
        {7, 10, "°C E-03", 1},
        {7, 5000000, "°C E+03", 1000000},
        {9, 5000, "МВт", 1000},
        {10, 100, "мА", 1},
        {11, 50000, "кОм", 1000},
        {14, 10, "мм/с", 1},
        {14, 50000, "?", 10000},
        {15, 10, "м/с2", 1},
        {16, 5000000, "?", 1000000},
        {17, 10, "", 1},
        {-1, 10, "", 1},
    };
    for (const auto& c : cases) {
        // The last two arguments are a fallback name and divisor. None of the types listed may use
        // them, so "x" or 7 in a result would be an error.
        const Dimension d = DimensionFor(c.type, c.v, QStringLiteral("x"), 7);
        EXPECT_EQ(d.name, QString::fromUtf8(c.name)) << c.type << " " << c.v;
        EXPECT_EQ(d.divisor, c.divisor) << c.type << " " << c.v;
    }
}

TEST(Units, AccountDimensionReadsTheActiveChannelAndSurvivesNone)
{
    auto g = std::make_unique<GlobalState>();
    // Type 13 takes its unit and divisor from the channel's own parameter fields, so the value
    // 123456 passed below does not change them.
    g->ChannelType[ChannelSlot(3)] = 13;
    g->ParameterDimension[3] = QStringLiteral("об/мин");
    g->ParameterDivisor[3] = 10;
    g->ChannelType[ChannelSlot(32)] = 0;
    g->ParameterDivisor[5] = 0;
    g->ChannelType[ChannelSlot(5)] = 13;

    g->ActiveChannel = 3;
    AccountDimension(*g, 123456);
    EXPECT_EQ(g->NameValScaleY, QStringLiteral("об/мин"));
    EXPECT_EQ(g->DimensionDivisor, 10);

    // Channel 32 is the last valid one and has an ordinary type, so its unit follows the value
    // again: 5000 is where millimetres begin.
    g->ActiveChannel = 32;
    AccountDimension(*g, 5000);
    EXPECT_EQ(g->NameValScaleY, QStringLiteral("мм"));
    EXPECT_EQ(g->DimensionDivisor, 1000);

    // A derived channel without its divisor must not hand callers a divisor of 0.
    g->ActiveChannel = 5;
    AccountDimension(*g, 10);
    EXPECT_EQ(g->DimensionDivisor, 1);

    // Numbers outside 1 to 32 have no channel entry to read. They must give an empty unit and a
    // divisor of 1, which callers can still divide by.
    for (int none : {0, 33, -1}) {
        g->ActiveChannel = none;
        AccountDimension(*g, 10);
        EXPECT_EQ(g->NameValScaleY, QString()) << none;
        EXPECT_EQ(g->DimensionDivisor, 1) << none;
    }
}

TEST(Units, OutScaleSpectrAndOutDimensionBase)
{
    auto g = std::make_unique<GlobalState>();
    const std::tuple<int, const char*, int> scales[] = {
        {0, "0-10Гц", 10}, {1, "0-100Гц", 19}, {2, "0-1кГц", 28}, {3, "0-10кГц", 37}};
    // The call returns the text and also stores the number of divisions in the state. The first
    // scale has 10, and each further decade adds 9: 10, 19, 28, 37.
    for (const auto& [scale, text, divisions] : scales) {
        g->ScaleSpectr = scale;
        EXPECT_EQ(OutScaleSpectr(*g), QString::fromUtf8(text));
        EXPECT_EQ(g->SpectrDivisions, divisions);
    }
    // An unknown scale gives an empty text and leaves the division count at the 37 set by the last
    // pass of the loop.
    g->ScaleSpectr = 4;
    EXPECT_EQ(OutScaleSpectr(*g), QString());
    EXPECT_EQ(g->SpectrDivisions, 37);  // unchanged

    // Only the type decides here, not the value's magnitude, so each type has one unit. Type 13
    // has none in this table and gives "?" like the unknown types.
    const std::pair<int16_t, const char*> bases[] = {
        {0, "мкм"},   {1, "мкм"},     {8, "мкм"}, {2, "к"},  {3, "мВ"}, {4, "мВ"},  {5, "мВ"},
        {12, "мВ"},   {6, "кгс/см2"}, {7, "°C"},  {9, "Вт"}, {10, "А"}, {11, "Ом"}, {14, "мм/с"},
        {15, "м/с2"}, {13, "?"},      {16, "?"},  {17, "?"}, {-1, "?"}};
    for (const auto& [type, text] : bases) EXPECT_EQ(OutDimensionBase(type), QString::fromUtf8(text)) << type;
}

TEST(NumericBoxes, KeyFilterPassesControlKeysDigitsCommaAndSigns)
{
    // The result is the key itself when it is kept and 0 when it is dropped. Digits are 48 to 57,
    // 44 is the comma, and 43 and 45 are the signs. The full stop, 46, is dropped because the
    // decimal mark is a comma.
    const std::pair<int, int> cases[] = {
        {8, 8},   {13, 13}, {22, 22}, {26, 26}, {27, 0}, {32, 0},  {46, 0},    {44, 44},
        {45, 45}, {43, 43}, {48, 48}, {57, 57}, {65, 0}, {101, 0}, {0x416, 0}, {-3, 0},
    };
    for (const auto& [key, kept] : cases) EXPECT_EQ(KeyPressNumber(key), kept) << key;
}

TEST(NumericBoxes, PastedTextCannotBypassTheFilterAndConversionChecksAgain)
{
    QLineEdit box;
    InstallNumberValidator(&box);
    box.setText(QStringLiteral("12,5"));
    EXPECT_EQ(box.text(), QStringLiteral("12,5"));
    box.clear();
    // A key filter never sees text inserted as a whole, so the validator has to refuse it.
    // QLineEdit::insert drops the entire insertion when the result is invalid; the box was cleared
    // first and therefore stays empty.
    box.insert(QStringLiteral("1.5"));  // what a paste does
    EXPECT_EQ(box.text(), QString());
    box.insert(QStringLiteral("12 мм"));
    EXPECT_EQ(box.text(), QString());

    EXPECT_EQ(NumberBoxValue(QStringLiteral("12,5")), 12.5);
    EXPECT_EQ(NumberBoxValue(QStringLiteral("-3")), -3.0);
    // Texts such as "1-2", "," and "-" consist only of permitted characters and still are not
    // numbers, so the conversion must judge the whole text. An empty box gives no value, not 0.
    for (const char* bad : {"", "1.5", "1-2", "12 мм", "1e3", ",", "-"})
        EXPECT_FALSE(NumberBoxValue(QString::fromUtf8(bad)).has_value()) << bad;
}

TEST(Caption, OutCaptionIsTheExactTextASecondCopyLooksFor)
{
    // The whole text is compared, so a change of the version or the wording has to be made here as
    // well.
    EXPECT_EQ(OutCaption(), QStringLiteral("Quandrell v1.20.630 (Жикварон ЖКВ-9)"));
}

TEST(Colours, ColorLevelBoundaries)
{
    constexpr uint32_t green = 0x00FF00, yellow = 0x00FFFF, red = 0x0000FF;
    // The larger of the two magnitudes decides, whatever its sign: up to and including 3 is green,
    // from 8 on is red, and between them is yellow. The colours are 0x00BBGGRR, which is why
    // yellow is 0x00FFFF.
    const std::tuple<double, double, uint32_t> cases[] = {
        {3, -3, green},       {-3, 3, green}, {0, 0, green}, {3.01, 0, yellow}, {0, -3.01, yellow},
        {7.99, 7.99, yellow}, {8, 0, red},    {0, -8, red},  {100, 0, red},
    };
    for (const auto& [a, b, colour] : cases) EXPECT_EQ(ColorLevel(a, b), colour) << a << " " << b;
}

TEST(Twips, ConversionsAtCommonResolutions)
{
    // An inch has 1440 twips, so at 96 dots per inch a pixel is 15 twips: 345 / 15 = 23. At 120
    // dots it is 12, and 1440 / 12 = 120. The values here all divide evenly, so they do not settle
    // how a fraction is rounded.
    EXPECT_EQ(twipsToPixels(1440, 96), 96);
    EXPECT_EQ(twipsToPixels(240, 96), 16);
    EXPECT_EQ(twipsToPixels(345, 96), 23);
    EXPECT_EQ(twipsToPixels(1440, 120), 120);
    EXPECT_EQ(pixelsToTwips(96, 96), 1440);
    EXPECT_EQ(pixelsToTwips(1, 96), 15);
}
