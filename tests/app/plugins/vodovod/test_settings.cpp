// The penstock window's stored layout and the rules of its boxes and radius table.
#include <gtest/gtest.h>

#include "QtPrinters.h"
#include "TestSupport.h"
#include "services/VodovodSettings.h"
#include "settings/SettingsKeys.h"
#include "settings/SettingsStore.h"

using namespace vodovod;

namespace {

// Each test gets a fresh fixture, so each starts with its own temporary directory and a store on a
// file there. Nothing one test writes can reach the next. The tests fill the store as raw text and
// check what ReadLayout makes of it.
class VodovodStore : public ::testing::Test {
protected:
    // Takes plain text, not a number, so a test can also store values that do not parse or lie out
    // of range.
    void put(const QString& key, const QString& value) { store.writeText(settingskeys::PluginVodovod, key, value); }

    // Must stay declared before store: members are initialised in declaration order, and the
    // store's path is built from dir.
    QString dir = QString::fromStdString(testsupport::makeTempDir());
    platform::SettingsStore store{dir + QStringLiteral("/q.ini")};
};

}  // namespace

TEST_F(VodovodStore, AnEmptyStoreGivesTheStandardFrame)
{
    const VodovodLayout l = ReadLayout(store);
    EXPECT_EQ(l.VD, 7490);
    EXPECT_EQ(l.RayN, 8);
    EXPECT_EQ(l.RayU, 0);
    EXPECT_EQ(l.RadiusN, 7);
    const double radii[] = {3693, 3368, 3013, 2610, 2130, 1507, 225, 0};
    // The eighth radius lies beyond RadiusN = 7 and reads as 0.
    for (int i = 1; i <= 8; ++i) EXPECT_EQ(l.Radius(i), radii[i - 1]) << i;
    // One row per ray, one column per radius, 0 where no channel is placed. Place takes the radius
    // first, so the loop below swaps the indices: Place(2, 1) is row 0, column 1, which is 17.
    const int32_t places[4][7] = {{1, 17, 2, 18, 3, 19, 4},
                                  {20, 5, 21, 6, 22, 7, 0},
                                  {23, 8, 24, 9, 25, 10, 26},
                                  {11, 27, 12, 28, 13, 29, 0}};
    for (int k = 1; k <= 4; ++k)
        for (int r = 1; r <= 7; ++r) EXPECT_EQ(l.Place(r, k), places[k - 1][r - 1]) << "R" << r << "L" << k;
    for (int k = 5; k <= 8; ++k) EXPECT_EQ(l.Place(1, k), 0) << "ray " << k;
    EXPECT_EQ(RadiusKey(3), QStringLiteral("R3"));
    EXPECT_EQ(PlaceKey(3, 2), QStringLiteral("R3L2"));
}

TEST_F(VodovodStore, StoredValuesReplaceTheBuiltInOnesOnlyWhenTheWindowWouldTakeThem)
{
    put(QStringLiteral("VD"), QStringLiteral("5000"));
    put(QStringLiteral("RayN"), QStringLiteral("5"));
    put(QStringLiteral("RayU"), QStringLiteral("30"));
    put(QStringLiteral("RadiusN"), QStringLiteral("3"));
    // The decimal separator is a comma: this reads back as 2400.5, which a double holds exactly,
    // so the test can compare with EXPECT_EQ.
    put(QStringLiteral("R1"), QStringLiteral("2400,5"));
    put(QStringLiteral("R2"), QString());             // empty: built-in
    put(QStringLiteral("R3"), QStringLiteral("abc"));  // no number: built-in
    put(QStringLiteral("R4"), QStringLiteral("99"));   // beyond RadiusN: not read
    // Ray 5 has no channel on radius 1 in the built-in frame, so 31 can only come from the store.
    put(QStringLiteral("R1L5"), QStringLiteral("31"));
    put(QStringLiteral("R3L2"), QStringLiteral("40"));  // no such channel: built-in
    put(QStringLiteral("R2L1"), QStringLiteral("0"));   // likewise
    put(QStringLiteral("R1L1"), QStringLiteral("-3"));
    put(QStringLiteral("R2L2"), QStringLiteral(""));    // emptied cell: built-in
    put(QStringLiteral("R2L3"), QStringLiteral("x"));
    // The highest channel stored here that is accepted; 40 above is refused and leaves the
    // built-in 21.
    put(QStringLiteral("R1L4"), QStringLiteral("32"));
    const VodovodLayout l = ReadLayout(store);
    EXPECT_EQ(l.VD, 5000);
    EXPECT_EQ(l.RayN, 5);
    EXPECT_EQ(l.RayU, 30);
    EXPECT_EQ(l.RadiusN, 3);
    EXPECT_EQ(l.Radius(1), 2400.5);
    EXPECT_EQ(l.Radius(2), 3368);
    EXPECT_EQ(l.Radius(3), 3013);
    EXPECT_EQ(l.Radius(4), 2610);
    EXPECT_EQ(l.Place(1, 5), 31);
    EXPECT_EQ(l.Place(3, 2), 21);
    EXPECT_EQ(l.Place(2, 1), 17);
    EXPECT_EQ(l.Place(1, 1), 1);
    EXPECT_EQ(l.Place(2, 2), 5);
    EXPECT_EQ(l.Place(2, 3), 8);
    EXPECT_EQ(l.Place(1, 4), 32);
}

// Each bad value falls back on its own, without spoiling the others. The second round overwrites
// three of the keys in the same store and reads again, while RayU keeps its stored 361.
TEST_F(VodovodStore, StoredNumbersOutsideTheBoxRangesKeepTheDefaults)
{
    // A negative or zero diameter, rays or radii beyond the tables and an angle beyond a turn.
    put(QStringLiteral("VD"), QStringLiteral("-7490"));
    put(QStringLiteral("RayN"), QStringLiteral("101"));
    put(QStringLiteral("RayU"), QStringLiteral("361"));
    put(QStringLiteral("RadiusN"), QStringLiteral("0"));
    VodovodLayout l = ReadLayout(store);
    EXPECT_EQ(l.VD, 7490);
    EXPECT_EQ(l.RayN, 8);
    EXPECT_EQ(l.RayU, 0);
    EXPECT_EQ(l.RadiusN, 7);
    put(QStringLiteral("VD"), QStringLiteral("0"));
    put(QStringLiteral("RayN"), QStringLiteral("many"));
    // The upper end of the range is still accepted, unlike the 101 tried for RayN above.
    put(QStringLiteral("RadiusN"), QStringLiteral("100"));
    l = ReadLayout(store);
    EXPECT_EQ(l.VD, 7490);
    EXPECT_EQ(l.RayN, 8);
    EXPECT_EQ(l.RadiusN, 100);
}

// BoxValue gives an empty optional for text it refuses. Halves round to even, so "2,5" gives 2 and
// "3,5" gives 4, and 99999999999 is refused because it does not fit in int32_t.
TEST(VodovodBoxes, EachBoxTakesOnlyWholeNumbersInItsRange)
{
    struct Case {
        Box box;
        const char* text;
        // Optional, because 0 is a valid angle for RayU and must differ from a refusal.
        std::optional<int32_t> value;
    };
    const std::optional<int32_t> none;
    const Case cases[] = {
        {Box::Diameter, "7490", 7490}, {Box::Diameter, "1", 1},     {Box::Diameter, "0", none},
        {Box::Diameter, "-7490", none}, {Box::Diameter, "", none},   {Box::Diameter, "-", none},
        {Box::Diameter, "+", none},     {Box::Diameter, ",", none},  {Box::Diameter, "2,5", 2},
        {Box::Diameter, "3,5", 4},      {Box::Diameter, "+12", 12},  {Box::Diameter, "1-2", none},
        {Box::RayN, "1", 1},            {Box::RayN, "100", 100},     {Box::RayN, "0", none},
        {Box::RayN, "101", none},       {Box::RayN, "-", none},      {Box::RayU, "0", 0},
        {Box::RayU, "360", 360},        {Box::RayU, "361", none},    {Box::RayU, "-1", none},
        {Box::RayU, ",", none},         {Box::RadiusN, "1", 1},      {Box::RadiusN, "100", 100},
        {Box::RadiusN, "101", none},    {Box::RadiusN, "0", none},   {Box::RadiusN, "+", none},
        {Box::Diameter, "99999999999", none},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BoxValue(c.box, QString::fromUtf8(c.text)), c.value) << BoxKey(c.box).toStdString() << " '" << c.text << "'";
    // These are the same keys the store tests write, so a changed key would no longer find values
    // already stored under the old one.
    EXPECT_EQ(BoxKey(Box::Diameter), QStringLiteral("VD"));
    EXPECT_EQ(BoxKey(Box::RayN), QStringLiteral("RayN"));
    EXPECT_EQ(BoxKey(Box::RayU), QStringLiteral("RayU"));
    EXPECT_EQ(BoxKey(Box::RadiusN), QStringLiteral("RadiusN"));
}

// The edit's text and its radius are separate results: typing '-' after "12" changes the cell to
// "12-" but yields no radius. A key that changes nothing yields none either, even when the cell
// already holds a valid number such as "22".
TEST(VodovodRadiusTable, KeysTypedIntoACell)
{
    struct Case {
        const char* before;
        // An int, so that the table can mix character literals with the control codes 8 and 13.
        int key;
        bool changed;
        const char* after;
        std::optional<double> radius;
        const char* what;
    };
    const std::optional<double> none;
    const Case cases[] = {
        {"22", '5', true, "225", 225, "a digit is appended"},
        {"225", 8, true, "22", 22, "Backspace removes the last character"},
        {"2", 8, true, "", none, "down to empty: the radius stays"},
        {"", 8, false, "", none, "Backspace on an empty cell"},
        {"   ", 8, false, "   ", none, "Backspace on a blank cell"},
        {"22", 'a', false, "22", none, "a letter is dropped"},
        {"22", '.', false, "22", none, "a point is dropped"},
        {"22", 13, false, "22", none, "Enter adds nothing"},
        {"", '-', true, "-", none, "a lone minus is no radius"},
        {"", '+', true, "+", none, "a lone plus is no radius"},
        {"", ',', true, ",", none, "a lone comma is no radius"},
        {"12", '-', true, "12-", none, "no number"},
        {"-", '5', true, "-5", -5, "a signed number"},
        {"1", ',', true, "1,", 1, "a trailing comma"},
        {"1,", '5', true, "1,5", 1.5, "a decimal comma"},
    };
    // Each row is independent: the cell's text is passed in anew, and nothing carries over from
    // the key before.
    for (const Case& c : cases) {
        const RadiusCellEdit e = TypeIntoRadiusCell(QString::fromUtf8(c.before), c.key);
        EXPECT_EQ(e.changed, c.changed) << c.what;
        EXPECT_EQ(e.text, QString::fromUtf8(c.after)) << c.what;
        EXPECT_EQ(e.radius, c.radius) << c.what;
    }
}
