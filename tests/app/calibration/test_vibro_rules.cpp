// The vibration sensor calibration's rules without a window: the column-major walk with its
// prompts, the conversion of a reading (1.25 mV a code), the factor guard, AccountVibro's mean
// and spread, the stored settings and the clipboard text.
#include <gtest/gtest.h>

#include "QtPrinters.h"
#include "services/VibroCalibration.h"

using services::VibroCalibration;

// Drives one VibroCalibration object per test, or its static helpers, and checks the texts and
// flags it gives back. The object holds a table with headings in row 0 and column 0 and points in
// rows 1 to 8 and columns 1 to 6, addressed as row, then column. Cells are filled with SetCell,
// AccountVibro turns them into the text that Info returns, CopyText joins the table and that text,
// and Reset empties the points and the result but keeps the headings.
TEST(VibroRules, PointsAreWalkedColumnByColumn)
{
    VibroCalibration v;
    std::vector<QString> prompts;
    // Filling the returned cell is what moves the walk on; without the SetCell the same point
    // would come back and the loop would not end.
    while (const auto cell = v.NextEmptyCell()) {
        prompts.push_back(v.PromptText(cell->first, cell->second));
        v.SetCell(cell->first, cell->second, QStringLiteral("1"));
    }
    // 8 frequencies by 6 amplitudes. Prompt k belongs to row k % 8 + 1 and column k / 8 + 1, so 7
    // is the last row of column 1 and 8 the first row of column 2.
    ASSERT_EQ(prompts.size(), 48u);
    EXPECT_EQ(prompts[0], QStringLiteral("Установите:\r\nЧастота: 1 Гц\r\nАмплитуда (2А): 10 мкм"));
    EXPECT_EQ(prompts[7], QStringLiteral("Установите:\r\nЧастота: 150 Гц\r\nАмплитуда (2А): 10 мкм"));
    EXPECT_EQ(prompts[8], QStringLiteral("Установите:\r\nЧастота: 1 Гц\r\nАмплитуда (2А): 20 мкм"));
    EXPECT_EQ(prompts[47], QStringLiteral("Установите:\r\nЧастота: 150 Гц\r\nАмплитуда (2А): 400 мкм"));

    // An emptied point is the next one, wherever it lies.
    v.SetCell(3, 4, QString());
    // The other 47 points are still filled, so the search has to scan from the start and not
    // continue from the last point.
    EXPECT_EQ(v.NextEmptyCell(), std::make_optional(std::make_pair(3, 4)));
    v.Reset();
    EXPECT_EQ(v.NextEmptyCell(), std::make_optional(std::make_pair(1, 1)));
    EXPECT_EQ(v.Cell(0, 0), QStringLiteral("Гц \\ мкм"));
    EXPECT_EQ(v.Cell(8, 0), QStringLiteral("150"));
    EXPECT_EQ(v.Cell(0, 6), QStringLiteral("400"));
}

TEST(VibroRules, ReadingIsConvertedFromCodesToMicrometres)
{
    // 1009 codes x 1.25 mV = 1261.25 mV over 10 mV/µm: 126 µm, cut.
    EXPECT_EQ(VibroCalibration::ReadingText(1009.0, 10.0), QStringLiteral("126"));
    EXPECT_EQ(VibroCalibration::ReadingText(0.0, 10.0), QStringLiteral("0"));
    // 15.9 x 1.25 = 19.875 mV, over 2 mV/µm. The fraction is dropped, not rounded, or this would
    // read 10.
    EXPECT_EQ(VibroCalibration::ReadingText(15.9, 2.0), QStringLiteral("9"));  // 9.9375
    // 16000 x 1.25 = 20000 mV over 2.5: an exact quotient, written without a thousands separator.
    EXPECT_EQ(VibroCalibration::ReadingText(16000.0, 2.5), QStringLiteral("8000"));
}

TEST(VibroRules, FactorGuard)
{
    struct Case {
        const char* text;
        std::optional<double> factor;
    };
    // The decimal sign is a comma. Zero, a negative number and text without a digit give no
    // factor, which keeps a zero divisor out of the conversion in ReadingText.
    const Case cases[] = {{"10", 10.0}, {"7,5", 7.5}, {"0", std::nullopt}, {"0,0", std::nullopt},
                          {"", std::nullopt}, {"-", std::nullopt}, {",", std::nullopt}, {"-4", std::nullopt}};
    for (const Case& k : cases) EXPECT_EQ(VibroCalibration::Factor(QString::fromUtf8(k.text)), k.factor) << k.text;
    EXPECT_FALSE(VibroCalibration::FactorWarning().isEmpty());
}

TEST(VibroRules, AccountVibro)
{
    struct Case {
        std::vector<std::tuple<int, int, const char*>> cells;  // row, column, text
        const char* info;
    };
    // Each filled point gives the ratio of its reading to its column's amplitude. The mean of the
    // ratios is shown with two decimals, and the spread is the largest ratio minus the smallest,
    // times 100. In the second case 55 in column 3 (50 µm) gives 1.10, and a single ratio has no
    // spread. An empty cell is left out, while a cell with "0" counts: 1, 0 and 1 average to 0.67.
    const Case cases[] = {
        // 10 and 11 at 10 µm: ratios 1.0 and 1.1; the spread 10.000000000000009 has more
        // than 15 significant digits and reads 10.
        {{{1, 1, "10"}, {2, 1, "11"}}, "Коэффициент преобразования: 1,05 мВ/мкм\r\nРазброс: 10 %"},
        {{{4, 3, "55"}}, "Коэффициент преобразования: 1,10 мВ/мкм\r\nРазброс: 0 %"},
        // Ratios 1.0 (20 µm) and 0.5 (400 µm): the spread in percent points of the ratio.
        {{{1, 2, "20"}, {8, 6, "200"}}, "Коэффициент преобразования: 0,75 мВ/мкм\r\nРазброс: 50 %"},
        // A point that reads 0 is the minimum.
        {{{1, 1, "10"}, {2, 1, "0"}, {3, 1, "10"}}, "Коэффициент преобразования: 0,67 мВ/мкм\r\nРазброс: 100 %"},
        // No filled point: no mean and no spread.
        {{}, "Коэффициент преобразования: - мВ/мкм\r\nРазброс: - %"},
    };
    for (const Case& k : cases) {
        // A fresh object for each case, since cells left from the one before would enter the mean.
        VibroCalibration v;
        for (const auto& [r, c, text] : k.cells) v.SetCell(r, c, QString::fromUtf8(text));
        v.AccountVibro();
        EXPECT_EQ(v.Info(), QString::fromUtf8(k.info));
    }
}

TEST(VibroRules, StoredSettings)
{
    // The setting is a zero-based index from 0 to 31. Text outside that range, or not a number,
    // falls back to 0, the first channel.
    EXPECT_EQ(VibroCalibration::ChannelIndexSetting(QStringLiteral("0")), 0);
    EXPECT_EQ(VibroCalibration::ChannelIndexSetting(QStringLiteral("31")), 31);
    EXPECT_EQ(VibroCalibration::ChannelIndexSetting(QStringLiteral("32")), 0);
    EXPECT_EQ(VibroCalibration::ChannelIndexSetting(QStringLiteral("-1")), 0);
    EXPECT_EQ(VibroCalibration::ChannelIndexSetting(QStringLiteral("x")), 0);
    EXPECT_EQ(VibroCalibration::FactorSetting(QStringLiteral("10")), QStringLiteral("10"));
    // A stored factor comes back as a whole number, and a tie goes to the even neighbour: 2.5
    // gives 2, but 3.5 gives 4.
    EXPECT_EQ(VibroCalibration::FactorSetting(QStringLiteral("2,5")), QStringLiteral("2"));  // half to even
    EXPECT_EQ(VibroCalibration::FactorSetting(QStringLiteral("3,5")), QStringLiteral("4"));
    // Zero, empty and negative texts fall back to the default of 10, so a bad setting does not
    // reach the factor box.
    EXPECT_EQ(VibroCalibration::FactorSetting(QStringLiteral("0")), QStringLiteral("10"));
    EXPECT_EQ(VibroCalibration::FactorSetting(QStringLiteral("")), QStringLiteral("10"));
    EXPECT_EQ(VibroCalibration::FactorSetting(QStringLiteral("-3")), QStringLiteral("10"));
}

TEST(VibroRules, EnablingAndClipboardText)
{
    VibroCalibration v;
    // Before the first reading only measuring and the choice of channel are open; there is nothing
    // yet to reset or copy.
    EXPECT_TRUE(v.OkEnabled());
    EXPECT_FALSE(v.ResetEnabled());
    EXPECT_FALSE(v.CopyEnabled());
    EXPECT_TRUE(v.ChannelEnabled());
    v.SetCell(1, 1, QStringLiteral("10"));
    v.SetCell(2, 1, QStringLiteral("11"));
    // Filling cells by hand is not the whole of a reading: the test also calls Measured and
    // AccountVibro before it expects the buttons to open and the channel to lock.
    v.Measured();
    v.AccountVibro();
    EXPECT_TRUE(v.ResetEnabled());
    EXPECT_TRUE(v.CopyEnabled());
    EXPECT_FALSE(v.ChannelEnabled());

    // The channel is printed as passed, 4 as №4, so a caller that holds a zero-based index has to
    // add 1 first.
    const QString text = v.CopyText(QDate(2026, 12, 1), QTime(15, 17, 3), 4, QStringLiteral("ИВП-1"),
                                    QStringLiteral("стенд"));
    // Each table row ends with a tab before its line break, and an empty point still keeps its
    // tab, so the columns stay aligned when pasted. The remark follows the percent sign with no
    // separator.
    const QString expected = QStringLiteral(
        "Дата: 01.12.2026\tВремя: 15:17:03\r\n"
        "Канал №4\tДатчик: ИВП-1\r\n"
        "Гц \\ мкм\t10\t20\t50\t100\t200\t400\t\r\n"
        "1\t10\t\t\t\t\t\t\r\n"
        "2\t11\t\t\t\t\t\t\r\n"
        "5\t\t\t\t\t\t\t\r\n"
        "10\t\t\t\t\t\t\t\r\n"
        "20\t\t\t\t\t\t\t\r\n"
        "50\t\t\t\t\t\t\t\r\n"
        "100\t\t\t\t\t\t\t\r\n"
        "150\t\t\t\t\t\t\t\r\n"
        "Коэффициент преобразования: 1,05 мВ/мкм\r\nРазброс: 10 %стенд");
    EXPECT_EQ(text, expected);

    // Reset has to undo all of it: the channel is free again, copying is closed, and both the
    // points and the result text are empty.
    v.Reset();
    EXPECT_TRUE(v.ChannelEnabled());
    EXPECT_FALSE(v.CopyEnabled());
    EXPECT_EQ(v.Cell(1, 1), QString());
    EXPECT_EQ(v.Info(), QString());
}
