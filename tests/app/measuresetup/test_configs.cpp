// Named configuration sets: a save and open round trip of options, channels, layout and recent
// files with the live keys of the running program kept, the replace question, a failed save
// keeping the old set, renaming onto an existing name, a file that is no set leaving the store
// byte-identical, the refused names, and the buttons' states.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>

#include <csignal>
#include <deque>

#include <sys/resource.h>

#include "DialogTest.h"
#include "QtPrinters.h"
#include "model/ConfigStore.h"
#include "model/RunState.h"
#include "settings/SettingsStore.h"
#include "setup/frmConfig.h"
#include "ui/InputDialogs.h"
#include "ui/MessageBox.h"

namespace {

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class NamedSets : public measuresetup::DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        folder = t.dir + QStringLiteral("/Configs");
        t.host.loadConfig = [this] {
            modMain::ConfigLoadHost host;
            modMain::LoadConfigReg(t.g, t.store, host);
        };
        platform::setInputBoxHook([this](const platform::InputRequest& r) -> std::optional<QString> {
            asked.push_back(r);
            if (typed.empty()) return std::nullopt;
            auto answer = typed.front();
            typed.pop_front();
            return answer;
        });
    }
    void TearDown() override
    {
        platform::setInputBoxHook({});
        DialogTest::TearDown();
    }

    void write(const char* section, const char* key, const QString& value)
    {
        t.store.writeText(QString::fromLatin1(section), QString::fromLatin1(key), value);
    }
    QString read(const char* section, const char* key)
    {
        return t.store.readText(QString::fromLatin1(section), QString::fromLatin1(key), QStringLiteral("<missing>"));
    }
    QByteArray storeBytes()
    {
        t.store.sync();
        return fileBytes(t.store.path());
    }
    void saveAs(frmConfig& d, const QString& name, std::initializer_list<int> answers = {})
    {
        typed.push_back(name);
        boxes.answers.assign(answers.begin(), answers.end());
        d.Save();
    }
    void selectSet(frmConfig& d, const QString& name)
    {
        const auto items = d.lstConfig->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1) << name.toStdString();
        d.lstConfig->setCurrentItem(items.front());
    }
    QStringList listed(const frmConfig& d)
    {
        QStringList out;
        for (int i = 0; i < d.lstConfig->count(); ++i) out << d.lstConfig->item(i)->text();
        return out;
    }
    QString set(const QString& name) const { return folder + u'/' + name; }

    QString folder;
    std::deque<std::optional<QString>> typed;
    std::vector<platform::InputRequest> asked;
};

}  // namespace

// A set saved, the configuration changed, the set opened: options, channels, layout and recent
// files come back, in the store and in the state; the running program's live keys and its last
// data file stay as they are now. The reload runs the main window's steps in order.
TEST_F(NamedSets, SaveThenOpenBringsTheConfigurationBack)
{
    write("Parameters", "ScanTime", QStringLiteral("700"));
    write("Channel", "Type3", QStringLiteral("2"));
    write("Config", "ViewStyle", QStringLiteral("4"));
    write("Recent", "1", QStringLiteral("/data/a.qdl"));
    write("Config", "PathFileToOpen", QStringLiteral("/data/old.qdl"));
    write("Config", "Record", QStringLiteral("0"));
    write("Channel", "Ch1Parameter1", QStringLiteral("5"));
    write("Config", "PathFileData", QStringLiteral("/data/a.qdl"));
    frmConfig d(t.ctx, nullptr, folder);
    EXPECT_TRUE(QDir(folder).exists());
    saveAs(d, QStringLiteral("Задание 1"));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].prompt, QStringLiteral("Введите название сохраняемой конфигурации:"));
    EXPECT_EQ(asked[0].title, QStringLiteral("Конфигурации"));
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(listed(d), QStringList{QStringLiteral("Задание 1")});

    write("Parameters", "ScanTime", QStringLiteral("300"));
    write("Channel", "Type3", QStringLiteral("5"));
    write("Config", "ViewStyle", QStringLiteral("1"));
    write("Recent", "1", QStringLiteral("/data/b.qdl"));
    t.store.deleteKey(QStringLiteral("Config"), QStringLiteral("PathFileToOpen"));
    write("Config", "Record", QStringLiteral("1"));
    write("Channel", "Ch1Parameter1", QStringLiteral("9"));
    write("Channel", "Ch2Parameter4", QStringLiteral("3"));
    write("Config", "PathFileData", QStringLiteral("/data/b.qdl"));

    // Nothing selected: nothing happens.
    d.lstConfig->clearSelection();
    d.Open();
    EXPECT_FALSE(t.host.calls.contains(QStringLiteral("LoadConfigReg")));
    selectSet(d, QStringLiteral("Задание 1"));
    t.host.calls.clear();
    d.Open();
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(read("Parameters", "ScanTime"), QStringLiteral("700"));
    EXPECT_EQ(read("Channel", "Type3"), QStringLiteral("2"));
    EXPECT_EQ(read("Config", "ViewStyle"), QStringLiteral("4"));
    EXPECT_EQ(read("Recent", "1"), QStringLiteral("/data/a.qdl"));
    EXPECT_EQ(t.g.ScanTime, 700);
    EXPECT_EQ(t.g.ChannelType[modMain::ChannelSlot(3)], 2);
    EXPECT_EQ(t.g.ViewStyle, 4);
    // The live keys: the measuring flag and the published values as they are now, no stale
    // hand-over from the set.
    EXPECT_EQ(read("Config", "Record"), QStringLiteral("1"));
    EXPECT_EQ(read("Channel", "Ch1Parameter1"), QStringLiteral("9"));
    EXPECT_EQ(read("Channel", "Ch2Parameter4"), QStringLiteral("3"));
    EXPECT_EQ(read("Config", "PathFileToOpen"), QStringLiteral("<missing>"));
    // The last data file is the record open now, not the one open when the set was saved.
    EXPECT_EQ(read("Config", "PathFileData"), QStringLiteral("/data/b.qdl"));
    const QStringList steps = {QStringLiteral("LoadConfigReg"), QStringLiteral("RefreshToolbarMainMenu"),
                               QStringLiteral("RefreshToolbarChannels"), QStringLiteral("RefreshStatusBar"),
                               QStringLiteral("OpenViewStyle")};
    QStringList seen;
    for (const QString& c : t.host.calls)
        if (steps.contains(c)) seen << c;
    EXPECT_EQ(seen, steps);

    // While measuring the set cannot be opened.
    t.run.setPhase(modMain::RunState::Phase::Measuring);
    EXPECT_FALSE(d.cmdOpen->isEnabled());
    t.host.calls.clear();
    d.Open();
    EXPECT_TRUE(t.host.calls.isEmpty());
    t.run.setPhase(modMain::RunState::Phase::Idle);
    EXPECT_TRUE(d.cmdOpen->isEnabled());
}

// Saving under an existing name asks first: Cancel keeps the old set, OK replaces it. A save
// that fails keeps the old set whole and says so, and why.
TEST_F(NamedSets, ReplacingASetAsksAndAFailedSaveKeepsTheOldOne)
{
    write("Config", "Station", QStringLiteral("Старая"));
    for (int i = 0; i < 40; ++i) write("Filter", qPrintable(QStringLiteral("Filter%1N1").arg(i)), QStringLiteral("12,5"));
    frmConfig d(t.ctx, nullptr, folder);
    saveAs(d, QStringLiteral("set"));
    const QByteArray old = fileBytes(set(QStringLiteral("set")));
    ASSERT_GT(old.size(), 400);

    write("Config", "Station", QStringLiteral("Новая"));
    saveAs(d, QStringLiteral("set"), {platform::MrCancel});
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, QStringLiteral("Конфигурация с таким названием уже существует, заменить её?"));
    EXPECT_EQ(boxes.shown[0].title, QStringLiteral("Конфигурации"));
    EXPECT_EQ(boxes.shown[0].icon(), platform::MbExclamation);
    EXPECT_EQ(boxes.shown[0].buttons(), platform::MbOkCancel);
    EXPECT_EQ(fileBytes(set(QStringLiteral("set"))), old);

    // A file size limit below the set's size cuts the save short.
    t.store.sync();
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
    const rlimit small{200, limit.rlim_max};
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    boxes.shown.clear();
    saveAs(d, QStringLiteral("set"), {platform::MrOk});
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, previous);
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[1].text, QStringLiteral("Не удалось сохранить конфигурацию \"set\": файл слишком велик."));
    EXPECT_EQ(fileBytes(set(QStringLiteral("set"))), old);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("set")});

    boxes.shown.clear();
    saveAs(d, QStringLiteral("set"), {platform::MrOk});
    EXPECT_EQ(boxes.shown.size(), 1u);
    write("Config", "Station", QStringLiteral("Третья"));
    selectSet(d, QStringLiteral("set"));
    d.Open();
    EXPECT_EQ(read("Config", "Station"), QStringLiteral("Новая"));
}

// Renaming onto an existing name replaces that set without a question; an unchanged name,
// Cancel or no selection do nothing.
TEST_F(NamedSets, RenamingOntoAnExistingNameReplacesIt)
{
    frmConfig d(t.ctx, nullptr, folder);
    write("Config", "Station", QStringLiteral("A"));
    saveAs(d, QStringLiteral("A"));
    write("Config", "Station", QStringLiteral("B"));
    saveAs(d, QStringLiteral("B"));
    const QByteArray a = fileBytes(set(QStringLiteral("A")));
    EXPECT_EQ(listed(d), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));

    // No selection: no input box.
    d.lstConfig->clearSelection();
    d.lstConfig->setCurrentItem(nullptr);
    asked.clear();
    d.Change();
    EXPECT_TRUE(asked.empty());

    selectSet(d, QStringLiteral("A"));
    typed = {QStringLiteral("A")};  // unchanged
    d.Change();
    typed = {std::nullopt};  // Cancel
    d.Change();
    EXPECT_EQ(listed(d), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].prompt, QStringLiteral("Введите новое название конфигурации:"));
    EXPECT_EQ(asked[0].text, QStringLiteral("A"));

    boxes.shown.clear();
    typed = {QStringLiteral("B")};
    d.Change();
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(listed(d), QStringList{QStringLiteral("B")});
    EXPECT_EQ(fileBytes(set(QStringLiteral("B"))), a);
}

// A file in the folder that is no saved set: opening it says so and leaves the store's file
// byte for byte as it was, and the configuration is not read again.
TEST_F(NamedSets, AFileThatIsNoSetLeavesTheStoreUntouched)
{
    QDir().mkpath(folder);
    {
        QFile f(set(QStringLiteral("чужой")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Config]\nStation=Чужая\n[Parameters]\nScanTime=5\n");
    }
    {
        QFile f(set(QStringLiteral("binary")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("\x00\xff\x10[QuandrellKeyFile]\x00", 21));
    }
    write("Config", "Station", QStringLiteral("Своя"));
    modMain::SaveConfigReg(t.g, t.store);
    frmConfig d(t.ctx, nullptr, folder);
    for (const QString& name : {QStringLiteral("чужой"), QStringLiteral("binary")}) {
        SCOPED_TRACE(name.toStdString());
        const QByteArray before = storeBytes();
        boxes.shown.clear();
        t.host.calls.clear();
        selectSet(d, name);
        d.Open();
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text, QStringLiteral("Файл \"") + name +
                                           QStringLiteral("\" не является сохранённой конфигурацией.\r\nНастройки "
                                                          "программы не изменены."));
        EXPECT_EQ(storeBytes(), before);
        EXPECT_FALSE(t.host.calls.contains(QStringLiteral("LoadConfigReg")));
    }
}

// Names that would leave the folder, match other sets as a pattern or hide the set are refused
// before any file operation; an empty answer ends quietly.
TEST_F(NamedSets, NamesThatCannotNameASetAreRefused)
{
    frmConfig d(t.ctx, nullptr, folder);
    const QString refused[] = {
        QStringLiteral("/"),   QStringLiteral("a/b"), QStringLiteral("..\\x"), QString::fromUtf16(u"a\0b", 3),
        QStringLiteral("*"),   QStringLiteral("set?"), QStringLiteral("[ab]"),  QStringLiteral("."),
        QStringLiteral(".."), QStringLiteral(".hidden"),
    };
    for (const QString& name : refused) {
        SCOPED_TRACE(name.toStdString());
        boxes.shown.clear();
        saveAs(d, name);
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_TRUE(boxes.shown[0].text.startsWith(QStringLiteral("Недопустимое название конфигурации"))) << boxes.shown[0].text.toStdString();
        EXPECT_TRUE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    }
    boxes.shown.clear();
    saveAs(d, QString());
    EXPECT_TRUE(boxes.shown.empty());
    saveAs(d, QStringLiteral("Агрегат 2 (пуск) v1.5"));
    EXPECT_EQ(listed(d), QStringList{QStringLiteral("Агрегат 2 (пуск) v1.5")});

    // A rename to a refused name keeps the set.
    selectSet(d, QStringLiteral("Агрегат 2 (пуск) v1.5"));
    boxes.shown.clear();
    typed = {QStringLiteral("x/y")};
    d.Change();
    EXPECT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(listed(d), QStringList{QStringLiteral("Агрегат 2 (пуск) v1.5")});
}

// An empty folder leaves only Save and Close enabled; Delete with nothing selected offers the
// first set, and Cancel keeps it.
TEST_F(NamedSets, ButtonsAndDeletion)
{
    frmConfig d(t.ctx, nullptr, folder);
    EXPECT_FALSE(d.cmdOpen->isEnabled());
    EXPECT_FALSE(d.cmdChange->isEnabled());
    EXPECT_FALSE(d.cmdDelete->isEnabled());
    EXPECT_TRUE(d.cmdSave->isEnabled());
    EXPECT_TRUE(d.cmdClose->isEnabled());
    EXPECT_TRUE(d.cmdOpen->isDefault());

    saveAs(d, QStringLiteral("b"));
    saveAs(d, QStringLiteral("a"));
    EXPECT_TRUE(d.cmdOpen->isEnabled());
    EXPECT_TRUE(d.cmdDelete->isEnabled());
    d.lstConfig->clearSelection();
    boxes.shown.clear();
    boxes.answers = {platform::MrCancel};
    d.Delete();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, QStringLiteral("Удалить конфигурацию: a"));
    EXPECT_EQ(listed(d), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    selectSet(d, QStringLiteral("b"));
    boxes.answers = {platform::MrOk};
    d.Delete();
    EXPECT_EQ(listed(d), QStringList{QStringLiteral("a")});
    EXPECT_FALSE(QFile::exists(set(QStringLiteral("b"))));
}
