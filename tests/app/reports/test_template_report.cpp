// The report by template as the main window runs it, on data files of the independent writer and
// templates made by openpyxl (template_oracle.py), read back by openpyxl: the matched cells, the
// overwrite order, the keys of other modes untouched, the failures and what a run leaves behind.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <csignal>
#include <memory>

#include "AppTestContext.h"
#include "DesktopOpener.h"
#include "EnvVar.h"
#include "QtPrinters.h"
#include "ReportTestSupport.h"
#include "TestSupport.h"
#include "mainwin/EndRequests.h"
#include "mainwin/MainMenus.h"
#include "model/frmWait.h"
#include "reports/TemplateReport.h"
#include "xlsx/TemplateWorkbook.h"

using namespace reports;

namespace {

QString S(const char* s)
{
    return QString::fromUtf8(s);
}

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

::testing::AssertionResult templateOracle(const std::vector<std::string>& arguments)
{
    return reporttest::runOracle("template_oracle.py", arguments);
}

// The template saved as it is, as a run would save it that found none of its keys: "" when the
// workbook written reads in lxml (and, with keptB1, B1 keeps "старое" of xlsx_oracle.py's base),
// else what failed.
std::string savedAsItIs(const QString& templateFile, bool keptB1)
{
    QString error;
    const auto book = platform::xlsx::TemplateWorkbook::open(templateFile, &error);
    if (!book) return error.toStdString();
    const QString saved = QString::fromStdString(testsupport::makeTempDir()) + QStringLiteral("/Отчет.xlsx");
    if (!book->saveAs(saved, &error)) return error.toStdString();
    std::string printed;
    if (testsupport::runPython("tests/xlsx/xlsx_oracle.py", {"wellformed", saved.toStdString()}, &printed) != 0 ||
        (keptB1 &&
         testsupport::runPython("tests/xlsx/xlsx_oracle.py", {"value", saved.toStdString(), "B1", "старое"}, &printed) != 0))
        return printed.empty() ? std::string("the oracle failed") : printed;
    return {};
}

}  // namespace

namespace reporttest {

class TemplateReportTest : public ReportWindowTest {
protected:
    void SetUp() override
    {
        ReportWindowTest::SetUp();
        root = QString::fromStdString(testsupport::makeTempDir());
        ASSERT_TRUE(templateOracle({"fixtures", root.toStdString()}));
        folder = root + S("/Агрегат 2");
        templatePath = root + S("/Шаблон.xlsx");
        result = folder + S("/Шаблон - Агрегат 2.xlsx");
        g->PathFileData = folder + S("/1_first.qdl");
    }

    // Runs the command; the dialog answers with `chosen` and records the folder it started in.
    ReportOutcome run(const QString& chosen)
    {
        return RunReportByTemplate(w->context(), [&](const QString& start) {
            ++dialogs;
            dialogStart = start;
            return chosen;
        });
    }

    QString root, folder, templatePath, result;
    int dialogs = 0;
    QString dialogStart;
};

TEST_F(TemplateReportTest, TheMenuItemIsRegistered)
{
    EXPECT_TRUE(w->menus().action(S("mnuReportPattern"))->isEnabled());
    w->SetMeasuring(true);
    w->RefreshToolbarMainMenu();
    EXPECT_FALSE(w->menus().action(S("mnuReport"))->isEnabled());
    w->SetMeasuring(false);
    w->RefreshToolbarMainMenu();
}

// The whole folder: mode A from its later file, mode B from its one file, mode C untouched; the
// template unchanged, the result beside the data, named in the end message.
TEST_F(TemplateReportTest, FillsTheTemplateFromEveryFileOfTheFolder)
{
    const QByteArray before = bytesOf(templatePath);
    const ReportOutcome out = run(templatePath);
    ASSERT_EQ(out.kind, ReportOutcome::Kind::Written) << out.message.toStdString() << boxTexts().join(u'|').toStdString();
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(QFileInfo(out.path), QFileInfo(result));
    EXPECT_TRUE(templateOracle({"filled", templatePath.toStdString(), result.toStdString()}));
    EXPECT_EQ(bytesOf(templatePath), before);

    EXPECT_EQ(boxes.shown.back().text, S("Отчет сформирован!\r\n\r\nФайл отчета: ") + out.path +
                                           S("\r\n\r\nОткрыть данный файл?"));
    EXPECT_EQ(boxes.shown.back().title, S("Отчет"));
    EXPECT_EQ(boxes.shown.back().buttons(), platform::MbOkCancel);
    // The refused file was reported by the reader; the last file stays loaded, the run is over.
    EXPECT_FALSE(boxTexts().filter(S("не является файлом данных")).isEmpty()) << boxTexts().join(u'|').toStdString();
    EXPECT_EQ(g->PathFileData, QDir::cleanPath(folder) + S("/4_third.QDL"));
    EXPECT_FALSE(g->ReportRun);
    EXPECT_FALSE(g->WaitOpen);
    EXPECT_TRUE(w->menuBar()->isEnabled());

    // Once more: the first result stays, the second takes the next free name.
    const QByteArray first = bytesOf(result);
    const ReportOutcome again = run(templatePath);
    ASSERT_EQ(again.kind, ReportOutcome::Kind::Written);
    EXPECT_EQ(QFileInfo(again.path), QFileInfo(folder + S("/Шаблон - Агрегат 2 (2).xlsx")));
    EXPECT_EQ(bytesOf(result), first);
    EXPECT_TRUE(templateOracle({"filled", templatePath.toStdString(), again.path.toStdString()}));
}

// The result's name is taken as it is saved: a name that a file, a folder or a link has before
// the run is passed over, and so is one that another file takes while the report is made (as
// another copy of the program does, reporting into the same folder); what has the names stays,
// and the closing message names the file written.
TEST_F(TemplateReportTest, ANameTakenBeforeOrWhileTheReportIsMadeIsPassedOver)
{
    ASSERT_TRUE(QDir(folder).mkdir(S("Шаблон - Агрегат 2 (2).xlsx")));
    ASSERT_TRUE(QFile::link(S("нет такого"), folder + S("/Шаблон - Агрегат 2 (3).xlsx")));
    bool tookTheName = false;
    QTimer::singleShot(0, w.get(), [&] {
        QFile other(result);
        tookTheName = other.open(QIODevice::NewOnly);
        other.write("другой отчёт");
    });
    const ReportOutcome out = run(templatePath);
    ASSERT_TRUE(tookTheName) << "the report's name was taken before the run let events through";
    ASSERT_EQ(out.kind, ReportOutcome::Kind::Written) << out.message.toStdString() << boxTexts().join(u'|').toStdString();
    EXPECT_EQ(QFileInfo(out.path), QFileInfo(folder + S("/Шаблон - Агрегат 2 (4).xlsx")));
    EXPECT_EQ(boxes.shown.back().text, S("Отчет сформирован!\r\n\r\nФайл отчета: ") + out.path +
                                           S("\r\n\r\nОткрыть данный файл?"));
    EXPECT_TRUE(templateOracle({"filled", templatePath.toStdString(), out.path.toStdString()}));
    EXPECT_EQ(bytesOf(result), QByteArray("другой отчёт"));
    EXPECT_TRUE(QFileInfo(folder + S("/Шаблон - Агрегат 2 (2).xlsx")).isDir());
    EXPECT_TRUE(QFileInfo(folder + S("/Шаблон - Агрегат 2 (3).xlsx")).isSymLink());
}

// A folder whose name takes all the 255 bytes a name may hold: the result's name, which would
// be longer, carries as much of the folder's name as fits, and the report is written.
TEST_F(TemplateReportTest, AFolderWithTheLongestNameGetsTheReportAllTheSame)
{
    const QString longFolder = root + S("/Агрегат 2 ") + QString(119, u'я');
    ASSERT_EQ(QFile::encodeName(QFileInfo(longFolder).fileName()).size(), 255);
    ASSERT_TRUE(QDir().rename(folder, longFolder));
    g->PathFileData = longFolder + S("/1_first.qdl");
    const ReportOutcome out = run(templatePath);
    ASSERT_EQ(out.kind, ReportOutcome::Kind::Written) << out.message.toStdString() << boxTexts().join(u'|').toStdString();
    EXPECT_EQ(QFileInfo(out.path).absolutePath(), longFolder);
    // 12 bytes of "Шаблон", 3 of " - ", 5 of ".xlsx": 235 are left for "Агрегат 2 " and 109 "я".
    EXPECT_EQ(QFileInfo(out.path).fileName(), S("Шаблон - Агрегат 2 ") + QString(109, u'я') + S(".xlsx"));
    EXPECT_TRUE(templateOracle({"filled", templatePath.toStdString(), out.path.toStdString()}));
}

// The template with every markup part in UTF-16, either end first: each part is read once into
// UTF-8, and that text is checked, filled and written, its declaration naming UTF-8. The result
// holds every key's value in its cell as the template in UTF-8 gets them, and lxml reads each of
// its parts.
TEST_F(TemplateReportTest, ATemplateInUtf16IsFilledAndWrittenInUtf8)
{
    const QString utf16 = root + S("/Шаблон UTF-16.xlsx");
    ASSERT_TRUE(templateOracle({"utf16", templatePath.toStdString(), utf16.toStdString()}));
    const ReportOutcome out = run(utf16);
    ASSERT_EQ(out.kind, ReportOutcome::Kind::Written) << out.message.toStdString() << boxTexts().join(u'|').toStdString();
    EXPECT_TRUE(boxes.shown.back().text.startsWith(S("Отчет сформирован!")));
    EXPECT_TRUE(templateOracle({"filled", templatePath.toStdString(), out.path.toStdString()}));
    EXPECT_TRUE(templateOracle({"utf8", out.path.toStdString()}));
    std::string printed;
    EXPECT_EQ(testsupport::runPython("tests/xlsx/xlsx_oracle.py", {"wellformed", out.path.toStdString()}, &printed), 0)
        << printed;
}

// A template that is no workbook: the reason, nothing loaded, nothing written.
TEST_F(TemplateReportTest, ABrokenTemplateIsNamedAndChangesNothing)
{
    const QString broken = root + S("/Сломанный.xlsx");
    {
        QFile f(broken);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytesOf(templatePath).left(3000));
    }
    library.calls.clear();
    const ReportOutcome out = run(broken);
    EXPECT_EQ(out.kind, ReportOutcome::Kind::Failed);
    EXPECT_TRUE(out.message.startsWith(S("Отчет не сформирован: "))) << out.message.toStdString();
    EXPECT_GT(out.message.size(), S("Отчет не сформирован: ").size());
    EXPECT_EQ(boxes.shown.back().text, out.message);
    EXPECT_EQ(boxes.shown.back().title, S("Отчет"));
    EXPECT_TRUE(boxTexts().filter(S("Отчет сформирован!")).isEmpty());
    EXPECT_TRUE(library.calls.isEmpty()) << "no file was loaded";
    EXPECT_EQ(g->PathFileData, folder + S("/1_first.qdl"));
    EXPECT_EQ(QDir(folder).entryList({S("*.xlsx")}, QDir::Files), QStringList());
    EXPECT_FALSE(g->ReportRun);
}

// A key cell inside an array formula cannot take a value: the run stops there with the reason,
// and the cells written before it (those of mode A) are saved.
TEST_F(TemplateReportTest, AFailureMidwayKeepsTheCellsWritten)
{
    const QString formula = root + S("/Шаблон с формулой.xlsx");
    const ReportOutcome out = run(formula);
    EXPECT_EQ(out.kind, ReportOutcome::Kind::Failed);
    const QString saved = folder + S("/Шаблон с формулой - Агрегат 2.xlsx");
    EXPECT_TRUE(out.message.startsWith(S("Отчет не сформирован: ячейка для ключа \"Quandrell/Нагрузка 50 МВт/Биение/ВГП/ЛБ/ОУ\"")))
        << out.message.toStdString();
    EXPECT_TRUE(out.message.endsWith(S("\r\n\r\nЗаполненные ячейки сохранены в файле: ") + QDir::cleanPath(saved)))
        << out.message.toStdString();
    EXPECT_TRUE(boxTexts().filter(S("Отчет сформирован!")).isEmpty());
    EXPECT_TRUE(templateOracle({"partial", formula.toStdString(), saved.toStdString()}));
    EXPECT_FALSE(g->ReportRun);
    EXPECT_FALSE(g->WaitOpen);
}

// "Отмена" in the wait window after the first channel: the run ends there, saves nothing (later
// files would overwrite what is filled) and says so, never as a success, naming how far it came;
// the usage log names the report left out. While the run lets events through, the commands are
// locked.
TEST_F(TemplateReportTest, CancelledAfterTheFirstChannel)
{
    bool checkedDuringRun = false;
    QTimer::singleShot(0, w.get(), [&] {
        checkedDuringRun = true;
        EXPECT_TRUE(g->ReportRun);
        EXPECT_FALSE(w->menuBar()->isEnabled());
        const std::size_t boxesBefore = boxes.shown.size();
        w->Click(S("mnuReportProtokol"));
        EXPECT_EQ(boxes.shown.size(), boxesBefore);
        modMain::frmWait::Instance()->cmdCancel->click();
    });
    const ReportOutcome out = run(templatePath);
    EXPECT_TRUE(checkedDuringRun);
    EXPECT_EQ(out.kind, ReportOutcome::Kind::Stopped);
    const QString said = S("Отчет не сформирован: формирование прервано; в отчет вошли полностью 0 из 4 файлов данных, "
                           "файл «1_first.qdl» — не полностью. Незавершенный отчет не сохранен.");
    EXPECT_EQ(out.message, said);
    EXPECT_EQ(boxes.shown.back().text, said);
    EXPECT_TRUE(boxTexts().filter(S("Отчет сформирован!")).isEmpty());
    EXPECT_EQ(QDir(folder).entryList({S("*.xlsx")}, QDir::Files), QStringList());
    QFile log(dir + S("/Quandrell.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(log.readAll())
                    .contains(S(", Report cut short, not saved: ") + QDir::cleanPath(result) + S(", 0 of 4 data files")));
    EXPECT_EQ(g->PathFileData, QDir::cleanPath(folder) + S("/1_first.qdl"));
    EXPECT_FALSE(g->ReportRun);
}

// The system's request to end the program during the run cuts it short as "Отмена" does.
TEST_F(TemplateReportTest, CutShortByTheRequestToEnd)
{
    mainwin::CloseOnTerminationSignals(*w);
    QTimer::singleShot(0, w.get(), [] { ::raise(SIGTERM); });
    const ReportOutcome out = run(templatePath);
    EXPECT_TRUE(w->EndRequested());
    EXPECT_EQ(out.kind, ReportOutcome::Kind::Stopped);
    EXPECT_TRUE(out.message.startsWith(S("Отчет не сформирован: формирование прервано; в отчет вошли полностью ")))
        << out.message.toStdString();
    EXPECT_TRUE(boxTexts().filter(S("Отчет сформирован!")).isEmpty());
    EXPECT_EQ(QDir(folder).entryList({S("*.xlsx")}, QDir::Files), QStringList());
    EXPECT_FALSE(g->ReportRun);
    EXPECT_FALSE(g->WaitOpen);
}

// A run that finds no key saves nothing and says so, instead of calling an unfilled copy of the
// template a report: keys only on a sheet that is not the active one, and a folder without data
// files.
TEST_F(TemplateReportTest, NoKeyFoundIsSaidAndNothingSaved)
{
    const QString cover = root + S("/Шаблон на обложке.xlsx");
    ReportOutcome out = run(cover);
    EXPECT_EQ(out.kind, ReportOutcome::Kind::Failed);
    EXPECT_EQ(out.message, S("Отчет не сформирован: ни один ключ не найден в примечаниях активного листа шаблона "
                             "«Шаблон на обложке.xlsx»; ни одна ячейка не заполнена."));
    EXPECT_EQ(boxes.shown.back().text, out.message);
    EXPECT_EQ(QDir(folder).entryList({S("*.xlsx")}, QDir::Files), QStringList());
    EXPECT_FALSE(g->ReportRun);

    const QString empty = root + S("/пусто");
    ASSERT_TRUE(QDir().mkpath(empty));
    g->PathFileData = empty + S("/gone.qdl");
    out = run(templatePath);
    EXPECT_EQ(out.kind, ReportOutcome::Kind::Failed);
    EXPECT_TRUE(out.message.startsWith(S("Отчет не сформирован: в папке нет файлов данных"))) << out.message.toStdString();
    EXPECT_EQ(QDir(empty).entryList(QDir::Files), QStringList());
    EXPECT_TRUE(boxTexts().filter(S("Отчет сформирован!")).isEmpty());
}

TEST_F(TemplateReportTest, NothingHappensWithoutAFileOrATemplate)
{
    // No current data file: the message, no dialog.
    g->PathFileData.clear();
    ReportOutcome out = run(templatePath);
    EXPECT_EQ(out.kind, ReportOutcome::Kind::Failed);
    EXPECT_EQ(dialogs, 0);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, S("Выберите путь расположения файлов данных, для составления протокола."));
    EXPECT_EQ(boxes.shown[0].title, S("Протокол"));

    // The dialog cancelled: no message, no wait window, nothing written. It starts in the folder
    // of the dialogs' last path.
    g->PathFileData = folder + S("/1_first.qdl");
    g->InitDirOpen = folder + S("/3_second.qdl");
    out = run(QString());
    EXPECT_EQ(out.kind, ReportOutcome::Kind::Stopped);
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(QDir::cleanPath(dialogStart), QDir::cleanPath(folder));
    EXPECT_EQ(boxes.shown.size(), 1u);
    EXPECT_FALSE(g->WaitOpen);
    EXPECT_FALSE(g->ReportRun);
    EXPECT_EQ(QDir(folder).entryList({S("*.xlsx")}, QDir::Files), QStringList());
}

// Data not saved: "Нет" stops the run before anything is replaced.
TEST_F(TemplateReportTest, UnsavedDataAreAskedAbout)
{
    // A measured record in memory, not yet saved.
    w->events().notifySamplesReplaced();
    g->DataSave = false;
    g->ModeRec = 2;
    const QString question = S("Данные не сохранены, продолжить?");
    boxes.answer = [&](const platform::MessageRequest& r) { return r.text == question ? platform::MrNo : 0; };
    library.calls.clear();
    EXPECT_EQ(run(templatePath).kind, ReportOutcome::Kind::Stopped);
    EXPECT_EQ(boxTexts(), QStringList{question});
    EXPECT_TRUE(library.calls.isEmpty());
    EXPECT_EQ(QDir(folder).entryList({S("*.xlsx")}, QDir::Files), QStringList());
}

// More than 1023 data files: the run starts (no 16-bit limit), with its progress running to
// files × 32; stopped in the first file, it ends as any run cut short does.
TEST_F(TemplateReportTest, MoreThan1023Files)
{
    const QString many = root + S("/many");
    ASSERT_TRUE(QDir().mkpath(many));
    for (int n = 0; n < 1024; ++n) {
        QFile f(many + S("/%1.qdl").arg(n, 4, 10, QLatin1Char('0')));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a data file");
    }
    g->PathFileData = many + S("/0000.qdl");
    int maximum = 0;
    QTimer::singleShot(0, w.get(), [&] {
        maximum = modMain::frmWait::Instance()->ProgressBar->maximum();
        modMain::frmWait::Instance()->cmdCancel->click();
    });
    const ReportOutcome out = run(templatePath);
    EXPECT_EQ(maximum, 1024 * 32);
    EXPECT_EQ(out.kind, ReportOutcome::Kind::Stopped) << out.message.toStdString();
    EXPECT_TRUE(boxes.shown.back().text.startsWith(
        S("Отчет не сформирован: формирование прервано; в отчет вошли полностью 0 из 1024 файлов данных")))
        << boxes.shown.back().text.toStdString();
    EXPECT_EQ(QDir(many).entryList({S("*.xlsx")}, QDir::Files), QStringList());
}

// Templates damaged or built to harm (tests/xlsx/xlsx_oracle.py): each refused with its reason
// before any file is loaded, and nothing left in the data folder, not even a temporary file; the
// one that is sound runs through the folder, whose files have none of its keys, to the word that no
// key was found, and saved as it is makes a workbook that lxml reads.
TEST_F(TemplateReportTest, HarmfulTemplatesAreRefusedAndLeaveNothing)
{
    struct Case {
        const char* kind;
        const char* reason;  // nullptr: written
    };
    const Case cases[] = {
        {"address-row", "ячейка B2 в строке 1"},
        {"name-start", "неверное имя тега"},
        {"name-styles", "часть xl/styles.xml не читается"},
        {"prefix-undeclared", "префикс имени не объявлен"},
        {"overlapping", "части архива перекрываются"},
        {"entry-dotdot", "недопустимое имя части"},
        {"entry-backslash", "недопустимое имя части"},
        {"name-cyrillic", nullptr},
    };
    const QStringList before = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const QString harmful = root + S("/Шаблон %1.xlsx").arg(QString::fromUtf8(c.kind));
        std::string printed;
        ASSERT_EQ(testsupport::runPython("tests/xlsx/xlsx_oracle.py", {"hostile", c.kind, harmful.toStdString()}, &printed), 0)
            << printed;
        boxes.shown.clear();
        library.calls.clear();
        const ReportOutcome out = run(harmful);
        EXPECT_FALSE(g->ReportRun);
        if (!c.reason) {
            // Sound, its key none of the folder's: every file read, no key found, nothing left.
            EXPECT_EQ(out.kind, ReportOutcome::Kind::Failed);
            EXPECT_TRUE(out.message.startsWith(S("Отчет не сформирован: ни один ключ не найден"))) << out.message.toStdString();
            EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
            EXPECT_EQ(savedAsItIs(harmful, false), "");
            continue;
        }
        EXPECT_EQ(out.kind, ReportOutcome::Kind::Failed);
        EXPECT_TRUE(out.message.startsWith(S("Отчет не сформирован: Книга «") + harmful + S("»")))
            << out.message.toStdString();
        EXPECT_TRUE(out.message.contains(S(c.reason))) << out.message.toStdString();
        ASSERT_FALSE(boxes.shown.empty());
        EXPECT_EQ(boxes.shown.back().text, out.message);
        EXPECT_EQ(boxes.shown.back().title, S("Отчет"));
        EXPECT_TRUE(library.calls.isEmpty()) << "no file was loaded";
        EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
    }
}

// Templates whose active sheet is no XML document as XML 1.0 frames one, each refused by lxml:
// "]]>" in text; an XML declaration after blanks, a comment, the root or another declaration, in
// other letters, with a version, encoding or standalone of the wrong form, its parts out of order
// or repeated; an instruction named "xml" in other letters. Besides, sheets that are no part of a
// workbook, though lxml may read them (lxmlReads): a document type, wherever it stands and whatever
// its literals hold or it declares; an encoding declared other than UTF-8 or UTF-16, or other than
// that of the bytes. A sheet in UTF-16 (either end first) is checked as the text in UTF-8 it is
// turned into, the place counted there; a declaration that names another encoding than UTF-16 is
// found in its bytes. Each is refused with the part, the reason and the place, and leaves nothing
// in the data folder. A sound sheet (in UTF-16 too) runs through the folder to the word that no
// key was found, and saved as it is makes a workbook that lxml and openpyxl read.
TEST_F(TemplateReportTest, TemplatesThatAreNoXmlDocumentAreRefusedAsLxmlRefusesThem)
{
    const std::string ns = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";
    const std::string open = "<worksheet " + ns + ">";
    const std::string root = open + "<sheetData><row r=\"1\"><c r=\"B1\" t=\"inlineStr\"><is><t>старое</t></is></c>"
                                    "</row></sheetData></worksheet>";
    const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>";
    const std::string doctype = "<!DOCTYPE worksheet>";
    const char* const late = "объявление XML не в начале документа";
    const char* const reserved = "зарезервированное имя инструкции";
    const char* const noVersion = "в начале объявления XML нет версии";
    const char* const repeated = "параметр объявления XML повторяется";
    const char* const dtd = "тип документа (DTD) в части книги не допускается";
    const char* const otherEncoding = "кодировка не UTF-8 и не UTF-16";
    const std::string declaration16 = "<?xml version=\"1.0\" encoding=\"UTF-16\" standalone=\"yes\"?>";
    const std::string entity = "<!DOCTYPE worksheet [<!ENTITY e \"значение\">]>";
    const std::string rootWithEntity = open + "<sheetData><row r=\"1\"><c r=\"B1\" t=\"inlineStr\"><is><t>&e;</t></is>"
                                              "</c></row></sheetData></worksheet>";
    enum Form { Utf8, Utf16Le, Utf16Be };
    struct Case {
        std::string head, tail;  // the sheet, split where the fault is found
        const char* reason;      // nullptr: written
        bool lxmlReads = false;  // refused only by the rules of a workbook's parts
        Form form = Utf8;
    };
    const Case cases[] = {
        {open + "<sheetData/>", "]]></worksheet>", "«]]>» в тексте"},
        {open + "<sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>a", "]]>b</t></is></c></row></sheetData></worksheet>",
         "«]]>» в тексте"},
        {open + "<sheetData/><extLst><ext uri=\"u\"><![CDATA[x]]>", "]]></ext></extLst></worksheet>", "«]]>» в тексте"},
        {" ", declaration + root, late},
        {"\r\n", declaration + root, late},
        {"<!--c-->", declaration + root, late},
        {"\xEF\xBB\xBF ", declaration + root, late},
        {declaration, declaration + root, late},
        {open, declaration + "<sheetData/></worksheet>", late},
        {root, declaration, late},
        {"", "<?XML version=\"1.0\"?>" + root, reserved},
        {"", "<?xMl version=\"1.0\"?>" + root, reserved},
        {open, "<?Xml?><sheetData/></worksheet>", reserved},
        {"", "<!DOCTYPE worksheet [<?XML x?>]>" + root, dtd},
        {"<?xml version=\"", "2.0\"?>" + root, "неверная версия XML"},
        {"<?xml version=\"", "1.0a\"?>" + root, "неверная версия XML"},
        {"<?xml version=\"", "\"?>" + root, "неверная версия XML"},
        {"<?xml ", "encoding=\"UTF-8\"?>" + root, noVersion},
        {"<?xml ", "encoding=\"UTF-8\" version=\"1.0\"?>" + root, noVersion},
        {"<?xml version=\"1.0\" encoding=\"", "1UTF\"?>" + root, "неверное имя кодировки"},
        {"<?xml version=\"1.0\" encoding=\"", "UTF 8\"?>" + root, "неверное имя кодировки"},
        {"<?xml version=\"1.0\" encoding=\"", "\"?>" + root, "неверное имя кодировки"},
        {"<?xml version=\"1.0\" standalone=\"", "YES\"?>" + root, "неверное значение standalone"},
        {"<?xml version=\"1.0\" standalone=\"", "maybe\"?>" + root, "неверное значение standalone"},
        {"<?xml version=\"1.0\" standalone=\"yes\" ", "encoding=\"UTF-8\"?>" + root,
         "параметры объявления XML не по порядку"},
        {"<?xml version=\"1.0\" ", "version=\"1.0\"?>" + root, repeated},
        {"<?xml version=\"1.0\" encoding=\"UTF-8\" ", "encoding=\"UTF-8\"?>" + root, repeated},
        {"<?xml version=\"1.0\" standalone=\"no\" ", "standalone=\"no\"?>" + root, repeated},
        {"<?xml version=\"1.0\" ", "foo=\"bar\"?>" + root, "неизвестный параметр объявления XML"},
        {"<?xml version=\"1.0\"", "encoding=\"UTF-8\"?>" + root, "неверное объявление XML"},
        {"", doctype + doctype + root, dtd},
        {root, doctype, dtd},
        {declaration + root + "<!--c-->", doctype, dtd},
        {declaration, "<!DOCTYPE worksheet [<!ENTITY x \"]>\">]>" + root, dtd, true},
        {"", "<!DOCTYPE worksheet SYSTEM 'x]>' [<!-- ]> --><?pi ]>?><!ATTLIST x y CDATA \"]>\">]>" + root, dtd, true},
        {declaration, entity + rootWithEntity, dtd, true},
        {"<?xml version=\"1.0\" encoding=\"", "x-unknown\"?>" + root, otherEncoding},
        {"<?xml version=\"1.0\" encoding=\"", "ISO-8859-1\"?>" + root, otherEncoding, true},
        {"<?xml version=\"1.0\" encoding=\"", "UTF-16\"?>" + root, "объявлена кодировка UTF-16, а текст в UTF-8"},
        // In UTF-16.
        {declaration16 + open + "<sheetData/>", "]]></worksheet>", "«]]>» в тексте", false, Utf16Le},
        {declaration16 + open + "<sheetData>", "", "не закрыт элемент", false, Utf16Be},
        {declaration16, entity + rootWithEntity, dtd, true, Utf16Le},
        {"", "<!DOCTYPE worksheet [<!ENTITY x \"]>\">]>" + root, dtd, true, Utf16Be},
        {"<?xml version=\"1.0\" encoding=\"", "UTF-8\"?>" + root, "объявлена кодировка UTF-8, а текст в UTF-16", true,
         Utf16Le},
        {"<?xml version=\"1.0\" encoding=\"", "x-unknown\"?>" + root, otherEncoding, false, Utf16Be},
        {declaration16 + root, "", nullptr, false, Utf16Le},
        {declaration16 + "\r\n" + root, "", nullptr, false, Utf16Be},
    };
    // A sheet's bytes, and the place of its fault as the message names it.
    const auto bytesOf = [](const Case& c) {
        const std::string text = c.head + c.tail;
        return QByteArray::fromStdString(c.form == Utf8 ? text : testsupport::utf16(text, c.form == Utf16Le));
    };
    const auto place = [](const Case& c) {
        if (c.form == Utf8) return QString::number(c.head.size());
        // A declaration that names another encoding is found in the bytes, before the text is
        // turned into UTF-8; every other fault in that text, whose declaration names UTF-8.
        if (c.head.ends_with("encoding=\"")) return QString::number(2 + 2 * QString::fromUtf8(c.head).size());
        return S("%1 в тексте, переведённом из UTF-16 в UTF-8")
            .arg(QString::fromUtf8(c.head).replace(S("\"UTF-16\""), S("\"UTF-8\"")).toUtf8().size());
    };
    // The templates, and lxml's verdict on each sheet.
    const std::string sheets = testsupport::makeTempDir();
    std::vector<std::string> arguments = {"sheets"};
    for (size_t i = 0; i < std::size(cases); ++i) {
        arguments.push_back(sheets + "/Шаблон " + std::to_string(i));
        QFile f(QString::fromStdString(arguments.back()));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytesOf(cases[i]));
    }
    std::string printed;
    ASSERT_EQ(testsupport::runPython("tests/xlsx/xlsx_oracle.py", arguments, &printed), 0) << printed;
    const QStringList verdicts = QString::fromStdString(printed).split(u'\n');
    ASSERT_GE(verdicts.size(), qsizetype(std::size(cases))) << printed;

    const QStringList before = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.head + c.tail + (c.form == Utf8 ? "" : " (UTF-16)"));
        EXPECT_EQ(verdicts[qsizetype(i)] == S("yes"), !c.reason || c.lxmlReads) << verdicts[qsizetype(i)].toStdString();
        const QString templateFile = QString::fromStdString(arguments[i + 1] + ".xlsx");
        boxes.shown.clear();
        library.calls.clear();
        const ReportOutcome out = run(templateFile);
        EXPECT_FALSE(g->ReportRun);
        if (!c.reason) {
            // Sound, its key none of the folder's: every file read, no key found, nothing left.
            EXPECT_EQ(out.kind, ReportOutcome::Kind::Failed);
            EXPECT_TRUE(boxes.shown.back().text.startsWith(S("Отчет не сформирован: ни один ключ не найден")))
                << boxes.shown.back().text.toStdString();
            EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
            EXPECT_EQ(savedAsItIs(templateFile, true), "");
            continue;
        }
        EXPECT_EQ(out.kind, ReportOutcome::Kind::Failed);
        const QString expected = S("Отчет не сформирован: Книга «%1» повреждена: часть xl/worksheets/sheet1.xml не читается "
                                   "(%2, позиция %3).")
                                     .arg(templateFile, S(c.reason), place(c));
        EXPECT_EQ(out.message, expected);
        ASSERT_FALSE(boxes.shown.empty());
        EXPECT_EQ(boxes.shown.back().text, out.message);
        EXPECT_TRUE(library.calls.isEmpty()) << "no file was loaded";
        EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
    }
}

// The offer to open the filled template, accepted: with no program on the desktop for workbooks,
// or none that can be started here, a box says so and names the file.
TEST_F(TemplateReportTest, OpeningTheResultSaysWhyItCannot)
{
    // The desktop's folders of applications and associations, and its opener, of this test's own.
    const QString desktop = QString::fromStdString(testsupport::makeTempDir());
    const auto own = [&desktop](const char* v) {
        return std::make_unique<testsupport::EnvVar>(v, desktop + u'/' + QString::fromLatin1(v));
    };
    const std::unique_ptr<testsupport::EnvVar> folders[] = {own("XDG_DATA_HOME"), own("XDG_DATA_DIRS"),
                                                            own("XDG_CONFIG_HOME"), own("XDG_CONFIG_DIRS")};
    DesktopOpener opener;
    opener.endsWith(0);
    boxes.answer = [](const platform::MessageRequest& r) {
        return r.text.startsWith(S("Отчет сформирован!")) ? platform::MrOk : 0;
    };

    // No application declares workbooks: the opener is not asked.
    ReportOutcome out = run(templatePath);
    ASSERT_EQ(out.kind, ReportOutcome::Kind::Written) << out.message.toStdString();
    ASSERT_TRUE(opener.waitUntilEnded());
    EXPECT_EQ(opener.asked(), QByteArray());
    EXPECT_EQ(boxes.shown.back().text,
              S("Файл «%1» не открыт: на компьютере нет программы, которая открывает такие файлы (.xlsx). "
                "Установите программу для электронных таблиц или откройте файл в ней сами.")
                  .arg(QDir::toNativeSeparators(out.path)));
    EXPECT_EQ(boxes.shown.back().title, S("Отчет"));
    EXPECT_EQ(boxes.shown.back().icon(), platform::MbExclamation);

    // One does, but it cannot be started: the opener ends with its failure after the command, or
    // there is no opener and the desktop (none here, offscreen) starts nothing.
    const QString applications = desktop + S("/XDG_DATA_HOME/applications");
    ASSERT_TRUE(QDir().mkpath(applications));
    {
        QFile f(applications + S("/calc.desktop"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Desktop Entry]\nType=Application\nName=Calc\nExec=calc %U\n"
                "MimeType=application/vnd.openxmlformats-officedocument.spreadsheetml.sheet;\n");
    }
    const struct {
        bool installed;    // an opener on the PATH
        const char* says;  // %1: the file
    } cases[] = {
        {true, "Файл «%1» не открыт: программа, которая открывает такие файлы, не запустилась (xdg-open завершилась "
               "с кодом 4). Откройте файл в программе для электронных таблиц сами."},
        {false, "Файл «%1» не открыт: не удалось запустить программу, которая его открывает."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.installed ? "an opener that fails" : "no opener");
        c.installed ? opener.endsWith(4) : opener.missing();
        boxes.shown.clear();
        out = run(templatePath);
        ASSERT_EQ(out.kind, ReportOutcome::Kind::Written) << out.message.toStdString();
        ASSERT_TRUE(opener.waitUntilEnded()) << "the opener hangs";
        EXPECT_EQ(QString::fromUtf8(opener.asked()), c.installed ? out.path : QString());
        ASSERT_FALSE(boxes.shown.empty());
        EXPECT_EQ(boxes.shown.back().text, S(c.says).arg(QDir::toNativeSeparators(out.path)));
        EXPECT_EQ(boxes.shown.back().title, S("Отчет"));
    }
}

}  // namespace reporttest

TEST(FilledTemplatePath, NamedAfterTemplateAndFolderNumbered)
{
    const QString dir = QString::fromStdString(testsupport::makeTempDir());
    const QString folder = dir + QStringLiteral("/Агрегат 2");
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_EQ(FilledTemplatePath(QStringLiteral("/t/Шаблон.xlsx"), folder + u'/', 1), folder + QStringLiteral("/Шаблон - Агрегат 2.xlsx"));
    EXPECT_EQ(FilledTemplatePath(QStringLiteral("/t/Отчет.v2.XLSM"), folder, 1), folder + QStringLiteral("/Отчет.v2 - Агрегат 2.xlsm"))
        << "a workbook with macros keeps its kind";
    EXPECT_EQ(FilledTemplatePath(QStringLiteral("/t/шаблон"), folder, 1), folder + QStringLiteral("/шаблон - Агрегат 2.xlsx"));
    EXPECT_EQ(FilledTemplatePath(QStringLiteral("/t/Шаблон.xlsx"), folder, 4), folder + QStringLiteral("/Шаблон - Агрегат 2 (4).xlsx"));
}

// Names past the 255 bytes a file name may hold: the folder's part is cut between letters (a
// letter of two bytes is not split) so that the name, numbered too, fits; a template whose name
// takes the room alone leaves the folder's name out and is itself cut where numbered. Each
// composed name can be made.
TEST(FilledTemplatePath, ANameTooLongForTheFileSystemIsShortened)
{
    const QString dir = QString::fromStdString(testsupport::makeTempDir());
    const QString longest = S("Агрегат 2 ") + QString(119, u'я');  // 255 bytes
    const struct {
        QString templateName;
        QString folderName;
        QString first;   // the name composed
        QString second;  // the name once the first is taken
    } cases[] = {
        {S("Шаблон.xlsx"), longest, S("Шаблон - Агрегат 2 ") + QString(109, u'я') + S(".xlsx"),
         S("Шаблон - Агрегат 2 ") + QString(107, u'я') + S(" (2).xlsx")},
        // One byte more of the template: half a letter of room, left out.
        {S("Шаблон1.xlsx"), longest, S("Шаблон1 - Агрегат 2 ") + QString(108, u'я') + S(".xlsx"),
         S("Шаблон1 - Агрегат 2 ") + QString(106, u'я') + S(" (2).xlsx")},
        {QString(125, u'Т') + S(".xlsx"), S("Агрегат 2"), QString(125, u'Т') + S(".xlsx"),
         QString(123, u'Т') + S(" (2).xlsx")},
        {QString(125, u'Т') + S(".xlsm"), S("А"), QString(125, u'Т') + S(".xlsm"), QString(123, u'Т') + S(" (2).xlsm")},
        // Fits as it is.
        {S("Шаблон.xlsx"), S("Агрегат 2"), S("Шаблон - Агрегат 2.xlsx"), S("Шаблон - Агрегат 2 (2).xlsx")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.templateName.toStdString() + " in " + c.folderName.toStdString());
        const QString folder = dir + u'/' + c.folderName;
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString templatePath = dir + u'/' + c.templateName;
        for (int number : {1, 2}) {
            const QString& expected = number == 1 ? c.first : c.second;
            const QString path = FilledTemplatePath(templatePath, folder, number);
            EXPECT_EQ(path, folder + u'/' + expected);
            EXPECT_LE(QFile::encodeName(QFileInfo(path).fileName()).size(), 255);
            QFile made(path);
            EXPECT_TRUE(made.open(QIODevice::WriteOnly)) << made.errorString().toStdString();
        }
        ASSERT_TRUE(QDir(folder).removeRecursively());
    }
}
