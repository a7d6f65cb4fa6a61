#include <gtest/gtest.h>

#include <QFile>

#include "TestSupport.h"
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

// A run without a person writes its boxes to a file: every text exactly as shown, percent signs
// and all, and the default button answers.
TEST(MessageBox, FileSinkWritesEachBoxAsShown)
{
    const QString path = QString::fromStdString(testsupport::makeTempDir()) + QStringLiteral("/boxes.txt");
    FileMessageSink sink(path);
    EXPECT_EQ(sink.show({QStringLiteral("Занято 95%1 места, %3"), QStringLiteral("Диск %2"), MbOkCancel}),
              MrOk);
    EXPECT_EQ(sink.show({QStringLiteral("Сохранить?"), QStringLiteral("Выход"), MbYesNo | MbDefaultButton2}),
              MrNo);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()), QStringLiteral("[Диск %2] flags 1\nЗанято 95%1 места, %3\n\n"
                                                                "[Выход] flags 260\nСохранить?\n\n"));
}

// A box that closed answers with the button pressed; closed otherwise (Escape, the close box,
// the end of the program) with its escape answer: Cancel, else No, else its first button.
TEST(MessageBox, AClosedBoxAnswersWithItsButtonOrItsEscapeAnswer)
{
    struct Case { int flags; int dialogResult; int expected; };
    const Case cases[] = {
        {MbOkCancel, MrOk, MrOk},          {MbOkCancel, 0, MrCancel},
        {MbYesNoCancel, MrNo, MrNo},       {MbYesNoCancel, 0, MrCancel},
        {MbYesNo, 0, MrNo},                {MbOkOnly, 0, MrOk},
        {MbAbortRetryIgnore, 0, MrAbort},  {MbRetryCancel, MrRetry, MrRetry},
        {MbYesNo, MrOk, MrNo},  // not one of its buttons: as if closed
    };
    for (const auto& c : cases)
        EXPECT_EQ(ResultOf({QStringLiteral("x"), QStringLiteral("y"), c.flags}, c.dialogResult), c.expected)
            << c.flags << " " << c.dialogResult;
}
