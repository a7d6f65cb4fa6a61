// A failed file operation is told in Russian: the system's reason behind the file device's
// English text, or the kind of the failure where the text names none.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include "QtPrinters.h"
#include "xlsx/SystemErrors.h"

using platform::xlsx::fileErrorText;

TEST(FileErrorText, TheSystemsReasonIsSaidInRussian)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());

    QFile missing(dir.filePath(QStringLiteral("нет/такого.qdl")));
    EXPECT_FALSE(missing.open(QIODevice::ReadOnly));
    EXPECT_EQ(fileErrorText(missing), QStringLiteral("файл или папка не найдены"));

    QFile folder(dir.path());
    EXPECT_FALSE(folder.open(QIODevice::WriteOnly));
    EXPECT_EQ(fileErrorText(folder), QStringLiteral("это папка, а не файл"));

    // A full disk: every write to /dev/full fails for want of space.
    QFile full(QStringLiteral("/dev/full"));
    if (full.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        EXPECT_EQ(full.write(QByteArray(4096, 'x')), -1);
        EXPECT_EQ(fileErrorText(full), QStringLiteral("нет места на диске"));
    }

    QSaveFile inMissingFolder(dir.filePath(QStringLiteral("нет/отчёт.qdl")));
    EXPECT_FALSE(inMissingFolder.open(QIODevice::WriteOnly));
    EXPECT_EQ(fileErrorText(inMissingFolder), QStringLiteral("файл или папка не найдены"));
}

TEST(FileErrorText, AFailureWithoutASystemReasonIsNamedByItsKind)
{
    QFile never(QStringLiteral("never-opened"));
    never.setFileName(QString());
    EXPECT_FALSE(never.open(QIODevice::ReadOnly));  // no name: Qt's own text, no system error
    const QString said = fileErrorText(never);
    EXPECT_FALSE(said.isEmpty());
    for (const QChar c : said) EXPECT_FALSE(c.isLetter() && c.unicode() < 0x80) << said.toStdString();
}
