// The copy header's text block and the rotor-shape console report.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <memory>

#include "DisplayTestSupport.h"
#include "QtPrinters.h"
#include "model/StateProcedures.h"
#include "model/modConsole.h"
#include "model/modCopyHeader.h"
#include "text/Text.h"

using namespace modMain;

namespace {

// A state with the station, unit, mode, speed, time and file path filled in, shared by the header
// and console tests. The time 9:05:03 has one-digit parts on purpose: the texts pad minutes and
// seconds but not the hour.
std::unique_ptr<GlobalState> describedRecord()
{
    auto g = std::make_unique<GlobalState>();
    InitData(*g);
    g->StationName = QStringLiteral("Братская ГЭС");
    g->UnitNumber = 5;
    g->ModeText = QStringLiteral("Холостой ход");
    g->FreqRotorText = QStringLiteral("125 об/мин");
    g->DateTimeRecord = vb::toOleDate(QDate(2024, 1, 5), QTime(9, 5, 3));
    g->PathFileData = QStringLiteral("/data/a.qdl");
    return g;
}

}  // namespace

TEST(CopyHeader, ListsEveryShownChannelChannel32IncludedInItsColour)
{
    auto g = describedRecord();
    const std::tuple<int, int, int, const char*, const char*> channels[] = {
        {2, 1, 0x0000FF, "Подпятник", "Верхний бьеф"},
        {32, 0, 0xFF0000, "Крышка", "Левый берег"},
    };
    // Channels go through ChannelSlot, and 32 is the last one, where a loop that stops one short
    // would lose it. The colours are 0x00BBGGRR: 0x0000FF is red and 0xFF0000 is blue.
    for (const auto& [c, type, colour, place, direction] : channels) {
        g->ChannelView[ChannelSlot(c)] = 1;
        g->ChannelType[ChannelSlot(c)] = type;
        g->ChannelColor[ChannelSlot(c)] = colour;
        g->ChannelPlace[ChannelSlot(c)] = QString::fromUtf8(place);
        g->ChannelDirection[ChannelSlot(c)] = QString::fromUtf8(direction);
    }
    g->ChannelView[ChannelSlot(7)] = 0;

    const auto lines = CopyHeaderLines(*g, QStringLiteral("Спектр"), QStringLiteral("A=1"));
    const QStringList expected = {
        QStringLiteral("Станция: Братская ГЭС     Гидроагрегат №5"),
        QStringLiteral("Режим: Холостой ход"),
        QStringLiteral("Частота вращения: 125 об/мин"),
        QStringLiteral("Дата и время: 05.01.2024 9:05:03"),
        QString(),
        QStringLiteral("Канал №02     Тип измерения: Виброперемещение     Место: Подпятник     Направление: "
                       "Верхний бьеф"),
        QStringLiteral("Канал №32     Тип измерения: Биение     Место: Крышка     Направление: Левый берег"),
        QStringLiteral("A=1"),
        QStringLiteral("A=1"),
        QString(),
        QStringLiteral("Представление: Спектр"),
    };
    ASSERT_EQ(lines.size(), static_cast<size_t>(expected.size()));
    for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i].text, expected[static_cast<qsizetype>(i)]) << i;
    EXPECT_EQ(lines[6].color, 0xFF0000);
    EXPECT_EQ(lines[8].color, 0xFF0000);
    EXPECT_EQ(lines[0].color, 0);

    // Printed: one font line per text line, channel 32's line in its colour (blue, 0x00BBGGRR).
    QImage canvas;
    const QFont font;
    const int height =
        BuildCopyHeader(*g, canvas, 640, QStringLiteral("Спектр"), QStringLiteral("A=1"), font);
    const int lineHeight = QFontMetrics(font).height();
    EXPECT_EQ(height, 11 * lineHeight);
    EXPECT_EQ(canvas.size(), QSize(640, height));
    bool blue = false;
    for (int y = 6 * lineHeight; y < 7 * lineHeight && !blue; ++y)
        for (int x = 0; x < canvas.width() && !blue; ++x) blue = canvas.pixel(x, y) == qRgb(0, 0, 255);
    EXPECT_TRUE(blue) << "channel 32 is printed";
}

TEST(CopyHeader, NoUnitNumberMeansNoUnitText)
{
    auto g = describedRecord();
    // With number 0 the spaces that separate the unit from the station go too, not only the
    // number.
    g->UnitNumber = 0;
    EXPECT_EQ(CopyHeaderLines(*g, QStringLiteral("Спектр"), QString()).front().text,
              QStringLiteral("Станция: Братская ГЭС"));
}

namespace {

// Keeps the last status and text it was shown and counts the calls, so a test can tell one
// complete report from several partial ones.
class RecordingConsole : public ConsoleOutput {
public:
    void show(const QString& s, const QString& t) override
    {
        status = s;
        text = t;
        ++calls;
    }
    QString status, text;
    int calls = 0;
};

}  // namespace

TEST(Console, FormaRotorReportLayout)
{
    auto g = describedRecord();
    // Two revolutions give the columns 1ф and 2ф, two poles the rows №01 and №02. FormaSlot takes
    // the revolution first, then the pole: slot (2, 1) holds 21.5 and is printed in row №01 under
    // 2ф. In FormaData, revolution 0 is the mean over the revolutions.
    g->FormaN = 2;
    g->Polus = 2;
    g->FormaRms[FormaSlot(1, 1)] = 11.5;
    g->FormaRms[FormaSlot(2, 1)] = 21.5;
    g->FormaRms[FormaSlot(1, 2)] = 12.25;
    g->FormaRms[FormaSlot(2, 2)] = 1234.5;
    // 11.875 checks the rounding to two decimals: it is printed as 11,88.
    g->FormaMean[1] = 11.875;
    g->FormaMean[2] = 628;
    g->FormaData[FormaSlot(0, 1)] = -1;
    g->FormaData[FormaSlot(1, 1)] = -2.5;
    g->FormaData[FormaSlot(2, 1)] = 3;
    g->FormaData[FormaSlot(0, 2)] = 1;
    g->FormaData[FormaSlot(1, 2)] = 2.5;
    g->FormaData[FormaSlot(2, 2)] = -3;
    // The spread column has no field of its own; the report subtracts: 3 - (-2.5) = 5.5 for pole 1
    // and 2.5 - (-3) = 5.5 for pole 2.
    g->FormaPoleMin[1] = -2.5;
    g->FormaPoleMax[1] = 3;
    g->FormaPoleMin[2] = -3;
    g->FormaPoleMax[2] = 2.5;
    // Index 0 holds the mean, which the report prints last, after the revolutions. FormaFreq below
    // is laid out the same way.
    g->FormaPrPi[0] = 2.75;
    g->FormaPrPi[1] = 2.5;
    g->FormaPrPi[2] = 3;
    // In the spectrum the second index is the harmonic. Amplitudes are printed with two decimals,
    // phases only with the digits they have: 45,25 but -90, and 0 where nothing was set.
    g->FormaSpectrAmp[FormaSlot(1, 1)] = 0.5;
    g->FormaSpectrPhase[FormaSlot(1, 1)] = 45.25;
    g->FormaSpectrPhase[FormaSlot(2, 1)] = -90;
    g->FormaFreq[0] = 125;
    g->FormaFreq[1] = 124.5;
    g->FormaFreq[2] = 125.5;

    QString expected = QStringLiteral(
        "Дата: 05.01.2024 9:05:03\r\n"
        "/data/a.qdl\r\n"
        "\r\n"
        "СКЗ ЭДС полюсов\r\n"
        "Полюс\t1ф\t2ф\t\r\n"
        "№01\t11,50\t21,50\t\r\n"
        "№02\t12,25\t1 234,50\t\r\n"
        "Среднее\t11,88\t628,00\t\r\n"
        "\r\n"
        "Процентные значения ЭДС полюсов\r\n"
        "Полюс\t1ф\t2ф\tСредн\tМин\tМакс\tРазбр\r\n"
        "№01\t-2,50\t3,00\t-1,00\t-2,50\t3,00\t5,50\r\n"
        "№02\t2,50\t-3,00\t1,00\t-3,00\t2,50\t5,50\r\n"
        "\r\n"
        "Степень искажения форм\r\n"
        "\t1ф\t2ф\tСредн\r\n"
        "p, %\t2,50\t3,00\t2,75\r\n"
        "\r\n"
        "Гармоники спектра форм\r\n"
        "\t1ф\t\t2ф\t\t\r\n"
        "Гарм\tАмпл\tФаза\tАмпл\tФаза\t\r\n"
        "1\t0,50\t45,25\t0,00\t-90\t\r\n");
    // Nine harmonics are listed although there are only two poles; those left unset are printed as
    // zeros.
    for (int h = 2; h <= 9; ++h) expected += QString::number(h) + QStringLiteral("\t0,00\t0\t0,00\t0\t\r\n");
    expected += QStringLiteral(
        "\r\n"
        "Частоты вращения (об/мин)\r\n"
        "\t1ф\t2ф\tСредн\r\n"
        "n\t124,50\t125,50\t125,00\t");

    RecordingConsole console;
    setConsoleOutput(&console);
    OutConsoleFormaRotor(*g);
    // The console is a local object held by pointer, so it must be taken out before the test ends,
    // or later output would reach a destroyed object.
    setConsoleOutput(nullptr);
    EXPECT_EQ(console.calls, 1);
    EXPECT_EQ(console.status, QStringLiteral("Форма ротора"));
    EXPECT_EQ(console.text, expected);
}

TEST(Console, CountsBeyondTheResultTablesAreCutNotReadPast)
{
    auto g = describedRecord();
    g->FormaN = 5000;   // the library counts at most 100 revolutions
    g->Polus = 100000;  // and 200 poles; a hand-edited setting must not read past them
    const QString report = FormaRotorReport(*g);
    // Each pole has a row in two tables, the RMS values and the percentages, so 200 poles give 400
    // number signs.
    EXPECT_EQ(report.count(QStringLiteral("№")), 2 * 200);
    EXPECT_TRUE(report.contains(QStringLiteral("\t100ф\t")));
    EXPECT_FALSE(report.contains(QStringLiteral("101ф")));

    // Negative counts act as zero: no revolution columns remain, only the mean, and its speed is 0
    // because this state never set one.
    g->FormaN = -3;
    g->Polus = -1;
    EXPECT_TRUE(FormaRotorReport(*g).endsWith(QStringLiteral("Средн\r\nn\t0,00\t")));
    // Without an installed console nothing is shown and nothing fails.
    OutConsole(QStringLiteral("x"), QStringLiteral("y"));
}
