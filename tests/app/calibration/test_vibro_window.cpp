// The vibration calibration window against the simulated E14-140: the prompts column by column,
// Cancel, a scripted run over all 48 points (a sine per reading, checked against a model of the
// module's samples and the eight-segment peak-to-peak), the factor guard, a failed read, the
// busy module, Backspace and the settings.
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <memory>

#include "CalibrationFixture.h"
#include "E140Simulator.h"
#include "QtPrinters.h"
#include "model/RunState.h"
#include "services/frmServiceDetectSensorVibro.h"
#include "settings/SettingsKeys.h"
#include "text/Numbers.h"

namespace calibrationtest {
namespace {

const int kFrequencies[] = {1, 2, 5, 10, 20, 50, 100, 150};
const int kAmplitudes[] = {10, 20, 50, 100, 200, 400};

// The peak-to-peak that the module's reading gives for a sine on one input at 10 kHz: samples
// as the simulated module makes them (nearest code), 32768 of them in 8 segments, the mean of
// the segment maxima minus the mean of the segment minima.
double modelPeakToPeak(double frequency, double peakToPeak, double dc)
{
    constexpr double kPi = 3.14159265358979323846;
    constexpr int kSegment = 4096;
    double sumMax = 0.0, sumMin = 0.0;
    for (int s = 0; s < 8; ++s) {
        long hi = -100000, lo = 100000;
        for (int i = 0; i < kSegment; ++i) {
            const double t = static_cast<double>(s * kSegment + i) / 10000.0;
            const long code = std::clamp<long>(
                std::lround(dc + peakToPeak / 2.0 * std::sin(2.0 * kPi * frequency * t)), -8192, 8191);
            hi = std::max(hi, code);
            lo = std::min(lo, code);
        }
        sumMax += static_cast<double>(hi);
        sumMin += static_cast<double>(lo);
    }
    return std::fabs(sumMax / 8.0 - sumMin / 8.0);
}

class VibroWindowTest : public CalibrationTest {
protected:
    std::unique_ptr<frmServiceDetectSensorVibro> open()
    {
        return std::make_unique<frmServiceDetectSensorVibro>(t.ctx);
    }
    QString cell(const frmServiceDetectSensorVibro& w, int r, int c) const { return w.MSFlexGrid->item(r, c)->text(); }
};

TEST_F(VibroWindowTest, FreshWindowTakesItsSettings)
{
    {
        auto w = open();
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Тарировка датчиков вибрации"));
        EXPECT_EQ(w->cmbChannel->currentText(), QStringLiteral("1"));
        EXPECT_EQ(w->txtKu->text(), QStringLiteral("10"));
        EXPECT_EQ(w->MSFlexGrid->rowCount(), 9);
        EXPECT_EQ(w->MSFlexGrid->columnCount(), 7);
        EXPECT_EQ(cell(*w, 0, 0), QStringLiteral("Гц \\ мкм"));
        EXPECT_EQ(cell(*w, 0, 4), QStringLiteral("100"));
        EXPECT_EQ(cell(*w, 6, 0), QStringLiteral("50"));
        EXPECT_FALSE(w->cmdReset->isEnabled());
        EXPECT_FALSE(w->cmdCopy->isEnabled());
        EXPECT_EQ(w->MSFlexGrid->currentRow(), 1);
        EXPECT_EQ(w->MSFlexGrid->currentColumn(), 1);
    }
    t.store.writeText(settingskeys::Sensor, QStringLiteral("SensorVibroN"), QStringLiteral("31"));
    t.store.writeText(settingskeys::Sensor, QStringLiteral("SensorVibroKu"), QStringLiteral("0"));
    auto w = open();
    EXPECT_EQ(w->cmbChannel->currentText(), QStringLiteral("32"));
    EXPECT_EQ(w->txtKu->text(), QStringLiteral("10"));
}

TEST_F(VibroWindowTest, PromptsGoColumnByColumnAndCancelAborts)
{
    script("sine = 0:50:800");
    auto w = open();
    boxes.answers = {platform::MrCancel};
    w->cmdOK->click();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, QStringLiteral("Установите:\r\nЧастота: 1 Гц\r\nАмплитуда (2А): 10 мкм"));
    EXPECT_EQ(boxes.shown[0].title, QStringLiteral("Тарировка"));
    EXPECT_EQ(boxes.shown[0].flags, platform::MbOkCancel | platform::MbInformation);
    EXPECT_EQ(E140SimCalls(E140StepCreate), 0u);  // nothing read
    EXPECT_EQ(cell(*w, 1, 1), QString());
    EXPECT_TRUE(w->cmbChannel->isEnabled());
    EXPECT_FALSE(w->cmdReset->isEnabled());

    for (int k = 0; k < 9; ++k) w->cmdOK->click();
    ASSERT_EQ(boxes.shown.size(), 10u);
    EXPECT_EQ(boxes.shown[1].text, boxes.shown[0].text);
    EXPECT_EQ(boxes.shown[9].text, QStringLiteral("Установите:\r\nЧастота: 1 Гц\r\nАмплитуда (2А): 20 мкм"));
    EXPECT_EQ(cell(*w, 8, 1), QStringLiteral("100"));  // 800 codes = 1000 mV over 10 mV/µm
    EXPECT_EQ(cell(*w, 1, 2), QStringLiteral("100"));
    EXPECT_FALSE(w->cmbChannel->isEnabled());
    EXPECT_FALSE(w->txtKu->isEnabled());
    EXPECT_TRUE(w->cmdCopy->isEnabled());

    // A double click measures that point again.
    w->MeasureCell(3, 1);
    EXPECT_EQ(boxes.shown.back().text, QStringLiteral("Установите:\r\nЧастота: 5 Гц\r\nАмплитуда (2А): 10 мкм"));
}

TEST_F(VibroWindowTest, ScriptedRunOverAllPoints)
{
    // Channel 5 at 10 mV/µm; the reading k (column by column) sees the point's frequency at
    // 8 codes per µm of double amplitude, a few codes off by row, on a DC of 100 codes.
    t.store.writeText(settingskeys::Sensor, QStringLiteral("SensorVibroN"), QStringLiteral("4"));
    t.g.DetectSensorVibroName = QStringLiteral("ИВП-3");
    t.g.DetectSensorVibroRem = QStringLiteral("стол №2");
    std::string lines;
    std::array<std::array<QString, 7>, 9> expected{};
    double sum = 0.0, maximum = 0.0, minimum = 1e9;
    int k = 0;
    for (int c = 1; c <= 6; ++c)
        for (int r = 1; r <= 8; ++r) {
            const int p2p = 8 * kAmplitudes[c - 1] + 10 * (r - 4);
            lines += "sine@" + std::to_string(++k) + " = 4:" + std::to_string(kFrequencies[r - 1]) + ":" +
                     std::to_string(p2p) + ":100\n";
            const double read = std::floor(modelPeakToPeak(kFrequencies[r - 1], p2p, 100.0) * 1.25 / 10.0);
            expected[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = vb::intText(static_cast<long long>(read));
            const double ratio = read / kAmplitudes[c - 1];
            sum += ratio;
            maximum = std::max(maximum, ratio);
            minimum = std::min(minimum, ratio);
        }
    script(lines);
    auto w = open();
    EXPECT_EQ(w->cmbChannel->currentIndex(), 4);
    for (int i = 0; i < 48; ++i) w->cmdOK->click();
    w->cmdOK->click();  // no empty point left: nothing happens

    EXPECT_EQ(boxes.shown.size(), 48u);
    EXPECT_EQ(E140SimCalls(E140StepStart), 48u);
    EXPECT_EQ(E140SimLastReadWords(), 32768u);
    for (int r = 1; r <= 8; ++r)
        for (int c = 1; c <= 6; ++c)
            EXPECT_EQ(cell(*w, r, c), expected[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)])
                << r << "," << c;
    // The crests of 50 Hz fall on samples: the full 3220 codes, 4025 mV at 10 mV/µm.
    EXPECT_EQ(cell(*w, 6, 6), QStringLiteral("402"));

    const QString info = QStringLiteral("Коэффициент преобразования: ") + vb::format(sum / 48.0, QStringLiteral("Standard")) +
                         QStringLiteral(" мВ/мкм\r\nРазброс: ") + vb::cstr((maximum - minimum) * 100.0) + QStringLiteral(" %");
    EXPECT_EQ(w->calibration().Info(), info);

    w->cmdCopy->click();
    const QString copy = clipboardText();
    const QRegularExpression head(QStringLiteral("^Дата: \\d\\d\\.\\d\\d\\.\\d{4}\\tВремя: \\d{1,2}:\\d\\d:\\d\\d\\r\\n"));
    ASSERT_TRUE(head.match(copy).hasMatch()) << copy.left(60).toStdString();
    QString body = QStringLiteral("Канал №5\tДатчик: ИВП-3\r\nГц \\ мкм\t10\t20\t50\t100\t200\t400\t\r\n");
    for (int r = 1; r <= 8; ++r) {
        body += QString::number(kFrequencies[r - 1]) + QLatin1Char('\t');
        for (int c = 1; c <= 6; ++c) body += expected[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] + QLatin1Char('\t');
        body += QStringLiteral("\r\n");
    }
    EXPECT_EQ(copy.mid(head.match(copy).capturedLength()), body + info + QStringLiteral("стол №2"));
}

TEST_F(VibroWindowTest, FactorGuardFailedReadAndBackspace)
{
    script("sine = 0:50:800\nfail = read_timeout@2");
    auto w = open();
    for (const char* factor : {"0", "", ",", "-2"}) {
        w->txtKu->setText(QString::fromUtf8(factor));
        w->cmdOK->click();
        ASSERT_FALSE(boxes.shown.empty());
        EXPECT_EQ(boxes.shown.back().title, QStringLiteral("Внимание")) << factor;
        EXPECT_EQ(boxes.shown.back().icon(), platform::MbExclamation);
    }
    EXPECT_EQ(boxes.shown.size(), 4u);  // no prompt, nothing read
    EXPECT_EQ(E140SimCalls(E140StepCreate), 0u);
    EXPECT_TRUE(w->txtKu->isEnabled());

    w->txtKu->setText(QStringLiteral("10"));
    w->cmdOK->click();  // the first read succeeds
    EXPECT_EQ(cell(*w, 1, 1), QStringLiteral("100"));
    w->cmdOK->click();  // the second fails: shown, the point stays empty
    ASSERT_EQ(boxes.shown.size(), 7u) << boxTexts().join('|').toStdString();
    EXPECT_EQ(boxes.shown[6].text, QStringLiteral("Error #20\r\nНевозможно выполнить запрос на ввод данных!\r\nReadData"));
    EXPECT_EQ(cell(*w, 2, 1), QString());
    EXPECT_EQ(w->calibration().Info(), QStringLiteral("Коэффициент преобразования: 10,00 мВ/мкм\r\nРазброс: 0 %"));

    // Backspace empties the current point and leaves the result until the next reading.
    w->MSFlexGrid->setCurrentCell(1, 1);
    QTest::keyClick(w->MSFlexGrid, Qt::Key_Backspace);
    EXPECT_EQ(cell(*w, 1, 1), QString());
    EXPECT_EQ(w->calibration().Cell(1, 1), QString());
    EXPECT_EQ(w->calibration().Info(), QStringLiteral("Коэффициент преобразования: 10,00 мВ/мкм\r\nРазброс: 0 %"));
    // A failed read over an empty grid: no mean, no spread.
    w->cmdOK->click();
    EXPECT_EQ(w->calibration().Info(), QStringLiteral("Коэффициент преобразования: - мВ/мкм\r\nРазброс: - %"));
    EXPECT_EQ(w->txtInfo->toPlainText(), QStringLiteral("Коэффициент преобразования: - мВ/мкм\nРазброс: - %"));
}

TEST_F(VibroWindowTest, BusyModuleIsReported)
{
    script("sine = 0:50:800");
    auto w = open();
    t.run.setPhase(modMain::RunState::Phase::Measuring);
    w->cmdOK->click();
    t.run.setPhase(modMain::RunState::Phase::Idle);
    ASSERT_EQ(boxes.shown.size(), 2u);  // the prompt, then the refusal
    EXPECT_EQ(boxes.shown[1].text, QStringLiteral("Error #37\r\nМодуль E14-140 занят сбором данных!"));
    EXPECT_EQ(E140SimCalls(E140StepCreate), 0u);
    EXPECT_EQ(cell(*w, 1, 1), QString());
}

TEST_F(VibroWindowTest, SettingsAreWrittenAtUnload)
{
    auto w = open();
    w->cmbChannel->setCurrentIndex(6);
    w->txtKu->setText(QStringLiteral("7,5"));
    w->txtSensor->setText(QStringLiteral("ИВП-9"));
    w->txtRemark->setText(QStringLiteral("поверка"));
    w->close();
    const QString& s = settingskeys::Sensor;
    EXPECT_EQ(t.store.readText(s, QStringLiteral("SensorVibroN")), QStringLiteral("6"));
    EXPECT_EQ(t.store.readText(s, QStringLiteral("SensorVibroKu")), QStringLiteral("7,5"));
    EXPECT_EQ(t.store.readText(s, QStringLiteral("SensorVibroName")), QStringLiteral("ИВП-9"));
    EXPECT_EQ(t.store.readText(s, QStringLiteral("SensorVibroRem")), QStringLiteral("поверка"));
    EXPECT_EQ(t.g.DetectSensorVibroName, QStringLiteral("ИВП-9"));
    EXPECT_EQ(t.g.DetectSensorVibroRem, QStringLiteral("поверка"));
    // At the next load the factor is taken as a whole number.
    auto again = open();
    EXPECT_EQ(again->txtKu->text(), QStringLiteral("8"));
    EXPECT_EQ(again->cmbChannel->currentIndex(), 6);
}

TEST_F(VibroWindowTest, EscKeepsTheSensorRemarkChannelAndFactor)
{
    auto w = open();
    typeThenEscape(*w, [&] {
        w->cmbChannel->setCurrentIndex(4);  // channel 5
        typeInto(w->txtKu, QStringLiteral("9,5"));
        typeInto(w->txtSensor, QStringLiteral("ИВП-3"));
        typeInto(w->txtRemark, QStringLiteral("стенд №2"));
    });
    EXPECT_EQ(t.g.DetectSensorVibroName, QStringLiteral("ИВП-3"));
    expectSensorKeys({QStringLiteral("SensorVibroName=ИВП-3"), QStringLiteral("SensorVibroRem=стенд №2"),
                      QStringLiteral("SensorVibroN=4"), QStringLiteral("SensorVibroKu=9,5")});
}

}  // namespace
}  // namespace calibrationtest
