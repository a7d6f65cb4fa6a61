// The usage log's bytes.
#include <gtest/gtest.h>

#include <QFile>

#include "FileSizeLimit.h"
#include "TestSupport.h"
#include "model/modLogFile.h"

using namespace modLogFile;

namespace {
// Checks the usage log in two stages: the Entry functions turn a time and some values into text,
// and WriteLog appends that text to a file as one quoted record closed by CR LF. The text tests
// compare strings; the file tests write into a new temporary folder and compare raw bytes, so that
// quotes, line ends and encoding all count. The fixed time has a one-digit hour and second, which
// shows that the hour stays unpadded while the second gets its zero.
const QDateTime kNow(QDate(2024, 12, 10), QTime(9, 17, 3));
}

TEST(UsageLog, EntryTexts)
{
    EXPECT_EQ(EntryOn(kNow), QStringLiteral("10.12.2024, 9:17:03, On"));
    // Unlike the other entries, Off brings its own CR LF, which later lands inside the quotes.
    EXPECT_EQ(EntryOff(kNow), QStringLiteral("10.12.2024, 9:17:03, Off\r\n"));
    EXPECT_EQ(EntryOpenFile(kNow, QStringLiteral("/data/Волжская ГЭС.qdl")),
              QStringLiteral("10.12.2024, 9:17:03, Open file: /data/Волжская ГЭС.qdl"));
    EXPECT_EQ(EntrySaveFile(kNow, QStringLiteral("/d/a.qdl")), QStringLiteral("10.12.2024, 9:17:03, Save file: /d/a.qdl"));
    EXPECT_EQ(EntryRecord(kNow, QStringLiteral("Саяно-Шушенская"), 7, QStringLiteral("Холостой ход")),
              QStringLiteral("10.12.2024, 9:17:03, Record: Станция (Саяно-Шушенская), Агрегат (7), Режим (Холостой ход)"));
    // The factor is written with a decimal comma whatever the C++ literal looks like.
    EXPECT_EQ(EntrySetupChannel(kNow, {3, QStringLiteral("ВГП"), QStringLiteral("+X"), 7.5f}),
              QStringLiteral("10.12.2024, 9:17:03, SetupChannel: Канал №3, Место: ВГП, Направление: +X, Кпр = 7,5"));
}

TEST(UsageLog, SetupChannelsLinesUpItsColumns)
{
    // The rows differ in the length of every text column, so each needs padding. The spaces follow
    // the comma: "+Y," gets two more than "Верх," because it is two characters shorter. A whole
    // factor such as 8 prints without decimals.
    const std::vector<SetupChannelRow> rows = {
        {2, QStringLiteral("ТП"), QStringLiteral("+Y"), 8.0f},
        {10, QStringLiteral("НГП"), QStringLiteral("Верх"), 7.5f},
    };
    EXPECT_EQ(EntrySetupChannels(kNow, rows),
              QStringLiteral("10.12.2024, 9:17:03, SetupChannels:"
                             "\r\n\t\t\tКанал №2,  Место: ТП,  Направление: +Y,   Кпр = 8"
                             "\r\n\t\t\tКанал №10, Место: НГП, Направление: Верх, Кпр = 7,5"));
    EXPECT_EQ(EntrySetupChannels(kNow, {}), QStringLiteral("10.12.2024, 9:17:03, SetupChannels:"));
}

// An entry that the file-size limit (ulimit -f) cuts short is refused whole: the log ends with the
// last whole entry, and the program goes on.
TEST(UsageLog, AnEntryCutShortLeavesTheLogAsItWas)
{
    const QString path = QString::fromStdString(testsupport::makeTempDir()) + QStringLiteral("/Quandrell.log");
    ASSERT_TRUE(WriteLog(path, EntryOn(kNow)));
    // The lambda's file closes on return, before the second write begins.
    const QByteArray before = [&] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    {
        // The first record takes 27 bytes, 23 of text plus two quotes and CR LF, so the limit
        // stands at 37. The next entry is far longer and breaks off after 10 bytes, which must not
        // stay in the file.
        const testsupport::FileSizeLimit limit(static_cast<rlim_t>(before.size() + 10));
        ASSERT_TRUE(limit.set());
        EXPECT_FALSE(WriteLog(path, EntryOpenFile(kNow, QStringLiteral("/data/Волжская ГЭС.qdl"))));
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
}

TEST(UsageLog, RecordsAreAppendedQuotedWithCrLf)
{
    const QString path = QString::fromStdString(testsupport::makeTempDir()) + QStringLiteral("/Quandrell.log");
    ASSERT_TRUE(WriteLog(path, EntryOn(kNow)));
    ASSERT_TRUE(WriteLog(path, EntryOff(kNow)));
    ASSERT_TRUE(WriteLog(path, EntryOn(kNow)));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The Off record shows two line ends: the entry's own before the closing quote, then the
    // record's after it.
    EXPECT_EQ(file.readAll(), QByteArray("\"10.12.2024, 9:17:03, On\"\r\n"
                                         "\"10.12.2024, 9:17:03, Off\r\n\"\r\n"
                                         "\"10.12.2024, 9:17:03, On\"\r\n"));
}

TEST(UsageLog, UnwritableLogIsReportedNotFatal)
{
    // WriteLog does not create the folder; it returns false and the caller carries on.
    EXPECT_FALSE(WriteLog(QStringLiteral("/nonexistent-folder-for-sure/Quandrell.log"), QStringLiteral("x")));
}

// Entries with Russian words are written in UTF-8; a multi-line entry stays one quoted record,
// its inner line breaks CR LF.
TEST(UsageLog, RussianAndMultiLineEntriesAsBytes)
{
    const QString path =
        QString::fromStdString(testsupport::makeTempDir()) + QStringLiteral("/Quandrell.log");
    ASSERT_TRUE(WriteLog(path, EntryRecord(kNow, QStringLiteral("ГЭС"), 2, QStringLiteral("Пуск"))));
    // With a single row nothing needs lining up, so one space follows each comma: the column
    // widths come from the rows given.
    ASSERT_TRUE(
        WriteLog(path, EntrySetupChannels(kNow, {{1, QStringLiteral("ВГП"), QStringLiteral("ВБ"), 0.5f}})));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The literal is split before the digit 1 because a hex escape takes in every hex digit that
    // follows it; joined, \x96 and 1 would read as one escape too large for a char.
    EXPECT_EQ(file.readAll(),
              QByteArray(
                  "\"10.12.2024, 9:17:03, Record: \xD0\xA1\xD1\x82\xD0\xB0\xD0\xBD\xD1\x86\xD0\xB8\xD1\x8F ("
                  "\xD0\x93\xD0\xAD\xD0\xA1), \xD0\x90\xD0\xB3\xD1\x80\xD0\xB5\xD0\xB3\xD0\xB0\xD1\x82 (2), "
                  "\xD0\xA0\xD0\xB5\xD0\xB6\xD0\xB8\xD0\xBC (\xD0\x9F\xD1\x83\xD1\x81\xD0\xBA)\"\r\n"
                  "\"10.12.2024, 9:17:03, SetupChannels:\r\n"
                  "\t\t\t\xD0\x9A\xD0\xB0\xD0\xBD\xD0\xB0\xD0\xBB \xE2\x84\x96"
                  "1, \xD0\x9C\xD0\xB5\xD1\x81\xD1\x82\xD0\xBE: \xD0\x92\xD0\x93\xD0\x9F, "
                  "\xD0\x9D\xD0\xB0\xD0\xBF\xD1\x80\xD0\xB0\xD0\xB2\xD0\xBB\xD0\xB5\xD0\xBD\xD0\xB8\xD0\xB5: "
                  "\xD0\x92\xD0\x91, \xD0\x9A\xD0\xBF\xD1\x80 = 0,5\"\r\n"));
}
