// The options, the object description and the named configurations opened from the main
// window's set-up menu, with every module registered: a named set saved and opened again brings
// back the options and the File menu's recent files of the time it was saved.
#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "MainWindowFixture.h"
#include "model/StateEvents.h"
#include "Modules.h"
#include "QtPrinters.h"
#include "mainwin/Launchers.h"
#include "setup/frmConfig.h"
#include "setup/frmSetupChannels.h"
#include "setup/frmSetupRec.h"
#include "ui/InputDialogs.h"

using namespace mainwintest;

namespace {

QString S(const char* s)
{
    return QString::fromUtf8(s);
}

class SetupDialogsTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        modules::RegisterAll(w->registry(), w->context());
        w->UpdateAvailability();
        store->writeText(S("Config"), S("GoodRun"), S("1"));  // no countdown of an unclean end
        w->Form_Load();
    }
    void TearDown() override
    {
        platform::setInputBoxHook({});
        MainWindowTest::TearDown();
    }
    QWidget* find(const char* window) { return mainwin::FindWindow(S(window), w.get(), w->mdiArea()); }
};

}  // namespace

TEST_F(SetupDialogsTest, TheSetUpMenuOpensTheDialogs)
{
    for (const auto& [item, window] : {std::pair{"mnuSetupParameters", "frmSetupParameters"},
                                       std::pair{"mnuSetupObject", "frmSetupObject"},
                                       std::pair{"mnuSetupConfigs", "frmConfig"}}) {
        EXPECT_TRUE(w->menus().action(S(item))->isEnabled()) << item;
        w->Click(S(item));
        QWidget* d = find(window);
        ASSERT_NE(d, nullptr) << window;
        EXPECT_TRUE(d->isVisible());
        d->close();
    }
}

TEST_F(SetupDialogsTest, ANamedSetBringsBackTheOptionsAndTheRecentFiles)
{
    store->writeText(S("Recent"), S("1"), S("/data/первый.qdl"));
    store->writeText(S("Parameters"), S("ScanTime"), S("700"));
    w->Click(S("mnuSetupConfigs"));
    auto* d = qobject_cast<frmConfig*>(find("frmConfig"));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->folder(), dir + S("/Configs"));
    platform::setInputBoxHook([](const platform::InputRequest&) -> std::optional<QString> { return S("Пуск"); });
    d->Save();
    ASSERT_EQ(d->lstConfig->count(), 1);

    store->writeText(S("Recent"), S("1"), S("/data/второй.qdl"));
    store->writeText(S("Parameters"), S("ScanTime"), S("300"));
    g->ScanTime = 300;
    d->lstConfig->setCurrentRow(0);
    d->Open();
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(g->ScanTime, 700);
    EXPECT_TRUE(w->menus().action(S("mnuFileRecentFile(1)"))->text().contains(S("первый")))
        << w->menus().action(S("mnuFileRecentFile(1)"))->text().toStdString();
    EXPECT_TRUE(d->isVisible());
}

namespace {

// Records the boxes and, while the first of them is up, runs what the box's own event loop
// would deliver meanwhile.
struct BoxWithEvents : platform::RecordingMessageSink {
    std::function<void()> meanwhile;
    int show(const platform::MessageRequest& request) override
    {
        if (auto run = std::exchange(meanwhile, {})) run();
        return RecordingMessageSink::show(request);
    }
};

}  // namespace

// The recording set-up opened from the menu and closed with "ОК", straight or after
// "Применить": the new mode is in force, the window is gone, and the main window goes on.
TEST_F(SetupDialogsTest, TheRecordingSetUpClosesWithOkAfterItsSettingsTookEffect)
{
    struct Case {
        const char* name;
        int mode;  // the tab chosen; -1 leaves the one shown
        bool applyFirst;
    };
    for (const Case& c : {Case{"nothing changed, ОК", -1, false}, Case{"continuous, ОК", 0, false},
                          Case{"continuous, Применить, ОК", 0, true}}) {
        SCOPED_TRACE(c.name);
        g->ModeRec = 1;
        g->DataSave = true;  // nothing unsaved to ask about
        w->Click(S("mnuSetupRecord"));
        QPointer<frmSetupRec> d = qobject_cast<frmSetupRec*>(find("frmSetupRec"));
        ASSERT_FALSE(d.isNull());
        ASSERT_TRUE(d->isVisible());
        ASSERT_TRUE(g->SetupRecOpen);
        const int mode = c.mode < 0 ? d->SSTab->currentIndex() : c.mode;
        d->SSTab->setCurrentIndex(mode);
        if (c.applyFirst) {
            QTest::mouseClick(d->cmdApply, Qt::LeftButton);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            ASSERT_FALSE(d.isNull()) << "Применить closed the window";
            EXPECT_TRUE(d->isVisible());
            EXPECT_EQ(g->ModeRec, mode);
        }
        ASSERT_TRUE(d->cmdOK->isEnabled());
        QTest::mouseClick(d->cmdOK, Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(d.isNull());
        EXPECT_FALSE(g->SetupRecOpen);
        EXPECT_EQ(find("frmSetupRec"), nullptr);
        EXPECT_EQ(g->ModeRec, mode);
        for (const auto& b : boxes.shown) EXPECT_NE(b.title, S("Ошибка")) << b.text.toStdString();
        EXPECT_TRUE(w->isVisible());
        boxes.shown.clear();
        delete d.data();
    }
}

// Another window may unload the set-up at any time, also while its Apply waits for a box (the
// box's own event loop runs a file hand-over or the program's end): gone during the commit's
// warning, the settings are in force; gone while the question about unsaved data is up, nothing
// is applied. Either way the window goes without its Apply touching it again, and the wait
// cursor does not stay.
TEST_F(SetupDialogsTest, TheRecordingSetUpUnloadedDuringItsApplyGoesQuietly)
{
    struct Case {
        const char* button;
        bool unsaved;  // the first box is the question about unsaved data, answered "Да"
        int modeAfter;
    };
    for (const Case& c : {Case{"cmdOK", false, 0}, Case{"cmdApply", false, 0}, Case{"cmdOK", true, 1}}) {
        SCOPED_TRACE(std::string(c.button) + (c.unsaved ? ", unsaved data" : ""));
        g->ModeRec = 1;
        g->DataSave = !c.unsaved;
        g->ReminderFileSave = true;
        // Samples in the store (the empty store of the start holds nothing to ask about).
        if (c.unsaved) w->context().events.notifySamplesReplaced();
        w->Click(S("mnuSetupRecord"));
        QPointer<frmSetupRec> d = qobject_cast<frmSetupRec*>(find("frmSetupRec"));
        ASSERT_FALSE(d.isNull());
        d->SSTab->setCurrentIndex(0);
        BoxWithEvents sink;
        sink.meanwhile = [&] {
            w->unloadWindow(S("frmSetupRec"));
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        };
        platform::setMessageSink(&sink);
        QTest::mouseClick(std::string_view(c.button) == "cmdOK" ? d->cmdOK : d->cmdApply, Qt::LeftButton);
        platform::setMessageSink(&boxes);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_FALSE(sink.shown.empty()) << "no box came up during the Apply";
        EXPECT_EQ(sink.shown.front().buttons() == platform::MbYesNo, c.unsaved) << sink.shown.front().text.toStdString();
        EXPECT_TRUE(d.isNull());
        EXPECT_FALSE(g->SetupRecOpen);
        EXPECT_EQ(find("frmSetupRec"), nullptr);
        EXPECT_EQ(g->ModeRec, c.modeAfter);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_TRUE(w->isVisible());
    }
}

// The channel set-up (F2) commits through the same warnings: unloaded while one is up, "ОК"
// leaves the switched-on channels in force and the window goes without its handler touching it.
TEST_F(SetupDialogsTest, TheChannelSetUpUnloadedDuringItsApplyGoesQuietly)
{
    for (const char* button : {"cmdOK", "cmdApply"}) {
        SCOPED_TRACE(button);
        channel(1, 1);  // a vibration channel below its good rate: the commit warns
        g->FreqDescR = 1000;
        g->FreqDescGoodVibro = 2000;
        w->Click(S("mnuSetupChannels"));
        QPointer<setup::frmSetupChannels> d = qobject_cast<setup::frmSetupChannels*>(find("frmSetupChannels"));
        ASSERT_FALSE(d.isNull());
        ASSERT_TRUE(g->SetupChannelsOpen);
        BoxWithEvents sink;
        sink.meanwhile = [&] {
            w->unloadWindow(S("frmSetupChannels"));
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        };
        platform::setMessageSink(&sink);
        QTest::mouseClick(std::string_view(button) == "cmdOK" ? d->cmdOK : d->cmdApply, Qt::LeftButton);
        platform::setMessageSink(&boxes);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_FALSE(sink.shown.empty()) << "no box came up during the Apply";
        EXPECT_TRUE(d.isNull());
        EXPECT_FALSE(g->SetupChannelsOpen);
        EXPECT_EQ(find("frmSetupChannels"), nullptr);
        EXPECT_EQ(g->ChannelOn[modMain::ChannelSlot(1)], 1);
        EXPECT_TRUE(w->isVisible());
    }
}
