// The Setup menu's whole-channel smoothing and noise reduction against numpy models, and the
// cut to whole revolutions: each asks first, changes only the active channel and marks the data
// unsaved.
#include <cmath>

#include "EditsFixture.h"

using namespace editstest;

namespace {

// Runs the edits that rewrite a whole channel and compares the codes before and after. Each test
// lays down a signal with record(), queues the replies to the message boxes, calls the edit and
// reads the channel back with codes(). The edits overwrite the samples in place, so the input is
// copied first, both for the "unchanged" checks and as the input sent to the model.
class ChannelFilters : public EditsFixture {};

// The channel number scales the slow term's frequency, so channels 4 and 5 get different data and
// a write to the wrong one shows. The sum stays within 1000 + 37 + 300 = 1337 codes, far from the
// int16_t limits.
int16_t wave(int32_t f, int32_t n)
{
    return static_cast<int16_t>(std::lround(1000 * std::sin(f * 0.05 * n) + 37 * std::sin(f * 1.7) + 300));
}

}  // namespace

TEST_F(ChannelFilters, SmoothingRunsAForwardAndABackwardPassOfThreeFrameMeans)
{
    record(2000, {4, 5}, 1000, wave);
    const std::vector<int> before = codes(4), other = codes(5);

    boxes.answers = {platform::MrNo};
    edits->Medium();
    EXPECT_EQ(codes(4), before);
    EXPECT_TRUE(g().DataSave);

    // boxes.shown still holds the refused question at index 0, so this run's question and closing
    // message are at 1 and 2.
    boxes.answers = {platform::MrYes, platform::MrOk};
    edits->Medium();
    ASSERT_EQ(boxes.shown.size(), 3u);
    EXPECT_EQ(boxes.shown[1].text,
              QStringLiteral("Функцию сглаживания в основном целесообразно применять для медленноменяющихся сигналов. "
                             "Для быстроизменяющихся сигналов, например сигналов прямоугольной формы, данная функция "
                             "приведет к сильному изменению формы сигнала.\r\n\r\nПрименить сглаживание?"));
    EXPECT_EQ(boxes.shown[1].title, QStringLiteral("Сглаживание"));
    EXPECT_EQ(boxes.shown[2].text, QStringLiteral("Сглаживание завершено!\r\n\r\nМножественное применение функции "
                                                  "сглаживания приводит к изменению общего вида сигнала!"));
    EXPECT_TRUE(boxes.shown[2].text.startsWith(QStringLiteral("Сглаживание завершено!")));
    EXPECT_EQ(boxes.shown[2].icon(), platform::MbInformation);
    EXPECT_FALSE(g().DataSave);
    EXPECT_EQ(codes(5), other);
    EDITS_ORACLE_OR_SKIP(expected, (QJsonObject{{"op", "smooth"}, {"codes", ToJson(before)}}));
    EXPECT_EQ(codes(4), IntsOf(expected->value("codes")));

    // A constant channel stays as it is.
    record(50, {1}, 1000, [](int32_t, int32_t) { return int16_t(-123); });
    // The mean of three equal codes is exact, -369 / 3 = -123, so neither pass may drift by
    // rounding.
    boxes.answers = {platform::MrYes, platform::MrOk};
    edits->Medium();
    EXPECT_EQ(codes(1), std::vector<int>(50, -123));
}

TEST_F(ChannelFilters, NoiseReductionReplacesOutliersOfOverlappingTenFrameWindows)
{
    record(3000, {2}, 1000, wave);
    const std::vector<int> before = codes(2);
    boxes.answers = {platform::MrYes, platform::MrOk};
    edits->NoiseDown();
    EXPECT_EQ(boxes.shown[0].title, QStringLiteral("Шумоподавление"));
    EXPECT_TRUE(boxes.shown[1].text.startsWith(QStringLiteral("Шумоподавление завершено!")));
    EXPECT_FALSE(g().DataSave);
    EDITS_ORACLE_OR_SKIP(expected, (QJsonObject{{"op", "noise"}, {"codes", ToJson(before)}}));
    EXPECT_EQ(codes(2), IntsOf(expected->value("codes")));

    // A window with a mean of 0 becomes 0; the last frame belongs to no window.
    record(11, {1}, 1000, [](int32_t f, int32_t) { return static_cast<int16_t>(f % 2 ? 50 : -50); });
    boxes.answers = {platform::MrYes, platform::MrOk};
    edits->NoiseDown();
    // Frames 1 to 10 hold five 50s and five -50s, so their mean is 0. Frame 11 is odd, so it keeps
    // 50 at index 10.
    std::vector<int> zeros(11, 0);
    zeros[10] = 50;
    EXPECT_EQ(codes(1), zeros);
    // Samples within 1 % of their window's mean stay.
    record(30, {1}, 1000, [](int32_t f, int32_t) { return static_cast<int16_t>(f % 2 ? 1000 : 1005); });
    boxes.answers = {platform::MrYes, platform::MrOk};
    // Ten neighbouring frames average 1002.5, and each sample is 2.5 away, inside the 1 % limit of
    // about 10.
    const std::vector<int> steady = codes(1);
    edits->NoiseDown();
    EXPECT_EQ(codes(1), steady);
}

TEST_F(ChannelFilters, ReAccountCutsToWholeRevolutionsAndMarksTheDataUnsaved)
{
    record(1000, {1}, 1000, wave);
    edits->ReAccount();
    // Pins the order of the first three library calls: Otmetchick has to run again after
    // CutSignal, not only before it.
    EXPECT_EQ(t->lib.calls.mid(0, 3), (QStringList{QStringLiteral("Otmetchick"), QStringLiteral("CutSignal"),
                                                   QStringLiteral("Otmetchick")}));
    EXPECT_FALSE(g().DataSave);
}
