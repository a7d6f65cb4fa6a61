/*
 * Checks that a settings store, whole or one section with its subsections, can be saved to a set
 * file and brought back. Tests usually save under one tag, change the store and then restore, so
 * that a value read from the file can be told from one that merely stayed. A failed save must
 * leave the old set and no temporary file, and a refused restore must leave the store as it was.
 * The last tests restore sets written by hand, to check odd texts and a large number of keys.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <algorithm>
#include <csignal>
#include <cstddef>

#include <sys/resource.h>
#include <sys/stat.h>

#include "QtPrinters.h"
#include "TestSupport.h"
#include "settings/KeyFile.h"
#include "settings/SettingsKeys.h"
#include "settings/SettingsStore.h"

using namespace platform;
namespace sk = settingskeys;

namespace {

// Members are set up in the order they stand, so dir must come first: the other two are built from
// it. A fresh fixture for each test means a fresh folder and an empty store. The Configs folder is
// not made here.
struct KeyFileTest : ::testing::Test {
    QString dir = QString::fromStdString(testsupport::makeTempDir());
    QString configs = dir + QStringLiteral("/Configs");
    SettingsStore store{dir + QStringLiteral("/Quandrell.ini")};

    // The tag marks the values, so fill("A") gives the station "ГЭС A" and the recent file
    // "/data/A.qdl"; "Ku1" is the same for any tag. Nothing is deleted, so keys that a test added
    // before a second fill are still there after it.
    void fill(const QString& tag)
    {
        store.writeText(sk::Config, QStringLiteral("Station"), QStringLiteral("ГЭС ") + tag);
        store.writeText(sk::Channel, QStringLiteral("Ku1"), QStringLiteral("7,5"));
        store.writeText(sk::Recent, QStringLiteral("1"),
                        QStringLiteral("/data/") + tag + QStringLiteral(".qdl"));
        store.writeText(sk::PluginBassein, QStringLiteral("K"), tag);
    }
    QString station() { return store.readText(sk::Config, QStringLiteral("Station")); }
};

// Literals that hold NULs, whole.
template <std::size_t N>
QByteArray bytesOf(const char (&s)[N])
{
    // N counts the NUL that ends the literal, so N - 1 is the text with its inner NULs. Without a
    // length the copy would stop at the first of them.
    return QByteArray(s, N - 1);
}
template <std::size_t N>
QString textOf(const char16_t (&s)[N])
{
    return QString::fromUtf16(s, N - 1);
}

void writeFile(const QString& path, const QByteArray& text)
{
    // The file object closes at the end of the function, so the bytes are written out before the
    // caller goes on. A failed ASSERT leaves just this helper, not the test that called it.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}

}  // namespace

TEST(KeyFileNames, NamesThatWouldLeaveTheFolderAreRefused)
{
    EXPECT_EQ(configFilePath(QStringLiteral("/p/Configs"), QStringLiteral("Агрегат 1")),
              QStringLiteral("/p/Configs/Агрегат 1"));
    EXPECT_EQ(configFilePath(QStringLiteral("/p/Configs"), QStringLiteral("set.v2")),
              QStringLiteral("/p/Configs/set.v2"));
    // A refusal is an empty path. The length 3 keeps the NUL inside "a\0b"; without it the name
    // would be a plain "a", which is allowed. The backslash is refused although Linux accepts it
    // in file names.
    for (const QString& bad :
         {QString(), QStringLiteral("."), QStringLiteral(".."), QStringLiteral("../x"), QStringLiteral("a/b"),
          QStringLiteral("a\\b"), QStringLiteral("/etc/passwd"), QString::fromUtf16(u"a\0b", 3), QStringLiteral("*"),
          QStringLiteral("set?"), QStringLiteral("[ab]"), QStringLiteral("a]")})
        EXPECT_EQ(configFilePath(QStringLiteral("/p/Configs"), bad), QString()) << bad.toStdString();
}

TEST_F(KeyFileTest, SaveThenRestoreBringsTheWholeStoreBack)
{
    fill(QStringLiteral("A"));
    const QString file = configFilePath(configs, QStringLiteral("Задание 1"));
    // An empty section name stands for the whole store. The Configs folder does not exist yet, so
    // the save has to make it.
    ASSERT_TRUE(saveKey(store, QString(), file));

    fill(QStringLiteral("B"));
    // This key is not in the saved set, so it shows whether a restore replaces the content or just
    // writes over it.
    store.writeText(sk::Generator, QStringLiteral("Extra"), QStringLiteral("1"));
    ASSERT_TRUE(restoreKey(store, QString(), file));
    EXPECT_EQ(station(), QStringLiteral("ГЭС A"));
    EXPECT_EQ(store.readText(sk::Recent, QStringLiteral("1")), QStringLiteral("/data/A.qdl"));
    EXPECT_EQ(store.readText(sk::PluginBassein, QStringLiteral("K")), QStringLiteral("A"));
    EXPECT_FALSE(store.contains(sk::Generator, QStringLiteral("Extra")));  // the content is replaced
    // The section that marks a file as a set belongs to the file and must not end up among the
    // settings.
    EXPECT_FALSE(store.sections().contains(QStringLiteral("QuandrellKeyFile")));
    // The store file itself carries the restored set.
    EXPECT_EQ(SettingsStore(store.path()).readText(sk::Channel, QStringLiteral("Ku1")),
              QStringLiteral("7,5"));
}

TEST_F(KeyFileTest, SavingOverAnOldFileReplacesItAndLeavesNoTemporaryFile)
{
    const QString file = configFilePath(configs, QStringLiteral("set"));
    fill(QStringLiteral("A"));
    ASSERT_TRUE(saveKey(store, QString(), file));
    fill(QStringLiteral("B"));
    ASSERT_TRUE(saveKey(store, QString(), file));
    // Without this third tag the store would still hold "B" from before, and a restore that did
    // nothing would pass.
    fill(QStringLiteral("C"));
    ASSERT_TRUE(restoreKey(store, QString(), file));
    EXPECT_EQ(station(), QStringLiteral("ГЭС B"));
    // Hidden files are listed too because the temporary files of a save begin with a dot.
    EXPECT_EQ(QDir(configs).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("set")});
}

TEST_F(KeyFileTest, AFailedSaveKeepsTheOldFile)
{
    const QString file = configFilePath(configs, QStringLiteral("set"));
    fill(QStringLiteral("A"));
    ASSERT_TRUE(saveKey(store, QString(), file));
    // The target's folder is a file: nothing can be written there.
    writeFile(dir + QStringLiteral("/blocker"), "x");
    QString why;
    // The path runs through a plain file, so no folder can be made or opened there and the
    // system's reason comes back in Russian.
    EXPECT_FALSE(saveKey(store, QString(), dir + QStringLiteral("/blocker/set"), &why));
    EXPECT_EQ(why, QStringLiteral("часть пути не является папкой"));
    // A directory in the way of the rename: the save fails, the directory stays.
    QDir().mkpath(configs + QStringLiteral("/dirset/inner"));
    // A file cannot be renamed onto a folder. The inner folder lets the check below see that the
    // content was not cleared away either. The same text variable is used again, so the second
    // reason must replace the first.
    EXPECT_FALSE(saveKey(store, QString(), configs + QStringLiteral("/dirset"), &why));
    EXPECT_EQ(why, QStringLiteral("это папка, а не файл"));
    EXPECT_TRUE(QFileInfo(configs + QStringLiteral("/dirset/inner")).isDir());
    EXPECT_EQ(QDir(configs).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("set")});
    fill(QStringLiteral("B"));
    // The old set must not just exist but still load, with the values from before both failures.
    ASSERT_TRUE(restoreKey(store, QString(), file));
    EXPECT_EQ(station(), QStringLiteral("ГЭС A"));
}

// A write cut short by the file system (here a file size limit; a full disk does the same) is
// not reported by the INI writer: the save reads the file back, notices it and keeps the old set.
TEST_F(KeyFileTest, ASaveCutShortKeepsTheOldFile)
{
    const QString file = configFilePath(configs, QStringLiteral("set"));
    fill(QStringLiteral("A"));
    // Makes the set much longer than the limit set below: a line such as "Filter0N1=12,5" takes at
    // least 15 bytes with its line break, so 60 of them give 900 or more.
    for (int i = 0; i < 60; ++i) store.writeText(sk::Filter, QStringLiteral("Filter%1N1").arg(i), QStringLiteral("12,5"));
    ASSERT_TRUE(saveKey(store, QString(), file));
    const QByteArray old = [&] {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    // Twice the limit of 300 bytes, so the new save, which has as many keys, is sure to be cut.
    ASSERT_GT(old.size(), 600);
    fill(QStringLiteral("B"));
    // The limit holds for any file this process writes. The store's own pending changes go to disk
    // first, so that the cut falls on the set and not on them.
    store.sync();

    // By default this signal ends the process when a write passes the limit. Ignored, it lets the
    // write fail with an error instead.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
    // The soft limit alone is lowered. A process without special rights could not raise the hard
    // one again, and the limit would stay for the tests that follow.
    const rlimit small{300, limit.rlim_max};
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is kept and checked after the limit and the signal handler are back: a failed
    // check in between could have its own output cut, or leave the test with the limit still set.
    const bool saved = saveKey(store, QString(), file);
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, previous);

    EXPECT_FALSE(saved);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Compared byte for byte, since a set cut at a line's end could still be read as a shorter but
    // valid one.
    EXPECT_EQ(f.readAll(), old);
    EXPECT_EQ(QDir(configs).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("set")});
}

// Keys that belong to the running program keep their live values through a restore, and stay
// missing when they are missing now.
TEST_F(KeyFileTest, LiveKeysKeepTheirValuesThroughARestore)
{
    const QString file = configFilePath(configs, QStringLiteral("set"));
    fill(QStringLiteral("A"));
    store.writeText(sk::Config, QStringLiteral("Record"), QStringLiteral("0"));
    store.writeText(sk::Config, QStringLiteral("PathFileToOpen"), QStringLiteral("/data/old.qdl"));
    ASSERT_TRUE(saveKey(store, QString(), file));
    fill(QStringLiteral("B"));
    store.writeText(sk::Config, QStringLiteral("Record"), QStringLiteral("1"));
    // The saved set holds this key while the store no longer does, so the restore has a value at
    // hand that it must not bring in.
    store.deleteKey(sk::Config, QStringLiteral("PathFileToOpen"));
    // The test for a live key gets the full name, section and key joined by a slash.
    const auto live = [](const QString& key) {
        return key == u"Config/Record" || key == u"Config/PathFileToOpen";
    };
    ASSERT_TRUE(restoreKey(store, QString(), file, live));
    EXPECT_EQ(station(), QStringLiteral("ГЭС A"));
    // The set says "0" and the running program "1"; the running value wins, while the station
    // above follows the set.
    EXPECT_EQ(store.readText(sk::Config, QStringLiteral("Record")), QStringLiteral("1"));
    EXPECT_FALSE(store.contains(sk::Config, QStringLiteral("PathFileToOpen")));
}

TEST_F(KeyFileTest, ForeignOrMissingFilesAreRefusedAndChangeNothing)
{
    fill(QStringLiteral("A"));
    QDir().mkpath(configs);
    const QString plain = configs + QStringLiteral("/plain");
    // Well-formed INI text, but without the section that marks a set. Were it accepted, the
    // station would become "Чужая".
    writeFile(plain, "[Config]\nStation=Чужая\n");
    const QString binary = configs + QStringLiteral("/binary");
    // The length is given because the first byte is a NUL, which would otherwise make the array
    // empty.
    writeFile(binary, QByteArray("\x00\xff\x10[\n=\x01", 7));
    const QString other = configs + QStringLiteral("/other-section");
    // A set records the section it was saved for. This one is sound, but it must not replace the
    // whole store with one section.
    ASSERT_TRUE(saveKey(store, sk::Channel, other));

    EXPECT_FALSE(restoreKey(store, QString(), plain));
    EXPECT_FALSE(restoreKey(store, QString(), binary));
    EXPECT_FALSE(restoreKey(store, QString(), configs + QStringLiteral("/missing")));
    EXPECT_FALSE(restoreKey(store, QString(), configs));  // a folder
    EXPECT_FALSE(restoreKey(store, QString(), other));    // saved for another section
    EXPECT_EQ(station(), QStringLiteral("ГЭС A"));
    EXPECT_EQ(store.readText(sk::Recent, QStringLiteral("1")), QStringLiteral("/data/A.qdl"));
}

TEST_F(KeyFileTest, OneSectionSubtreeIsSavedAndRestoredAlone)
{
    fill(QStringLiteral("A"));
    // A backslash parts the levels of a section name, so this section lies under "Plugin" and is
    // saved with it.
    store.writeText(QStringLiteral("Plugin\\Vodovod"), QStringLiteral("K"), QStringLiteral("V"));
    const QString file = configs + QStringLiteral("/plugin");
    ASSERT_TRUE(saveKey(store, QStringLiteral("Plugin"), file));
    fill(QStringLiteral("B"));
    // One key of the subtree now has another value and one section is gone, so the restore has to
    // both change and create.
    store.deleteSection(QStringLiteral("Plugin\\Vodovod"));
    ASSERT_TRUE(restoreKey(store, QStringLiteral("Plugin"), file));
    EXPECT_EQ(store.readText(sk::PluginBassein, QStringLiteral("K")), QStringLiteral("A"));
    EXPECT_EQ(store.readText(sk::PluginVodovod, QStringLiteral("K")), QStringLiteral("V"));
    EXPECT_EQ(station(), QStringLiteral("ГЭС B"));  // outside the subtree: untouched
}

// A saved set is readable as any file the user creates (the umask decides), not owner-only as
// the temporary file it was written to.
TEST_F(KeyFileTest, SavedSetsGetTheUsersNormalFileMode)
{
    fill(QStringLiteral("A"));
    for (mode_t mask : {mode_t{022}, mode_t{027}}) {
        // The umask belongs to the whole process, so it is put back right after the save, before a
        // check can leave the test.
        const mode_t saved = ::umask(mask);
        // The number is written in decimal, so the masks 022 and 027 give "set18" and "set23". Two
        // names mean that both files are new, and neither can take over the mode of an older one.
        const QString path = configs + QStringLiteral("/set") + QString::number(mask);
        const bool ok = saveKey(store, QString(), path);
        ::umask(saved);
        ASSERT_TRUE(ok);
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
        // 0777 drops the bits for the file's type. Mask 022 leaves 0644 and mask 027 leaves 0640.
        EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask) << mask;
    }
}

// What an interrupted save left (its hidden temporary and lock files, also of the older naming)
// is removed; the sets and the user's other files stay.
TEST_F(KeyFileTest, LeftoversOfInterruptedSavesAreRemoved)
{
    ASSERT_TRUE(QDir().mkpath(configs));
    fill(QStringLiteral("A"));
    ASSERT_TRUE(saveKey(store, QString(), configs + QStringLiteral("/set1")));
    // The first three carry the newer prefix, the last two the older form: a dot, the set's name
    // and six random characters. Either may have a lock file beside it.
    const QStringList stale = {QStringLiteral(".quandrell-save-set1.Ab12Cd"),
                               QStringLiteral(".quandrell-save-set1.Ab12Cd.lock"),
                               QStringLiteral(".quandrell-save-set1.Ab12Cd.x9Y8z7"),
                               QStringLiteral(".set1.xY12zW"), QStringLiteral(".set1.xY12zW.lock")};
    // Near misses: ".notes" is hidden but has no six-character ending, and "plain.abcdef" has such
    // an ending but is not hidden.
    const QStringList kept = {QStringLiteral("set1"), QStringLiteral(".notes"), QStringLiteral("plain.abcdef")};
    // mid(1) skips "set1", which is a real set by now and must not be written over.
    for (const QString& name : stale + kept.mid(1)) writeFile(configs + u'/' + name, "x");
    EXPECT_EQ(removeStaleSaveFiles(configs), stale.size());
    for (const QString& name : stale) EXPECT_FALSE(QFile::exists(configs + u'/' + name)) << name.toStdString();
    for (const QString& name : kept) EXPECT_TRUE(QFile::exists(configs + u'/' + name)) << name.toStdString();
    // A folder that is not there counts as nothing removed, not as a failure.
    EXPECT_EQ(removeStaleSaveFiles(dir + QStringLiteral("/no such folder")), 0);
}

// A set of 20,000 keys whose values hold a comma (as a hand edit writes "83,3") loads whole:
// every text as it stands, numbers with a decimal comma read as numbers. (Its speed is measured
// by BM_RestoreCommaKeys.)
TEST_F(KeyFileTest, ASetOfManyKeysWithCommasLoadsWhole)
{
    // The empty Key says that the set was saved from the whole store; it has to match the empty
    // section name passed to restoreKey.
    QByteArray text = "[QuandrellKeyFile]\nKey=\nVersion=1\n\n[Channel]\n";
    // The decimal digit is the last digit of the number, so key 12345 holds "12345,5" and a value
    // read under the wrong key would show.
    for (int i = 0; i < 20000; ++i)
        text += "Comma" + QByteArray::number(i) + '=' + QByteArray::number(i) + ',' + QByteArray::number(i % 10) + '\n';
    // The comma here is part of a sentence, not a decimal sign, and the space after it must
    // survive as well.
    text += "[Config]\nStation=ГЭС, агрегат 2\n";
    const QString set = dir + QStringLiteral("/set");
    writeFile(set, text);
    fill(QStringLiteral("before"));
    ASSERT_TRUE(restoreKey(store, QString(), set));
    EXPECT_EQ(store.keys(sk::Channel).size(), 20000);
    for (int i : {0, 1, 9999, 19999}) {
        const QString key = QStringLiteral("Comma%1").arg(i);
        EXPECT_EQ(store.readText(sk::Channel, key), QStringLiteral("%1,%2").arg(i).arg(i % 10));
        // For 9999 the text "9999,9" must be read as 9999.9. The fallback -1 is none of the
        // expected numbers, so an unreadable value cannot pass.
        EXPECT_DOUBLE_EQ(store.readDouble(sk::Channel, key, -1), i + (i % 10) / 10.0);
    }
    EXPECT_EQ(station(), QStringLiteral("ГЭС, агрегат 2"));
    EXPECT_FALSE(store.contains(sk::Recent, QStringLiteral("1")));  // what the set lacks is gone
    // A second store reads the file from disk, so this checks what was written and not what the
    // first one holds in memory.
    SettingsStore reread(store.path());
    EXPECT_EQ(reread.readText(sk::Channel, QStringLiteral("Comma12345")), QStringLiteral("12345,5"));
}

// A set a hand or a damaged disk wrote: whatever texts it holds once restored, saving them and
// restoring that set gives back exactly the same keys with the same texts, also in the store's
// own file.
TEST_F(KeyFileTest, ASavedSetRestoresExactlyTheValuesItWasSavedFrom)
{
    struct Case {
        const char* what;
        QByteArray set;
        QString key;       // a key whose text the case is about
        QString expected;  // its text after the first restore
    };
    // Put before each case, as a file without this section would be refused before its texts were
    // looked at.
    const QByteArray head = "[QuandrellKeyFile]\nKey=\nVersion=1\n\n";
    // The bytes EF BB BF are U+FEFF in UTF-8. Some literals are split after them because a hex
    // escape takes in all hex digits that follow: "\xBFb" would be read as one number. Bytes that
    // are not UTF-8, such as 86, become U+FFFD on the first restore.
    const Case cases[] = {
        {"U+FEFF right after a line break (the file holds it after the \\n escape)",
         head + "[Config]\nStation=\"a\n\xEF\xBB\xBF\xEF\xBB\xBF" "b\"\n", QStringLiteral("Config/Station"),
         QStringLiteral("a\n\uFEFF\uFEFFb")},
        {"U+FEFF after a NUL and after a tab", head + "[Config]\nK=x\\0\xEF\xBB\xBFy\\t\xEF\xBB\xBFz\n",
         QStringLiteral("Config/K"), textOf(u"x\0\uFEFFy\t\uFEFFz")},
        {"U+FEFF at the start of a text", head + "[Config]\nK=\xEF\xBB\xBF" "1\n", QStringLiteral("Config/K"),
         QStringLiteral("\uFEFF1")},
        {"section name with control bytes and NULs, key name no UTF-8",
         head + bytesOf("[Co\x03\0\0\0]\nLan\x86guage=0\n"), textOf(u"Co\u0003\0\0\0/Lan\uFFFDguage"), QStringLiteral("0")},
        {"quoted text over several lines with NULs and commas (fuzz finding)",
         head + bytesOf("[Co\x03\0\0\0]\nStation=\"\xD0\x93\xD0\xAD\xD0\xA1, \0\0re=\n*Key=\n"
                         "\xEF\xBB\xBF" "aP\0re\xFF\"32,5\"\n\n[P]\nProbe, thr\"\nV\\D=4500\n"),
         textOf(u"Co\u0003\0\0\0/Station"), textOf(u"ГЭС, \0\0re=\n*Key=\n\uFEFFaP\0re\uFFFD32,5\n\n[P]\nProbe, thr")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString set = dir + QStringLiteral("/hand");
        writeFile(set, c.set);
        // A restore replaces the whole store, so nothing from the case before is left in it.
        ASSERT_TRUE(restoreKey(store, QString(), set));
        // The state after the first restore is the measure for the round trip, not the raw file,
        // whose invalid bytes have been replaced by now.
        const auto restored = store.entries(QString());
        const auto found = std::find_if(restored.begin(), restored.end(),
                                        [&](const auto& entry) { return entry.first == c.key; });
        ASSERT_NE(found, restored.end());
        EXPECT_EQ(found->second, c.expected);

        const QString saved = configFilePath(configs, QStringLiteral("Сохранённый"));
        ASSERT_TRUE(saveKey(store, QString(), saved));
        // Makes the store differ from the saved set, so that a second restore that did nothing
        // would fail.
        store.writeText(sk::Config, QStringLiteral("Station"), QStringLiteral("другое"));
        ASSERT_TRUE(restoreKey(store, QString(), saved));
        // Whole lists are compared, so a key that was lost, added or renamed shows up as well as a
        // changed text.
        EXPECT_EQ(store.entries(QString()), restored);
        EXPECT_EQ(SettingsStore(store.path()).entries(QString()), restored);
    }
}
