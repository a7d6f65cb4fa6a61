// The derived parameter channels of a marker and a current meter, and the displacement /
// velocity / acceleration conversion, against numpy models written from their description.
#include <algorithm>
#include <cmath>

#include "EditsFixture.h"

using namespace editstest;

namespace {

// Checks two ways of computing new channel data: Parameters(), which fills another channel from a
// source channel, and AccountSignalSVA(), which converts the active channel in place. Each test
// sets the channel type and its inputs by hand after record(), runs the edit and compares the
// codes with a model fed the same numbers. The conversion tests also read DataSignalFloat, the
// unrounded working copy that one conversion hands to the next. Most per-channel arrays here are
// indexed by channel number minus 1, but ParameterDimension and ParameterDivisor by the channel
// number itself.
class DerivedChannels : public EditsFixture {};
class Conversion : public EditsFixture {};

constexpr double kPi = 3.14159265358979323846;

}  // namespace

TEST_F(DerivedChannels, MarkerSpeedRampsBetweenRevolutions)
{
    // Channel 6 is switched on as well, which is what makes it count as taken when it is chosen as
    // the target.
    record(5000, {1, 6}, 1000, [](int32_t, int32_t) { return int16_t(0); });
    g().ChannelType[0] = 3;
    g().ChannelPlace[0] = QStringLiteral("Вал");
    g().ChannelGain[0] = 1;
    // Five pulse positions bound four intervals, so there is one frequency fewer than positions.
    // The first interval is 1000 frames at 1000 Hz, one revolution per second or 60 per minute.
    // The last frequency does not follow from its spacing: 3300 x 10 = 33000 is chosen to pass
    // 32767.
    const std::vector<int> pos = {400, 1400, 2350, 3320, 4300};
    const std::vector<double> freq = {60.0, 63.2, 61.85, 3300.0};  // the last one saturates x 10
    g().OtmetchickN = static_cast<int32_t>(pos.size());
    for (size_t j = 0; j < pos.size(); ++j) g().OtmetchickPos[j] = pos[j];
    for (size_t j = 0; j < freq.size(); ++j) g().OtmetchickFreq[j] = freq[j];

    // A wrong number and the source itself are refused and asked again; channel 6 is taken:
    // "No" ends without a change.
    inputs.answers = {QStringLiteral("33"), QStringLiteral("x"), QStringLiteral("1"), QStringLiteral("6")};
    // The first three replies close the refusals of "33", "x" and "1"; the fourth answers the
    // question about replacing channel 6. That makes four prompts and four boxes in a single call.
    boxes.answers = {platform::MrOk, platform::MrOk, platform::MrOk, platform::MrNo};
    const std::vector<int> before6 = codes(6);
    edits->Parameters();
    ASSERT_EQ(inputs.asked.size(), 4u);
    EXPECT_EQ(inputs.asked[0].prompt, QStringLiteral("Введите номер нового канала для построение параметров:"));
    EXPECT_EQ(inputs.asked[0].title, QStringLiteral("Параметры"));
    ASSERT_EQ(boxes.shown.size(), 4u);
    EXPECT_EQ(boxes.shown[0].text, QStringLiteral("Номер канала должен быть числовым значением от 1 до 32."));
    EXPECT_EQ(boxes.shown[3].text, QStringLiteral("Выбранный Вами канал для построения параметров занят.\r\nЗаменить данные канала ?"));
    EXPECT_EQ(boxes.shown[3].buttons(), platform::MbYesNoCancel);
    EXPECT_EQ(codes(6), before6);
    EXPECT_EQ(g().ActiveChannel, 1);
    EXPECT_TRUE(g().DataSave);

    // The same request with "Yes" now goes through, so the checks below cover all that the new
    // channel takes over from its source and what it sets for itself.
    inputs.answers = {QStringLiteral("6")};
    boxes.answers = {platform::MrYes};
    edits->Parameters();
    EXPECT_EQ(g().ActiveChannel, 6);
    EXPECT_EQ(g().ChannelType[5], 13);
    EXPECT_EQ(g().ChannelView[0], 0);
    EXPECT_EQ(g().ChannelPlace[5], QStringLiteral("Вал"));
    EXPECT_EQ(g().ChannelGain[5], 1);
    EXPECT_EQ(g().SensorName[5], QStringLiteral("Параметры канала №1"));
    EXPECT_FLOAT_EQ(g().ChannelSens[5], 1.25f);
    EXPECT_EQ(g().ParameterDimension[6], QStringLiteral("об/мин"));
    // With a divisor of 10 a code holds tenths of the unit: 60.0 is stored as 600.
    EXPECT_EQ(g().ParameterDivisor[6], 10);
    EXPECT_FALSE(g().DataSave);
    EXPECT_TRUE(t->host.calls.contains(QStringLiteral("RefreshToolbarChannels")));
    EDITS_ORACLE_OR_SKIP(expected, (QJsonObject{{"op", "marker"}, {"frames", 5000}, {"pos", ToJson(pos)}, {"freq", ToJson(freq)}}));
    EXPECT_EQ(codes(6), IntsOf(expected->value("codes")));

    // Fewer than two pulses: a message, nothing changed.
    record(100, {1}, 1000, nullptr);
    g().ChannelType[0] = 3;
    // One pulse bounds no interval, so no speed can be derived. Channel 2 is off and raises no
    // question about replacing data, so the single box is the refusal, and the channel must stay
    // off.
    g().OtmetchickN = 1;
    inputs.answers = {QStringLiteral("2")};
    boxes.shown.clear();
    edits->Parameters();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(g().ChannelOn[1], 0);
    EXPECT_EQ(g().ActiveChannel, 1);
}

TEST_F(DerivedChannels, MeterVelocityFromThePulseFrequency)
{
    // Pulses of varying spacing, with a dip inside each pulse that stays above the off level and
    // so does not end it.
    const std::vector<int> starts = {150, 400, 620, 900, 1300, 1450, 1900};
    record(2000, {3}, 2000, [&starts](int32_t f, int32_t) {
        // Each pulse lasts 40 frames at 2400 codes, above the on level of 1600. The dip to 1200 is
        // below the on level but above the off level of 800, so counting it as a second pulse
        // would show up as a wrong frequency. The first two starts are 250 frames apart, 8 Hz at
        // 2000 frames per second.
        for (int s : starts)
            if (f >= s && f < s + 40) return static_cast<int16_t>(f == s + 20 ? 1200 : 2400);
        return int16_t(100);
    });
    g().ChannelType[2] = 12;
    g().ChannelSens[2] = 0.25f;
    g().ChannelOffset[2] = 0.013f;
    g().ImpulseOn = 2000;   // 1600 codes
    g().ImpulseOff = 1000;  // 800 codes
    const std::vector<int> source = codes(3);
    // Channel 7 is off here, so no reply to a replacement question is queued.
    inputs.answers = {QStringLiteral("7")};
    edits->Parameters();
    EXPECT_EQ(g().ParameterDimension[7], QStringLiteral("м/с"));
    EXPECT_EQ(g().ParameterDivisor[7], 100);
    EXPECT_EQ(codes(3), source);
    // The factors go to the model as the widened floats that the program holds: 0.013f is not
    // exactly 0.013, and the difference could tip a rounded code.
    EDITS_ORACLE_OR_SKIP(expected, (QJsonObject{{"op", "meter"}, {"codes", ToJson(source)}, {"on", 2000}, {"off", 1000},
                                                {"k", double(0.25f)}, {"b", double(0.013f)}, {"rate", 2000}}));
    EXPECT_EQ(codes(7), IntsOf(expected->value("codes")));

    // A signal that never rises above the on level gives zeros.
    record(500, {3, 7}, 2000, [](int32_t, int32_t n) { return static_cast<int16_t>(n == 7 ? 99 : 100); });
    g().ChannelType[2] = 12;
    g().ImpulseOn = 2000;
    g().ImpulseOff = 1000;
    inputs.answers = {QStringLiteral("7")};
    // Channel 7 is on this time and has to be confirmed. It starts at 99, so the zeros expected
    // below prove that it was written and not just left alone.
    boxes.answers = {platform::MrYes};
    edits->Parameters();
    EXPECT_EQ(codes(7), std::vector<int>(500, 0));
}

TEST_F(Conversion, VelocityToDisplacementAndBackKeepsTheBandUpTo200Hz)
{
    // The length is a power of two, as the conversion requires, and gives a spacing of 2048 / 4096
    // = 0.5 Hz. The 25, 120 and 600 Hz waves therefore fit a whole number of periods into the
    // record.
    const int32_t n = 4096, rate = 2048;
    auto signal = [](int32_t f, int32_t) {
        // Frames count from 1, so frame 1 is time 0.
        const double t = (f - 1) / 2048.0;
        // The 25 and 120 Hz waves lie inside the band that is kept, the 600 Hz wave outside it.
        // The constant 150 makes the filterConst setting matter.
        return static_cast<int16_t>(std::lround(150 + 2000 * std::sin(2 * kPi * 25 * t) + 800 * std::cos(2 * kPi * 120 * t) +
                                                 500 * std::sin(2 * kPi * 600 * t)));
    };
    for (bool filterConst : {false, true}) {
        SCOPED_TRACE(filterConst);
        // Recorded afresh for each setting, because the conversions below overwrite both the codes
        // and the type.
        record(n, {2}, rate, signal);
        g().ChannelType[1] = 14;
        g().StatusFilterConst = filterConst;
        std::vector<double> input;
        for (int c : codes(2)) input.push_back(c);

        edits->AccountSignalSVA(QStringLiteral("S"));
        EXPECT_EQ(g().ChannelType[1], 1);
        EXPECT_FALSE(g().DataSave);
        std::vector<double> work(n);
        // Copied before the second conversion, which works on the same array.
        for (int32_t f = 1; f <= n; ++f) work[f - 1] = g().DataSignalFloat[modMain::FrameSlot(f, 2)];
        EDITS_ORACLE_OR_SKIP(once, (QJsonObject{{"op", "sva"}, {"from", 14}, {"to", 1}, {"rate", rate},
                                                {"filterConst", filterConst}, {"samples", ToJson(input)}}));
        const std::vector<double> model = DoublesOf(once->value("samples"));
        const std::vector<int> converted = codes(2);
        for (int32_t i = 0; i < n; ++i) {
            // The tolerance is relative for large samples and absolute near zero: a model value of
            // 999 allows 0.001.
            ASSERT_NEAR(work[i], model[i], 1e-6 * (1 + std::fabs(model[i]))) << i;
            // The stored codes are the working values rounded to integers, so they may be half a
            // code off.
            ASSERT_LE(std::fabs(converted[i] - model[i]), 0.5 + 1e-6) << i;
        }

        edits->AccountSignalSVA(QStringLiteral("V"));
        EXPECT_EQ(g().ChannelType[1], 14);
        // The way back is compared with the band-limited input and not with the input itself,
        // since the 600 Hz part is lost in the first conversion.
        EDITS_ORACLE_OR_SKIP(band, (QJsonObject{{"op", "bandlimited"}, {"rate", rate}, {"filterConst", filterConst},
                                                {"samples", ToJson(input)}}));
        const std::vector<double> kept = DoublesOf(band->value("samples"));
        const std::vector<int> back = codes(2);
        double worst = 0;
        for (int32_t i = 0; i < n; ++i) worst = std::max(worst, std::fabs(back[i] - kept[i]));
        // Up to code rounding: the working copy carried the unrounded displacement across.
        EXPECT_LE(worst, 0.5 + 1e-6);
    }
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(Conversion, RefusalsAndClipping)
{
    // A key that does not convert the type does nothing.
    record(1024, {1}, 2000, [](int32_t f, int32_t) { return static_cast<int16_t>(f % 7); });
    g().ChannelType[0] = 1;
    const std::vector<int> before = codes(1);
    // Type 1 already is what "S" converts to, and type 0 below is not one that "V" converts.
    edits->AccountSignalSVA(QStringLiteral("S"));
    g().ChannelType[0] = 0;
    edits->AccountSignalSVA(QStringLiteral("V"));
    EXPECT_EQ(codes(1), before);
    EXPECT_TRUE(boxes.shown.empty());

    // Not a power of two, or a rate of 400 Hz or less: a message and no change.
    record(1000, {1}, 2000, [](int32_t f, int32_t) { return static_cast<int16_t>(f % 7); });
    g().ChannelType[0] = 1;
    edits->AccountSignalSVA(QStringLiteral("V"));
    record(1024, {1}, 400, [](int32_t f, int32_t) { return static_cast<int16_t>(f % 7); });
    g().ChannelType[0] = 1;
    edits->AccountSignalSVA(QStringLiteral("A"));
    // Both refusals are counted together, as record() does not empty the list of shown boxes.
    EXPECT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(g().ChannelType[0], 1);
    EXPECT_TRUE(g().DataSave);

    // Displacement to acceleration of a large 190 Hz wave leaves the code range: clipped at
    // +-32767 and reported once.
    record(2048, {1}, 2048, [](int32_t f, int32_t) {
        // 190 Hz is just under the 200 Hz limit and completes 190 whole periods in the record. The
        // input peak of 25000 still fits a code, so the clipping comes from the conversion alone.
        return static_cast<int16_t>(std::lround(25000 * std::sin(2 * kPi * 190 * (f - 1) / 2048.0)));
    });
    g().ChannelType[0] = 1;
    boxes.shown.clear();
    edits->AccountSignalSVA(QStringLiteral("A"));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].title, QStringLiteral("Ошибка"));
    EXPECT_EQ(g().ChannelType[0], 15);
    const std::vector<int> c = codes(1);
    EXPECT_EQ(*std::max_element(c.begin(), c.end()), 32767);
    // The limits are symmetric: the lowest code is -32767, not the -32768 that int16_t could hold.
    EXPECT_EQ(*std::min_element(c.begin(), c.end()), -32767);
}

TEST_F(Conversion, AStaleWorkingCopyIsReloadedFromTheCodes)
{
    const int32_t n = 2048;
    record(n, {1}, 2048, [](int32_t f, int32_t) { return static_cast<int16_t>(std::lround(1000 * std::sin(f * 0.1))); });
    g().ChannelType[0] = 14;
    // An edit rewrote the codes after the working copy was made.
    g().SelectBegin = 1;
    g().SelectEnd = n / 2;
    edits->Zero();
    std::vector<double> input;
    // Read after Zero(), so the model starts from the edited codes. A conversion that went on from
    // the old working copy would differ over the first 1024 frames.
    for (int c : codes(1)) input.push_back(c);
    edits->AccountSignalSVA(QStringLiteral("S"));
    EDITS_ORACLE_OR_SKIP(model, (QJsonObject{{"op", "sva"}, {"from", 14}, {"to", 1}, {"rate", 2048},
                                             {"filterConst", false}, {"samples", ToJson(input)}}));
    const std::vector<double> expected = DoublesOf(model->value("samples"));
    for (int32_t i = 0; i < n; ++i)
        ASSERT_NEAR(g().DataSignalFloat[modMain::FrameSlot(i + 1, 1)], expected[i], 1e-6 * (1 + std::fabs(expected[i]))) << i;
}
