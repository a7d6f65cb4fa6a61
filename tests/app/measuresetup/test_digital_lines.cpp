// Digital lines through the library and the simulated E14-140: reading the input word into
// the boxes, writing the checked outputs, the enable flag, failures, the measuring lock and
// the Escape key.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "AppTestContext.h"
#include "E140Simulator.h"
#include "QtPrinters.h"
#include "QtTestApp.h"
#include "setup/frmDigitalLines.h"
#include "ui/MessageBox.h"

namespace {

// Drives the digital-lines dialog with real button clicks against the simulated module, and checks
// both the boxes and what the simulator received. Each test sets up the simulator first, then
// builds the dialog on the shared context. Message boxes go to a recording sink, so a failure
// shows up as recorded text instead of a window that waits for an answer. The sink is a member of
// the fixture, so it has to be unhooked in TearDown before the fixture is destroyed.
class DigitalLines : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::qtApp();
        platform::setMessageSink(&boxes);
    }
    void TearDown() override
    {
        platform::setMessageSink(nullptr);
        E140SimConfigure("");
    }

    static std::vector<int> checkedLines(const std::array<QCheckBox*, 16>& boxes)
    {
        std::vector<int> lines;
        for (int i = 0; i < 16; ++i)
            if (boxes[static_cast<std::size_t>(i)]->isChecked()) lines.push_back(i + 1);
        return lines;
    }

    apptest::AppTestContext t;
    platform::RecordingMessageSink boxes;
};

TEST_F(DigitalLines, WordAndLinesConvertBothWays)
{
    const struct {
        int32_t word;
        std::vector<int> lines;
    } cases[] = {{0, {}}, {5, {1, 3}}, {32769, {1, 16}}, {65535, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}}};
    for (const auto& c : cases) {
        const auto lines = setup::LinesOfWord(c.word);
        std::vector<int> on;
        for (int i = 0; i < 16; ++i)
            if (lines[static_cast<std::size_t>(i)]) on.push_back(i + 1);
        EXPECT_EQ(on, c.lines) << c.word;
        EXPECT_EQ(setup::WordOfLines(lines), c.word);
    }
}

TEST_F(DigitalLines, ReadWriteAndEnableReachTheModule)
{
    ASSERT_EQ(E140SimConfigure("ttl_in = 5"), 1);
    frmDigitalLines w(t.ctx);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Цифровые линии"));
    for (QCheckBox* b : w.chkCnannelIn) EXPECT_FALSE(b->isEnabled());
    EXPECT_TRUE(checkedLines(w.chkCnannelIn).empty());  // nothing is read at opening

    w.chkCnannelIn[5]->setChecked(true);  // cleared by the read
    QTest::mouseClick(w.cmdRead, Qt::LeftButton);
    EXPECT_EQ(checkedLines(w.chkCnannelIn), (std::vector<int>{1, 3}));

    w.chkCnannelOut[0]->setChecked(true);
    w.chkCnannelOut[15]->setChecked(true);
    QTest::mouseClick(w.cmdRecord, Qt::LeftButton);
    // Box 0 gives 1 and box 15 gives 32768.
    EXPECT_EQ(E140SimTtlOut(), 32769);

    QTest::mouseClick(w.chkDigitalLinesEnable, Qt::LeftButton);
    EXPECT_EQ(E140SimTtlOutEnabled(), 1);
    QTest::mouseClick(w.chkDigitalLinesEnable, Qt::LeftButton);
    EXPECT_EQ(E140SimTtlOutEnabled(), 0);
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(DigitalLines, FailuresShowTheStatusAndLeaveTheBoxes)
{
    ASSERT_EQ(E140SimConfigure("ttl_in = 5\nfail = ttl_in\nfail = ttl_out"), 1);
    frmDigitalLines w(t.ctx);
    w.chkCnannelIn[1]->setChecked(true);
    QTest::mouseClick(w.cmdRead, Qt::LeftButton);
    // The hand-set box 2 stays; a read that went through would have left 1 and 3.
    EXPECT_EQ(checkedLines(w.chkCnannelIn), (std::vector<int>{2}));
    QTest::mouseClick(w.cmdRecord, Qt::LeftButton);
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_TRUE(boxes.shown[0].text.startsWith(QStringLiteral("Error #25")));
    EXPECT_TRUE(boxes.shown[1].text.startsWith(QStringLiteral("Error #26")));
}

TEST_F(DigitalLines, MeasuringLocksTheModuleControls)
{
    ASSERT_EQ(E140SimConfigure(""), 1);
    frmDigitalLines w(t.ctx);
    t.run.setPhase(modMain::RunState::Phase::Measuring);
    for (QWidget* c : std::initializer_list<QWidget*>{w.cmdRead, w.cmdRecord, w.chkDigitalLinesEnable})
        EXPECT_FALSE(c->isEnabled());
    EXPECT_TRUE(w.cmdClose->isEnabled());
    // A click that reaches a handler all the same does not touch the module.
    const uint32_t created = E140SimCalls(E140StepCreate);
    // Disabled buttons ignore mouse clicks, so the handlers are called directly to test their own
    // check of the phase.
    w.cmdRead_Click();
    w.cmdRecord_Click();
    w.chkDigitalLinesEnable->setChecked(true);
    w.chkDigitalLinesEnable_Click();
    EXPECT_EQ(E140SimCalls(E140StepCreate), created);
    // The box was switched by code, and the refused handler has to put it back to match the
    // module.
    EXPECT_FALSE(w.chkDigitalLinesEnable->isChecked());
    t.run.setPhase(modMain::RunState::Phase::Idle);
    EXPECT_TRUE(w.cmdRead->isEnabled());
}

TEST_F(DigitalLines, EscapeClosesWithoutWriting)
{
    ASSERT_EQ(E140SimConfigure(""), 1);
    // The dialog is on the heap because WA_DeleteOnClose deletes it; QPointer turns null when that
    // happens.
    QPointer<frmDigitalLines> w = new frmDigitalLines(t.ctx);
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->chkCnannelOut[2]->setChecked(true);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    QTest::keyClick(w, Qt::Key_Escape);
    QTest::qWait(0);
    // Deletion on close is a deferred event, so it is delivered here before the pointer is looked
    // at.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(E140SimCalls(E140StepTtlOut), 0u);
}

}  // namespace
