// The options, the object description and the named configurations opened from the main
// window's set-up menu, with every module registered: a named set saved and opened again brings
// back the options and the File menu's recent files of the time it was saved.
#include <QAction>
#include <QListWidget>

#include "MainWindowFixture.h"
#include "Modules.h"
#include "QtPrinters.h"
#include "mainwin/Launchers.h"
#include "setup/frmConfig.h"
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
