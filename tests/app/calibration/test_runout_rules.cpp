// The runout sensor calibration's rules without a window: the interval factor in single
// precision with its cut to hundredths, the sensor test, the linear range and its spreads, the
// level cells, the step flow with its texts and enabling, and the clipboard text.
#include <gtest/gtest.h>

#include <QStringList>

#include "QtPrinters.h"
#include "services/RunoutCalibration.h"

using services::RunoutCalibration;
using Outcome = RunoutCalibration::Outcome;

namespace {

// Feeds the calibration one reading per level; returns the last outcome.
Outcome feed(RunoutCalibration& c, std::initializer_list<int> levels, int32_t spread = 10)
{
    Outcome last = Outcome::Next;
    for (int level : levels) last = c.TakeReading(level, spread);
    return last;
}

// Levels whose successive differences give the wanted factors (2.5 mV/µm per 1000 codes).
std::vector<int> levelsFor(std::initializer_list<double> factors, int first = 6000)
{
    std::vector<int> levels{first};
    for (double f : factors) levels.push_back(levels.back() - static_cast<int>(f * 400.0));
    return levels;
}

QStringList column(const RunoutCalibration& c, int col, int rows)
{
    QStringList out;
    for (int r = 1; r <= rows; ++r) out << c.Cell(r, col);
    return out;
}

}  // namespace

TEST(RunoutRules, IntervalFactorIsCutToHundredthsOfItsSingleValue)
{
    struct Case {
        int before, after;
        float factor;
        bool works;
        const char* cell;  // "Standard"
    };
    const Case cases[] = {
        {4000, 3000, 2.5f, true, "2,50"},
        {3000, 4000, 2.5f, true, "2,50"},    // the direction of the change does not matter
        {100, 95, 0.01f, true, "0,01"},      // 0.0125 cut to 0.01: just enough
        {100, 96, 0.0f, false, "0,00"},      // 0.01 in double, 0.0099999998 as a single: cut to 0
        {100, 100, 0.0f, false, "0,00"},
        {0, 7, 0.01f, true, "0,01"},         // 0.0175
        {-8192, 8191, 40.95f, true, "40,95"},
        {1000, 1231, 0.57f, true, "0,57"},   // 0.5775 cut, not rounded
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.before << " -> " << k.after);
        const float f = RunoutCalibration::IntervalFactor(static_cast<int16_t>(k.before), static_cast<int16_t>(k.after));
        EXPECT_EQ(f, k.factor);
        EXPECT_EQ(RunoutCalibration::SensorWorks(f), k.works);
    }
    EXPECT_EQ(RunoutCalibration::SensorFailText(0.0f), QStringLiteral("Датчик неработает (Ку=0 мВ/мкм)!"));
}

TEST(RunoutRules, LevelCellIsTheWholeMillivoltsBelow)
{
    EXPECT_EQ(RunoutCalibration::LevelText(4000), QStringLiteral("5000"));
    EXPECT_EQ(RunoutCalibration::LevelText(3000), QStringLiteral("3750"));
    EXPECT_EQ(RunoutCalibration::LevelText(3), QStringLiteral("3"));     // 3.75
    EXPECT_EQ(RunoutCalibration::LevelText(-3), QStringLiteral("-4"));   // -3.75 rounds down
    EXPECT_EQ(RunoutCalibration::LevelText(-8192), QStringLiteral("-10240"));
}

TEST(RunoutRules, FreshAndFirstReadings)
{
    RunoutCalibration c;
    EXPECT_EQ(c.Status(), QStringLiteral("Установите зазор: 0 мкм"));
    EXPECT_TRUE(c.OkEnabled());
    EXPECT_FALSE(c.ResetEnabled());
    EXPECT_FALSE(c.CopyEnabled());
    EXPECT_TRUE(c.ChannelEnabled());
    EXPECT_EQ(c.Cell(0, 0), QStringLiteral("Зазор, мкм"));
    EXPECT_EQ(c.Cell(0, 3), QStringLiteral("Разброс, %"));
    EXPECT_EQ(c.Cell(1, 0), QStringLiteral("0"));
    EXPECT_EQ(c.Cell(31, 0), QStringLiteral("15000"));
    EXPECT_EQ(column(c, 1, 31).join(QString()), QString());

    EXPECT_EQ(c.TakeReading(4000.0, 10), Outcome::Next);
    EXPECT_EQ(c.Cell(1, 1), QStringLiteral("5000"));
    EXPECT_EQ(c.Cell(1, 2), QString());
    EXPECT_EQ(c.Status(), QStringLiteral("Установите зазор: 500 мкм"));
    EXPECT_TRUE(c.ResetEnabled());
    EXPECT_TRUE(c.CopyEnabled());
    EXPECT_FALSE(c.ChannelEnabled());

    EXPECT_EQ(c.TakeReading(3000.0, 10), Outcome::Next);
    EXPECT_EQ(c.Cell(2, 1), QStringLiteral("3750"));
    EXPECT_EQ(c.Cell(2, 2), QStringLiteral("2,50"));
    EXPECT_EQ(c.Cell(2, 3), QString());  // no spread and no result from two readings
    EXPECT_EQ(c.Info(), QString());

    EXPECT_EQ(c.TakeReading(2000.0, 10), Outcome::Next);
    EXPECT_EQ(column(c, 3, 3), (QStringList{"", "0", "0"}));
    EXPECT_EQ(c.Info(), QStringLiteral("Рекомендуемый Кпр = 2,50 мВ/мкм,\r\nдля диапазона 0-1000 мкм\r\n"
                                       "при допустимом отклонении: ±10%"));
    EXPECT_EQ(c.Status(), QStringLiteral("Установите зазор: 1500 мкм"));
}

TEST(RunoutRules, LinearRangeAndSpreads)
{
    struct Case {
        std::initializer_list<double> factors;
        int32_t spread;
        const char* recommended;
        int32_t rangeMax;
        QStringList spreads;  // rows 2.. (the factors' rows)
    };
    const Case cases[] = {
        // F = 4 has the mean 2.25, from which the first factor is 11 % off: 2.00 for 0-1500 µm.
        {{2.0, 2.0, 2.0, 3.0}, 10, "2,00", 1500, {"0", "0", "0", "50"}},
        // A deviation of exactly the allowed spread passes (1.5 and 2.5 around 2.0).
        {{1.5, 2.5}, 25, "2,00", 1000, {"-25", "25"}},
        {{1.5, 2.5}, 24, "1,50", 500, {"0", "67"}},
        // A failed F does not end the search: F = 3 fails (-18 %), F = 4 passes again (14 %).
        {{2.0, 2.0, 1.5, 1.5}, 15, "1,75", 2000, {"14", "14", "-14", "-14"}},
        // Zero spread: only equal factors pass.
        {{1.0, 1.0, 1.25}, 0, "1,00", 1000, {"0", "0", "25"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "spread " << k.spread << " rows " << k.spreads.join(',').toStdString());
        RunoutCalibration c;
        for (int level : levelsFor(k.factors)) c.TakeReading(level, k.spread);
        EXPECT_EQ(QString::number(c.RangeMax()), QString::number(k.rangeMax));
        const int n = static_cast<int>(k.factors.size());
        EXPECT_EQ(column(c, 3, n + 1).mid(1), k.spreads);
        EXPECT_TRUE(c.Info().startsWith(QStringLiteral("Рекомендуемый Кпр = ") + QString::fromUtf8(k.recommended) +
                                        QStringLiteral(" мВ/мкм,\r\nдля диапазона 0-") + QString::number(k.rangeMax)))
            << c.Info().toStdString();
    }
}

TEST(RunoutRules, SensorFailureStopsUntilReset)
{
    RunoutCalibration c;
    feed(c, {4000, 3000});
    EXPECT_EQ(c.TakeReading(2996.0, 10), Outcome::SensorFailed);
    EXPECT_EQ(c.FailText(), QStringLiteral("Датчик неработает (Ку=0 мВ/мкм)!"));
    EXPECT_EQ(c.Status(), c.FailText());
    EXPECT_FALSE(c.OkEnabled());
    EXPECT_TRUE(c.ResetEnabled());
    EXPECT_TRUE(c.CopyEnabled());
    EXPECT_EQ(c.Cell(3, 1), QStringLiteral("3745"));  // the level is shown
    EXPECT_EQ(c.Cell(3, 2), QString());               // the factor cell stays as it was
    EXPECT_EQ(c.StepN(), 2);

    c.Reset();
    EXPECT_TRUE(c.OkEnabled());
    EXPECT_TRUE(c.ChannelEnabled());
    EXPECT_EQ(c.StepN(), 0);
    EXPECT_EQ(column(c, 1, 3).join(QString()), QString());
    EXPECT_EQ(c.Status(), QStringLiteral("Установите зазор: 0 мкм"));
}

TEST(RunoutRules, ThirtyOneStepsFinishTheCalibration)
{
    RunoutCalibration c;
    std::vector<int> levels;
    for (int k = 0; k < RunoutCalibration::Steps; ++k) levels.push_back(7000 - 400 * k);  // 1.00 mV/µm
    Outcome last = Outcome::Next;
    for (int level : levels) last = c.TakeReading(level, 10);
    EXPECT_EQ(last, Outcome::Finished);
    EXPECT_FALSE(c.OkEnabled());
    EXPECT_EQ(c.Status(), QStringLiteral("Тарировка закончена, копия в буфере обмена."));
    EXPECT_EQ(c.RangeMax(), 15000);
    EXPECT_EQ(c.Cell(31, 1), QStringLiteral("-6250"));
    EXPECT_EQ(c.Cell(31, 2), QStringLiteral("1,00"));
    c.Reset();
    EXPECT_TRUE(c.OkEnabled());
}

TEST(RunoutRules, ClipboardText)
{
    RunoutCalibration c;
    feed(c, {4000, 3000, 2000, 1000});
    const QString text = c.CopyText(QDate(2026, 3, 7), QTime(9, 5, 3), 3, QStringLiteral("ДВ-2"),
                                    QStringLiteral("после ремонта"));
    QString expected = QStringLiteral("Дата: 07.03.2026\tВремя: 9:05:03\r\nКанал №3\tДатчик: ДВ-2\r\n"
                                      "Зазор, мкм\tУровень, мВ\tКпр, мВ/мкм\tРазброс, %\r\n"
                                      "0\t5000\t\t\r\n500\t3750\t2,50\t0\r\n1000\t2500\t2,50\t0\r\n"
                                      "1500\t1250\t2,50\t0\r\n");
    for (int gap = 2000; gap <= 15000; gap += 500) expected += QString::number(gap) + QStringLiteral("\t\t\t\r\n");
    expected += QStringLiteral("Рекомендуемый Кпр = 2,50 мВ/мкм,\r\nдля диапазона 0-1500 мкм\r\n"
                               "при допустимом отклонении: ±10%\r\nпосле ремонта");
    EXPECT_EQ(text, expected);
    EXPECT_EQ(text.count(QStringLiteral("\r\n")), 2 + 32 + 3);  // the result text holds two
}

TEST(RunoutRules, SpreadBoxTexts)
{
    struct Case {
        const char* text;
        std::optional<int32_t> spread;
    };
    const Case cases[] = {{"10", 10}, {"12,5", 12}, {"13,5", 14}, {"0", 0}, {"", std::nullopt},
                          {"-", std::nullopt}, {",", std::nullopt}, {"-5", std::nullopt},
                          {"1e12", std::nullopt}};
    for (const Case& k : cases)
        EXPECT_EQ(RunoutCalibration::SpreadFromText(QString::fromUtf8(k.text)), k.spread) << k.text;
}
