// The test-signal generator: the added signals against a numpy model (within one code, where
// rounding meets a half), the window's captions, sliders and stored values, its refusals, and
// the clear that reaches the working copy too.
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <vector>

#include "AppTestContext.h"
#include "QtPrinters.h"
#include "QtTestApp.h"
#include "ServicesOracle.h"
#include "services/GeneratorSignal.h"
#include "services/frmGenerator.h"
#include "settings/SettingsKeys.h"
#include "ui/MessageBox.h"

using modMain::FrameSlot;
using services::GeneratorValues;

namespace {

// Runs the generator twice over, as a bare signal function and through its window. The direct
// tests set a record's length and rate, add signals and read the channel back as codes, which are
// compared with exact numbers or with a Python model. The window tests move sliders and click
// buttons, then look at captions, the stored settings, the record and the message boxes caught by
// a recording sink. A record must be set before anything is added, since its frame count bounds
// both the adding and the reading back.
class Generator : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::qtApp();
        platform::setMessageSink(&boxes);
    }
    // The sink is global while the recorder belongs to the fixture, so the pointer is cleared
    // before the fixture's members are destroyed.
    void TearDown() override { platform::setMessageSink(nullptr); }

    void record(int32_t frames, int32_t rate)
    {
        t.g.DataN = frames;
        t.g.FreqDesc = rate;
    }

    // Frames count from 1 but the returned vector from 0, so element 125 is frame 126.
    std::vector<int16_t> channel(int32_t n) const
    {
        std::vector<int16_t> codes;
        for (int32_t i = 1; i <= t.g.DataN; ++i) codes.push_back(t.g.DataSignal[FrameSlot(i, n)]);
        return codes;
    }

    // The model's codes after adding v to the codes given.
    std::optional<std::vector<int16_t>> model(const GeneratorValues& v, const std::vector<int16_t>& before)
    {
        // Wraps the codes without copying them, so the vector must outlive the model run. They
        // cross as raw 16-bit values in the machine's byte order, and the answer comes back the
        // same way.
        const QByteArray in(reinterpret_cast<const char*>(before.data()),
                            static_cast<qsizetype>(before.size() * sizeof(int16_t)));
        // The order is the model's argument order. Seventeen significant digits carry a double
        // through text unchanged.
        const QStringList args{QString::number(v.Type), QString::number(v.A),  QString::number(v.F1),
                               QString::number(v.F2, 'g', 17), QString::number(v.S), QString::number(v.Const),
                               QString::number(t.g.FreqDesc)};
        const auto out = servicestest::runModel(QStringLiteral("generator_model.py"), args, in);
        // A reply of another length counts as no reply, which also keeps the copy below inside its
        // buffer.
        if (!out || out->size() != in.size()) return std::nullopt;
        std::vector<int16_t> codes(before.size());
        std::memcpy(codes.data(), out->constData(), static_cast<std::size_t>(out->size()));
        return codes;
    }

    // Adds v to channel v.N and compares with the model, code by code, within one code.
    void addAndCompare(const GeneratorValues& v, const char* what)
    {
        // Taken before the add, because the model needs the old codes to superpose the signal on
        // them.
        const std::vector<int16_t> before = channel(v.N);
        services::AddGeneratorSignal(t.g, v);
        const std::vector<int16_t> after = channel(v.N);
        // The floating working copy must hold exactly the rounded codes, not the unrounded sums. A
        // failed assertion here leaves this helper only, so the caller goes on with its next
        // signal.
        for (int32_t i = 1; i <= t.g.DataN; ++i)
            ASSERT_EQ(t.g.DataSignalFloat[FrameSlot(i, v.N)], after[static_cast<std::size_t>(i - 1)]) << what;
        const auto expected = model(v, before);
        ASSERT_TRUE(expected) << what;
        int worst = 0;
        for (std::size_t i = 0; i < after.size(); ++i) worst = std::max(worst, std::abs(after[i] - (*expected)[i]));
        EXPECT_LE(worst, 1) << what;
    }

    static GeneratorValues values(int32_t type, int32_t a, int32_t f1, double f2, int32_t s, int32_t c, int32_t n = 1)
    {
        GeneratorValues v;
        v.Type = type, v.A = a, v.F1 = f1, v.F2 = f2, v.S = s, v.Const = c, v.N = n;
        return v;
    }

    // Lengths of the runs of equal codes, in order.
    static std::vector<int> runs(const std::vector<int16_t>& codes)
    {
        std::vector<int> out;
        for (std::size_t i = 0; i < codes.size(); ++i) {
            // The first code and each change open a new run at zero, which the next line then
            // counts up; the short circuit keeps the first pass from reading before the start.
            if (i == 0 || codes[i] != codes[i - 1]) out.push_back(0);
            ++out.back();
        }
        return out;
    }

    apptest::AppTestContext t;
    platform::RecordingMessageSink boxes;
};

TEST_F(Generator, SignalsAgreeWithTheModel)
{
    if (servicestest::pythonWithNumpy().isEmpty()) GTEST_SKIP() << "no Python with numpy";
    // Each signal below goes to a channel of its own, except the last two, which share channel 8
    // on purpose.
    record(6000, 2677);
    addAndCompare(values(0, 1000, 2, 0, 0, 0, 1), "default sine");
    addAndCompare(values(0, 1000, 2, 0, 90, 0, 2), "sine at 90 degrees");
    addAndCompare(values(0, 2500, 7, 37, 45, 300, 3), "sine with fine frequency and constant");
    addAndCompare(values(1, 1000, 2, 0, 0, 0, 4), "square");
    addAndCompare(values(1, 777, 3, 50, 200, 125, 5), "square from the low level");
    // At 999.99 Hz a half period is 2677 / 1999.98 = 1.34 frames, so the level can change only at
    // every second frame.
    addAndCompare(values(1, 1000, 999, 99, 90, 0, 6), "square of a few frames");
    addAndCompare(values(0, 0, 1, 0, 0, 10000, 7), "constant at the limit");
    // Repeated adds superpose, and the sum is cut at +-8000.
    addAndCompare(values(0, 4000, 5, 0, 0, 0, 8), "first add");
    // The sine peaks at 3200 codes, the square's high level is 4800 and the constant 1600:
    // together 9600, beyond the limit.
    addAndCompare(values(1, 6000, 1, 25, 0, 2000, 8), "second add on top");
}

TEST_F(Generator, DefaultSineSpansEightHundredCodesWithPeriodOfHalfTheRate)
{
    record(2000, 1000);
    services::AddGeneratorSignal(t.g, GeneratorValues{});
    const std::vector<int16_t> c = channel(1);
    EXPECT_EQ(c[0], 0);
    // 1000 mV come out as 800 codes, so one code is 1.25 mV.
    EXPECT_EQ(*std::max_element(c.begin(), c.end()), 800);
    EXPECT_EQ(*std::min_element(c.begin(), c.end()), -800);
    // 2 Hz at 1000 frames a second: the peaks come every 500 frames.
    EXPECT_EQ(c[125], 800);
    EXPECT_EQ(c[625], 800);
    EXPECT_EQ(c[375], -800);
    EXPECT_EQ(c[250], 0);

    // A second channel keeps this sine from adding to the first; at 90 degrees it starts on its
    // peak.
    services::AddGeneratorSignal(t.g, values(0, 1000, 2, 0, 90, 0, 2));
    EXPECT_EQ(channel(2)[0], 800);
}

TEST_F(Generator, SquareHalfPeriodsEndWhereTheStepsReachOne)
{
    record(4000, 2677);
    services::AddGeneratorSignal(t.g, values(1, 1000, 2, 0, 0, 0, 1));
    const std::vector<int16_t> c = channel(1);
    // The square swings between 0 and the amplitude, not between plus and minus the amplitude.
    EXPECT_EQ(c[0], 800);
    // Each frame advances the half period by 2 * 2 / 2677. After 669 steps that is 0.9996, still
    // high; after 670 it is 1.0011, and the level flips.
    EXPECT_EQ(c[669], 800);
    EXPECT_EQ(c[670], 0);
    const std::vector<int> r = runs(c);
    ASSERT_GE(r.size(), 5u);
    // An exact half period would be 669.25 frames. Runs that are all 670 show that the excess is
    // dropped at each flip, as carrying it over would give some runs of 669. The last run is left
    // out because the record's end cuts it.
    for (std::size_t i = 0; i + 1 < r.size(); ++i) EXPECT_EQ(r[i], 670) << i;

    services::AddGeneratorSignal(t.g, values(1, 1000, 2, 0, 180, 0, 2));
    EXPECT_EQ(channel(2)[0], 0);
}

TEST_F(Generator, ConstantAtTheLimitAndSumsCutThere)
{
    record(500, 1000);
    services::AddGeneratorSignal(t.g, values(0, 0, 2, 0, 0, 10000, 1));
    // 10000 mV are 8000 codes, exactly the limit.
    for (int16_t code : channel(1)) ASSERT_EQ(code, 8000);
    services::AddGeneratorSignal(t.g, values(0, 1000, 2, 0, 0, 10000, 2));
    const std::vector<int16_t> c = channel(2);
    EXPECT_EQ(*std::max_element(c.begin(), c.end()), 8000);
    // The troughs, 8000 - 800, stay below the limit and survive, while everything above 8000 is
    // flattened.
    EXPECT_EQ(*std::min_element(c.begin(), c.end()), 7200);
}

TEST_F(Generator, FreshWindowShowsTheDefaults)
{
    frmGenerator w(t.ctx);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Генератор"));
    EXPECT_EQ(w.fraN->title(), QStringLiteral("Канал: 1"));
    EXPECT_EQ(w.fraA->title(), QStringLiteral("Амплитуда: 1 000 мВ"));
    EXPECT_EQ(w.fraF->title(), QStringLiteral("Частота: 2,00 Гц"));
    EXPECT_EQ(w.fraS->title(), QStringLiteral("Фаза: 0°"));
    EXPECT_EQ(w.FrameC->title(), QStringLiteral("Постоянная составляющая: 0 мВ"));
    EXPECT_TRUE(w.optType[0]->isChecked());
    EXPECT_EQ(w.sldN->value(), 1);
    EXPECT_EQ(w.sldA->value(), 1000);
    EXPECT_EQ(w.sldF1->value(), 2);
    EXPECT_EQ(w.sldF2->value(), 0);
    EXPECT_TRUE(w.sldF2->isEnabled());
    // Moving sliders changes the captions but stores nothing.
    w.sldF2->setValue(25);
    // The remainder is 2344, a four-digit value that also shows the thousands grouping.
    w.sldA->setValue(12345 % 10001);
    EXPECT_EQ(w.fraF->title(), QStringLiteral("Частота: 2,25 Гц"));
    EXPECT_EQ(w.fraA->title(), QStringLiteral("Амплитуда: 2 344 мВ"));
    w.close();
    // Closing the window does not store the slider positions; a successful add does.
    EXPECT_FALSE(t.store.contains(settingskeys::Generator, QStringLiteral("F2")));
}

TEST_F(Generator, CoarseSliderAtItsTopLeavesNoFinePart)
{
    frmGenerator w(t.ctx);
    w.sldF2->setValue(40);
    // The coarse slider's top is the highest frequency, so reaching it resets the fine part to 0
    // and locks it.
    w.sldF1->setValue(1000);
    EXPECT_FALSE(w.sldF2->isEnabled());
    EXPECT_EQ(w.sldF2->value(), 0);
    EXPECT_EQ(w.values().F2, 0);
    EXPECT_EQ(w.fraF->title(), QStringLiteral("Частота: 1 000,00 Гц"));
    w.sldF1->setValue(999);
    EXPECT_TRUE(w.sldF2->isEnabled());
    // The earlier 40 is not brought back when the slider is unlocked.
    EXPECT_EQ(w.sldF2->value(), 0);
}

TEST_F(Generator, StoredValuesOutOfRangeAreHeldToTheSliders)
{
    namespace sk = settingskeys;
    const std::pair<const char*, const char*> stored[] = {{"N", "40"},  {"A", "-5"},       {"F1", "5000"}, {"F2", "150"},
                                                          {"S", "400"}, {"Const", "20000"}, {"Type", "7"}};
    for (const auto& [key, value] : stored)
        t.store.writeText(sk::Generator, QString::fromLatin1(key), QString::fromLatin1(value));
    frmGenerator w(t.ctx);
    const GeneratorValues& v = w.values();
    EXPECT_EQ(v.N, 32);
    EXPECT_EQ(v.A, 0);
    EXPECT_EQ(v.F1, 1000);
    // Not held to the fine slider's own top: the coarse value landed on 1000, which forces the
    // fine part to 0.
    EXPECT_EQ(v.F2, 0);
    EXPECT_EQ(v.S, 359);
    EXPECT_EQ(v.Const, 10000);
    EXPECT_EQ(v.Type, 1);
    EXPECT_TRUE(w.optType[1]->isChecked());
    EXPECT_EQ(w.sldN->value(), 32);
    EXPECT_FALSE(w.sldF2->isEnabled());

    t.store.writeText(sk::Generator, QStringLiteral("F1"), QStringLiteral("3"));
    t.store.writeText(sk::Generator, QStringLiteral("F2"), QStringLiteral("12,5"));
    frmGenerator w2(t.ctx);
    // The stored text uses a decimal comma. The value keeps its half although the whole-number
    // slider shows 12, so setting up the slider must not write back into the values. The caption
    // follows the value: 3.125 is shown as 3,13.
    EXPECT_EQ(w2.values().F2, 12.5);
    EXPECT_EQ(w2.sldF2->value(), 12);
    EXPECT_EQ(w2.fraF->title(), QStringLiteral("Частота: 3,13 Гц"));
}

TEST_F(Generator, AddStoresTheValuesAndRecomputes)
{
    record(1000, 1000);
    t.g.ViewSignalOpen = true;  // the recompute then runs the marker detection
    t.g.DataSave = true;
    // Read before the add, so that the later comparison proves the add announced new data.
    const uint64_t generation = t.events.dataGeneration();
    frmGenerator w(t.ctx);
    w.sldN->setValue(3);
    w.sldF2->setValue(50);
    w.sldS->setValue(90);
    QTest::mouseClick(w.optType[1], Qt::LeftButton);
    QTest::mouseClick(w.cmdAdd, Qt::LeftButton);

    EXPECT_TRUE(boxes.shown.empty());
    // A square at 90 degrees is still in its high half, so the first frame already shows the add.
    EXPECT_EQ(channel(3)[0], 800);
    EXPECT_FALSE(t.g.DataSave);
    EXPECT_GT(t.events.dataGeneration(), generation);
    EXPECT_TRUE(t.lib.calls.contains(QStringLiteral("Otmetchick")));
    EXPECT_FALSE(t.host.calls.contains(QStringLiteral("showWarning")));  // no waiting notice
    namespace sk = settingskeys;
    const std::pair<const char*, const char*> keys[] = {{"N", "3"},  {"A", "1000"},   {"F1", "2"},   {"F2", "50"},
                                                        {"S", "90"}, {"Const", "0"}, {"Type", "1"}};
    for (const auto& [key, value] : keys)
        EXPECT_EQ(t.store.readText(sk::Generator, QString::fromLatin1(key)), QString::fromLatin1(value)) << key;
}

TEST_F(Generator, ClearZeroesTheChannelAndItsWorkingCopy)
{
    record(1000, 1000);
    frmGenerator w(t.ctx);
    QTest::mouseClick(w.cmdAdd, Qt::LeftButton);
    // Set after the add, which clears the flag itself; otherwise the last check would prove
    // nothing about the clear.
    t.g.DataSave = true;
    t.g.DataSignal[FrameSlot(1, 2)] = 77;  // another channel stays
    QTest::mouseClick(w.cmdClear, Qt::LeftButton);
    for (int32_t i = 1; i <= t.g.DataN; ++i) {
        ASSERT_EQ(t.g.DataSignal[FrameSlot(i, 1)], 0) << i;
        ASSERT_EQ(t.g.DataSignalFloat[FrameSlot(i, 1)], 0.0) << i;
    }
    EXPECT_EQ(t.g.DataSignal[FrameSlot(1, 2)], 77);
    EXPECT_FALSE(t.g.DataSave);
}

TEST_F(Generator, RefusalsChangeNothing)
{
    struct Case {
        const char* what;
        int32_t frames, rate, f1;
        // A pointer to member lets the table name the button before each case's window exists.
        QPushButton* frmGenerator::*button;
        const char* message;
    };
    const Case cases[] = {
        {"frequency 0", 1000, 1000, 0, &frmGenerator::cmdAdd, "Значение частоты должно быть больше нуля."},
        {"no rate", 1000, 0, 2, &frmGenerator::cmdAdd, "Нет записи в памяти."},
        {"no frames", 0, 1000, 2, &frmGenerator::cmdAdd, "Нет записи в памяти."},
        {"clear without a record", 1000, 0, 2, &frmGenerator::cmdClear, "Нет записи в памяти."},
    };
    for (const Case& c : cases) {
        record(c.frames, c.rate);
        // A nonzero code and a set flag make an unwanted add, clear or flag change visible.
        t.g.DataSignal[FrameSlot(1, 1)] = 5;
        t.g.DataSave = true;
        boxes.shown.clear();
        frmGenerator w(t.ctx);
        w.sldF1->setValue(c.f1);
        QTest::mouseClick(w.*(c.button), Qt::LeftButton);
        ASSERT_EQ(boxes.shown.size(), 1u) << c.what;
        EXPECT_EQ(boxes.shown[0].text, QString::fromUtf8(c.message)) << c.what;
        EXPECT_EQ(boxes.shown[0].title, QStringLiteral("Внимание"));
        EXPECT_EQ(boxes.shown[0].icon(), platform::MbExclamation);
        EXPECT_EQ(t.g.DataSignal[FrameSlot(1, 1)], 5) << c.what;
        EXPECT_TRUE(t.g.DataSave) << c.what;
        // The cases share one store, so this also shows that no earlier refusal wrote to it.
        EXPECT_FALSE(t.store.contains(settingskeys::Generator, QStringLiteral("N"))) << c.what;
    }
}

TEST_F(Generator, AddAndClearWaitWhileMeasuring)
{
    record(1000, 1000);
    frmGenerator w(t.ctx);
    // The open window follows the phase at once, without being reopened.
    t.run.setPhase(modMain::RunState::Phase::Measuring);
    EXPECT_FALSE(w.cmdAdd->isEnabled());
    EXPECT_FALSE(w.cmdClear->isEnabled());
    // Called directly, since a click would not get through a disabled button: the handler has to
    // refuse by itself.
    w.cmdAdd_Click();
    // Element 125 is where the default sine would peak at 800; the first frame would be 0 even
    // after an add.
    EXPECT_EQ(channel(1)[125], 0);
    t.run.setPhase(modMain::RunState::Phase::Idle);
    EXPECT_TRUE(w.cmdAdd->isEnabled());
    EXPECT_TRUE(w.cmdClear->isEnabled());
}

}  // namespace
