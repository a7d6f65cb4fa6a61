// The usage log's bytes.
#include <gtest/gtest.h>

#include <QFile>

#include "TestSupport.h"
#include "model/modLogFile.h"

using namespace modLogFile;

namespace {
const QDateTime kNow(QDate(2024, 12, 10), QTime(9, 17, 3));
}

TEST(UsageLog, EntryTexts)
{
    EXPECT_EQ(EntryOn(kNow), QStringLiteral("10.12.2024, 9:17:03, On"));
    EXPECT_EQ(EntryOff(kNow), QStringLiteral("10.12.2024, 9:17:03, Off\r\n"));
    EXPECT_EQ(EntryOpenFile(kNow, QStringLiteral("/data/Волжская ГЭС.qdl")),
              QStringLiteral("10.12.2024, 9:17:03, Open file: /data/Волжская ГЭС.qdl"));
    EXPECT_EQ(EntrySaveFile(kNow, QStringLiteral("/d/a.qdl")), QStringLiteral("10.12.2024, 9:17:03, Save file: /d/a.qdl"));
    EXPECT_EQ(EntryRecord(kNow, QStringLiteral("Саяно-Шушенская"), 7, QStringLiteral("Холостой ход")),
              QStringLiteral("10.12.2024, 9:17:03, Record: Станция (Саяно-Шушенская), Агрегат (7), Режим (Холостой ход)"));
    EXPECT_EQ(EntrySetupChannel(kNow, {3, QStringLiteral("ВГП"), QStringLiteral("+X"), 7.5f}),
              QStringLiteral("10.12.2024, 9:17:03, SetupChannel: Канал №3, Место: ВГП, Направление: +X, Кпр = 7,5"));
}

TEST(UsageLog, SetupChannelsLinesUpItsColumns)
{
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

TEST(UsageLog, RecordsAreAppendedQuotedWithCrLf)
{
    const QString path = QString::fromStdString(testsupport::makeTempDir()) + QStringLiteral("/Quandrell.log");
    ASSERT_TRUE(WriteLog(path, EntryOn(kNow)));
    ASSERT_TRUE(WriteLog(path, EntryOff(kNow)));
    ASSERT_TRUE(WriteLog(path, EntryOn(kNow)));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("\"10.12.2024, 9:17:03, On\"\r\n"
                                         "\"10.12.2024, 9:17:03, Off\r\n\"\r\n"
                                         "\"10.12.2024, 9:17:03, On\"\r\n"));
}

TEST(UsageLog, UnwritableLogIsReportedNotFatal)
{
    EXPECT_FALSE(WriteLog(QStringLiteral("/nonexistent-folder-for-sure/Quandrell.log"), QStringLiteral("x")));
}
