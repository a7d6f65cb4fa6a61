// The Signal menu's edits against numpy models written from their description, with the
// questions, refusals and the unsaved mark around them.
#include <random>

#include "EditsFixture.h"
#include "model/modStart.h"
#include "settings/SettingsStore.h"

using namespace editstest;

namespace {

// Drives the Signal menu's edits on a selection: cutting, drawing a line, zeroing, remembering,
// pasting and shifting. A test records data, sets the selection with select(), queues the answers
// and compares codes() with values worked out by hand or by the model. Frames count from 1 while
// the vectors count from 0, so frame 10 is index 9. DataSave is true while nothing is unsaved, and
// an edit that changes samples must clear it. The irregular signal makes a misplaced frame
// visible.
int16_t noise(int32_t frame, int32_t channel)
{
    // A deterministic irregular signal per channel.
    uint32_t h = static_cast<uint32_t>(frame) * 2654435761u ^ static_cast<uint32_t>(channel) * 40503u;
    h ^= h >> 13;
    // The remainder is 0 to 4000, so the codes span -2000 to 2000. The cast to a signed type comes
    // before the subtraction, which would otherwise wrap for remainders below 2000.
    return static_cast<int16_t>(static_cast<int32_t>(h % 4001) - 2000);
}

class SignalEdits : public EditsFixture {};

}  // namespace

TEST_F(SignalEdits, CutRemovesTheSelectionFromEveryChannelAndStretchesTheRest)
{
    record(8192, {1, 3}, 1000, noise);
    const std::vector<int> before1 = codes(1), before3 = codes(3), before2 = codes(2);
    select(3001, 5048);  // 2048 frames

    // "No" changes nothing.
    boxes.answers = {platform::MrNo};
    edits->Delete();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, modText::TextMessage(37));
    EXPECT_EQ(boxes.shown[0].title, QStringLiteral("Удаление"));
    EXPECT_EQ(boxes.shown[0].flags, platform::MbYesNo | platform::MbExclamation);
    EXPECT_EQ(codes(1), before1);
    EXPECT_EQ(g().FreqDesc, 1000);
    EXPECT_EQ(g().SelectBegin, 3001);
    EXPECT_TRUE(g().DataSave);

    boxes.answers = {platform::MrYes};
    edits->Delete();
    QJsonObject request{{"op", "cut"}, {"begin", 3001}, {"end", 5048}, {"rate", 1000},
                        {"codes", QJsonArray{ToJson(before1), ToJson(before3)}}};
    EDITS_ORACLE_OR_SKIP(expected, request);
    EXPECT_EQ(g().DataN, 8192);
    // The 6144 kept frames are stretched over 8192, so the rate rises to 1000 x 8192 / 6144 =
    // 1333.3, rounded to 1333. The record thus keeps the duration of what was left, about 6.14 s.
    EXPECT_EQ(g().FreqDesc, 1333);
    EXPECT_EQ(expected->value("rate").toInt(), 1333);
    // The step follows from the rounded rate, not from 1333.3.
    EXPECT_DOUBLE_EQ(g().StepDesc, 1333.0 / 8192);
    EXPECT_EQ(g().SelectBegin, 0);
    EXPECT_EQ(g().SelectEnd, 0);
    EXPECT_FALSE(g().DataSave);
    EXPECT_EQ(codes(1), IntsOf(expected->value("codes").toArray().at(0)));
    EXPECT_EQ(codes(3), IntsOf(expected->value("codes").toArray().at(1)));
    EXPECT_EQ(codes(1).back(), before1.back());  // the last frame holds the last kept sample
    EXPECT_EQ(codes(2), before2);                // a switched-off channel keeps its samples
}

TEST_F(SignalEdits, CutOfTheWholeRecordIsRefused)
{
    record(100, {1}, 1000, noise);
    const std::vector<int> before = codes(1);
    select(100, 1);  // the selection is put in order first
    edits->Delete();
    // The only box has just an OK button: the refusal comes in place of the question, not after
    // it.
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].title, QStringLiteral("Удаление"));
    EXPECT_EQ(boxes.shown[0].buttons(), platform::MbOkOnly);
    EXPECT_EQ(codes(1), before);
    EXPECT_EQ(g().FreqDesc, 1000);
    EXPECT_TRUE(g().DataSave);
}

TEST_F(SignalEdits, StraightLineAndZeroOverTheSelection)
{
    record(40, {1}, 1000, noise);
    setCodes(1, std::vector<int>(40, 7));
    g().DataSignal[modMain::FrameSlot(10, 1)] = 0;
    g().DataSignal[modMain::FrameSlot(19, 1)] = 100;
    select(10, 19);
    edits->Smoothly();
    const std::vector<int> c = codes(1);
    // The line divides the difference by the 10 selected frames, not by the 9 gaps between them:
    // the step is 100 / 10 = 10, and frame 19 ends at 90 although it held 100.
    EXPECT_EQ(std::vector<int>(c.begin() + 9, c.begin() + 19), (std::vector<int>{0, 10, 20, 30, 40, 50, 60, 70, 80, 90}));
    EXPECT_EQ(c[8], 7);
    EXPECT_EQ(c[19], 7);
    EXPECT_EQ(g().SelectBegin, 0);
    EXPECT_FALSE(g().DataSave);

    // Against the model on an irregular signal, with halves between the codes.
    record(3000, {2}, 1000, noise);
    const std::vector<int> before = codes(2);
    // Given backwards on purpose; the model gets the ordered range 701 to 1500.
    select(1500, 701);
    edits->Smoothly();
    EDITS_ORACLE_OR_SKIP(line, (QJsonObject{{"op", "line"}, {"begin", 701}, {"end", 1500}, {"codes", ToJson(before)}}));
    EXPECT_EQ(codes(2), IntsOf(line->value("codes")));

    const std::vector<int> beforeZero = codes(2);
    select(2000, 2999);
    // Smoothly() has already cleared the flag. Without setting it again, the check after Zero()
    // would pass whatever Zero() did.
    g().DataSave = true;
    edits->Zero();
    EDITS_ORACLE_OR_SKIP(zero, (QJsonObject{{"op", "zero"}, {"begin", 2000}, {"end", 2999}, {"codes", ToJson(beforeZero)}}));
    EXPECT_EQ(codes(2), IntsOf(zero->value("codes")));
    EXPECT_EQ(g().SelectBegin, 2000);  // the selection stays
    EXPECT_FALSE(g().DataSave);
}

TEST_F(SignalEdits, RememberAndPasteIntoTheActiveChannel)
{
    // Each code spells out its origin: 105 is channel 1, frame 5.
    record(50, {1, 2}, 1000, [](int32_t f, int32_t n) { return static_cast<int16_t>(n * 100 + f); });
    const std::vector<int> before1 = codes(1), before2 = codes(2);
    select(5, 10);
    edits->Paste();  // nothing remembered yet: nothing happens
    EXPECT_EQ(codes(1), before1);
    EXPECT_TRUE(g().DataSave);

    edits->Memory();
    EXPECT_TRUE(t->host.calls.contains(QStringLiteral("SetMenuEnabled mnuSignalPaste 1")));
    EXPECT_TRUE(g().DataSave);  // remembering changes nothing

    // Pasted into the channel active now, at the new selection, cut at the record's end.
    g().ActiveChannel = 2;
    // Six codes were remembered, 105 to 110, but only four frames remain from 47 on, so 109 and
    // 110 are dropped.
    select(47, 50);
    edits->Paste();
    std::vector<int> expected = before2;
    expected[46] = 105;
    expected[47] = 106;
    expected[48] = 107;
    expected[49] = 108;
    EXPECT_EQ(codes(2), expected);
    EXPECT_FALSE(g().DataSave);
}

TEST_F(SignalEdits, ShiftRotatesByTheAnglesShareOfARevolution)
{
    record(7200, {1}, 1000, noise);
    g().OtmetchickN = 1;  // two revolutions of 3600 frames: 10 frames per degree
    const std::vector<int> before = codes(1);

    // An angle outside the accepted range gets a message, and it must not be stored as the last
    // angle.
    inputs.answers = {QStringLiteral("400")};
    edits->Shift();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, modText::TextMessage(38));
    EXPECT_EQ(boxes.shown[0].title, QStringLiteral("Угол сдвига"));
    EXPECT_EQ(codes(1), before);
    EXPECT_FALSE(t->store.contains(QStringLiteral("Signal"), QStringLiteral("Corner")));

    // An empty text, a text that is no number and a cancel, one for each call below; all three
    // leave the data alone.
    inputs.answers = {QStringLiteral(""), QStringLiteral("abc"), std::nullopt};
    for (int i = 0; i < 3; ++i) edits->Shift();
    EXPECT_EQ(codes(1), before);
    EXPECT_TRUE(g().DataSave);
    ASSERT_EQ(inputs.asked.size(), 4u);
    EXPECT_EQ(inputs.asked[0].prompt, QStringLiteral("Угол сдвига"));
    EXPECT_EQ(inputs.asked[0].defaultText, QString());  // a stored angle of 0 is offered empty

    // The decimal comma is accepted. The resulting -44 degrees are 440 frames at 10 frames per
    // degree.
    inputs.answers = {QStringLiteral("-44,5")};  // rounds half to even: -44
    edits->Shift();
    EXPECT_EQ(t->store.readText(QStringLiteral("Signal"), QStringLiteral("Corner")), QStringLiteral("-44"));
    EXPECT_FALSE(g().DataSave);
    EDITS_ORACLE_OR_SKIP(shifted, (QJsonObject{{"op", "shift"}, {"degrees", -44}, {"pulses", 1}, {"codes", ToJson(before)}}));
    EXPECT_EQ(codes(1), IntsOf(shifted->value("codes")));

    // The queue of answers is empty by now, which acts as a cancel.
    edits->Shift();  // cancelled; the last angle was offered
    EXPECT_EQ(inputs.asked.back().defaultText, QStringLiteral("-44"));
}
