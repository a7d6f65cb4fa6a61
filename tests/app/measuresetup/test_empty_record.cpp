// The record in memory before anything is loaded or measured, and the one the recording
// set-up's Apply leaves, hold no samples: replacing them loses nothing, so neither the set-up's
// OK nor File → Open nor the program's end asks about unsaved data, even after an Apply of
// another set-up marked them unsaved. Samples in memory that are not saved are asked about.
#include <gtest/gtest.h>

#include <QPushButton>

#include "Names.h"
#include "ProgramUnderTest.h"
#include "frmMain.h"
#include "mainwin/FileCommands.h"
#include "mainwin/Launchers.h"
#include "model/StateEvents.h"
#include "model/StateProcedures.h"
#include "model/modStart.h"
#include "settings/SettingsStore.h"
#include "setup/frmSetupRec.h"
#include "ui/MessageBox.h"

namespace {

class EmptyRecord : public ::testing::Test, protected testsupport::ProgramUnderTest {
protected:
    void SetUp() override
    {
        startAndLoad();
        w->files().SetFileDialog([this](const FileDialogRequest&) {
            ++openDialogs;
            return QString();
        });
        g->ReminderFileSave = true;
        g->ModeRec = 1;  // into memory: nothing on disk
        // One channel, so that the recording set-up's rates pass its checks.
        for (int n = 1; n <= 32; ++n) g->ChannelOn[modMain::ChannelSlot(n)] = n == 1 ? 1 : 0;
        modMain::AccountChannelOnN(*g);
        boxes.shown.clear();
    }

    // The unsaved-data questions asked since the last look.
    int questions()
    {
        int n = 0;
        for (const platform::MessageRequest& r : boxes.shown)
            n += r.text == modText::TextMessage(6) || r.text == modText::TextMessage(2);
        boxes.shown.clear();
        return n;
    }
    // The recording set-up's Apply (as its "ОК" does); true when it was taken.
    bool recordingSetupOK()
    {
        frmSetupRec d(w->context());
        return d.Apply();
    }
    void open()
    {
        w->Click(QStringLiteral("mnuFileOpen"));
    }
    // Samples come into memory (a measurement, an open, an edit).
    void samples()
    {
        g->DataSignal[modMain::FrameSlot(1, 1)] = 77;
        w->context().events.notifySamplesReplaced();
    }

    int openDialogs = 0;
};

TEST_F(EmptyRecord, NothingIsAskedAboutARecordWithoutSamples)
{
    // The record of the start, marked unsaved by an Apply (the channel set-up's, say).
    g->DataSave = false;
    ASSERT_TRUE(recordingSetupOK());
    EXPECT_EQ(questions(), 0);
    // The record the recording set-up left: unsaved, empty.
    EXPECT_FALSE(g->DataSave);
    open();
    EXPECT_EQ(questions(), 0);
    EXPECT_EQ(openDialogs, 1) << "the open went on to its dialog";
    ASSERT_TRUE(recordingSetupOK());
    EXPECT_EQ(questions(), 0);
    EXPECT_TRUE(w->files().UnsavedDataQuestion()) << "the question of F9 and the recent files";
    EXPECT_EQ(questions(), 0);
    EXPECT_TRUE(w->close());
    EXPECT_EQ(questions(), 0);
}

TEST_F(EmptyRecord, SamplesNotSavedAreAskedAbout)
{
    g->DataSave = false;
    ASSERT_TRUE(recordingSetupOK());
    samples();
    boxes.answers = {platform::MrNo};
    open();
    EXPECT_EQ(questions(), 1);
    EXPECT_EQ(openDialogs, 0) << "No ends the open before its dialog";
    boxes.answers = {platform::MrNo};
    EXPECT_FALSE(recordingSetupOK()) << "No keeps the samples and the window";
    EXPECT_EQ(questions(), 1);
    EXPECT_EQ(g->DataSignal[modMain::FrameSlot(1, 1)], 77);
    boxes.answers = {platform::MrNo};
    EXPECT_FALSE(w->close());
    EXPECT_EQ(questions(), 1);

    // Saved samples are not asked about.
    g->DataSave = true;
    open();
    EXPECT_EQ(questions(), 0);
    EXPECT_EQ(openDialogs, 1);
}

}  // namespace
