// A new file (a report, a record kept at the end) takes the first free name of its row and never
// replaces a file, also not one that took the name while it was written; a file the user chose is
// replaced. This holds also on file systems that cannot refuse to replace in a rename (network
// shares) and on those without hard links: the test program stands in for such file systems by
// refusing the system calls the way they do.
#include <gtest/gtest.h>

#include <sys/syscall.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <string>

#include "QtPrinters.h"
#include "TestSupport.h"
#include "files/AtomicFile.h"

namespace {

// The file system the calls below stand for.
enum class Kind { Local, NoRenameWithoutReplacing, NorHardLinks };
std::atomic<Kind> fileSystem{Kind::Local};

}  // namespace

// As a network share: the rename that refuses to replace is not there (EINVAL).
extern "C" int renameat2(int fromFolder, const char* from, int toFolder, const char* to,
                         unsigned flags) noexcept
{
    if (flags != 0 && fileSystem != Kind::Local) {
        errno = EINVAL;
        return -1;
    }
    return static_cast<int>(::syscall(SYS_renameat2, fromFolder, from, toFolder, to, flags));
}

// As a FAT disk: no second names (EPERM).
extern "C" int linkat(int fromFolder, const char* from, int toFolder, const char* to, int flags) noexcept
{
    if (fileSystem == Kind::NorHardLinks) {
        errno = EPERM;
        return -1;
    }
    return static_cast<int>(::syscall(SYS_linkat, fromFolder, from, toFolder, to, flags));
}

namespace {

using platform::files::AtomicFile;
using platform::files::NameRow;

QString S(const char* s)
{
    return QString::fromUtf8(s);
}

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void put(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

// Every entry of the folder, in the order of their names' characters.
QStringList entries(const QString& folder)
{
    QStringList names = QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    names.sort();
    return names;
}

// "Отчет.xlsx", "Отчет (2).xlsx", ...
NameRow reportNames(const QString& folder)
{
    return [folder](int n) { return folder + (n == 1 ? S("/Отчет.xlsx") : S("/Отчет (%1).xlsx").arg(n)); };
}

class NewFile : public ::testing::TestWithParam<Kind> {
protected:
    void SetUp() override
    {
        folder = QString::fromStdString(testsupport::makeTempDir());
        fileSystem = GetParam();
    }
    void TearDown() override { fileSystem = Kind::Local; }

    // Writes `bytes` as a new file of the row; `meanwhile` runs between the start of the save and
    // its commit. The path taken, or an empty text with the message in *error.
    QString saveNew(const QByteArray& bytes, const std::function<void()>& meanwhile = {},
                    QString* error = nullptr)
    {
        AtomicFile file(reportNames(folder));
        QString why;
        if (!file.begin(&why) || !file.rewriteWith(bytes.toStdString(), &why)) {
            if (error) *error = why;
            return QString();
        }
        if (meanwhile) meanwhile();
        if (!file.commit(&why)) {
            if (error) *error = why;
            return QString();
        }
        return file.path();
    }

    QString folder;
};

// Names that a file, a folder or a link (one that leads nowhere too) has are passed over,
// whether they were there before the save began or came while it was written; what has them
// stays as it was.
TEST_P(NewFile, TakesTheFirstFreeNameAndReplacesNothing)
{
    put(folder + S("/Отчет.xlsx"), "чужой");
    ASSERT_TRUE(QDir(folder).mkdir(S("Отчет (2).xlsx")));
    ASSERT_TRUE(QFile::link(S("нет такого"), folder + S("/Отчет (3).xlsx")));
    const QString taken = saveNew("новый 1", [&] {
        put(folder + S("/Отчет (4).xlsx"), "другой запуск");
        ASSERT_TRUE(QFile::link(folder + S("/Отчет.xlsx"), folder + S("/Отчет (5).xlsx")));
    });
    EXPECT_EQ(taken, folder + S("/Отчет (6).xlsx"));
    EXPECT_EQ(bytesOf(taken), QByteArray("новый 1"));
    EXPECT_EQ(bytesOf(folder + S("/Отчет.xlsx")), QByteArray("чужой"));
    EXPECT_TRUE(QFileInfo(folder + S("/Отчет (2).xlsx")).isDir());
    EXPECT_EQ(QFileInfo(folder + S("/Отчет (3).xlsx")).symLinkTarget(),
              QDir(folder).filePath(S("нет такого")));
    EXPECT_EQ(bytesOf(folder + S("/Отчет (4).xlsx")), QByteArray("другой запуск"));
    EXPECT_TRUE(QFileInfo(folder + S("/Отчет (5).xlsx")).isSymLink());
    EXPECT_EQ(entries(folder), (QStringList{S("Отчет (2).xlsx"), S("Отчет (3).xlsx"), S("Отчет (4).xlsx"),
                                            S("Отчет (5).xlsx"), S("Отчет (6).xlsx"), S("Отчет.xlsx")}))
        << "no temporary file or claim is left";
    EXPECT_EQ(QFileInfo(taken).permissions() & (QFile::ReadOwner | QFile::WriteOwner),
              QFile::ReadOwner | QFile::WriteOwner);
}

// Where every name of the row is taken, nothing is written and nothing is left behind.
TEST_P(NewFile, NoFreeNameSavesNothing)
{
    put(folder + S("/Отчет.xlsx"), "чужой");
    AtomicFile file([this](int) { return folder + S("/Отчет.xlsx"); });
    QString error;
    ASSERT_TRUE(file.begin(&error)) << error.toStdString();
    ASSERT_TRUE(file.rewriteWith("новый", &error));
    EXPECT_FALSE(file.commit(&error));
    EXPECT_EQ(error, S("Не удалось записать файл «%1»: файл уже существует.").arg(folder + S("/Отчет.xlsx")));
    EXPECT_EQ(entries(folder), QStringList{S("Отчет.xlsx")});
    EXPECT_EQ(bytesOf(folder + S("/Отчет.xlsx")), QByteArray("чужой"));
}

// The name the user chose (or agreed to replace) is replaced, also where it was taken meanwhile.
TEST(AtomicFile, AFileTheUserChoseIsReplaced)
{
    const QString folder = QString::fromStdString(testsupport::makeTempDir());
    const QString chosen = folder + S("/Отчет.xlsx");
    put(chosen, "старый");
    AtomicFile file(chosen);
    QString error;
    ASSERT_TRUE(file.begin(&error)) << error.toStdString();
    ASSERT_TRUE(file.rewriteWith("новый", &error));
    put(chosen, "записан тем временем");
    ASSERT_TRUE(file.commit(&error)) << error.toStdString();
    EXPECT_EQ(file.path(), chosen);
    EXPECT_EQ(bytesOf(chosen), QByteArray("новый"));
    EXPECT_EQ(entries(folder), QStringList{S("Отчет.xlsx")});
}

// Two saves of one row, both begun before either is complete: two files.
TEST_P(NewFile, TwoSavesUnderWayAtOnceKeepBoth)
{
    AtomicFile first(reportNames(folder));
    AtomicFile second(reportNames(folder));
    QString error;
    ASSERT_TRUE(first.begin(&error) && first.rewriteWith("первый", &error)) << error.toStdString();
    ASSERT_TRUE(second.begin(&error) && second.rewriteWith("второй", &error)) << error.toStdString();
    ASSERT_TRUE(second.commit(&error)) << error.toStdString();
    ASSERT_TRUE(first.commit(&error)) << error.toStdString();
    EXPECT_EQ(second.path(), folder + S("/Отчет.xlsx"));
    EXPECT_EQ(first.path(), folder + S("/Отчет (2).xlsx"));
    EXPECT_EQ(bytesOf(second.path()), QByteArray("второй"));
    EXPECT_EQ(bytesOf(first.path()), QByteArray("первый"));
    EXPECT_EQ(entries(folder), (QStringList{S("Отчет (2).xlsx"), S("Отчет.xlsx")}));
}

INSTANTIATE_TEST_SUITE_P(FileSystems, NewFile,
                         ::testing::Values(Kind::Local, Kind::NoRenameWithoutReplacing, Kind::NorHardLinks),
                         [](const ::testing::TestParamInfo<Kind>& info) {
                             switch (info.param) {
                                 case Kind::Local:
                                     return "Local";
                                 case Kind::NoRenameWithoutReplacing:
                                     return "NetworkShare";
                                 case Kind::NorHardLinks:
                                     return "WithoutHardLinks";
                             }
                             return "";
                         });

}  // namespace
