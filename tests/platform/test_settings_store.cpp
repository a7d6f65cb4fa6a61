#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QThread>
#include <chrono>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <future>
#include <csignal>
#include <thread>
#include <iostream>
#include <map>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "FileSizeLimit.h"
#include "QtPrinters.h"
#include "ReadOnlyDisk.h"
#include "RefusedWrites.h"
#include "TestSupport.h"
#include "settings/FileLocks.h"
#include "settings/KeyFile.h"
#include "settings/SettingsKeys.h"
#include "settings/SettingsStore.h"
#include "shell/SingleInstance.h"

using platform::SettingsStore;
namespace sk = settingskeys;

namespace {

QString tempIni()
{
    return QString::fromStdString(testsupport::makeTempDir()) + QStringLiteral("/Quandrell/Quandrell.ini");
}

QByteArray fileText(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}

// Reads the INI file with Python's configparser (no interpolation, key case kept) and returns
// {"section/key": raw text} for the keys asked.
QJsonObject readWithConfigParser(const QString& path, const QStringList& wanted)
{
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty()) return {};
    QProcess p;
    p.start(python, QStringList{QStringLiteral("-c"),
                                QStringLiteral("import configparser, json, sys\n"
                                               "c = configparser.ConfigParser(interpolation=None)\n"
                                               "c.optionxform = str\n"
                                               "c.read(sys.argv[1], encoding='utf-8')\n"
                                               "out = {}\n"
                                               "for w in sys.argv[2:]:\n"
                                               "    s, k = w.split('/', 1)\n"
                                               "    if c.has_option(s, k): out[w] = c.get(s, k, raw=True)\n"
                                               "sys.stdout.write(json.dumps(out))\n"),
                                path} +
                        wanted);
    if (!p.waitForFinished(300000)) return {};
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

}  // namespace

TEST(SettingsStore, DefaultPathFollowsTheOverrideThenXdgConfigHome)
{
    const QByteArray savedOverride = qgetenv("QUANDRELL_SETTINGS");
    const QByteArray savedXdg = qgetenv("XDG_CONFIG_HOME");
    qputenv("QUANDRELL_SETTINGS", "/tmp/x/store.ini");
    EXPECT_EQ(SettingsStore::defaultPath(), QStringLiteral("/tmp/x/store.ini"));
    qunsetenv("QUANDRELL_SETTINGS");
    qputenv("XDG_CONFIG_HOME", "/tmp/cfg");
    EXPECT_EQ(SettingsStore::defaultPath(), QStringLiteral("/tmp/cfg/Quandrell/Quandrell.ini"));
    qputenv("XDG_CONFIG_HOME", "relative");  // not absolute: ignored
    EXPECT_TRUE(SettingsStore::defaultPath().endsWith(QStringLiteral("/.config/Quandrell/Quandrell.ini")));
    qputenv("QUANDRELL_SETTINGS", savedOverride);
    if (savedXdg.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", savedXdg);
}

TEST(SettingsStore, TypedValuesAreWrittenInTheProgramsTextFormsAndReadBack)
{
    const QString path = tempIni();
    {
        SettingsStore s(path);
        EXPECT_TRUE(s.writeDouble(sk::Config, QStringLiteral("FreqRotorN"), 83.3));
        EXPECT_TRUE(s.writeSingle(sk::Config, QStringLiteral("StepDesc"), 0.082f));
        EXPECT_TRUE(s.writeBool(sk::Config, QStringLiteral("SaveProbe"), true));
        EXPECT_TRUE(s.writeBool(sk::Config, QStringLiteral("SaveFilter"), false));
        EXPECT_TRUE(s.writeInt(sk::Config, QStringLiteral("FreqADC"), 32000));
        EXPECT_TRUE(
            s.writeText(sk::Config, QStringLiteral("Station"), QStringLiteral("Саяно-Шушенская ГЭС")));
        EXPECT_TRUE(s.writeText(sk::PluginBassein, QStringLiteral("K1"), QStringLiteral("1,5")));
        EXPECT_FALSE(s.writeDouble(sk::Config, QStringLiteral("Nan"), std::nan("")));
        EXPECT_EQ(s.readDouble(sk::Config, QStringLiteral("FreqRotorN"), 0), 83.3);
    }
    SettingsStore s(path);  // a fresh object reads the file
    EXPECT_EQ(s.readText(sk::Config, QStringLiteral("FreqRotorN")), QStringLiteral("83,3"));
    EXPECT_EQ(s.readText(sk::Config, QStringLiteral("StepDesc")), QStringLiteral("0,082"));
    EXPECT_EQ(s.readSingle(sk::Config, QStringLiteral("StepDesc"), 0), 0.082f);
    EXPECT_EQ(s.readText(sk::Config, QStringLiteral("SaveProbe")), QStringLiteral("True"));
    EXPECT_FALSE(s.readBool(sk::Config, QStringLiteral("SaveFilter"), true));
    EXPECT_EQ(s.readInt32(sk::Config, QStringLiteral("FreqADC"), 0), 32000);
    EXPECT_EQ(s.readText(sk::Config, QStringLiteral("Station")), QStringLiteral("Саяно-Шушенская ГЭС"));
    EXPECT_EQ(s.readText(sk::PluginBassein, QStringLiteral("K1")), QStringLiteral("1,5"));
    EXPECT_FALSE(s.contains(sk::Config, QStringLiteral("Nan")));
    EXPECT_FALSE(s.hasError());
}

// The file as an independent INI reader sees it: QSettings quotes a text with a comma, writes
// flags and Cyrillic as they are, and keeps a nested section as "Parent" + "Child\Key".
TEST(SettingsStore, RawTextsAsPythonsConfigParserReadsThem)
{
    if (QStandardPaths::findExecutable(QStringLiteral("python3")).isEmpty()) GTEST_SKIP() << "no python3";
    const QString path = tempIni();
    {
        SettingsStore s(path);
        s.writeDouble(sk::Config, QStringLiteral("FreqRotorN"), 83.3);
        s.writeBool(sk::Config, QStringLiteral("SaveProbe"), true);
        s.writeBool(sk::Config, QStringLiteral("SaveFilter"), false);
        s.writeText(sk::Config, QStringLiteral("Station"), QStringLiteral("Красноярская ГЭС"));
        s.writeText(sk::Channel, QStringLiteral("Place1"), QStringLiteral("ВНП"));
        s.writeText(sk::Channel, QStringLiteral("place1"), QStringLiteral("other"));
        s.writeText(sk::PluginBassein, QStringLiteral("K1"), QStringLiteral("2"));
    }
    const QJsonObject raw =
        readWithConfigParser(path, {QStringLiteral("Config/FreqRotorN"), QStringLiteral("Config/SaveProbe"),
                                    QStringLiteral("Config/SaveFilter"), QStringLiteral("Config/Station"),
                                    QStringLiteral("Channel/Place1"), QStringLiteral("Channel/place1"),
                                    QStringLiteral("Plugin/Bassein\\K1")});
    EXPECT_EQ(raw.value(QStringLiteral("Config/FreqRotorN")).toString(), QStringLiteral("\"83,3\""));
    EXPECT_EQ(raw.value(QStringLiteral("Config/SaveProbe")).toString(), QStringLiteral("True"));
    EXPECT_EQ(raw.value(QStringLiteral("Config/SaveFilter")).toString(), QStringLiteral("False"));
    EXPECT_EQ(raw.value(QStringLiteral("Config/Station")).toString(), QStringLiteral("Красноярская ГЭС"));
    EXPECT_EQ(raw.value(QStringLiteral("Channel/Place1")).toString(), QStringLiteral("ВНП"));
    EXPECT_EQ(raw.value(QStringLiteral("Channel/place1")).toString(), QStringLiteral("other"));
    EXPECT_EQ(raw.value(QStringLiteral("Plugin/Bassein\\K1")).toString(), QStringLiteral("2"));
}

TEST(SettingsStore, HandEditedValuesAreReadTolerantlyOrGiveTheDefault)
{
    const QString path = tempIni();
    {
        SettingsStore s(path);
        s.writeText(sk::Config, QStringLiteral("Polus"), QStringLiteral("1"));
        s.sync();
    }
    writeFile(path,
              "[Config]\n"
              "FreqRotorN=83,3\n"  // unquoted: QSettings reads a list
              "FreqSety= 50.5 \n"
              "Polus=72,5\n"  // half to even: 72
              "Agregat=abc\n"
              "Big=99999999999\n"
              "ViewScan=1\n"
              "ViewFiles=false\n"
              "Advice=TRUE\n"
              "Imposition=-1\n"
              "Flag=maybe\n"
              "AsInt=True\n"
              "Empty=\n");
    SettingsStore s(path);
    const QString c = sk::Config;
    EXPECT_EQ(s.readText(c, QStringLiteral("FreqRotorN")), QStringLiteral("83,3"));
    EXPECT_EQ(s.readDouble(c, QStringLiteral("FreqRotorN"), 0), 83.3);
    EXPECT_EQ(s.readDouble(c, QStringLiteral("FreqSety"), 0), 50.5);
    EXPECT_EQ(s.readInt32(c, QStringLiteral("Polus"), 0), 72);
    EXPECT_EQ(s.readInt32(c, QStringLiteral("Agregat"), 1), 1);
    EXPECT_EQ(s.readInt32(c, QStringLiteral("Big"), 7), 7);
    EXPECT_EQ(s.readInt16(c, QStringLiteral("FreqSety"), 0), 50);  // 50.5 -> 50
    EXPECT_TRUE(s.readBool(c, QStringLiteral("ViewScan"), false));
    EXPECT_FALSE(s.readBool(c, QStringLiteral("ViewFiles"), true));
    EXPECT_TRUE(s.readBool(c, QStringLiteral("Advice"), false));
    EXPECT_TRUE(s.readBool(c, QStringLiteral("Imposition"), false));
    EXPECT_TRUE(s.readBool(c, QStringLiteral("Flag"), true));
    EXPECT_FALSE(s.readBool(c, QStringLiteral("Flag"), false));
    EXPECT_EQ(s.readInt16(c, QStringLiteral("AsInt"), 0), -1);
    EXPECT_EQ(s.readDouble(c, QStringLiteral("Empty"), 2.5), 2.5);
    EXPECT_TRUE(s.contains(c, QStringLiteral("Empty")));
    EXPECT_EQ(s.readText(c, QStringLiteral("Missing"), QStringLiteral("dflt")), QStringLiteral("dflt"));
    EXPECT_EQ(s.readText(c, QStringLiteral("freqrotorn"), QStringLiteral("none")), QStringLiteral("none"));
}

// A hand-edited text with a comma and no quotes comes back exactly as it stands in the file,
// blanks after the comma included, also in a nested section and through a key file.
TEST(SettingsStore, HandEditedTextsWithCommasKeepTheirBlanks)
{
    const QString path = tempIni();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    writeFile(path,
              "[Config]\n"
              "Station=\xD0\x93\xD0\xAD\xD0\xA1, \xD0\xB0\xD0\xB3\xD1\x80. 2\n"  // "ГЭС, агр. 2"
              "FreqRotorN=83,3\n"
              "Mode= a ,  b \n"
              "[Recent]\n"
              "1=/data/one, two.qdl\n"
              "[Plugin]\n"
              "Bassein\\Note=x, y\n");
    SettingsStore s(path);
    EXPECT_EQ(s.readText(sk::Config, QStringLiteral("Station")), QStringLiteral("ГЭС, агр. 2"));
    EXPECT_EQ(s.readText(sk::Config, QStringLiteral("FreqRotorN")), QStringLiteral("83,3"));
    EXPECT_EQ(s.readText(sk::Config, QStringLiteral("Mode")), QStringLiteral("a ,  b"));
    EXPECT_EQ(s.readText(sk::Recent, QStringLiteral("1")), QStringLiteral("/data/one, two.qdl"));
    EXPECT_EQ(s.readText(sk::PluginBassein, QStringLiteral("Note")), QStringLiteral("x, y"));

    // Saved to a key file and restored into another store: the same texts.
    const QString keyFile = tempIni();
    ASSERT_TRUE(saveKey(s, QString(), keyFile));
    SettingsStore other(tempIni());
    ASSERT_TRUE(restoreKey(other, QString(), keyFile));
    EXPECT_EQ(other.readText(sk::Config, QStringLiteral("Station")), QStringLiteral("ГЭС, агр. 2"));
    EXPECT_EQ(other.readDouble(sk::Config, QStringLiteral("FreqRotorN"), 0), 83.3);
    EXPECT_EQ(other.readText(sk::Recent, QStringLiteral("1")), QStringLiteral("/data/one, two.qdl"));
    EXPECT_EQ(other.readText(sk::PluginBassein, QStringLiteral("Note")), QStringLiteral("x, y"));
}

// Comment lines may stand anywhere and a line may be indented by hand: the store reads such a
// file as QSettings reads it (names without the blanks before them, an indented section header
// is a header), and a write of another key keeps every key and saves the file.
TEST(SettingsStore, IndentedLinesAfterACommentReadAsQSettingsReadsThem)
{
    struct Case {
        const char* what;
        QByteArray file;
    };
    const Case cases[] = {
        {"indented key after a comment", "[Config]\n; note\n   Station=X\nMode=1\n"},
        {"tab-indented key after a comment and a blank line", "[Config]\n;note\n\n\tStation=X\n"},
        {"indented comments, CRLF", "[Config]\r\n; a\r\n ; b\r\n  Station=X\r\n"},
        {"indented header after a comment", "; note\n  [Config]\n  Station=X\n"},
        {"indented last line that runs on, no section (fuzz finding)", "; note\n   Station=\"X"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = tempIni();
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        writeFile(path, c.file);
        std::map<QString, QString> before;
        {
            SettingsStore s(path);
            for (const auto& [key, text] : s.entries(QString())) before[key] = text;
            s.writeText(QStringLiteral("Other"), QStringLiteral("New"), QStringLiteral("y"));
            s.sync();
            EXPECT_EQ(s.writeFailure(), QString());
        }
        const QSettings reference(path, QSettings::IniFormat);
        QStringList keys;
        for (const auto& [key, text] : before) keys << key;
        keys << QStringLiteral("Other/New");
        QStringList referenceKeys = reference.allKeys();
        referenceKeys.sort();
        keys.sort();
        EXPECT_EQ(keys.join(u'|').toStdString(), referenceKeys.join(u'|').toStdString());
        const QString station = before.contains(QStringLiteral("Config/Station")) ? QStringLiteral("Config/Station")
                                                                                  : QStringLiteral("Station");
        EXPECT_EQ(before[station], QStringLiteral("X"));

        SettingsStore again(path);
        std::map<QString, QString> now;
        for (const auto& [key, text] : again.entries(QString())) now[key] = text;
        before[QStringLiteral("Other/New")] = QStringLiteral("y");
        EXPECT_TRUE(now == before) << "the keys changed when another key was written";
    }
}

TEST(SettingsStore, KeyNamesWithPathSeparatorsAreRefused)
{
    SettingsStore s(tempIni());
    EXPECT_FALSE(s.writeText(sk::Config, QStringLiteral("a/b"), QStringLiteral("x")));
    EXPECT_FALSE(s.writeText(sk::Config, QStringLiteral("a\\b"), QStringLiteral("x")));
    EXPECT_FALSE(s.writeText(sk::Config, QString(), QStringLiteral("x")));
    EXPECT_FALSE(s.writeText(QString(), QStringLiteral("k"), QStringLiteral("x")));
    EXPECT_FALSE(s.writeText(QStringLiteral("Plugin\\"), QStringLiteral("k"), QStringLiteral("x")));
    EXPECT_FALSE(s.writeVolatile(sk::Channel, QStringLiteral("../x"), QStringLiteral("1")));
    EXPECT_TRUE(s.sections().isEmpty());
}

TEST(SettingsStore, KeyBuildersPutTheIndexAfterTheName)
{
    EXPECT_EQ(sk::indexed(QStringLiteral("Type"), 5), QStringLiteral("Type5"));
    EXPECT_EQ(sk::indexed(QStringLiteral("Remark"), 0), QStringLiteral("Remark0"));
    EXPECT_EQ(sk::probeFreq(12, 3), QStringLiteral("ProbeFreq12N3"));
    EXPECT_EQ(sk::filter(4, 32), QStringLiteral("Filter4N32"));
    EXPECT_EQ(sk::chParameter(4, 7), QStringLiteral("Ch4Parameter7"));
}

TEST(SettingsStore, DeletingSectionsLeavesTheOthersAndNestedSiblings)
{
    const QString path = tempIni();
    SettingsStore s(path);
    for (const QString& sec : {sk::Config, sk::Generator, sk::PluginBassein, sk::PluginVodovod, sk::Recent})
        s.writeText(sec, QStringLiteral("K"), sec);
    s.sync();
    s.deleteSections({sk::Config, sk::PluginBassein, QStringLiteral("NoSuchSection")});
    SettingsStore fresh(path);
    EXPECT_FALSE(fresh.contains(sk::Config, QStringLiteral("K")));
    EXPECT_FALSE(fresh.contains(sk::PluginBassein, QStringLiteral("K")));
    EXPECT_EQ(fresh.readText(sk::PluginVodovod, QStringLiteral("K")), sk::PluginVodovod);
    EXPECT_EQ(fresh.readText(sk::Generator, QStringLiteral("K")), sk::Generator);
    EXPECT_EQ(fresh.readText(sk::Recent, QStringLiteral("K")), sk::Recent);

    s.deleteKey(sk::Recent, QStringLiteral("K"));
    s.deleteKey(sk::Recent, QStringLiteral("Missing"));
    EXPECT_FALSE(SettingsStore(path).contains(sk::Recent, QStringLiteral("K")));
    EXPECT_FALSE(s.hasError());
}

TEST(SettingsStore, VolatileValuesAreCachedAndReachTheFileInBatches)
{
    const QString path = tempIni();
    SettingsStore s(path);
    s.writeText(sk::Config, QStringLiteral("GoodRun"), QStringLiteral("0"));
    s.sync();

    // A burst of writes inside one interval: readable at once, not yet in the file.
    s.setFlushInterval(3600 * 1000);
    for (int k = 1; k <= 10; ++k)
        for (int n = 1; n <= 32; ++n)
            s.writeVolatile(sk::Channel, sk::chParameter(n, k), QString::number(n * k));
    EXPECT_EQ(s.readText(sk::Channel, sk::chParameter(32, 10)), QStringLiteral("320"));
    EXPECT_TRUE(s.keys(sk::Channel).contains(sk::chParameter(3, 3)));
    EXPECT_FALSE(fileText(path).contains("Ch32Parameter10"));

    // A write after the interval flushes everything pending in one file write.
    s.setFlushInterval(0);
    s.writeVolatile(sk::Config, sk::Record, QStringLiteral("1"));
    EXPECT_TRUE(fileText(path).contains("Ch32Parameter10=320"));
    EXPECT_TRUE(fileText(path).contains("Record=1"));
    s.setFlushInterval(3600 * 1000);

    // Deleting drops cached values and writes the file at once.
    s.writeVolatile(sk::Channel, sk::chParameter(1, 1), QStringLiteral("99"));
    QStringList keys;
    for (int n = 1; n <= 32; ++n)
        for (int k = 1; k <= 32; ++k) keys << sk::chParameter(n, k);
    s.deleteKeys(sk::Channel, keys);
    EXPECT_FALSE(fileText(path).contains("Parameter"));
    EXPECT_FALSE(s.contains(sk::Channel, sk::chParameter(1, 1)));
    EXPECT_EQ(SettingsStore(path).readText(sk::Config, sk::Record), QStringLiteral("1"));

    // A plain write of a key supersedes its cached volatile value.
    s.writeVolatile(sk::Config, sk::Record, QStringLiteral("1"));
    s.writeText(sk::Config, sk::Record, QStringLiteral("0"));
    s.sync();
    EXPECT_EQ(SettingsStore(path).readText(sk::Config, sk::Record), QStringLiteral("0"));
}

TEST(SettingsStore, SyncPicksUpWhatAnotherProgramWrote)
{
    const QString path = tempIni();
    SettingsStore s(path);
    s.writeText(sk::Config, sk::GoodRun, QStringLiteral("0"));
    s.sync();
    QByteArray text = fileText(path);
    text.replace("GoodRun=0", "GoodRun=0\nPathFileToOpen=/data/a.qdl");
    QThread::msleep(20);
    writeFile(path, text);
    s.sync();
    EXPECT_EQ(s.readText(sk::Config, sk::PathFileToOpen), QStringLiteral("/data/a.qdl"));
}

TEST(SettingsStore, ProgramStoreOpensAtTheOverriddenPath)
{
    const QByteArray saved = qgetenv("QUANDRELL_SETTINGS");
    const QString path = tempIni();
    qputenv("QUANDRELL_SETTINGS", path.toLocal8Bit());
    platform::resetSettings();
    platform::settings().writeText(sk::Config, sk::Language, QStringLiteral("1"));
    EXPECT_EQ(platform::settings().path(), path);
    platform::resetSettings();  // flushes and closes
    EXPECT_TRUE(fileText(path).contains("Language=1"));
    qputenv("QUANDRELL_SETTINGS", saved);
}

TEST(SettingsStore, AnyTextSurvivesTheFileUnchanged)
{
    const QStringList texts = {
        QString(),
        QStringLiteral(" lead"),
        QStringLiteral("trail "),
        QStringLiteral("a,b"),
        QStringLiteral("a, b"),
        QStringLiteral("a;b"),
        QStringLiteral("x=y"),
        QStringLiteral("\"q\""),
        QStringLiteral("C:\\dir\\"),
        QStringLiteral("line1\r\nline2"),
        QStringLiteral("@at"),
        QStringLiteral("@Variant(x)"),
        QStringLiteral("Ёлка #1"),
        QStringLiteral("%U0041"),
        QStringLiteral("tab\there"),
        QStringLiteral("[Section]"),
        QStringLiteral("Метка                                             "),
        QStringLiteral("\uFEFFbegins with U+FEFF"),
        QString::fromUtf16(u"nul\0\uFEFFafter an escape", 20),
    };
    const QString path = tempIni();
    {
        SettingsStore s(path);
        for (int i = 0; i < texts.size(); ++i)
            s.writeText(sk::Remark, sk::indexed(QStringLiteral("Remark"), i), texts[i]);
    }
    SettingsStore s(path);
    for (int i = 0; i < texts.size(); ++i)
        EXPECT_EQ(
            s.readText(sk::Remark, sk::indexed(QStringLiteral("Remark"), i), QStringLiteral("<missing>")),
            texts[i])
            << texts[i].toStdString();
}

TEST(SettingsStore, VolatileValuesReachTheFileFromTheEventLoop)
{
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    const QString path = tempIni();
    SettingsStore s(path);
    s.setFlushInterval(1000);
    s.flushVolatile();
    QElapsedTimer t;
    t.start();
    s.writeVolatile(sk::Config, sk::Record, QStringLiteral("1"));
    EXPECT_FALSE(fileText(path).contains("Record=1"));
    while (!fileText(path).contains("Record=1") && t.elapsed() < 5 * 60 * 1000) {  // only a hang
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
    EXPECT_TRUE(fileText(path).contains("Record=1"));
    EXPECT_GE(t.elapsed(), 900);  // not before the interval (a coarse timer may run 5% early)
}

TEST(SettingsStore, AnUnwritableLocationIsReportedNotFatal)
{
    const QString dir = QString::fromStdString(testsupport::makeTempDir());
    writeFile(dir + QStringLiteral("/file"), "x");
    SettingsStore s(dir + QStringLiteral("/file/Quandrell.ini"));  // below a plain file
    EXPECT_TRUE(s.writeText(sk::Config, sk::GoodRun, QStringLiteral("0")));
    s.sync();
    EXPECT_TRUE(s.hasError());
    EXPECT_EQ(s.readText(sk::Config, sk::GoodRun), QStringLiteral("0"));  // kept in memory
}

// A store that cannot save tells its reporter once, with the reason, and keeps the values of
// the run in memory; a folder or a device in the file's place is never opened.
TEST(SettingsStore, SettingsThatCannotBeSavedAreReportedOnce)
{
    struct Case {
        const char* name;
        QString path;
        QString reason;  // a part of the reason given
    };
    const QString dir = QString::fromStdString(testsupport::makeTempDir());
    writeFile(dir + QStringLiteral("/file"), "x");
    ASSERT_TRUE(QDir(dir).mkpath(QStringLiteral("folder.ini")));
    const std::vector<Case> cases = {
        {"a folder in place of the file", dir + QStringLiteral("/folder.ini"), QStringLiteral("папка")},
        {"below a plain file", dir + QStringLiteral("/file/Quandrell.ini"), QStringLiteral("нет папки")},
        {"a device that is always full", QStringLiteral("/dev/full"), QStringLiteral("не является обычным файлом")},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        SettingsStore s(tc.path);
        QStringList reports;
        s.setWriteFailureReporter([&reports](const QString& why) { reports << why; });
        EXPECT_TRUE(s.writeText(sk::Config, sk::GoodRun, QStringLiteral("0")));
        s.sync();
        s.writeText(sk::Config, sk::GoodRun, QStringLiteral("1"));
        s.writeVolatile(sk::Config, QStringLiteral("Record"), QStringLiteral("1"));
        s.flushVolatile();
        s.deleteKey(sk::Config, QStringLiteral("Record"));
        s.sync();
        ASSERT_EQ(reports.size(), 1);
        EXPECT_TRUE(reports[0].contains(tc.reason)) << reports[0].toStdString();
        EXPECT_EQ(s.writeFailure(), reports[0]);
        EXPECT_EQ(s.readText(sk::Config, sk::GoodRun), QStringLiteral("1"));
    }
    EXPECT_TRUE(QFileInfo(dir + QStringLiteral("/folder.ini")).isDir());

    // A store that saves reports nothing.
    SettingsStore fine(tempIni());
    QStringList reports;
    fine.setWriteFailureReporter([&reports](const QString& why) { reports << why; });
    fine.writeText(sk::Config, sk::GoodRun, QStringLiteral("1"));
    fine.sync();
    EXPECT_TRUE(reports.isEmpty());
    EXPECT_TRUE(fine.writeFailure().isEmpty());
}

// A named pipe in place of the settings file would block a reader until some writer opens it:
// the store does not open it, and the start goes on.
TEST(SettingsStore, APipeInPlaceOfTheFileDoesNotBlock)
{
    const QString fifo = QString::fromStdString(testsupport::makeTempDir()) + QStringLiteral("/Quandrell.ini");
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    auto opened = std::async(std::launch::async, [&fifo] {
        SettingsStore s(fifo);
        s.writeText(sk::Config, sk::GoodRun, QStringLiteral("0"));
        s.sync();
        return std::make_pair(s.readText(sk::Config, sk::GoodRun), s.writeFailure());
    });
    if (opened.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        // Release the blocked reader so that the test ends, then fail.
        const int fd = ::open(fifo.toLocal8Bit().constData(), O_WRONLY);
        if (fd >= 0) ::close(fd);
        opened.wait();
        FAIL() << "the store blocked on the pipe";
    }
    const auto [goodRun, failure] = opened.get();
    EXPECT_EQ(goodRun, QStringLiteral("0"));
    EXPECT_TRUE(failure.contains(QStringLiteral("не является обычным файлом"))) << failure.toStdString();
}

// Lines the program did not change are written back byte for byte: a hand-written
// "Station=83,3" stays so (it read as 83.3 and must not turn into "83, 3"), and so do bytes that
// are no valid UTF-8, comments, blank lines and hand-written number and flag forms written back
// with the same value.
TEST(SettingsStore, HandWrittenLinesSurviveWritesOfOtherKeysByteForByte)
{
    const QString path = tempIni();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    const QByteArray original =
        "; written by hand\r\n"
        "[Config]\r\n"
        "Station=83,3\r\n"
        "Mode = \xD0\xA0\xD0\xB5\xD0\xB6\xD0\xB8\xD0\xBC \xFF\xFE bad\r\n"  // "Режим", then invalid UTF-8
        "FreqRotorN = 83.30\r\n"
        "SaveProbe=1\r\n"
        "\r\n"
        "[Channel]\r\n"
        "Place1=\xC2\xC8\xCF\r\n";  // cp1251 "ВНП": no UTF-8
    writeFile(path, original);
    {
        SettingsStore s(path);
        EXPECT_EQ(s.readText(sk::Config, QStringLiteral("Station")), QStringLiteral("83,3"));
        EXPECT_EQ(s.readDouble(sk::Config, QStringLiteral("Station"), 0), 83.3);
        // Writes of the values the keys already hold leave their lines alone...
        s.writeText(sk::Config, QStringLiteral("Station"), s.readText(sk::Config, QStringLiteral("Station")));
        s.writeText(sk::Config, QStringLiteral("Mode"), s.readText(sk::Config, QStringLiteral("Mode")));
        s.writeText(sk::Channel, QStringLiteral("Place1"), s.readText(sk::Channel, QStringLiteral("Place1")));
        s.writeSingle(sk::Config, QStringLiteral("FreqRotorN"), 83.3f);
        s.writeBool(sk::Config, QStringLiteral("SaveProbe"), true);
        s.sync();
        EXPECT_EQ(fileText(path), original) << "a write of an unchanged value rewrote the file";
        // ...and a write of another key changes only its own line.
        s.writeText(sk::Config, sk::GoodRun, QStringLiteral("0"));
        s.writeInt(sk::Channel, QStringLiteral("Type1"), 3);
        s.sync();
    }
    const QByteArray after = fileText(path);
    for (const QByteArray& line : original.split('\n'))
        EXPECT_TRUE(after.contains(line + (line.isEmpty() ? "" : "\n"))) << line.toStdString();
    EXPECT_EQ(after.size(), original.size() + QByteArray("GoodRun=0\nType1=3\n").size());
    SettingsStore s(path);
    EXPECT_EQ(s.readText(sk::Config, QStringLiteral("Station")), QStringLiteral("83,3"));
    EXPECT_EQ(s.readText(sk::Config, sk::GoodRun), QStringLiteral("0"));
    EXPECT_EQ(s.readInt32(sk::Channel, QStringLiteral("Type1"), 0), 3);

    // A changed value replaces its own line only; the rest stays.
    s.writeText(sk::Config, QStringLiteral("Station"), QStringLiteral("Волжская ГЭС, агрегат 2"));
    s.sync();
    const QByteArray changed = fileText(path);
    EXPECT_TRUE(changed.contains("Station=\"\xD0\x92\xD0\xBE\xD0\xBB\xD0\xB6"));
    EXPECT_TRUE(changed.contains("Place1=\xC2\xC8\xCF\r\n"));
    EXPECT_TRUE(changed.contains("Mode = \xD0\xA0\xD0\xB5\xD0\xB6\xD0\xB8\xD0\xBC \xFF\xFE bad\r\n"));
    EXPECT_EQ(SettingsStore(path).readText(sk::Config, QStringLiteral("Station")),
              QStringLiteral("Волжская ГЭС, агрегат 2"));
}

// A last line that has no end of its own (a quote never closed, a '\' before the end of the
// file) runs on to the end of the file: a key written after it would become part of its text,
// and a new section put before it would move its key into that section. Whatever the last line,
// a write of another key leaves every key as it was, the last line byte for byte, and the file
// is saved.
TEST(SettingsStore, AWriteBesideALastLineThatRunsOnLosesNoKey)
{
    struct Case {
        const char* what;
        QByteArray file;
        QByteArray kept;  // bytes that stay as they are
        QString section;      // of the key written
    };
    const Case cases[] = {
        {"unclosed quote, key name no UTF-8, no section (fuzz finding)",
         "nf[CiOg]\nPos7,24\x8cl=u Bige=1e400\nH\x92x=``R7,5\"\n\xff\xff\xffZero1=0\nN10\xff\n",
         "H\x92x=``R7,5\"\n\xff\xff\xffZero1=0\nN10\xff\n", QStringLiteral("Config")},
        {"unclosed quote, key of the section written", "[Config]\nA=1\nK=\"open\nB=2",
         "K=\"open\nB=2", QStringLiteral("Config")},
        {"unclosed quote, key of another section", "[Channel]\nA=1\nK=\"open\nB=2", "K=\"open\nB=2",
         QStringLiteral("Config")},
        {"unclosed quote, nested section", "[Plugin]\nBassein\\K=\"open", "Bassein\\K=\"open",
         QStringLiteral("Plugin\\Bassein")},
        {"'\\' at the end, no section", "K=abc\\", "K=abc\\", QStringLiteral("Config")},
        {"'\\' at the end, key of the section written", "[Config]\nK=abc\\", "K=abc\\", QStringLiteral("Config")},
        {"'\\' and CR at the end", "[Config]\nK=abc\\\r", "K=abc\\\r", QStringLiteral("Config")},
        {"'\\' and LF at the end", "[Config]\nK=abc\\\n", "K=abc\\\n", QStringLiteral("Config")},
        {"'\\' at the end of a line that is no key", "[Config]\nK=1\nno key\\", "no key\\", QStringLiteral("Config")},
        {"section header with an unclosed quote", "[Channel]\nA=1\n[Con\"fig]\nB=2", "[Con\"fig]\nB=2",
         QStringLiteral("Con\"fig")},
        {"section header ending in '\\'", "[Config]\nA=1\n[Config]\\", "[Config]\\", QStringLiteral("Config")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = tempIni();
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        writeFile(path, c.file);
        std::vector<std::pair<QString, QString>> before;
        {
            SettingsStore s(path);
            before = s.entries(QString());
            s.writeText(c.section, QStringLiteral("New"), QStringLiteral("83,3"));
            s.writeText(c.section, QStringLiteral("Next"), QStringLiteral("x"));
            s.writeText(QStringLiteral("Other"), QStringLiteral("New"), QStringLiteral("y"));
            s.sync();
            EXPECT_EQ(s.writeFailure(), QString());
        }
        const QByteArray after = fileText(path);
        EXPECT_TRUE(after.contains(c.kept)) << after.toStdString();
        SettingsStore again(path);
        std::map<QString, QString> now;
        for (const auto& [key, text] : again.entries(QString())) now[key] = text;
        for (const auto& [key, text] : before) {
            const auto it = now.find(key);
            EXPECT_EQ(it == now.end() ? QStringLiteral("<missing>") : it->second, text) << key.toStdString();
        }
        EXPECT_EQ(now.size(), before.size() + 3);
        EXPECT_EQ(again.readText(c.section, QStringLiteral("New")), QStringLiteral("83,3"));
        EXPECT_EQ(again.readText(c.section, QStringLiteral("Next")), QStringLiteral("x"));
        EXPECT_EQ(again.readText(QStringLiteral("Other"), QStringLiteral("New")), QStringLiteral("y"));
    }
}

// Nothing changed, nothing written: a sync, a save of the same values, a delete of missing
// keys leave the file as it is (its time stamp too).
TEST(SettingsStore, TheFileIsWrittenOnlyWhenSomethingChanged)
{
    const QString path = tempIni();
    {
        SettingsStore s(path);
        s.writeText(sk::Config, sk::GoodRun, QStringLiteral("1"));
        s.writeDouble(sk::Config, QStringLiteral("FreqRotorN"), 83.3);
    }
    struct stat before {};
    ASSERT_EQ(::stat(path.toLocal8Bit().constData(), &before), 0);
    QThread::msleep(20);
    {
        SettingsStore s(path);
        s.writeText(sk::Config, sk::GoodRun, QStringLiteral("1"));
        s.writeDouble(sk::Config, QStringLiteral("FreqRotorN"), 83.3);
        s.deleteKey(sk::Config, QStringLiteral("Missing"));
        s.deleteSection(QStringLiteral("NoSuchSection"));
        s.sync();
    }
    struct stat after {};
    ASSERT_EQ(::stat(path.toLocal8Bit().constData(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
}

// A settings file far beyond any real one is not read: it is renamed aside unchanged (never
// over another file), the user is told once, and the program runs on the defaults.
TEST(SettingsStore, AFarTooLargeFileIsSetAsideUntouchedAndTheDefaultsApply)
{
    const QString dir = QString::fromStdString(testsupport::makeTempDir());
    const QString path = dir + QStringLiteral("/Quandrell.ini");
    // 200 MB of plausible keys.
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Config]\nGoodRun=1\nStation=Big\n[Channel]\n");
        QByteArray block;
        for (int i = 0; i < 20000; ++i) block += "Filler" + QByteArray::number(i) + "=0123456789,abcdefghij\n";
        while (f.size() < 200LL * 1024 * 1024) ASSERT_EQ(f.write(block), block.size());
    }
    const qint64 size = QFileInfo(path).size();
    writeFile(path + QStringLiteral(".too-large"), "an earlier one");  // never overwritten
    QFile big(path);
    ASSERT_TRUE(big.open(QIODevice::ReadOnly));
    QCryptographicHash hash(QCryptographicHash::Sha1);
    ASSERT_TRUE(hash.addData(&big));
    const QByteArray digest = hash.result();
    big.close();

    QStringList reports;
    {
        SettingsStore s(path);
        s.setSizeLimitReporter([&reports](const QString& why) { reports << why; });
        s.setSizeLimitReporter([&reports](const QString& why) { reports << why; });
        EXPECT_FALSE(s.contains(sk::Config, sk::GoodRun));  // the defaults apply
        EXPECT_EQ(s.readText(sk::Config, QStringLiteral("Station"), QStringLiteral("-")), QStringLiteral("-"));
        s.writeText(sk::Config, sk::GoodRun, QStringLiteral("0"));
        s.sync();
        EXPECT_FALSE(s.hasError());
    }
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports[0].contains(QStringLiteral("слишком велик"))) << reports[0].toStdString();
    EXPECT_TRUE(reports[0].contains(QStringLiteral("Quandrell.ini.too-large-2"))) << reports[0].toStdString();
    EXPECT_EQ(fileText(path + QStringLiteral(".too-large")), "an earlier one");
    const QString aside = path + QStringLiteral(".too-large-2");
    EXPECT_EQ(QFileInfo(aside).size(), size);
    QFile moved(aside);
    ASSERT_TRUE(moved.open(QIODevice::ReadOnly));
    QCryptographicHash again(QCryptographicHash::Sha1);
    ASSERT_TRUE(again.addData(&moved));
    EXPECT_EQ(again.result(), digest);
    moved.close();
    // The new file holds the run's settings only.
    EXPECT_LT(QFileInfo(path).size(), 100);
    EXPECT_EQ(SettingsStore(path).readText(sk::Config, sk::GoodRun), QStringLiteral("0"));
    QFile::remove(aside);
}

// A large file that cannot be renamed (every name beside it taken) stays where it is, untouched;
// the run keeps its settings in memory and says so once.
TEST(SettingsStore, AFarTooLargeFileThatCannotBeMovedIsLeftAlone)
{
    const QString dir = QString::fromStdString(testsupport::makeTempDir());
    const QString path = dir + QStringLiteral("/Quandrell.ini");
    const QByteArray text = "[Config]\nGoodRun=1\n" + QByteArray(SettingsStore::kLargestFile, ';');
    writeFile(path, text);
    writeFile(path + QStringLiteral(".too-large"), "taken");
    for (int n = 2; n <= 100; ++n) writeFile(path + QStringLiteral(".too-large-%1").arg(n), "taken");
    QStringList loads, writes;
    {
        SettingsStore s(path);
        s.setSizeLimitReporter([&loads](const QString& why) { loads << why; });
        s.setWriteFailureReporter([&writes](const QString& why) { writes << why; });
        EXPECT_FALSE(s.contains(sk::Config, sk::GoodRun));
        s.writeText(sk::Config, sk::GoodRun, QStringLiteral("0"));
        s.sync();
        EXPECT_EQ(s.readText(sk::Config, sk::GoodRun), QStringLiteral("0"));
    }
    ASSERT_EQ(loads.size(), 1);
    EXPECT_TRUE(loads[0].contains(QStringLiteral("не может быть переименован"))) << loads[0].toStdString();
    EXPECT_TRUE(writes.isEmpty());
    EXPECT_EQ(fileText(path), text);
    EXPECT_EQ(fileText(path + QStringLiteral(".too-large-100")), "taken");
}

// A file that another program made far too large meanwhile is neither read nor overwritten:
// the run keeps its values in memory and says once that they are not saved.
TEST(SettingsStore, AFileGrownFarTooLargeMeanwhileIsNeverOverwritten)
{
    const QString path = tempIni();
    SettingsStore s(path);
    QStringList reports;
    s.setWriteFailureReporter([&reports](const QString& why) { reports << why; });
    s.writeText(sk::Config, sk::GoodRun, QStringLiteral("0"));
    s.sync();
    const QByteArray big = "[Config]\nGoodRun=1\n" + QByteArray(SettingsStore::kLargestFile, ';');
    QThread::msleep(20);
    writeFile(path, big);
    s.writeText(sk::Config, sk::GoodRun, QStringLiteral("1"));
    s.sync();
    s.writeText(sk::Config, sk::Record, QStringLiteral("0"));
    s.sync();
    EXPECT_EQ(fileText(path), big);
    EXPECT_EQ(s.readText(sk::Config, sk::Record), QStringLiteral("0"));
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports[0].contains(QStringLiteral("слишком велик"))) << reports[0].toStdString();
}

// ---- One file, whatever path reaches it ----------------------------------------------------

namespace {
// A folder with the settings file and links that reach it in every way a user may set one up.
struct LinkedFolder {
    LinkedFolder()
    {
        QDir(dir).mkpath(QStringLiteral("real/Quandrell"));
        QDir(dir).mkpath(QStringLiteral("real/Quandrell/deep"));
        writeFile(file, "[Config]\nAgregat=4\n");
        link(file, QStringLiteral("file.ini"));                                    // to the file
        link(dir + QStringLiteral("/real"), QStringLiteral("folder"));           // to a folder above it
        link(QStringLiteral("real/Quandrell/Quandrell.ini"), QStringLiteral("relative.ini"));
        link(dir + QStringLiteral("/file.ini"), QStringLiteral("chain.ini"));    // to a link
        link(dir + QStringLiteral("/real/Quandrell/New.ini"), QStringLiteral("dangling.ini"));
        link(dir + QStringLiteral("/real/Quandrell/deep"), QStringLiteral("deep"));
    }
    void link(const QString& target, const QString& name) const
    {
        ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(dir + u'/' + name).constData()),
                  0);
    }
    // Canonical itself, so that the expected paths are.
    QString dir = QFileInfo(QString::fromStdString(testsupport::makeTempDir())).canonicalFilePath();
    QString file = dir + QStringLiteral("/real/Quandrell/Quandrell.ini");
};
}  // namespace

TEST(SettingsStore, EveryPathThatReachesTheFileHasItsCanonicalPath)
{
    const LinkedFolder f;
    const QString& d = f.dir;
    struct Case {
        QString path;
        QString canonical;
    };
    const Case cases[] = {
        {f.file, f.file},
        {d + QStringLiteral("/file.ini"), f.file},
        {d + QStringLiteral("/folder/Quandrell/Quandrell.ini"), f.file},
        {d + QStringLiteral("/relative.ini"), f.file},
        {d + QStringLiteral("/chain.ini"), f.file},
        {d + QStringLiteral("/real/./Quandrell//Quandrell.ini"), f.file},
        // ".." after a link goes up from where the link leads, as the kernel takes it.
        {d + QStringLiteral("/deep/../Quandrell.ini"), f.file},
        // Files and folders not made yet.
        {d + QStringLiteral("/dangling.ini"), d + QStringLiteral("/real/Quandrell/New.ini")},
        {d + QStringLiteral("/folder/Quandrell/Other.ini"), d + QStringLiteral("/real/Quandrell/Other.ini")},
        {d + QStringLiteral("/folder/a/b/../c.ini"), d + QStringLiteral("/real/a/c.ini")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(SettingsStore::canonicalPath(c.path), c.canonical);
        EXPECT_EQ(SettingsStore(c.path).filePath(), c.canonical);
    }
    const QString saved = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(d + QStringLiteral("/folder")));
    EXPECT_EQ(SettingsStore::canonicalPath(QStringLiteral("Quandrell/Quandrell.ini")), f.file);
    QDir::setCurrent(saved);
}

// Stores opened through links work on the one file: what one writes the other reads, the links
// stay links, and each commits under the same lock.
TEST(SettingsStore, StoresOpenedThroughLinksShareTheOneFile)
{
    const LinkedFolder f;
    SettingsStore real(f.file);
    SettingsStore viaFile(f.dir + QStringLiteral("/file.ini"));
    SettingsStore viaFolder(f.dir + QStringLiteral("/folder/Quandrell/Quandrell.ini"));
    EXPECT_EQ(viaFile.readText(sk::Config, QStringLiteral("Agregat")), QStringLiteral("4"));
    viaFile.writeText(sk::Config, sk::PathFileToOpen, QStringLiteral("/data/a.qdl"));
    viaFile.sync();
    viaFolder.writeText(sk::Config, QStringLiteral("Agregat"), QStringLiteral("5"));
    viaFolder.sync();
    real.sync();
    EXPECT_EQ(real.readText(sk::Config, sk::PathFileToOpen), QStringLiteral("/data/a.qdl"));
    EXPECT_EQ(real.readText(sk::Config, QStringLiteral("Agregat")), QStringLiteral("5"));
    EXPECT_TRUE(QFileInfo(f.dir + QStringLiteral("/file.ini")).isSymLink());
    EXPECT_TRUE(QFileInfo(f.dir + QStringLiteral("/folder")).isSymLink());
    EXPECT_EQ(QSettings(f.file, QSettings::IniFormat).value("Config/Agregat").toString(), QStringLiteral("5"));
    // The writes' lock and temporary files lie beside the file, not beside the links.
    EXPECT_EQ(QDir(f.dir).entryList(QDir::Files | QDir::Hidden | QDir::System),
              QStringList({QStringLiteral("chain.ini"), QStringLiteral("dangling.ini"), QStringLiteral("file.ini"),
                           QStringLiteral("relative.ini")}));
}

// A far too large file reached through a link is set aside where it lies; the link is left
// alone and reaches the new file.
TEST(SettingsStore, AFarTooLargeFileReachedThroughALinkIsSetAsideBesideItself)
{
    const LinkedFolder f;
    writeFile(f.file, "[Config]\nGoodRun=1\n" + QByteArray(SettingsStore::kLargestFile, ';'));
    QStringList reports;
    {
        SettingsStore s(f.dir + QStringLiteral("/file.ini"));
        s.setSizeLimitReporter([&reports](const QString& why) { reports << why; });
        EXPECT_FALSE(s.loadFailure().isEmpty());
        s.writeText(sk::Config, sk::GoodRun, QStringLiteral("0"));
    }
    ASSERT_EQ(reports.size(), 1);
    // The message names the file set aside and how to get the settings back.
    EXPECT_TRUE(reports[0].contains(f.file + QStringLiteral(".too-large"))) << reports[0].toStdString();
    EXPECT_TRUE(reports[0].contains(QStringLiteral("Настройка → Конфигурации"))) << reports[0].toStdString();
    EXPECT_GT(QFileInfo(f.file + QStringLiteral(".too-large")).size(), SettingsStore::kLargestFile);
    EXPECT_TRUE(QFileInfo(f.dir + QStringLiteral("/file.ini")).isSymLink());
    EXPECT_EQ(QSettings(f.file, QSettings::IniFormat).value("Config/GoodRun").toString(), QStringLiteral("0"));
}

namespace {
ino_t inodeOf(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

// A settings file and a hard link to it in another folder.
struct HardLinked {
    HardLinked()
    {
        QDir(dir).mkpath(QStringLiteral("real"));
        QDir(dir).mkpath(QStringLiteral("other"));
        writeFile(file, "[Config]\nAgregat=4\n; written by hand\nStation = Saratov\n");
        EXPECT_EQ(::link(QFile::encodeName(file).constData(), QFile::encodeName(link).constData()), 0);
    }
    QString dir = QString::fromStdString(testsupport::makeTempDir());
    QString file = dir + QStringLiteral("/real/Quandrell.ini");
    QString link = dir + QStringLiteral("/other/q.ini");
};
}  // namespace

// A file with two names (a hard link) stays one file: what a store writes through one name is
// read through the other, the other lines stay as written, and every write keeps the one inode,
// also a write that leaves the length as it was.
TEST(SettingsStore, AHardLinkedFileStaysOneFileUnderBothNames)
{
    const HardLinked f;
    const ino_t inode = inodeOf(f.file);
    SettingsStore viaLink(f.link);
    SettingsStore viaFile(f.file);
    viaLink.writeText(sk::Config, QStringLiteral("Mode"), QStringLiteral("Холостой ход"));
    viaLink.sync();
    viaFile.sync();
    EXPECT_EQ(viaFile.readText(sk::Config, QStringLiteral("Mode")), QStringLiteral("Холостой ход"));
    viaFile.writeText(sk::Config, QStringLiteral("Agregat"), QStringLiteral("5"));  // the same length
    viaFile.sync();
    viaLink.sync();
    EXPECT_EQ(viaLink.readText(sk::Config, QStringLiteral("Agregat")), QStringLiteral("5"));
    viaLink.deleteKey(sk::Config, QStringLiteral("Mode"));
    EXPECT_EQ(fileText(f.file), "[Config]\nAgregat=5\n; written by hand\nStation = Saratov\n");
    EXPECT_EQ(inodeOf(f.file), inode);
    EXPECT_EQ(inodeOf(f.link), inode);
    // Lock and temporary files lie beside each name, none is left.
    EXPECT_EQ(QDir(f.dir + QStringLiteral("/other")).entryList(QDir::Files | QDir::Hidden),
              QStringList{"q.ini"});
}

// A write the file system refuses (here a file size limit below the new length, as `ulimit -f`
// sets it) leaves the file as it was under every name, is told once with its reason, and the
// run goes on with its values; once the limit is lifted the next write saves them.
TEST(SettingsStore, AWriteThatFailsLeavesTheFileWholeAndIsToldOnce)
{
    for (const bool linked : {false, true}) {
        SCOPED_TRACE(linked ? "hard-linked" : "one name");
        const HardLinked f;
        if (!linked) QFile::remove(f.link);
        const QByteArray before = fileText(f.file);
        QStringList reports;
        SettingsStore s(f.file);
        s.setWriteFailureReporter([&reports](const QString& why) { reports << why; });
        {
            const auto previous = std::signal(SIGXFSZ, SIG_IGN);
            rlimit saved{};
            ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
            rlimit limit = saved;
            limit.rlim_cur = static_cast<rlim_t>(before.size() + 100);
            ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
            s.writeText(sk::Remark, QStringLiteral("Remark0"), QString(3000, u'r'));
            s.sync();
            s.writeText(sk::Remark, QStringLiteral("Remark1"), QString(3000, u'q'));
            s.sync();
            setrlimit(RLIMIT_FSIZE, &saved);
            std::signal(SIGXFSZ, previous);
        }
        EXPECT_EQ(fileText(f.file), before);
        if (linked) EXPECT_EQ(fileText(f.link), before);
        EXPECT_TRUE(s.hasError());
        ASSERT_EQ(reports.size(), 1);
        EXPECT_TRUE(reports[0].contains(QStringLiteral("файл слишком велик"))) << reports[0].toStdString();
        EXPECT_EQ(s.readText(sk::Remark, QStringLiteral("Remark1")), QString(3000, u'q'));
        s.sync();
        EXPECT_FALSE(s.hasError());
        EXPECT_EQ(SettingsStore(linked ? f.link : f.file).readText(sk::Remark, QStringLiteral("Remark0")),
                  QString(3000, u'r'));
        EXPECT_EQ(reports.size(), 1);
    }
}

// A store never reads a file that another copy is rewriting in place through another name: it
// waits for the rewrite to end and reads the new file whole.
TEST(SettingsStore, AFileBeingRewrittenInPlaceIsReadWhenTheRewriteEnds)
{
    const HardLinked f;
    const int fd = ::open(QFile::encodeName(f.file).constData(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = platform::filelocks::kContentByte;
    lock.l_len = 1;
    ASSERT_EQ(::fcntl(fd, F_OFD_SETLK, &lock), 0);
    ASSERT_EQ(::ftruncate(fd, 0), 0);  // half-way through the rewrite
    auto rewrite = std::async(std::launch::async, [fd] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const QByteArray text = "[Config]\nAgregat=7\n";
        const bool written = ::pwrite(fd, text.constData(), text.size(), 0) == text.size();
        ::close(fd);
        return written;
    });
    const SettingsStore s(f.link);
    ASSERT_TRUE(rewrite.get());
    EXPECT_EQ(s.readText(sk::Config, QStringLiteral("Agregat")), QStringLiteral("7"));
}

// ---- The size limit on writes ----------------------------------------------------------------

namespace {

// A settings file `room` bytes short of the limit: a few keys of the program, then a section
// with a key and a long comment.
QByteArray nearlyFullFile(qint64 room)
{
    QByteArray text = "[Config]\nGoodRun=1\nStation=Saratov\nAgregat=2\n\n[Junk]\nNote=filler\n";
    text += ';' + QByteArray(SettingsStore::kLargestFile - room - text.size() - 2, 'c') + '\n';
    return text;
}

bool toldNotSaved(const QString& message, const QString& file)
{
    return message.startsWith(QStringLiteral("Настройки этого сеанса не сохранены")) &&
           message.contains(file) && message.contains(QStringLiteral("(Настройка → Конфигурации)")) &&
           message.contains(QStringLiteral("«Сброс»"));
}

}  // namespace

// Changes that would take the file past the limit are not written, not key by key but as a
// whole: the file stays as it was before them, also when later changes of the session would
// fit on their own, and up to the end of the session. The session's values are read back for
// the run, and the user is told once that the session's settings are not saved.
TEST(SettingsStore, ChangesThatWouldPassTheLimitAreHeldBackWhole)
{
    struct Case {
        const char* name;
        std::function<void(SettingsStore&)> write;
        QString section, key, value;  // one key of the changes, read back for the run
    };
    const QString grown(1000, u'x');
    const Case cases[] = {
        {"the whole configuration saved",
         [](SettingsStore& s) {
             for (int n = 1; n <= 32; ++n) {
                 s.writeText(sk::Channel, sk::indexed(QStringLiteral("Type"), n), QStringLiteral("3"));
                 s.writeText(sk::Channel, sk::indexed(QStringLiteral("Place"), n),
                             QStringLiteral("Турбинный подшипник"));
                 s.writeDouble(sk::Channel, sk::indexed(QStringLiteral("Ku"), n), 10.5);
             }
         },
         sk::Channel, QStringLiteral("Place32"), QStringLiteral("Турбинный подшипник")},
        {"a key that grows",
         [&](SettingsStore& s) { s.writeText(sk::Config, QStringLiteral("Station"), grown); }, sk::Config,
         QStringLiteral("Station"), grown},
        {"a key in a new section",
         [&](SettingsStore& s) { s.writeText(sk::Lineka, QStringLiteral("Scale"), grown); }, sk::Lineka,
         QStringLiteral("Scale"), grown},
        {"cached values that fit one by one",
         [&](SettingsStore& s) {
             s.setFlushInterval(3600 * 1000);
             s.writeVolatile(sk::Spectr, QStringLiteral("A"), grown.left(150));
             s.writeVolatile(sk::Spectr, QStringLiteral("B"), grown.left(150));
         },
         sk::Spectr, QStringLiteral("B"), grown.left(150)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = tempIni();
        QDir().mkpath(QFileInfo(path).absolutePath());
        writeFile(path, nearlyFullFile(300));
        QStringList reports;
        {
            SettingsStore s(path);
            s.setSizeLimitReporter([&reports](const QString& why) { reports << why; });
            // What fits is written as ever.
            s.writeText(sk::Config, QStringLiteral("Agregat"), QStringLiteral("3"));
            s.sync();
            const QByteArray before = fileText(path);
            ASSERT_TRUE(before.contains("\nAgregat=3\n"));

            c.write(s);
            s.sync();
            EXPECT_EQ(fileText(path), before);
            EXPECT_TRUE(s.heldBack());
            EXPECT_EQ(s.readText(c.section, c.key), c.value);
            EXPECT_TRUE(s.writeFailure().isEmpty());
            // A later change that would fit alone is not written either: the file never holds
            // half a session.
            EXPECT_TRUE(s.writeText(sk::Config, QStringLiteral("Agregat"), QStringLiteral("4")));
            s.sync();
            EXPECT_EQ(fileText(path), before);
            EXPECT_EQ(s.readText(sk::Config, QStringLiteral("Agregat")), QStringLiteral("4"));
        }
        EXPECT_EQ(fileText(path).size(), SettingsStore::kLargestFile - 300);
        EXPECT_EQ(SettingsStore(path).readText(sk::Config, QStringLiteral("Agregat")), QStringLiteral("3"));
        ASSERT_EQ(reports.size(), 1);
        EXPECT_TRUE(toldNotSaved(reports[0], path)) << reports[0].toStdString();
    }
}

// While the session is held back, the keys of the run's live state still reach the file, on
// their own: the clean-exit marker, and the hand-over of a second copy in both directions (the
// path it leaves is read, the path cleared, and a later path is not undone by the session's
// held changes). Once the whole fits again (here the filler section deleted), everything the
// session changed is written at once.
TEST(SettingsStore, WhileHeldBackTheLiveKeysReachTheFileAndTheWholeFollowsOnceItFits)
{
    const QString path = tempIni();
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QByteArray full = nearlyFullFile(300);
    writeFile(path, full);
    QStringList reports;
    SettingsStore s(path);
    s.setSizeLimitReporter([&reports](const QString& why) { reports << why; });
    const QString grown(1000, u'x');
    s.writeText(sk::Config, QStringLiteral("Station"), grown);
    s.sync();
    ASSERT_TRUE(s.heldBack());
    ASSERT_EQ(fileText(path), full);

    s.writeText(sk::Config, sk::GoodRun, QStringLiteral("0"));
    s.sync();
    QByteArray expected = full;
    expected.replace("GoodRun=1", "GoodRun=0");
    EXPECT_EQ(fileText(path), expected);
    // The note of a record kept at an end by the system reaches the file too.
    s.writeText(sk::Config, QStringLiteral("KeptRecords"), QStringLiteral("[]"));
    s.sync();
    EXPECT_EQ(SettingsStore(path).readText(sk::Config, QStringLiteral("KeptRecords")), QStringLiteral("[]"));
    s.deleteKey(sk::Config, QStringLiteral("KeptRecords"));
    s.sync();
    EXPECT_EQ(fileText(path), expected);

    auto handOver = [&](const QString& file) {
        SettingsStore second(path);
        second.writeText(sk::Config, sk::PathFileToOpen, file);
    };
    handOver(QStringLiteral("/data/a.qdl"));
    s.sync();
    EXPECT_EQ(s.readText(sk::Config, sk::PathFileToOpen), QStringLiteral("/data/a.qdl"));
    s.writeText(sk::Config, sk::PathFileToOpen, QString());
    s.sync();
    EXPECT_EQ(SettingsStore(path).readText(sk::Config, sk::PathFileToOpen, QStringLiteral("-")), QString());
    handOver(QStringLiteral("/data/b.qdl"));
    s.sync();
    EXPECT_EQ(s.readText(sk::Config, sk::PathFileToOpen), QStringLiteral("/data/b.qdl"));
    EXPECT_EQ(s.readText(sk::Config, QStringLiteral("Station")), grown);
    EXPECT_EQ(SettingsStore(path).readText(sk::Config, QStringLiteral("Station")), QStringLiteral("Saratov"));
    EXPECT_TRUE(s.heldBack());

    s.deleteSection(QStringLiteral("Junk"));
    EXPECT_FALSE(s.heldBack());
    const SettingsStore after(path);
    EXPECT_EQ(after.readText(sk::Config, QStringLiteral("Station")), grown);
    EXPECT_EQ(after.readText(sk::Config, sk::GoodRun), QStringLiteral("0"));
    EXPECT_EQ(after.readText(sk::Config, sk::PathFileToOpen), QStringLiteral("/data/b.qdl"));
    EXPECT_TRUE(after.keys(QStringLiteral("Junk")).isEmpty());
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(toldNotSaved(reports[0], path)) << reports[0].toStdString();
}

// The message about the limit says what the file holds: unchanged only when the session wrote
// nothing into it before, else which settings it wrote and which marks of the run (the live keys,
// also those that go in beside the held-back change; a long list names the first ten and counts
// the rest). Every key named is in the file.
TEST(SettingsStore, TheHeldBackMessageSaysWhichSettingsTheFileHolds)
{
    enum class Mark { None, Before, WithTheChange };
    struct Case {
        const char* name;
        Mark goodRun;  // Config\GoodRun = 0 written before the limit is met, or with the change that meets it
        int remarks;   // Remark\Remark0 ... written while they fit
        QString told;  // in the message
    };
    const QString marks = QStringLiteral("отметки о работе программы (1: Config\\GoodRun)");
    const Case cases[] = {
        {"nothing written before", Mark::None, 0, QStringLiteral("Файл оставлен без изменений")},
        {"only the run's mark written before", Mark::Before, 0,
         QStringLiteral("В файл записаны только ") + marks + QStringLiteral(", и они записываются дальше")},
        {"the run's mark written with the change", Mark::WithTheChange, 0, QStringLiteral("В файл записаны только ") + marks},
        {"one setting written before", Mark::Before, 1,
         QStringLiteral("В файл записаны только настройки, изменённые до этого (1: Remark\\Remark0) и ") + marks +
             QStringLiteral(", которые записываются дальше; остальные")},
        {"twelve settings written before", Mark::None, 12,
         QStringLiteral("(12: Remark\\Remark0, Remark\\Remark1, Remark\\Remark2, Remark\\Remark3, Remark\\Remark4, "
                        "Remark\\Remark5, Remark\\Remark6, Remark\\Remark7, Remark\\Remark8, Remark\\Remark9 и ещё 2); остальные")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = tempIni();
        QDir().mkpath(QFileInfo(path).absolutePath());
        const QByteArray full = nearlyFullFile(300);
        writeFile(path, full);
        QStringList reports;
        SettingsStore s(path);
        s.setSizeLimitReporter([&reports](const QString& why) { reports << why; });
        if (c.goodRun == Mark::Before) {
            s.writeText(sk::Config, sk::GoodRun, QStringLiteral("0"));
            s.sync();
        }
        QStringList remarks;
        for (int n = 0; n < c.remarks; ++n) {
            remarks << sk::indexed(QStringLiteral("Remark"), n);
            s.writeText(sk::Remark, remarks.back(), QStringLiteral("r"));
        }
        s.sync();
        ASSERT_FALSE(s.heldBack());
        s.writeText(sk::Config, QStringLiteral("Station"), QString(1000, u'x'));
        if (c.goodRun == Mark::WithTheChange) s.writeText(sk::Config, sk::GoodRun, QStringLiteral("0"));
        s.sync();
        ASSERT_TRUE(s.heldBack());
        ASSERT_EQ(reports.size(), 1);
        EXPECT_TRUE(toldNotSaved(reports[0], path)) << reports[0].toStdString();
        EXPECT_TRUE(reports[0].contains(c.told)) << reports[0].toStdString();
        const bool unchanged = c.goodRun == Mark::None && c.remarks == 0;
        EXPECT_EQ(reports[0].contains(QStringLiteral("оставлен без изменений")), unchanged);
        EXPECT_EQ(reports[0].contains(QStringLiteral("GoodRun")), c.goodRun != Mark::None);
        const SettingsStore file(path);
        EXPECT_EQ(file.readText(sk::Config, QStringLiteral("Station")), QStringLiteral("Saratov"));
        remarks.sort();
        EXPECT_EQ(file.keys(sk::Remark), remarks);
        QByteArray expected = full;
        if (c.goodRun != Mark::None) expected.replace("GoodRun=1", "GoodRun=0");
        if (c.remarks == 0) EXPECT_EQ(fileText(path), expected);
    }
}

// When the file is there but the whole cannot be written (a file-size limit that the session's
// settings pass, under one name or several), the run's live state still reaches the file on its
// own, so that a clean end leaves its marker; the failure of the whole is told once, with its
// reason, and the settings follow once the whole can be written.
TEST(SettingsStore, WhenTheWholeCannotBeWrittenTheLiveKeysStillReachTheFile)
{
    for (const bool linked : {false, true}) {
        SCOPED_TRACE(linked ? "hard-linked" : "one name");
        const HardLinked f;
        if (!linked) QFile::remove(f.link);
        const QByteArray before = fileText(f.file);
        QStringList reports;
        SettingsStore s(f.file);
        s.setWriteFailureReporter([&reports](const QString& why) { reports << why; });
        {
            const testsupport::FileSizeLimit limit(static_cast<rlim_t>(before.size() + 200));
            ASSERT_TRUE(limit.set());
            s.writeText(sk::Remark, QStringLiteral("Remark0"), QString(3000, u'r'));
            s.sync();
            ASSERT_TRUE(s.hasError());
            s.writeText(sk::Config, sk::GoodRun, QStringLiteral("1"));
            s.writeText(sk::Config, QStringLiteral("Record"), QStringLiteral("0"));
            s.writeText(sk::Config, QStringLiteral("KeptRecords"), QStringLiteral("[]"));
            s.sync();
        }
        // Read by another reader: a store opened here would have `s` write its changes first.
        for (const QString& name : linked ? QStringList{f.file, f.link} : QStringList{f.file}) {
            const QSettings file(name, QSettings::IniFormat);
            EXPECT_EQ(file.value("Config/GoodRun").toString(), QStringLiteral("1"));
            EXPECT_EQ(file.value("Config/Record").toString(), QStringLiteral("0"));
            EXPECT_EQ(file.value("Config/KeptRecords").toString(), QStringLiteral("[]"));
            EXPECT_FALSE(file.contains("Remark/Remark0"));
        }
        EXPECT_TRUE(s.hasError());
        ASSERT_EQ(reports.size(), 1);
        EXPECT_TRUE(reports[0].contains(QStringLiteral("файл слишком велик"))) << reports[0].toStdString();
        EXPECT_EQ(s.writeFailure(), reports[0]);

        s.sync();
        EXPECT_FALSE(s.hasError());
        const SettingsStore file(f.file);
        EXPECT_EQ(file.readText(sk::Remark, QStringLiteral("Remark0")), QString(3000, u'r'));
        EXPECT_EQ(file.readText(sk::Config, sk::GoodRun), QStringLiteral("1"));
        EXPECT_EQ(reports.size(), 1);
    }
}

// A settings file that cannot be written says why as the system tells it: a read-only disk as
// such, a folder the user may not write into as a refusal.
TEST(SettingsStore, AFolderThatRefusesTheFileIsToldAsTheSystemRefusesIt)
{
    const QString dir = QString::fromStdString(testsupport::makeTempDir());
    const testsupport::ReadOnlyDisk disk(dir + QStringLiteral("/disk"));
    struct Case {
        const char* name;
        QString folder;
        bool available;
        QString told;
    };
    const Case cases[] = {
        {"a read-only disk", dir + QStringLiteral("/disk"), disk.made(),
         QStringLiteral("диск доступен только для чтения (") + dir + QStringLiteral("/disk)")},
        {"no permission", testsupport::unwritableFolder(dir), true, QStringLiteral("нет доступа на запись в папку ")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.available) {
            std::cout << "[ SKIPPED  ] " << c.name << ": no read-only disk can be mounted here\n";
            continue;
        }
        QStringList reports;
        SettingsStore s(c.folder + QStringLiteral("/q.ini"));
        s.setWriteFailureReporter([&reports](const QString& why) { reports << why; });
        s.writeText(sk::Config, QStringLiteral("Agregat"), QStringLiteral("2"));
        s.sync();
        ASSERT_EQ(reports.size(), 1);
        EXPECT_TRUE(reports[0].startsWith(c.told)) << reports[0].toStdString();
        EXPECT_EQ(s.readText(sk::Config, QStringLiteral("Agregat")), QStringLiteral("2"));
    }
}

// The keys of the run's live state, told from settings by their whole name.
TEST(SettingsStore, LiveKeysAreKnownByTheirWholeName)
{
    const std::pair<const char*, bool> cases[] = {
        {"Config/GoodRun", true},          {"Config/Record", true},
        {"Config/PathFileToOpen", true},   {"Config/KeptRecords", true},
        {"Channel/Ch1Parameter1", true},   {"Channel/Ch32Parameter12", true},
        {"Config/GoodRunX", false},        {"Signal/GoodRun", false},
        {"Channel/Ch1Parameter", false},   {"Channel/ChParameter1", false},
        {"Channel/Ch1Parameter1x", false}, {"Channel/Ch1Parametr1", false},
        {"Channel/Ch١Parameter1", false},  {"Channel/Channel1", false},
        {"Plugin/Channel/Ch1Parameter1", false},
    };
    for (const auto& [key, live] : cases)
        EXPECT_EQ(SettingsStore::isLiveKey(QString::fromUtf8(key)), live) << key;
}

// A named configuration that would take the file past the limit together with the keys kept
// live is not restored at all.
TEST(SettingsStore, ARestoreThatWouldPassTheLimitChangesNothing)
{
    const QString dir = QString::fromStdString(testsupport::makeTempDir());
    const QString path = dir + QStringLiteral("/Quandrell.ini");
    const QString set = dir + QStringLiteral("/set");
    const QString half(static_cast<qsizetype>(SettingsStore::kLargestFile / 2 + 1000), u'z');
    {
        SettingsStore source(dir + QStringLiteral("/source.ini"));
        source.writeText(sk::Config, QStringLiteral("Station"), half);
        ASSERT_TRUE(platform::saveKey(source, QString(), set));
    }
    QStringList reports;
    SettingsStore s(path);
    s.setSizeLimitReporter([&reports](const QString& why) { reports << why; });
    ASSERT_TRUE(s.writeText(sk::Config, sk::Record, half));  // kept live through the restore
    ASSERT_TRUE(s.writeText(sk::Config, QStringLiteral("Agregat"), QStringLiteral("2")));
    s.sync();
    const QByteArray before = fileText(path);
    EXPECT_FALSE(platform::restoreKey(s, QString(), set, [](const QString& key) { return key == u"Config/Record"; }));
    EXPECT_EQ(fileText(path), before);
    EXPECT_EQ(s.readText(sk::Config, QStringLiteral("Agregat")), QStringLiteral("2"));
    EXPECT_FALSE(s.contains(sk::Config, QStringLiteral("Station")));
    ASSERT_EQ(reports.size(), 1);
    // Without the large live key the same set is restored.
    s.writeText(sk::Config, sk::Record, QStringLiteral("0"));
    EXPECT_TRUE(platform::restoreKey(s, QString(), set, [](const QString& key) { return key == u"Config/Record"; }));
    EXPECT_EQ(s.readText(sk::Config, QStringLiteral("Station")), half);
    EXPECT_FALSE(s.contains(sk::Config, QStringLiteral("Agregat")));
}

// A settings file, and a named configuration, whose name takes 249 to 255 bytes (the longest a
// name may be) is written and written again: each time the file holds the last values (read by
// Python's configparser; the configuration restored) and its folder holds that file alone, no
// temporary file beside it.
TEST(SettingsStore, FilesNamedUpToTheLongestAreWrittenAgainAndAgain)
{
    if (QStandardPaths::findExecutable(QStringLiteral("python3")).isEmpty()) GTEST_SKIP() << "no python3";
    const auto folderEntries = [](const QString& folder) {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    };
    for (const int bytes : {249, 252, 255}) {
        SCOPED_TRACE(bytes);
        // Cyrillic with a date, drawn out with Cyrillic letters (two bytes each) and a Latin one.
        QString name = QStringLiteral("Агрегат 2 настройки 12.05.2026 ");
        while (QFile::encodeName(name).size() + 2 <= bytes) name += QStringLiteral("я");
        if (QFile::encodeName(name).size() < bytes) name += u'x';
        ASSERT_EQ(QFile::encodeName(name).size(), bytes);
        const QString folder = QString::fromStdString(testsupport::makeTempDir());
        const QString configs = QString::fromStdString(testsupport::makeTempDir()) + QStringLiteral("/Configs");
        const QString path = folder + u'/' + name;
        SettingsStore store(path);
        for (const char* station : {"ГЭС 1", "ГЭС 2", "ГЭС 3"}) {
            SCOPED_TRACE(station);
            ASSERT_TRUE(store.writeText(sk::Config, QStringLiteral("Station"), QString::fromUtf8(station)));
            store.sync();
            EXPECT_FALSE(store.hasError()) << store.writeFailure().toStdString();
            EXPECT_EQ(readWithConfigParser(path, {QStringLiteral("Config/Station")})
                          .value(QStringLiteral("Config/Station"))
                          .toString(),
                      QString::fromUtf8(station));
            EXPECT_EQ(folderEntries(folder), QStringList{name});

            QString why;
            EXPECT_TRUE(platform::saveKey(store, QString(), configs + u'/' + name, &why)) << why.toStdString();
            EXPECT_EQ(folderEntries(configs), QStringList{name});
            store.writeText(sk::Config, QStringLiteral("Station"), QStringLiteral("другая"));
            ASSERT_TRUE(platform::restoreKey(store, QString(), configs + u'/' + name));
            EXPECT_EQ(store.readText(sk::Config, QStringLiteral("Station")), QString::fromUtf8(station));
        }
        // The running copy's lock file lies beside the settings file, held while it runs.
        platform::SingleInstance running(path);
        ASSERT_TRUE(running.acquire());
        EXPECT_EQ(QFileInfo(running.lockPath()).absolutePath(), QFileInfo(path).absolutePath());
        const int fd = ::open(QFile::encodeName(running.lockPath()).constData(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0) << std::strerror(errno);
        EXPECT_NE(::flock(fd, LOCK_EX | LOCK_NB), 0);
        ::close(fd);
        // So does the lock file of a second copy's hand-over turn, which holds the turn against
        // the next copy also once the store has written the settings file anew.
        platform::SingleInstance handing(path);
        platform::SingleInstance next(path);
        ASSERT_EQ(handing.takeHandOverTurn(false), platform::SingleInstance::Turn::Taken)
            << handing.turnFailure().toStdString();
        EXPECT_EQ(QFileInfo(platform::handOverLockPath(path)).absolutePath(), QFileInfo(path).absolutePath());
        const ino_t before = inodeOf(path);
        store.writeText(sk::Config, sk::PathFileToOpen, folder + QStringLiteral("/a.qdl"));
        store.sync();
        ASSERT_NE(inodeOf(path), before) << "the file was not written anew";
        EXPECT_EQ(next.takeHandOverTurn(false), platform::SingleInstance::Turn::Held);
        handing.releaseHandOverTurn();
        EXPECT_EQ(next.takeHandOverTurn(false), platform::SingleInstance::Turn::Taken);
    }
}
