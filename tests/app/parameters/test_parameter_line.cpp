// The parameter line's computation by channel type, as a table of cases: panels shown, texts,
// tooltips, widths, the copy text and the values published while measuring.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "QtPrinters.h"
#include "parameters/ParameterLine.h"

namespace {

using parameters::ComputeParameterLine;
using parameters::ParameterLine;
using parameters::ParameterLineInput;

QString S(const char* s)
{
    return QString::fromUtf8(s);
}

// A snapshot with distinct values in every field; the cases change what they test.
ParameterLineInput base(int32_t type)
{
    ParameterLineInput in;
    in.type = type;
    // Four bands per array. The displacement cases read them in order: the whole band, 0-1, 1-30
    // and 30-200 Hz. The runout line takes index 1 (250), while velocity and acceleration take
    // index 0 (100), so swapping two entries shifts several expectations.
    in.max = {100, 250, 30, 40};
    in.mean = {90, 240, 25, 35};
    // The harmonic is displayed only above 1, and exactly 1 already reads "?". The micrometre
    // types round halves to even, so 12.5 gives 12 and 32767.5 gives 32768. Velocity keeps 12,5
    // and acceleration pads it to 12,50.
    in.probeAmplitude = 12.5f;
    in.probePhase = 45;
    in.vertuschkaFreq = 125.5f;
    in.vertuschkaFlow = 1.23456f;
    // The marker line displays this ready text as it stands. The four numbers below it feed only
    // the published keys 1 to 4, so a case may change them without changing the panel.
    in.freqRotorText = S("250,00 об/мин (1%) ");
    in.freqRotorBegin = 250;
    in.freqRotorEnd = 250;
    in.freqRotorPercent1 = 1;
    in.freqRotorPercent2 = 1;
    // Two pulses bound one revolution, so the count shown is 1. With a single pulse there is
    // nothing to count between, and the line falls back on numberRotorRecord, here 7.
    in.otmetchickN = 2;
    in.numberRotorRecord = 7;
    in.freqHarmonic1 = 4.1666;
    // These three are already converted: zero, gain, sensitivity and offset do not touch them.
    // Only the divisor applies, so 300.5 with divisor 1000 is published as 0,3005.
    in.signalValueMax = 300.5f;
    in.signalValueMean = 200.25f;
    in.signalValueMin = -100.0f;
    in.codesValid = true;
    // Raw codes at 1.25 mV each on range 0. For voltage on range 1 with zero 100, offset 0.5 and
    // sensitivity 2, (900 - 100) * 1.25 = 1000, / 4 = 250, - 0.5 = 249.5, / 2 = 124.75, and
    // divisor 1000 makes it 0,12475. Pressure skips the zero shift: 1125 / 4 - 0.5 = 280.75, / 2 =
    // 140.375, published as 0,140375.
    in.firstCode = 900;
    in.lastCode = 500;
    // For runout this code is itself the measured offset: 800 * 1.25 = 1000 mV, and at 2 mV per
    // micrometre that is 500. Voltage subtracts it from the first and last codes instead;
    // pressure, temperature and AP2035T ignore it.
    in.zero = 800;
    // The range divides by a power of four: 1, 4 and 16 for ranges 0, 1 and 2. Runout rounds down
    // before that division: 803 * 1.25 = 1003.75 becomes 1003, and 1003 / 16 = 62.6875.
    in.gain = 0;
    // A divisor in the conversion, so 0 must give "?" for the values derived from codes. Values
    // that arrive ready, such as the maximum, still show.
    in.sens = 2;
    in.offset = 0;
    // Counts only when accountOffset is set, and is in codes of the widest range. With a zero of 0
    // and sensitivity 1 it gives -100 * 1.25 = -125. On range 1 the zero 800 is worth 200 such
    // codes, less 100 leaves 100, which is 125 mV or 62.5, expected as 62.
    in.beginPoint = 100;
    // Only the level types print this unit; the others carry fixed ones, so a runout case still
    // reads мкм although this says В.
    in.unit = S("В");
    // It also picks the format of the level types. With 1 they show whole numbers rounded down,
    // otherwise two decimals; type 16 does the reverse. Published values keep their fraction in
    // both cases.
    in.divisor = 1;
    // Chooses between "maximum / mean" and the mean alone in the panel and its tooltip. Both
    // values are published either way.
    in.signalParameterMax = true;
    in.accountOffset = false;
    // An odd width that exposes the rounding of the shares: 1001 / 3 gives 334, 1001 / 5 gives
    // 200, and 1001 / 2 = 500.5 goes to the even 500.
    in.lineWidth = 1001;
    return in;
}

// One row of the table. The sizes of texts and published are expectations too, so a type that
// shows nothing is written with both lists empty.
struct Case {
    const char* name;
    ParameterLineInput in;
    std::vector<const char*> texts;  // the shown panels' texts, in order
    // Key and value in the order they are published, which need not follow the panels: for the
    // level types key 2 is the last sample, shown in panel 5, and keys 3 to 5 are maximum, mean
    // and minimum.
    std::vector<std::pair<int, const char*>> published;
    int32_t width = -1;  // the shown panels' width; -1: not sized
    // Left empty, the tooltips of that case are not compared at all.
    std::vector<const char*> toolTips{};  // when given, the shown panels' tooltips
};

// Each call starts from a fresh base, so one case's changes cannot reach another. The callable
// must take its argument by reference, or its changes would be lost with the copy.
template <class F>
ParameterLineInput with(int32_t type, F&& change)
{
    ParameterLineInput in = base(type);
    change(in);
    return in;
}

std::vector<Case> cases()
{
    // Neither value has a printable number; both must come out as "?" in the panel and in the
    // published value.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    return {
        {"runout, offset without the begin point", base(0),
         {"ОУ (0-20Гц): 250 мкм ", "1 гарм.: 12 мкм / 45° ", "Смещение: 500 мкм "},
         {{1, "250"}, {2, "12"}, {3, "45"}, {4, "500"}},
         334,
         {"ОУ: максимальное значение (2А)", "Усредненная амплитуда 1 гармоники (2А)", "Смещение вала в сторону датчика"}},
        {"runout, offset with the begin point on range 1",
         with(0, [](auto& in) { in.accountOffset = true, in.gain = 1; }),
         {"ОУ (0-20Гц): 250 мкм ", "1 гарм.: 12 мкм / 45° ", "Смещение: 62 мкм "},
         {{1, "250"}, {2, "12"}, {3, "45"}, {4, "62"}},
         334},
        {"runout, offset rounded down before the range divides it",
         with(0, [](auto& in) { in.gain = 2, in.zero = 803, in.sens = 1; }),
         {"ОУ (0-20Гц): 250 мкм ", "1 гарм.: 12 мкм / 45° ", "Смещение: 62,6875 мкм "},
         {{1, "250"}, {2, "12"}, {3, "45"}, {4, "62,6875"}},
         334},
        {"runout without a stored zero, begin point on",
         with(0, [](auto& in) { in.zero = 0, in.sens = 1, in.accountOffset = true; }),
         {"ОУ (0-20Гц): 250 мкм ", "1 гарм.: 12 мкм / 45° ", "Смещение: -125 мкм "},
         {{1, "250"}, {2, "12"}, {3, "45"}, {4, "-125"}},
         334},
        {"runout, amplitude exactly 1: no harmonic shown, still published",
         with(0, [](auto& in) { in.probeAmplitude = 1.0f; }),
         {"ОУ (0-20Гц): 250 мкм ", "1 гарм.: ?", "Смещение: 500 мкм "},
         {{1, "250"}, {2, "1"}, {3, "45"}, {4, "500"}},
         334},
        {"runout, sensitivity 0 and an amplitude beyond 16 bits",
         with(0, [](auto& in) { in.sens = 0, in.probeAmplitude = 32767.5f; }),
         {"ОУ (0-20Гц): 250 мкм ", "1 гарм.: 32768 мкм / 45° ", "Смещение: ? мкм "},
         {{1, "250"}, {2, "32768"}, {3, "45"}, {4, "?"}},
         334},
        {"displacement, maximum and mean",
         base(1),
         {"ОУ (0-200Гц): 100 / 90 мкм ", "0-1Гц: 250 / 240 мкм ", "1-30Гц: 30 / 25 мкм ", "30-200Гц: 40 / 35 мкм ",
          "1 гарм.: 12 мкм / 45° "},
         {{1, "100"}, {2, "90"}, {3, "250"}, {4, "240"}, {5, "30"}, {6, "25"}, {7, "40"}, {8, "35"}, {9, "12"}, {10, "45"}},
         200,
         {"ОУ: максимальное / среднее значение (2А)", "НЧ: максимальное / среднее значение (2А)",
          "СЧ: максимальное / среднее значение (2А)", "ВЧ: максимальное / среднее значение (2А)",
          "1 гармоника: амплитуда (2А) / фаза"}},
        {"displacement, mean only: both still published; a NaN amplitude is '?'",
         with(1, [&](auto& in) { in.signalParameterMax = false, in.probeAmplitude = nan; }),
         {"ОУ (0-200Гц): 90 мкм ", "0-1Гц: 240 мкм ", "1-30Гц: 25 мкм ", "30-200Гц: 35 мкм ", "1 гарм.: ?"},
         {{1, "100"}, {2, "90"}, {3, "250"}, {4, "240"}, {5, "30"}, {6, "25"}, {7, "40"}, {8, "35"}, {9, "?"}, {10, "45"}},
         200,
         {"ОУ: среднее значение (2А)", "НЧ: среднее значение (2А)", "СЧ: среднее значение (2А)",
          "ВЧ: среднее значение (2А)", "1 гармоника: амплитуда (2А) / фаза"}},
        {"displacement, amplitude 70000.5 rounds to even without wrapping",
         with(1, [](auto& in) { in.probeAmplitude = 70000.5f; }),
         {"ОУ (0-200Гц): 100 / 90 мкм ", "0-1Гц: 250 / 240 мкм ", "1-30Гц: 30 / 25 мкм ", "30-200Гц: 40 / 35 мкм ",
          "1 гарм.: 70000 мкм / 45° "},
         {{1, "100"}, {2, "90"}, {3, "250"}, {4, "240"}, {5, "30"}, {6, "25"}, {7, "40"}, {8, "35"}, {9, "70000"}, {10, "45"}},
         200},
        {"marker, two pulses make one revolution",
         base(3),
         {"Частота вращения: 250,00 об/мин (1%) ", "Количество оборотов: 1 ", "Номинальная частота 1 гармоники: 4,17 Гц "},
         {{1, "250"}, {2, "250"}, {3, "1"}, {4, "1"}, {5, "1"}, {6, "4,1666"}},
         334,
         {"Частота вращения", "Количество оборотов", "Частота 1 гармоники"}},
        {"marker, one pulse: the record's revolutions",
         with(3, [](auto& in) { in.otmetchickN = 1, in.freqRotorEnd = 260.5, in.freqRotorPercent2 = 3; }),
         {"Частота вращения: 250,00 об/мин (1%) ", "Количество оборотов: 7 ", "Номинальная частота 1 гармоники: 4,17 Гц "},
         {{1, "250"}, {2, "260,5"}, {3, "1"}, {4, "3"}, {5, "7"}, {6, "4,1666"}},
         334},
        {"voltage in volts on range 1: zero shift removed",
         with(5, [](auto& in) { in.zero = 100, in.gain = 1, in.offset = 0.5f, in.divisor = 1000; }),
         {"Начальное: 0,12 В", "Максимальное: 0,30 В", "Среднее: 0,20 В", "Минимальное: -0,10 В", "Конечное: 0,06 В"},
         {{1, "0,12475"}, {2, "0,06225"}, {3, "0,3005"}, {4, "0,20025"}, {5, "-0,1"}},
         200,
         {"Начальное", "Максимальное", "Среднее", "Минимальное", "Конечное"}},
        {"pressure, same codes: no zero shift on the first and last samples",
         with(6, [](auto& in) { in.zero = 100, in.gain = 1, in.offset = 0.5f, in.divisor = 1000; }),
         {"Начальное: 0,14 В", "Максимальное: 0,30 В", "Среднее: 0,20 В", "Минимальное: -0,10 В", "Конечное: 0,08 В"},
         {{1, "0,140375"}, {2, "0,077875"}, {3, "0,3005"}, {4, "0,20025"}, {5, "-0,1"}},
         200},
        {"temperature without divisor: rounded down, thousands apart",
         with(7, [](auto& in) {
             // Code 0 gives 0 - 0.5 = -0.5, which rounds down to -1, not to 0; code 1000 gives
             // 1250 - 0.5 = 1249.5, shown as 1 249. The base zero of 800 stays set and must have
             // no effect here.
             in.sens = 1, in.offset = 0.5f, in.firstCode = 0, in.lastCode = 1000, in.signalValueMax = 1234.75f;
         }),
         {"Начальное: -1 В", "Максимальное: 1 234 В", "Среднее: 200 В", "Минимальное: -100 В", "Конечное: 1 249 В"},
         {{1, "-0,5"}, {2, "1249,5"}, {3, "1234,75"}, {4, "200,25"}, {5, "-100"}},
         200},
        {"AP2035T without divisor: two decimals; a divisor of 0 counts as 1",
         with(16, [](auto& in) { in.sens = 1, in.offset = 0.5f, in.firstCode = 0, in.lastCode = 1000, in.divisor = 0; }),
         {"Начальное: -0,50 В", "Максимальное: 300,50 В", "Среднее: 200,25 В", "Минимальное: -100,00 В",
          "Конечное: 1 249,50 В"},
         {{1, "-0,5"}, {2, "1249,5"}, {3, "300,5"}, {4, "200,25"}, {5, "-100"}},
         200},
        {"AP2035T with a divisor: rounded down",
         with(16, [](auto& in) { in.sens = 1, in.firstCode = 0, in.lastCode = 1000, in.divisor = 1000; }),
         {"Начальное: 0 В", "Максимальное: 0 В", "Среднее: 0 В", "Минимальное: -1 В", "Конечное: 1 В"},
         {{1, "0"}, {2, "1,25"}, {3, "0,3005"}, {4, "0,20025"}, {5, "-0,1"}},
         200},
        {"turn, sensitivity 0 and NaN values: '?'",
         with(4, [&](auto& in) { in.sens = 0, in.signalValueMean = nan, in.signalValueMin = -inf; }),
         {"Начальное: ? В", "Максимальное: 300 В", "Среднее: ? В", "Минимальное: ? В", "Конечное: ? В"},
         {{1, "?"}, {2, "?"}, {3, "300,5"}, {4, "?"}, {5, "?"}},
         200},
        {"current meter",
         base(12),
         {"Частота вращения: 125,50 об/мин (2,09 Гц)", "Расход: 1,235 м/с"},
         {{1, "125,5"}, {2, "2,091667"}, {3, "1,23456"}},
         500,
         {"Частота вращения", "Расход"}},
        {"velocity, maximum and mean",
         base(14),
         {"ОУ (0-200Гц): 100 / 90 мм/с ", "1 гарм.: 12,5 мм/с / 45° "},
         {{1, "100"}, {2, "90"}, {9, "12,5"}, {10, "45"}},
         500,
         {"ОУ: максимальное / среднее значение (СКЗ)", "1 гармоника: амплитуда (СКЗ) / фаза"}},
        {"velocity, small amplitude: not shown, published in its pattern",
         with(14, [](auto& in) { in.probeAmplitude = 0.9f; }),
         {"ОУ (0-200Гц): 100 / 90 мм/с ", "1 гарм.: ?"},
         {{1, "100"}, {2, "90"}, {9, ",9"}, {10, "45"}},
         500},
        {"acceleration, mean only",
         with(15, [](auto& in) { in.signalParameterMax = false; }),
         {"ОУ (0-200Гц): 90 м/с2 ", "1 гарм.: 12,50 м/с2 / 45° "},
         {{1, "100"}, {2, "90"}, {9, "12,50"}, {10, "45"}},
         500,
         {"ОУ: среднее значение (Пик)", "1 гармоника (Пик): амплитуда / фаза"}},
        {"strain: hidden", base(2), {}, {}, -1},
        {"derived parameters: hidden", base(13), {}, {}, -1},
        {"unknown type: hidden", base(17), {}, {}, -1},
    };
}

TEST(ParameterLine, PanelsTextsWidthsAndPublishedValuesByType)
{
    // One result object serves all the cases, so the computation has to reset what it does not
    // fill. The hidden types come right after acceleration, and a leftover count, width or copy
    // text would fail them.
    ParameterLine out;
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        ComputeParameterLine(c.in, out);
        // Fatal, because the loop below indexes the panels by the expected count. A mismatch ends
        // the whole test, and the cases after it do not run.
        ASSERT_EQ(out.shown, static_cast<int>(c.texts.size()));
        QStringList texts;
        for (size_t i = 0; i < c.texts.size(); ++i) {
            EXPECT_EQ(out.panels[i].text, S(c.texts[i])) << "panel " << i + 1;
            texts << out.panels[i].text;
        }
        for (size_t i = 0; i < c.toolTips.size(); ++i) EXPECT_EQ(out.panels[i].toolTip, S(c.toolTips[i])) << "panel " << i + 1;
        EXPECT_EQ(out.sized, c.width >= 0);
        if (c.width >= 0) {
            EXPECT_EQ(out.width, c.width);
        }
        ASSERT_EQ(out.publishedN, static_cast<int>(c.published.size()));
        for (size_t i = 0; i < c.published.size(); ++i) {
            // Compared by position, so the order of publishing is fixed along with the keys.
            EXPECT_EQ(out.published[i].key, c.published[i].first);
            EXPECT_EQ(out.published[i].value, S(c.published[i].second)) << "key " << c.published[i].first;
        }
        // The copy text: the panels joined by five blanks, except for the level types.
        const bool keepsCopy = c.in.type == 0 || c.in.type == 1 || c.in.type == 3 || c.in.type == 12 ||
                               c.in.type == 14 || c.in.type == 15;
        // Built from the computed panel texts, whose own trailing blank adds to the five. The
        // hidden types must leave the copy text empty as well.
        EXPECT_EQ(out.copyText, keepsCopy ? texts.join(QStringLiteral("     ")) : QString());
    }
}

TEST(ParameterLine, AnalysisRangeUsesTheSelectionOnlyWhenItStartsAfterTheWindow)
{
    struct R {
        int32_t wb, we, sb, se, first, last;
    };
    const R rows[] = {
        {100, 500, 0, 0, 100, 500},      // no selection
        {100, 500, 100, 300, 100, 500},  // starts at the window's first frame: ignored
        {100, 500, 50, 300, 100, 500},   // starts before it, ends inside: ignored as a whole
        {100, 500, 150, 300, 150, 300},  // inside
        {100, 500, 150, 900, 150, 500},  // cut at the window's end
    };
    for (const R& r : rows) {
        // The window pair goes first, then the selection pair. A begin of 0 stands for no
        // selection, which the rule "strictly after the window's begin" covers without a separate
        // test.
        const parameters::FrameRange got = parameters::AnalysisRange(r.wb, r.we, r.sb, r.se);
        EXPECT_EQ(got.first, r.first) << r.sb << ".." << r.se;
        EXPECT_EQ(got.last, r.last) << r.sb << ".." << r.se;
    }
}

TEST(ParameterLine, SnapshotReadsTheCodesAtTheEndsOfTheAnalysisRange)
{
    auto g = std::make_unique<modMain::GlobalState>();
    g->DataN = 600;
    // Each code is twice its frame number, so a code read back names its frame: 300 is frame 150
    // and 1000 is frame 500.
    for (int32_t f = 1; f <= 600; ++f) g->DataSignal[modMain::FrameSlot(f, 3)] = static_cast<int16_t>(f * 2);
    // Index 2 is channel 3, since channels count from 1 and the arrays from 0.
    g->ChannelType[2] = 5;
    g->WindowBegin = 100;
    g->WindowEnd = 500;
    g->SelectBegin = 150;
    // Past both the window and the 600 stored frames, so the last code must come from the window's
    // end at 500.
    g->SelectEnd = 900;
    parameters::ParameterLineInput in = parameters::ParameterLineSnapshot(*g, 3, 640);
    EXPECT_TRUE(in.codesValid);
    EXPECT_EQ(in.firstCode, 300);
    EXPECT_EQ(in.lastCode, 1000);
    EXPECT_EQ(in.type, 5);
    EXPECT_EQ(in.lineWidth, 640);
    // Without a selection the range falls back to the window, and frame 100 gives 200.
    g->SelectBegin = 0;
    in = parameters::ParameterLineSnapshot(*g, 3, 640);
    EXPECT_EQ(in.firstCode, 200);
    // A window outside the store reads no codes and shows "?".
    g->WindowBegin = 0;
    in = parameters::ParameterLineSnapshot(*g, 3, 640);
    EXPECT_FALSE(in.codesValid);
    ParameterLine out;
    // A sensitivity of 0 would also print "?". Setting 1 leaves the invalid codes as the only
    // cause.
    in.sens = 1;
    ComputeParameterLine(in, out);
    // The unit is empty in this state, so the text ends with the blank that would precede it.
    EXPECT_EQ(out.panels[0].text, S("Начальное: ? "));
}

}  // namespace
