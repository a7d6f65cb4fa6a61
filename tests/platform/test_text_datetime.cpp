/*
 * Checks the conversion between local QDateTime values and day numbers held in a double, and the
 * Russian-style texts made from those numbers. The tables run both ways: a date to its number and
 * back, and a number to its text and back through parseDateText. Input that names no date must
 * give an empty optional or an empty text, not some nearby date.
 */
#include <gtest/gtest.h>

#include "QtPrinters.h"
#include "text/DateTime.h"

using namespace vb;

namespace {
QDateTime local(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::LocalTime);
}
}  // namespace

// Known date values: day 0 is 30.12.1899, 1.1.1900 is 2, 1.1.2000 is 36526 (the serial numbers
// spreadsheets use from March 1900 on), times are fractions of the day, and before the epoch the
// time counts away from zero.
TEST(OleDate, KnownValuesBothWays)
{
    // Before the epoch the day is negative but the time still adds to the magnitude: 29.12.1899 is
    // day -1 and 6:00 is 0.25, which gives -1.25 and not -0.75.
    const struct {
        QDateTime t;
        double ole;
    } cases[] = {
        {local(1899, 12, 30), 0.0},
        {local(1899, 12, 30, 12), 0.5},
        {local(1899, 12, 31), 1.0},
        {local(1900, 1, 1), 2.0},
        {local(2000, 1, 1), 36526.0},
        {local(2024, 12, 10, 15, 17, 3), 45636.0 + (15 * 3600 + 17 * 60 + 3) / 86400.0},
        {local(2000, 1, 1, 6), 36526.25},
        {local(1899, 12, 29, 6), -1.25},
        {local(1899, 12, 29), -1.0},
        {local(1800, 1, 1, 18), -36522.75},
        {local(9999, 12, 31), 2958465.0},
        {local(100, 1, 1), -657434.0},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(toOleDate(c.t), c.ole) << c.t.toString().toStdString();
        const auto back = fromOleDate(c.ole);
        ASSERT_TRUE(back.has_value()) << c.ole;
        EXPECT_EQ(*back, c.t) << c.ole;
    }
}

TEST(OleDate, NegativeFractionBeforeDayOneMeansTheEpochDay)
{
    // -0.5 lies in the epoch day itself: noon of 30.12.1899, like 0.5.
    EXPECT_EQ(fromOleDate(-0.5), local(1899, 12, 30, 12));
    // A time that rounds up to midnight moves to the next day away from the epoch.
    EXPECT_EQ(fromOleDate(1.0 - 1e-10), local(1899, 12, 31));
    // -1.9999999999 is day -1, the 29th, with a time about 0.009 ms short of midnight. The
    // rounded-up day goes to -2, the 28th, not forward to the 30th.
    EXPECT_EQ(fromOleDate(-2.0 + 1e-10), local(1899, 12, 28));
}

TEST(OleDate, RejectsValuesWithoutADate)
{
    EXPECT_FALSE(fromOleDate(std::nan("")).has_value());
    EXPECT_FALSE(fromOleDate(1e300).has_value());
    // One day past 31.12.9999, which is the last day accepted.
    EXPECT_FALSE(fromOleDate(2958466.0).has_value());
    EXPECT_FALSE(fromOleDate(-700000.0).has_value());
    EXPECT_EQ(dateTimeText(1e300), QString());
}

TEST(DateText, ShortDateAndLongTimeOfTheRussianLocale)
{
    EXPECT_EQ(dateText(QDate(2024, 1, 5)), QStringLiteral("05.01.2024"));
    EXPECT_EQ(timeText(QTime(9, 5, 3)), QStringLiteral("9:05:03"));
    EXPECT_EQ(timeText(QTime(15, 17, 3)), QStringLiteral("15:17:03"));
    // A whole number shows the date alone and the epoch day shows the time alone, so 0.0 reads as
    // midnight and not as 30.12.1899.
    const struct {
        double ole;
        const char* text;
    } cases[] = {
        {0.0, "0:00:00"},
        {0.75, "18:00:00"},
        {45636.0, "10.12.2024"},
        {45636.5, "10.12.2024 12:00:00"},
        {-1.25, "29.12.1899 6:00:00"},
    };
    for (const auto& c : cases) EXPECT_EQ(dateTimeText(c.ole), QString::fromUtf8(c.text)) << c.ole;
}

TEST(DateText, ParsesWhatItWritesAndPlainNumbers)
{
    const struct {
        const char* text;
        std::optional<double> ole;
    } cases[] = {
        {"10.12.2024", 45636.0},
        {"10.12.2024 12:00:00", 45636.5},
        {" 1.1.2000 6:00 ", 36526.25},
        {"18:00:00", 0.75},
        {"0", 0.0},
        {"45636,5", 45636.5},
        {"01.01.24", 45292.0},  // two-digit years below 30 are 20xx
        {"01.01.99", 36161.0},
        {"31.02.2024", std::nullopt},
        {"25:00:00", std::nullopt},
        {"вчера", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto v = parseDateText(QString::fromUtf8(c.text));
        // Presence is compared first, so that neither optional is dereferenced below unless both
        // hold a value.
        ASSERT_EQ(v.has_value(), c.ole.has_value()) << c.text;
        if (v) {
            EXPECT_DOUBLE_EQ(*v, *c.ole) << c.text;
        }
    }
    // The values lie on whole seconds because the text carries nothing finer: 12345 s is written
    // as 3:25:45.
    for (double ole : {0.0, 0.75, 45636.0, 45636.5, -1.25, 45636.0 + 12345.0 / 86400})
        EXPECT_DOUBLE_EQ(*parseDateText(dateTimeText(ole)), ole) << ole;
}
