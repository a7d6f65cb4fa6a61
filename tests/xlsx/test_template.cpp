// Filling a template made by openpyxl: keys found as the spreadsheet program's search finds
// them, values written keeping styles, untouched parts copied byte for byte, the result read
// back by openpyxl; damaged, encrypted and foreign files, markup that is not well formed,
// archives that would unpack to gigabytes, and unwritable destinations refused.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <csignal>
#include <cstring>
#include <unistd.h>

#include <QFile>
#include <fstream>
#include <optional>

#include "TestSupport.h"
#include "XlsxOracle.h"
#include "files/AtomicFile.h"
#include "xlsx/NewWorkbook.h"
#include "xlsx/TemplateWorkbook.h"

using platform::xlsx::CellRef;
using platform::xlsx::CellValue;
using platform::xlsx::TemplateWorkbook;

namespace {

const QString kStem = QStringLiteral("Quandrell/Номинал/Биение/Подшипник верхний/X/");
// The key of the note on B1 of the damaged and hostile templates (xlsx_oracle.py, HOSTILE_KEY).
const QString kHostileKey = kStem + QStringLiteral("ОУ");

// A damaged or hostile template of the oracle and what becomes of it.
struct HostileCase {
    const char* kind;
    QString reason;  // empty: filled
};

QString inDir(const std::string& dir, const char* name)
{
    return QString::fromStdString(dir) + u'/' + QString::fromUtf8(name);
}

// A fixture made by the oracle in a fresh folder.
QString fixture(const char* kind, std::string* folder = nullptr)
{
    const std::string dir = testsupport::makeTempDir();
    if (folder) *folder = dir;
    const QString file = inDir(dir, "Шаблон.xlsx");
    EXPECT_TRUE(xlsxtest::oracle({kind, file.toStdString()}));
    return file;
}

void writeFile(const QString& file, const std::string& bytes)
{
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes.data(), qint64(bytes.size()));
}

// The resident size of this process in KiB.
long residentKiB()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

struct ChildOpen {
    bool refused = false;   // ended normally, refusing the file with the expected reason
    long peakGrowthKiB = 0;  // its peak resident size less this process's at the fork
};

// Opens the file in a child process, so that a crash or a runaway allocation shows as such.
ChildOpen openInChild(const QString& file, const QString& reason)
{
    const long before = residentKiB();
    const pid_t child = ::fork();
    if (child == 0) {
        try {
            QString error;
            const bool refused = !TemplateWorkbook::open(file, &error) && error.contains(reason);
            if (!refused) std::fprintf(stderr, "%s\n", error.toUtf8().constData());
            ::_exit(refused ? 0 : 1);
        } catch (...) {
            ::_exit(2);  // not back into the test
        }
    }
    int status = 0;
    rusage usage{};
    ChildOpen out;
    if (child < 0 || ::wait4(child, &status, 0, &usage) != child) return out;
    out.refused = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    out.peakGrowthKiB = usage.ru_maxrss - before;
    return out;
}

struct ChildFill {
    bool ended = false;      // the child ended by itself, not by a signal
    QString outcome;         // "filled", or the reason the template was refused
    double seconds = 0;      // the processor time of the child, from the fork to its end
    long peakGrowthKiB = 0;  // its peak resident size less this process's at the fork
};

// Opens the template in a child process and, when it opens, writes a text into the cell that
// holds the key and saves the workbook as result.
ChildFill fillInChild(const QString& file, const QString& key, const QString& result)
{
    const std::string outcomeFile = result.toStdString() + ".outcome";
    const long before = residentKiB();
    const pid_t child = ::fork();
    if (child == 0) {
        QString outcome;
        try {
            QString error;
            auto book = TemplateWorkbook::open(file, &error);
            const auto cell = book ? book->find(key) : std::nullopt;
            if (!book) outcome = error;
            else if (!cell) outcome = QStringLiteral("no cell holds the key");
            else if (!book->setValue(*cell, QStringLiteral("новое"), &error) || !book->saveAs(result, &error))
                outcome = error;
            else outcome = QStringLiteral("filled");
        } catch (...) {
            outcome = QStringLiteral("an exception");
        }
        std::ofstream(outcomeFile, std::ios::binary) << outcome.toStdString();
        ::_exit(0);  // not back into the test
    }
    int status = 0;
    rusage usage{};
    ChildFill out;
    if (child < 0 || ::wait4(child, &status, 0, &usage) != child) return out;
    // The child's work, whatever else the machine runs (the clock would count its waits too).
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    out.seconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    out.ended = WIFEXITED(status);
    out.outcome = QString::fromStdString(xlsxtest::readBytes(outcomeFile));
    out.peakGrowthKiB = usage.ru_maxrss - before;
    return out;
}

// Writes "новое" into the cell whose note holds the key of the hostile base (B1) and saves the
// workbook at result, which openpyxl reads back.
void fillHostileKey(TemplateWorkbook& book, const QString& result)
{
    QString error;
    const auto cell = book.find(kHostileKey);
    ASSERT_EQ(cell, (CellRef{1, 2}));
    ASSERT_TRUE(book.setValue(*cell, QStringLiteral("новое"), &error)) << error.toStdString();
    ASSERT_TRUE(book.saveAs(result, &error)) << error.toStdString();
    EXPECT_TRUE(xlsxtest::oracle({"value", result.toStdString(), "B1", "новое"}));
}

}  // namespace

TEST(TemplateWorkbook, FillsTheActiveSheetByNoteKeys)
{
    std::string dir;
    const QString file = fixture("template", &dir);
    const std::string templateBytes = xlsxtest::readBytes(file.toStdString());
    QString error;
    auto book = TemplateWorkbook::open(file, &error);
    ASSERT_TRUE(book) << error.toStdString();

    struct Case {
        QString key;
        std::optional<CellRef> cell;
        CellValue value;
    };
    const Case cases[] = {
        // After the author line of a note kept in runs; "ОУ" is not taken for "ОУ/С" in B2.
        {kStem + QStringLiteral("ОУ"), CellRef{3, 2}, std::int32_t(17)},
        {kStem + QStringLiteral("ОУ/С"), CellRef{2, 2}, QStringLiteral("12/34")},
        {kStem + QStringLiteral("А"), CellRef{4, 4}, std::int16_t(-5)},   // over a shared string
        {kStem + QStringLiteral("Ф"), CellRef{5, 3}, std::int32_t(123456)},  // over a formula
        {kStem + QStringLiteral("1А"), CellRef{1, 6}, 2.5},                   // over the text of a shared formula
        {kStem + QStringLiteral("См"), CellRef{7, 7}, -3.0},                  // also on A1, which comes last
        {QStringLiteral("Quandrell/Номинал/Виброперемещение/Корпус/Y/1Гц/С"), CellRef{8, 8},
         QStringLiteral("Нет данных")},                        // a threaded comment
        {QStringLiteral("QUANDRELL/Номинал/Биение/Подшипник нижний/Y/ОУ"), CellRef{2, 10}, std::int32_t(7)},
        {QStringLiteral("  Quandrell/Номинал/1/Вертушка/И "), CellRef{9, 11}, QStringLiteral(" 0,125 ")},
        {kStem + QStringLiteral("О"), std::nullopt, 0.0},                     // the start of a longer key
        {kStem.chopped(1), std::nullopt, 0.0},
        {QStringLiteral("Quandrell"), std::nullopt, 0.0},
        {QString(), std::nullopt, 0.0},
    };
    for (const Case& c : cases) {
        const auto found = book->find(c.key);
        EXPECT_EQ(found, c.cell) << c.key.toStdString();
        if (found && c.cell) {
            EXPECT_TRUE(book->setValue(*found, c.value, &error)) << error.toStdString();
        }
    }
    EXPECT_TRUE(book->setValue({12, 12}, QStringLiteral("вне ключей")));
    // A cell inside an array formula of two cells changes only with it.
    EXPECT_FALSE(book->setValue({2, 13}, 1.0, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("формулу массива"))) << error.toStdString();

    const QString result = inDir(dir, "Отчет.xlsx");
    ASSERT_TRUE(book->saveAs(result, &error)) << error.toStdString();
    EXPECT_TRUE(xlsxtest::oracle({"filled", file.toStdString(), result.toStdString()}));
    EXPECT_EQ(xlsxtest::readBytes(file.toStdString()), templateBytes);
    EXPECT_EQ(xlsxtest::folderEntries(dir), (std::vector<std::string>{"Отчет.xlsx", "Шаблон.xlsx"}));
}

TEST(TemplateWorkbook, RefusesWhatIsNoUsableWorkbook)
{
    const std::string dir = testsupport::makeTempDir();
    const QString text = inDir(dir, "текст.xlsx");
    writeFile(text, "Это не книга\n");
    // Password-protected workbooks are compound documents holding the encrypted package;
    // old binary workbooks are compound documents too.
    const std::string compound("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    const std::u16string stream = u"EncryptedPackage";
    const QString encrypted = inDir(dir, "пароль.xlsx");
    writeFile(encrypted, compound + std::string(504, '\0') +
                             std::string(reinterpret_cast<const char*>(stream.data()), stream.size() * 2));
    const QString old = inDir(dir, "старая.xls");
    writeFile(old, compound + std::string(1024, '\0'));

    struct Case {
        QString file;
        QString reason;
    };
    const Case cases[] = {
        {text, QStringLiteral("не является книгой Excel")},
        {fixture("broken"), QStringLiteral("повреждена")},
        {encrypted, QStringLiteral("защищена паролем")},
        {old, QStringLiteral("старого формата")},
        {fixture("chartsheet"), QStringLiteral("не является листом с ячейками")},
        {inDir(dir, "нет.xlsx"), QStringLiteral("Не удалось открыть файл «%1»: файл или папка не найдены.")
                                     .arg(inDir(dir, "нет.xlsx"))},
    };
    for (const Case& c : cases) {
        QString error;
        EXPECT_FALSE(TemplateWorkbook::open(c.file, &error)) << c.file.toStdString();
        EXPECT_TRUE(error.contains(c.reason)) << error.toStdString();
    }
}

// The result never goes over the template nor over a read-only file, and a refused save leaves
// the folder as it was.
TEST(TemplateWorkbook, RefusedSavesChangeNothing)
{
    std::string dir;
    const QString file = fixture("template", &dir);
    const std::string templateBytes = xlsxtest::readBytes(file.toStdString());
    auto book = TemplateWorkbook::open(file);
    ASSERT_TRUE(book);
    ASSERT_TRUE(book->setValue({1, 1}, 1.0));

    const QString readOnly = inDir(dir, "занят.xlsx");
    writeFile(readOnly, "old");
    ASSERT_EQ(::chmod(QFile::encodeName(readOnly).constData(), 0444), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0444), 0);
    struct Case {
        QString destination;
        QString reason;
    };
    const Case cases[] = {
        {file, QStringLiteral("поверх шаблона")},
        {inDir(dir, "./Шаблон.xlsx"), QStringLiteral("поверх шаблона")},
        {readOnly, QStringLiteral("только для чтения")},
        {inDir(dir, "нет/Отчет.xlsx"), QStringLiteral("Не удалось записать файл «%1»: файл или папка не найдены.")
                                           .arg(inDir(dir, "нет/Отчет.xlsx"))},
    };
    const auto before = xlsxtest::folderEntries(dir);
    for (const Case& c : cases) {
        QString error;
        EXPECT_FALSE(book->saveAs(c.destination, &error)) << c.destination.toStdString();
        EXPECT_TRUE(error.contains(c.reason)) << error.toStdString();
        EXPECT_EQ(xlsxtest::folderEntries(dir), before);
    }
    EXPECT_EQ(xlsxtest::readBytes(file.toStdString()), templateBytes);
    EXPECT_EQ(xlsxtest::readBytes(readOnly.toStdString()), "old");
}

// Templates damaged or built to harm (xlsx_oracle.py, HOSTILE), the note with the key on B1.
// Markup that is not well formed (names included) and archives whose names or entries no real
// workbook has are refused; a sheet whose root closes itself is filled into a workbook openpyxl
// and lxml read; sizes beyond any real workbook, declared or packed, are refused before
// the part is read, in a child whose memory stays far below the gigabytes declared; a part that
// cannot be read whole, as it unpacks or as it is stored, is refused by name when the template
// opens, not when the filled workbook is saved.
TEST(TemplateWorkbook, HostileTemplatesAreRefusedOrFilledSoundly)
{
    const HostileCase cases[] = {
        {"root-closed", {}},
        {"root-unclosed", QStringLiteral("повреждена")},
        {"row-quote", QStringLiteral("повреждена")},
        {"huge-declared", QStringLiteral("распаковывается в 1073741824 МБ")},
        {"bomb", QStringLiteral("распаковывается в 2048 МБ")},
        {"bomb-small-declared", QStringLiteral("повреждена")},  // read no further than declared
        {"packed-1000", QStringLiteral("сжата в")},
        {"duplicate-entry", QStringLiteral("записана в архиве дважды")},
        // 250 entries of 4 MiB less a byte, all unpacking the one packed stream of a 27 KB file.
        {"overlapping", QStringLiteral("части архива перекрываются")},
        // The same, each entry with its own copy of the stream: a 1 MB file unpacking to 1000 MB.
        {"spread", QStringLiteral("раз больше самого файла, больше допустимых 500")},
        {"entry-dotdot", QStringLiteral("недопустимое имя части «xl/../../Отчёт.xml»")},
        {"entry-absolute", QStringLiteral("недопустимое имя части «/tmp/app.xml»")},
        {"entry-backslash", QStringLiteral("недопустимое имя части «docProps\\app.xml»")},
        // A cell that other readers show elsewhere than the row it stands in says.
        {"address-row", QStringLiteral("ячейка B2 в строке 1")},
        {"address-twice", QStringLiteral("две ячейки с одним адресом в строке 1")},
        // Names that XML does not take, and a prefix that nothing declares, in the sheet and in a
        // part that is only copied.
        {"name-start", QStringLiteral("неверное имя тега")},
        {"name-attribute", QStringLiteral("у атрибута нет значения")},
        {"name-colons", QStringLiteral("неверное имя тега")},
        {"prefix-undeclared", QStringLiteral("префикс имени не объявлен")},
        // A local part or a declared prefix that starts with a digit; a prefix bound to the
        // namespace of declarations.
        {"name-local-digit", QStringLiteral("неверное имя тега")},
        {"prefix-digit", QStringLiteral("неверный атрибут")},
        {"prefix-xmlns-bound", QStringLiteral("неверное объявление префикса")},
        {"name-styles", QStringLiteral("часть xl/styles.xml не читается (неверное имя тега")},
        // Names of letters beyond ASCII that XML takes.
        {"name-cyrillic", {}},
        // A part that is only copied, or one read as markup, that cannot be read whole.
        {"vml-crc", QStringLiteral("часть xl/drawings/commentsDrawing1.vml не читается (контрольная сумма")},
        {"vml-stream", QStringLiteral("часть xl/drawings/commentsDrawing1.vml не читается (сжатые данные испорчены")},
        {"vml-size-less", QStringLiteral("часть xl/drawings/commentsDrawing1.vml не читается (размер распакованных")},
        {"vml-size-more", QStringLiteral("часть xl/drawings/commentsDrawing1.vml не читается (размер распакованных")},
        {"vml-stored-short", QStringLiteral("часть xl/drawings/commentsDrawing1.vml не читается (размер сжатых")},
        {"core-stored-short", QStringLiteral("часть docProps/core.xml не читается (размер сжатых")},
    };
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.kind);
        const std::string dir = testsupport::makeTempDir();
        const QString file = inDir(dir, "Шаблон.xlsx");
        ASSERT_TRUE(xlsxtest::oracle({"hostile", c.kind, file.toStdString()}));
        if (!c.reason.isEmpty()) {
            const ChildOpen child = openInChild(file, c.reason);
            EXPECT_TRUE(child.refused);
            EXPECT_LT(child.peakGrowthKiB, 256 * 1024);
            continue;
        }
        QString error;
        auto book = TemplateWorkbook::open(file, &error);
        ASSERT_TRUE(book) << error.toStdString();
        const QString result = inDir(dir, "Отчет.xlsx");
        fillHostileKey(*book, result);
        EXPECT_TRUE(xlsxtest::oracle({"wellformed", result.toStdString()}));
        EXPECT_TRUE(TemplateWorkbook::open(result, &error)) << error.toStdString();
    }
}

// The VML drawings of a template (its notes' boxes, its buttons) are checked as its other markup:
// a document type, an encoding declared other than the text's, an element left open, a reference
// to an entity no document declares, each refused with the part, the reason and the place. The
// line breaks of HTML that the spreadsheet program writes into a button's caption ("<br>" without
// its end tag, or with it) pass, and the drawing is copied unchanged.
TEST(TemplateWorkbook, VmlDrawingsAreCheckedAsTheOtherMarkup)
{
    const std::string open = "<xml xmlns:v=\"urn:schemas-microsoft-com:vml\" "
                             "xmlns:o=\"urn:schemas-microsoft-com:office:office\">";
    const std::string caption = "<v:shape id=\"_x0000_s1025\" o:button=\"t\"><v:textbox><div style='text-align:center'>"
                                "<font face=\"Calibri\" size=\"220\">Первая<br>вторая<br></br>третья<br/></font>"
                                "</div></v:textbox></v:shape>";
    const struct {
        const char* name;
        std::string vml;
        const char* reason;  // nullptr: filled
    } cases[] = {
        {"a document type", "<?xml version=\"1.0\"?><!DOCTYPE xml [<!ENTITY a \"b\">]>" + open + "&a;</xml>",
         "тип документа (DTD) в части книги не допускается, позиция 21"},
        {"an encoding other than the text's", "<?xml version=\"1.0\" encoding=\"windows-1251\"?>" + open + "</xml>",
         "кодировка не UTF-8 и не UTF-16, позиция 30"},
        {"UTF-16 declared for text in UTF-8", "<?xml version=\"1.0\" encoding=\"UTF-16\"?>" + open + "</xml>",
         "объявлена кодировка UTF-16, а текст в UTF-8, позиция 30"},
        {"an element left open", open + "<v:shape></xml>", "закрывающий тег не на месте, позиция 104"},
        {"an entity no document declares", open + "&nbsp;</xml>", "позиция 95"},
        {"a caption with breaks of HTML", open + caption + "</xml>", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string dir = testsupport::makeTempDir();
        const QString vml = inDir(dir, "drawing.vml");
        writeFile(vml, c.vml);
        const QString file = inDir(dir, "Шаблон.xlsx");
        ASSERT_TRUE(xlsxtest::oracle({"vml", file.toStdString(), vml.toStdString()}));
        QString error;
        auto book = TemplateWorkbook::open(file, &error);
        if (c.reason) {
            EXPECT_FALSE(book);
            EXPECT_TRUE(error.contains(QStringLiteral("часть xl/drawings/commentsDrawing1.vml не читается (")))
                << error.toStdString();
            EXPECT_TRUE(error.contains(QString::fromUtf8(c.reason))) << error.toStdString();
            continue;
        }
        ASSERT_TRUE(book) << error.toStdString();
        const QString result = inDir(dir, "Отчет.xlsx");
        fillHostileKey(*book, result);
        EXPECT_TRUE(xlsxtest::oracle(
            {"samepart", result.toStdString(), "xl/drawings/commentsDrawing1.vml", vml.toStdString()}));
    }
}

// Templates whose cost lies in the work of reading them (xlsx_oracle.py, COSTLY), each within
// the sizes checked part by part: refused with the reason, or filled into a workbook that lxml
// and openpyxl read and that opens again, in a child that takes less than 10 s of processor time
// and 1 GB (under the sanitisers of the test build) from the open to the end of the save.
TEST(TemplateWorkbook, CostlyTemplatesAreRefusedOrFilledWithinTenSecondsAndAGigabyte)
{
    const HostileCase cases[] = {
        // 250 entries of 4 MiB sharing one packed stream, with junk before the directory so that
        // the file is larger than their packed data together and a 500th of what they unpack to.
        {"overlapping-junk", QStringLiteral("части архива перекрываются (части customXml/item0.xml и "
                                            "customXml/item1.xml лежат в одних и тех же байтах файла)")},
        // 250 relationship parts of 4 MiB, each its own packed copy: 1000 MiB of markup.
        {"rels-apart", QStringLiteral("части книги с разметкой XML распаковываются в 1000 МБ, больше допустимых "
                                      "128 МБ")},
        // A workbook part of 240 MiB of defined names, packed 48 times.
        {"workbook-names", QStringLiteral("части книги с разметкой XML распаковываются в 240 МБ")},
        // Every part with 4 MiB of dense markup: elements under 64 prefixes, rows of cells.
        {"dense", {}},
    };
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.kind);
        const std::string dir = testsupport::makeTempDir();
        const QString file = inDir(dir, "Шаблон.xlsx");
        const QString result = inDir(dir, "Отчет.xlsx");
        ASSERT_TRUE(xlsxtest::oracle({"hostile", c.kind, file.toStdString()}));
        const ChildFill child = fillInChild(file, kHostileKey, result);
        ASSERT_TRUE(child.ended);
        EXPECT_LT(child.seconds, 10.0);
        EXPECT_LT(child.peakGrowthKiB, 1024 * 1024);
        if (!c.reason.isEmpty()) {
            EXPECT_TRUE(child.outcome.contains(c.reason)) << child.outcome.toStdString();
            EXPECT_FALSE(QFile::exists(result));
            continue;
        }
        ASSERT_EQ(child.outcome, QStringLiteral("filled"));
        EXPECT_TRUE(xlsxtest::oracle({"wellformed", result.toStdString()}));
        EXPECT_TRUE(xlsxtest::oracle({"value", result.toStdString(), "B1", "новое"}));
        QString error;
        EXPECT_TRUE(TemplateWorkbook::open(result, &error)) << error.toStdString();
    }
}

// A save killed midway leaves its locked temporary file; the next save into that folder removes
// it, and keeps the temporary file of a save still under way. A refused save names its reason in
// Russian, and leaves no temporary file either.
TEST(AtomicFile, TemporariesOfKilledSavesAreRemovedByTheNextSave)
{
    using platform::files::AtomicFile;
    const std::string dir = testsupport::makeTempDir();
    const pid_t child = ::fork();
    if (child == 0) {
        AtomicFile file(inDir(dir, "Отчет.xlsx"));
        QString error;
        if (!file.begin(&error)) ::_exit(1);
        bool once = false;
        file.rewrite([&](char* to, size_t) -> long long {
            if (once) return 0;
            once = true;
            std::memcpy(to, "PK", 2);
            return 2;
        }, &error);
        ::raise(SIGKILL);  // as the user's kill would: no destructor runs
        ::_exit(2);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    const auto afterKill = xlsxtest::folderEntries(dir);
    ASSERT_EQ(afterKill.size(), 1u);
    EXPECT_TRUE(afterKill[0].starts_with(".Отчет.xlsx.quandrell-")) << afterKill[0];
    writeFile(inDir(dir, ".чужой.quandrell-1"), "not ours by name");

    AtomicFile running(inDir(dir, "Идёт.xlsx"));  // a save still under way
    QString error;
    ASSERT_TRUE(running.begin(&error)) << error.toStdString();
    platform::xlsx::NewWorkbook book;
    ASSERT_TRUE(book.setValue({1, 1}, 1.0));
    ASSERT_TRUE(book.saveAs(inDir(dir, "Протокол.xlsx"), &error)) << error.toStdString();
    auto entries = xlsxtest::folderEntries(dir);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_TRUE(entries[0].starts_with(".Идёт.xlsx.quandrell-")) << entries[0];
    EXPECT_EQ(entries[1], ".чужой.quandrell-1");
    EXPECT_EQ(entries[2], "Протокол.xlsx");
    running.discard();

    // Refused: no folder there. The reason is the system's, in Russian.
    EXPECT_FALSE(book.saveAs(inDir(dir, "нет/Протокол.xlsx"), &error));
    EXPECT_EQ(error, QStringLiteral("Не удалось записать файл «%1»: файл или папка не найдены.")
                         .arg(inDir(dir, "нет/Протокол.xlsx")));
    EXPECT_EQ(xlsxtest::folderEntries(dir), (std::vector<std::string>{".чужой.quandrell-1", "Протокол.xlsx"}));
}

// "Report.xlsx" in folders whose paths take 4,060 to 4,083 bytes fits the longest path (4,095
// bytes), though the name of the temporary file it is written as would not: both writers save it,
// and nothing else is left in the folder. In a folder of 4,084 bytes the name itself does not fit:
// the save says so and leaves nothing.
TEST(AtomicFile, ANameThatFitsInAFolderNearTheLongestPathIsSaved)
{
    const std::string base = testsupport::makeTempDir();
    const QString templateFile = fixture("template");
    for (qsizetype length = 4060; length <= 4084; ++length) {
        SCOPED_TRACE(length);
        const std::string folderName = testsupport::makeFolderOfLength(base, size_t(length));
        ASSERT_EQ(folderName.size(), size_t(length));
        const QString folder = QFile::decodeName(QByteArray::fromStdString(folderName));
        const QString result = folder + QStringLiteral("/Report.xlsx");
        QString error;
        platform::xlsx::NewWorkbook protocol;
        ASSERT_TRUE(protocol.setValue({1, 1}, 1.0));
        const auto filled = TemplateWorkbook::open(templateFile, &error);
        ASSERT_TRUE(filled) << error.toStdString();
        ASSERT_TRUE(filled->setValue({3, 2}, QStringLiteral("новое"), &error)) << error.toStdString();
        if (length > 4083) {
            EXPECT_FALSE(protocol.saveAs(result, &error));
            EXPECT_EQ(error, QStringLiteral("Не удалось записать файл «%1»: слишком длинное имя файла.").arg(result));
            EXPECT_FALSE(filled->saveAs(result, &error));
            EXPECT_TRUE(error.endsWith(QStringLiteral("слишком длинное имя файла."))) << error.toStdString();
            EXPECT_EQ(xlsxtest::folderEntries(folderName), std::vector<std::string>{});
            continue;
        }
        EXPECT_TRUE(protocol.saveAs(result, &error)) << error.toStdString();
        EXPECT_EQ(xlsxtest::folderEntries(folderName), std::vector<std::string>{"Report.xlsx"});
        EXPECT_TRUE(filled->saveAs(result, &error)) << error.toStdString();  // in the protocol's place
        EXPECT_EQ(xlsxtest::folderEntries(folderName), std::vector<std::string>{"Report.xlsx"});
        if (length == 4083) EXPECT_TRUE(xlsxtest::oracle({"value", result.toStdString(), "B3", "новое"}));
    }
}
