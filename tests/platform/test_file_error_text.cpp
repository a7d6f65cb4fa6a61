// A failed file operation is told in Russian: the system's reason behind the file device's
// text (in Qt's English or in the Russian of Qt's translation, which the program loads), the
// system's reason why a file or its folder cannot be written where the device refused a write
// in words of its own, or the kind of the failure where nothing names a reason.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <cerrno>

#include "QtPrinters.h"
#include "RefusedWrites.h"
#include "files/SystemErrors.h"

using platform::files::fileErrorText;
using platform::files::systemErrorText;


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

// With Qt's Russian translation loaded, as in the program, Qt says a refused permission, a
// missing file and a full disk in Russian words of its own; a read-only file is refused in words
// of QSaveFile's own. The reason is the system's all the same.
TEST(FileErrorText, TheSystemsReasonAlsoBehindQtsRussianAndItsOwnWords)
{
    const testsupport::QtRussian russian;
    if (!russian.loaded()) GTEST_SKIP() << "no qtbase_ru.qm";

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString locked = testsupport::unwritableFolder(dir.path());
    const int refused = testsupport::creationRefusal(locked);
    ASSERT_NE(refused, 0);

    QSaveFile inMissingFolder(dir.filePath(QStringLiteral("нет/отчёт.qdl")));
    EXPECT_FALSE(inMissingFolder.open(QIODevice::WriteOnly));
    EXPECT_EQ(fileErrorText(inMissingFolder), systemErrorText(ENOENT));

    QSaveFile inLockedFolder(locked + QStringLiteral("/отчёт.qdl"));
    EXPECT_FALSE(inLockedFolder.open(QIODevice::WriteOnly));
    EXPECT_EQ(fileErrorText(inLockedFolder), systemErrorText(refused));

    QFile newInLockedFolder(locked + QStringLiteral("/отчёт.wav"));
    EXPECT_FALSE(newInLockedFolder.open(QIODevice::WriteOnly));
    EXPECT_EQ(fileErrorText(newInLockedFolder), systemErrorText(refused));

    QFile full(QStringLiteral("/dev/full"));
    if (full.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        EXPECT_EQ(full.write(QByteArray(4096, 'x')), -1);
        EXPECT_EQ(fileErrorText(full), systemErrorText(ENOSPC));
    }

    // A read-only file (root may write any).
    if (::geteuid() != 0) {
        const QString readOnly = dir.filePath(QStringLiteral("прежний.qdl"));
        QFile old(readOnly);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.close();
        ::chmod(QFile::encodeName(readOnly).constData(), 0444);
        QSaveFile over(readOnly);
        EXPECT_FALSE(over.open(QIODevice::WriteOnly));
        EXPECT_EQ(fileErrorText(over), systemErrorText(EACCES));
    }
}
