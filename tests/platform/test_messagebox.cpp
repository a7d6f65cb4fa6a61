#include <gtest/gtest.h>

#include "ui/MessageBox.h"

using namespace platform;

TEST(MessageBox, RecordingSinkCapturesBoxesAndAnswersFromItsQueue)
{
    RecordingMessageSink sink;
    setMessageSink(&sink);
    sink.answers.push_back(MrNo);
    EXPECT_EQ(MsgBox(QStringLiteral("Сохранить?"), MbYesNoCancel | MbQuestion, QStringLiteral("Выход")), MrNo);
    // Queue empty: the default button answers.
    EXPECT_EQ(MsgBox(QStringLiteral("x"), MbYesNo | MbDefaultButton2), MrNo);
    EXPECT_EQ(MsgBox(QStringLiteral("y")), MrOk);
    setMessageSink(nullptr);

    ASSERT_EQ(sink.shown.size(), 3u);
    EXPECT_EQ(sink.shown[0].text, QStringLiteral("Сохранить?"));
    EXPECT_EQ(sink.shown[0].title, QStringLiteral("Выход"));
    EXPECT_EQ(sink.shown[0].icon(), MbQuestion);
    EXPECT_EQ(sink.shown[0].buttons(), MbYesNoCancel);
    EXPECT_EQ(sink.shown[2].title, QStringLiteral("Quandrell"));
}

TEST(MessageBox, DefaultAnswerFollowsTheDefaultButtonFlag)
{
    struct Case { int flags; int expected; };
    const Case cases[] = {
        {MbOkOnly, MrOk},          {MbOkCancel, MrOk},
        {MbOkCancel | MbDefaultButton2, MrCancel},
        {MbYesNoCancel | MbDefaultButton3, MrCancel},
        {MbYesNo | MbDefaultButton3, MrYes},  // no third button: the first one
        {MbRetryCancel, MrRetry},  {MbAbortRetryIgnore | MbDefaultButton2, MrRetry},
    };
    for (const auto& c : cases) EXPECT_EQ(defaultAnswer(c.flags), c.expected) << c.flags;
}
