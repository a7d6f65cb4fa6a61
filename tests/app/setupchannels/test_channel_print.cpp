// The printed channel table: its lines as text, then the same through the printer into a PDF
// read back by pdftotext; the print dialog's Cancel prints nothing, a printer that cannot be
// used ends the print quietly.
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFontInfo>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>

#include "QtPrinters.h"
#include "SetupChannelsFixture.h"
#include "setup/ChannelTablePrint.h"

using setup::PrintLine;

namespace setuptest {
namespace {

// Two applied channels are written straight into the program's data, bypassing the dialog, so a
// test can tell what the table takes from the stored set-up and what it takes from the dialog's
// controls.
class ChannelPrintTest : public SetupChannelsTest {
protected:
    void SetUp() override
    {
        SetupChannelsTest::SetUp();
        // The loaded defaults may have channels switched on; clearing them leaves channels 2 and 5
        // as the table's only rows.
        t.g.ChannelOn.fill(0);
        set(2, 0, "ВГП", "ВБ", 2.0f, 0.0f, "", 0, "ДВ");
        set(5, 7, "Статор", "Осевое", 0.5f, -12.25f, "x*2", 3, "ТСМ");
    }
    void TearDown() override
    {
        // The choosers set by the tests capture their locals by reference, so one left installed
        // would refer to a finished test.
        setup::SetPrinterChooser(nullptr);
        SetupChannelsTest::TearDown();
    }
    // Takes the channel number counted from 1 and lets ChannelSlot turn it into the array index.
    // All the arrays are indexed by the same slot, so a row's values stay together.
    void set(int n, int type, const QString& place, const QString& direction, float sens, float offset,
             const QString& formula, int gain, const QString& sensor)
    {
        const auto s = modMain::ChannelSlot(n);
        t.g.ChannelOn[s] = 1;
        t.g.ChannelType[s] = type;
        t.g.ChannelPlace[s] = place;
        t.g.ChannelDirection[s] = direction;
        t.g.ChannelSens[s] = sens;
        t.g.ChannelOffset[s] = offset;
        t.g.ChannelFormula[s] = formula;
        t.g.ChannelGain[s] = gain;
        t.g.SensorName[s] = sensor;
    }

    // Each column as wide as its widest entry ("Статор" sets the place column).
    const QString line2 = QStringLiteral(
        "Канал №02 Тип:Биение      Место:ВГП    Направление: ВБ     Кпр:2   К0:0      "
        "Формула:    Диапазон:±10.0В    Датчик:ДВ");
    // Each gain step divides the range by four: gain 3 gives 10 / 4^3 = 0.15625 V, while channel 2
    // with gain 0 keeps 10 V. Sensitivity and offset are printed with a decimal comma, the range
    // with a point.
    const QString line5 = QStringLiteral(
        "Канал №05 Тип:Температура Место:Статор Направление: Осевое Кпр:0,5 "
        "К0:-12,25 Формула:x*2 Диапазон:±0.15625В Датчик:ТСМ");
};

QStringList texts(const std::vector<PrintLine>& lines)
{
    QStringList out;
    for (const PrintLine& l : lines) out << l.text;
    return out;
}

TEST_F(ChannelPrintTest, LinesOfTheAppliedChannelsAndTheDialogsSynchronisation)
{
    auto d = open();
    std::vector<PrintLine> lines = d->printLines();
    EXPECT_EQ(texts(lines),
              (QStringList{QStringLiteral("Настройка каналов"), QString(), line2, line5, QString()}));
    EXPECT_TRUE(lines[0].bold);
    EXPECT_TRUE(lines[1].bold);
    EXPECT_FALSE(lines[2].bold);
    // The columns line up on paper only in a fixed-pitch font.
    EXPECT_TRUE(QFontInfo(setup::ChannelTableFont()).fixedPitch());
    EXPECT_EQ(setup::ChannelTableFont().pointSize(), 8);

    // The dialog's own, unapplied, differential box and synchronisation controls.
    setRow(*d, 2, false, 1);  // not applied: the channel lines stay
    // None of these controls is applied, yet printLines must show them, unlike the row change
    // above, which would drop channel 2 if it were read from the dialog.
    d->chkChannelDifferential->setChecked(true);
    d->cmbInputMode->setCurrentIndex(3);
    d->cmbSynchroAdType->setCurrentIndex(1);
    d->cmbSynchroAdMode->setCurrentIndex(1);
    // The list counts from 0 and the printout from 1, so index 6 is expected as channel 7.
    d->cmbSynchroAdChannel->setCurrentIndex(6);
    d->txtSynchroAdPorog->setText(QStringLiteral("-500"));
    lines = d->printLines();
    EXPECT_EQ(texts(lines),
              (QStringList{
                  QStringLiteral("Настройка каналов"), QString(), QStringLiteral("Дифференциальный режим"),
                  QString(), line2, line5, QString(), QStringLiteral("Синхронизация:Аналоговая"),
                  QLatin1Char('(') + setup::SynchroInfoText(3) + QLatin1Char(')'),
                  QStringLiteral("Тип:Сихронизация по переходу сигнала (снизу-вверх или сверху-вниз)"),
                  QStringLiteral("Подрежим:Синхронизация при обнаружении перехода сигнала сверху-вниз через "
                                 "погоговое значентие"),
                  QStringLiteral("Номер канала:7"), QStringLiteral("Порог:-500"), QString()}));
    EXPECT_TRUE(lines[2].bold);
    EXPECT_FALSE(lines[7].bold);
}

// pdftotext -layout keeps a line's words in their order; blanks are compared as single ones.
QStringList pdfLines(const QString& pdf)
{
    QProcess p;
    // The final "-" makes pdftotext write to standard output, so no text file has to be read or
    // removed.
    p.start(QStringLiteral(SETUP_PDFTOTEXT), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // The wait is five minutes, in milliseconds. A tool that does not start or finish gives an
    // empty list, which fails the callers' comparisons instead of hanging the test.
    if (!p.waitForFinished(300000)) return {};
    QStringList out;
    for (QString line : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        // This also strips the form feed that pdftotext puts at a page's end, so a page break adds
        // no line of its own.
        line = line.simplified();
        if (!line.isEmpty()) out << line;
    }
    return out;
}

TEST_F(ChannelPrintTest, ThroughThePrinterIntoAPdf)
{
    if (QStringLiteral(SETUP_PDFTOTEXT).isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
    const QString pdf = t.dir + QStringLiteral("/channels.pdf");
    int asked = 0;
    // The chooser takes the place of the print dialog: it sets up the printer as the user would,
    // and its return value is the OK or Cancel.
    setup::SetPrinterChooser([&](QPrinter& printer, QWidget*) {
        ++asked;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        // The comparison below expects each table line on one line of the PDF, so the page has to
        // be wide enough not to wrap the longest row.
        printer.setPageOrientation(QPageLayout::Landscape);
        return true;
    });
    auto d = open();
    d->cmdPrint_Click();
    EXPECT_EQ(asked, 1);
    QStringList want;
    // pdfLines drops blank lines and collapses runs of blanks, so the expected lines get the same
    // treatment. Column alignment is therefore not checked here, only the words and their order.
    for (const PrintLine& l : d->printLines())
        if (!l.text.isEmpty()) want << l.text.simplified();
    EXPECT_EQ(pdfLines(pdf), want);
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(ChannelPrintTest, CancelPrintsNothingAndAFailedPrintSaysNothing)
{
    const QString pdf = t.dir + QStringLiteral("/cancelled.pdf");
    // The printer is made fully usable before the refusal, so a missing file can only come from
    // the false return, not from a bad set-up.
    setup::SetPrinterChooser([&](QPrinter& printer, QWidget*) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return false;
    });
    // Shown this time, because the last check is that a failed print leaves the dialog open.
    auto d = open(true);
    d->cmdPrint_Click();
    EXPECT_FALSE(QFile::exists(pdf));

    setup::SetPrinterChooser([&](QPrinter& printer, QWidget*) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        // The folder does not exist, so the output file cannot be created although the chooser
        // accepted.
        printer.setOutputFileName(t.dir + QStringLiteral("/no/such/folder/x.pdf"));
        return true;
    });
    d->cmdPrint_Click();
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_TRUE(d->isVisible());
}

// A line wider than the page goes on in the next one, whole words kept together.
TEST_F(ChannelPrintTest, LongLinesWrapAtBlanks)
{
    if (QStringLiteral(SETUP_PDFTOTEXT).isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
    const QString pdf = t.dir + QStringLiteral("/narrow.pdf");
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setPageOrientation(QPageLayout::Portrait);
    QString words;
    // Sixty numbered words are too wide for a portrait page, and the numbers make a lost, repeated
    // or swapped word visible in the comparison.
    for (int i = 0; i < 60; ++i) words += QStringLiteral("слово%1 ").arg(i);
    ASSERT_TRUE(setup::PrintChannelTable(printer, {{words.trimmed(), false}}));
    const QStringList lines = pdfLines(pdf);
    EXPECT_GT(lines.size(), 1);
    // Joining with one blank gives the original text back only if every break fell between words;
    // a split word would come back with a blank inside it.
    EXPECT_EQ(lines.join(QLatin1Char(' ')), words.trimmed());
}

}  // namespace
}  // namespace setuptest
