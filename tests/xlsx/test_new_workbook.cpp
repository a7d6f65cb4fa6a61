// New protocol workbooks: written in any cell order, read back by openpyxl; refusals and
// failed saves leave nothing behind.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <limits>

#include "TestSupport.h"
#include "XlsxOracle.h"
#include "xlsx/NewWorkbook.h"
#include "xlsx/TemplateWorkbook.h"

using platform::xlsx::CellRef;
using platform::xlsx::CellValue;
using platform::xlsx::NewWorkbook;

namespace {

// The rule xlsx_oracle.py checks the protocol by.
CellValue expectedValue(int r, int c)
{
    switch ((r + c) % 4) {
    case 0: return std::int16_t(((r * 31 + c * 7) % 65536) - 32768);
    case 1: return std::int32_t((r * 100003 - c * 7919) * (c % 2 ? -1 : 1));
    case 2: return r / 7.0 + c;
    default: return QStringLiteral("Подшипник №%1, канал %2").arg(r).arg(c);
    }
}

QString expectedNote(int r, int c, int columns)
{
    if (((r - 1) * columns + c) % 60) return {};
    if ((r + c) % 2 == 0) return QStringLiteral("Максимальное/Cреднее");  // Latin C
    return QStringLiteral("Максимальное/Среднее\nФайл: %1.qdl").arg(c);  // Cyrillic С
}

QString path(const std::string& dir, const char* name)
{
    return QString::fromStdString(dir) + u'/' + QString::fromUtf8(name);
}

}  // namespace

// 2,000 rows by 300 columns with 10,000 notes, filled column by column as the protocols are,
// with first drafts that later writes replace.
TEST(NewWorkbook, ProtocolReadBackByOpenpyxl)
{
    constexpr int rows = 2000, columns = 300;
    NewWorkbook book;
    for (int r = 1; r <= 120; ++r) {  // drafts, row by row
        for (int c = 1; c <= columns; ++c) {
            ASSERT_TRUE(book.setValue({r, c}, QStringLiteral("черновик")));
            if (!expectedNote(r, c, columns).isEmpty()) {
                ASSERT_TRUE(book.setNote({r, c}, QStringLiteral("черновик")));
            }
        }
    }
    for (int c = 1; c <= columns; ++c) {
        for (int r = 1; r <= rows; ++r) {
            ASSERT_TRUE(book.setValue({r, c}, expectedValue(r, c)));
            const QString note = expectedNote(r, c, columns);
            if (!note.isEmpty()) {
                ASSERT_TRUE(book.setNote({r, c}, note));
            }
        }
    }
    const std::string dir = testsupport::makeTempDir();
    const QString file = path(dir, "Report.xlsx");
    QString error;
    ASSERT_TRUE(book.saveAs(file, &error)) << error.toStdString();
    EXPECT_TRUE(xlsxtest::oracle({"protocol", file.toStdString(), std::to_string(rows), std::to_string(columns)}));
    EXPECT_EQ(xlsxtest::folderEntries(dir), std::vector<std::string>{"Report.xlsx"});
}

// Notes at the corners and edges of the sheet, texts that need XML escapes or keep their outer
// blanks, a replaced note: the package holds each note once, as openpyxl reads it and with the
// drawing shape Excel shows it by. A workbook without notes holds no notes' parts.
TEST(NewWorkbook, NotesAnywhereOnTheSheetAreShownAndReadBack)
{
    using platform::xlsx::kMaxColumns;
    using platform::xlsx::kMaxRows;
    struct Note {
        CellRef cell;
        const char* address;
        QString text;
    };
    const Note notes[] = {
        {{1, 1}, "A1", QStringLiteral("Первая строка\nвторая строка")},
        {{kMaxRows, kMaxColumns}, "XFD1048576", QStringLiteral("a & b < c > d")},
        {{kMaxRows - 2, kMaxColumns - 2}, "XFB1048574", QStringLiteral("  пробелы по краям  ")},
        {{1, kMaxColumns}, "XFD1", QStringLiteral("Максимальное/Cреднее")},
        {{kMaxRows, 1}, "A1048576", QStringLiteral("\tтабуляция\n")},
        {{500, 30}, "AD500", QStringLiteral("итог")},
    };
    const std::string dir = testsupport::makeTempDir();
    NewWorkbook book;
    ASSERT_TRUE(book.setNote({500, 30}, QStringLiteral("черновик")));
    ASSERT_TRUE(book.setValue({500, 30}, 1.5));
    ASSERT_TRUE(book.setValue({2, 2}, QStringLiteral("без примечания")));
    std::vector<std::string> expected{"notes", path(dir, "Notes.xlsx").toStdString()};
    for (const Note& n : notes) {
        ASSERT_TRUE(book.setNote(n.cell, n.text));
        expected.insert(expected.end(), {n.address, n.text.toStdString()});
    }
    QString error;
    ASSERT_TRUE(book.saveAs(path(dir, "Notes.xlsx"), &error)) << error.toStdString();
    EXPECT_TRUE(xlsxtest::oracle(expected));

    NewWorkbook plain;
    ASSERT_TRUE(plain.setValue({1, 1}, 1.0));
    ASSERT_TRUE(plain.saveAs(path(dir, "Plain.xlsx"), &error)) << error.toStdString();
    EXPECT_TRUE(xlsxtest::oracle({"notes", path(dir, "Plain.xlsx").toStdString()}));
}

TEST(NewWorkbook, RefusesWhatNoCellHolds)
{
    struct Case {
        const char* what;
        CellRef cell;
        CellValue value;
    };
    const Case cases[] = {
        {"row 0", {0, 1}, 1.0},
        {"column 0", {1, 0}, 1.0},
        {"below the last row", {platform::xlsx::kMaxRows + 1, 1}, 1.0},
        {"right of the last column", {1, platform::xlsx::kMaxColumns + 1}, 1.0},
        {"not a number", {1, 1}, std::numeric_limits<double>::quiet_NaN()},
        {"infinity", {1, 1}, -std::numeric_limits<double>::infinity()},
        {"text too long", {1, 1}, QString(platform::xlsx::kMaxTextLength + 1, u'я')},
        // each control character is stored as a seven-character escape
        {"text too long when stored", {1, 1}, QString(platform::xlsx::kMaxTextLength / 7 + 1, QChar(1))},
    };
    NewWorkbook book;
    for (const Case& c : cases) {
        QString error;
        EXPECT_FALSE(book.setValue(c.cell, c.value, &error)) << c.what;
        EXPECT_FALSE(error.isEmpty()) << c.what;
    }
    QString error;
    EXPECT_FALSE(book.setNote({0, 0}, QStringLiteral("x"), &error));
    EXPECT_FALSE(error.isEmpty());
    // The largest of each is written.
    const QString longest(platform::xlsx::kMaxTextLength, u'я');
    EXPECT_TRUE(book.setValue({platform::xlsx::kMaxRows, platform::xlsx::kMaxColumns}, longest));
    EXPECT_TRUE(book.setNote({platform::xlsx::kMaxRows, platform::xlsx::kMaxColumns}, longest));
    EXPECT_TRUE(book.setValue({1, 1}, QString(platform::xlsx::kMaxTextLength / 7, QChar(1))));
    EXPECT_TRUE(book.saveAs(path(testsupport::makeTempDir(), "Report.xlsx"), &error)) << error.toStdString();
}

// A failed save reports why and leaves the folder as it was; a read-only file is not replaced.
TEST(NewWorkbook, FailedSavesLeaveNothingBehind)
{
    const std::string dir = testsupport::makeTempDir();
    const QString readOnly = path(dir, "readonly.xlsx");
    {
        QFile f(readOnly);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    ASSERT_EQ(::chmod(readOnly.toLocal8Bit().constData(), 0444), 0);
    struct Case {
        QString destination;
        QString reason;
    };
    const Case cases[] = {
        {readOnly, QStringLiteral("только для чтения")},
        {path(dir, "missing/Report.xlsx"), QStringLiteral("Не удалось записать")},
        {QString::fromStdString(dir), QStringLiteral("папка")},
        {QString(), QStringLiteral("Не задано")},
    };
    NewWorkbook book;
    ASSERT_TRUE(book.setValue({1, 1}, 1.0));
    const auto before = xlsxtest::folderEntries(dir);
    for (const Case& c : cases) {
        QString error;
        EXPECT_FALSE(book.saveAs(c.destination, &error)) << c.destination.toStdString();
        EXPECT_TRUE(error.contains(c.reason)) << error.toStdString();
        EXPECT_EQ(xlsxtest::folderEntries(dir), before);
    }
    EXPECT_EQ(xlsxtest::readBytes(readOnly.toStdString()), "old");
}

// Saving over an existing workbook replaces it whole and keeps its permissions; the workbook
// can be saved again.
TEST(NewWorkbook, SaveReplacesAnExistingFile)
{
    const std::string dir = testsupport::makeTempDir();
    const QString file = path(dir, "Report.xlsx");
    NewWorkbook first;
    ASSERT_TRUE(first.setNote({2, 2}, QStringLiteral("Старый ключ")));
    ASSERT_TRUE(first.saveAs(file));
    ASSERT_EQ(::chmod(file.toLocal8Bit().constData(), 0640), 0);

    NewWorkbook second;
    ASSERT_TRUE(second.setNote({3, 3}, QStringLiteral("Новый ключ")));
    ASSERT_TRUE(second.saveAs(file));
    ASSERT_TRUE(second.saveAs(file));
    struct stat st {};
    ASSERT_EQ(::stat(file.toLocal8Bit().constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(xlsxtest::folderEntries(dir), std::vector<std::string>{"Report.xlsx"});

    const auto book = platform::xlsx::TemplateWorkbook::open(file);
    ASSERT_TRUE(book);
    EXPECT_FALSE(book->find(QStringLiteral("Старый ключ")));
    EXPECT_EQ(book->find(QStringLiteral("Новый ключ")), (CellRef{3, 3}));
}

// A name that takes nearly all a file name may hold (255 bytes), and a folder so deep that the
// path takes nearly all a path may hold (4,095 bytes): the temporary file beside the workbook,
// whose name is longer, takes a shortened name instead of refusing the save.
TEST(NewWorkbook, LongNamesAndDeepFoldersAreSaved)
{
    const std::string dir = testsupport::makeTempDir();
    const QString base = QString::fromStdString(dir);
    // 250 bytes: 13 times the 16 of "Протокол", 37 letters and ".xlsx".
    const QString longName = QStringLiteral("Протокол").repeated(13) + QString(37, u'a') + QStringLiteral(".xlsx");
    ASSERT_EQ(QFile::encodeName(longName).size(), 250);
    ASSERT_TRUE(QDir().mkpath(base + QStringLiteral("/long")));
    QString deep = base + QStringLiteral("/deep");
    while (QFile::encodeName(deep).size() < 4095 - 200 - 20) deep += u'/' + QString(200, u'd');
    ASSERT_TRUE(QDir().mkpath(deep));
    const QString nearLimit = deep + u'/' + QString(4094 - QFile::encodeName(deep).size() - 1 - 5, u'n') + ".xlsx";
    ASSERT_EQ(QFile::encodeName(nearLimit).size(), 4094);
    NewWorkbook book;
    ASSERT_TRUE(book.setValue({1, 1}, 1.0));
    for (const QString& destination : {base + QStringLiteral("/long/") + longName, nearLimit}) {
        QString error;
        EXPECT_TRUE(book.saveAs(destination, &error)) << error.toStdString();
        EXPECT_TRUE(QFileInfo(destination).isFile());
        EXPECT_EQ(xlsxtest::folderEntries(QFile::encodeName(QFileInfo(destination).absolutePath()).toStdString()),
                  std::vector<std::string>{QFile::encodeName(QFileInfo(destination).fileName()).toStdString()});
    }
}
