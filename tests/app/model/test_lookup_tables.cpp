// The lookup tables, compared with the reference tables of the program's documentation as they
// are printed there (rows pasted verbatim below and parsed here).
#include <gtest/gtest.h>

#include <QMap>
#include <QRegularExpression>
#include <QStringList>

#include "model/StateProcedures.h"

using namespace modMain;

namespace {

// Columns are type index, type name, colour number and colour name. The colour number counts from
// one while kColorRows counts from zero: type 0 has 5, and its colour is the row with index 4.
const char* const kTypeRows = R"tbl(
| 0 | "Биение" | 5 | "Cиний / Blue" |
| 1 | "Виброперемещение" | 56 | "Красный / Red" |
| 2 | "Тензометрия" | 33 | "Нефритовый / Jade" |
| 3 | "Отметчик" | 41 | "Оливковый / Olive" |
| 4 | "Виток" | 57 | "Сапфировый / Sapphire" |
| 5 | "Напряжение" | 9 | "Ярко-фиолетовый / Bright violet" |
| 6 | "Давление" | 1 | "Черный / Black" |
| 7 | "Температура" | 53 | "Тыква / Pumpkin" |
| 8 | "Перемещение" | 4 | "Бистр / Bistre" |
| 9 | "Мощность" | 57 | "Сапфировый / Sapphire" |
| 10 | "Ток" | 28 | "Серый / Gray" |
| 11 | "Сопротивление" | 29 | "Зелёный / Green" |
| 12 | "Вертушка" | 22 | "Голубой / Cyan" |
| 13 | "Параметры" | 12 | "Бургундский / Burgundy" |
| 14 | "Виброскорость" | 56 | "Красный / Red" |
| 15 | "Виброускорение" | 56 | "Красный / Red" |
| 16 | "AP2035T-0.25-01" | 56 | "Красный / Red" |
)tbl";
// Columns are index, red, green, blue and name. The names are compared letter by letter, so
// retyping one can break the test: rows 4 and 58 start with a Latin C, and row 38 has two spaces
// before its slash.
const char* const kColorRows = R"tbl(
| 0 | 0 | 0 | 0 | "Черный / Black" |
| 1 | 255 | 255 | 255 | "Белый / White" |
| 2 | 255 | 191 | 0 | "Янтарный / Amber" |
| 3 | 61 | 43 | 31 | "Бистр / Bistre" |
| 4 | 0 | 0 | 255 | "Cиний / Blue" |
| 5 | 181 | 166 | 66 | "Латунный / Brass" |
| 6 | 102 | 255 | 0 | "Ярко-зелёный / Bright green" |
| 7 | 8 | 232 | 222 | "Ярко-бирюзовый / Bright turquoise" |
| 8 | 205 | 0 | 205 | "Ярко-фиолетовый / Bright violet" |
| 9 | 205 | 127 | 50 | "Бронзовый / Bronze" |
| 10 | 150 | 75 | 0 | "Коричневый / Brown" |
| 11 | 128 | 0 | 32 | "Бургундский / Burgundy" |
| 12 | 120 | 134 | 107 | "Защитный / Camouflage green" |
| 13 | 237 | 145 | 33 | "Рыжий / Carrot" |
| 14 | 0 | 123 | 167 | "Лазурный / Cerulean" |
| 15 | 205 | 92 | 92 | "Каштановый / Chestnut" |
| 16 | 123 | 63 | 0 | "Коричный / Cinnamon" |
| 17 | 184 | 115 | 51 | "Медный / Copper" |
| 18 | 251 | 236 | 93 | "Кукурузный / Corn" |
| 19 | 100 | 149 | 237 | "Васильковый / Cornflower blue" |
| 20 | 220 | 20 | 60 | "Малиновый / Crimson" |
| 21 | 0 | 255 | 255 | "Голубой / Cyan" |
| 22 | 80 | 200 | 120 | "Изумрудный / Emerald" |
| 23 | 153 | 0 | 102 | "Баклажановый / Eggplant" |
| 24 | 153 | 122 | 141 | "Розовый Маунтбэттена / Mountbatten pink" |
| 25 | 228 | 155 | 15 | "Гуммигут / Gamboge" |
| 26 | 255 | 215 | 0 | "Золотой / Gold" |
| 27 | 128 | 128 | 128 | "Серый / Gray" |
| 28 | 0 | 255 | 0 | "Зелёный / Green" |
| 29 | 223 | 115 | 255 | "Гелиотроп / Heliotrope" |
| 30 | 75 | 0 | 130 | "Индиго / Indigo" |
| 31 | 255 | 79 | 0 | "Международный (сигнальный) оранжевый / International orange (Safety orange)" |
| 32 | 0 | 168 | 107 | "Нефритовый / Jade" |
| 33 | 195 | 176 | 145 | "Хаки / Khaki" |
| 34 | 253 | 233 | 16 | "Лимонный / Lemon" |
| 35 | 200 | 162 | 200 | "Сиреневый / Lilac" |
| 36 | 255 | 0 | 255 | "Пурпурный / Magenta" |
| 37 | 255 | 219 | 88 | "Горчичный / Mustard" |
| 38 | 0 | 0 | 128 | "Тёмно-синий  / Navy blue" |
| 39 | 204 | 119 | 34 | "Охра / Ochre" |
| 40 | 128 | 128 | 0 | "Оливковый / Olive" |
| 41 | 255 | 165 | 0 | "Оранжевый / Orange" |
| 42 | 218 | 112 | 214 | "Орхидея / Orchid" |
| 43 | 219 | 112 | 147 | "Лиловый / Pale red-violet" |
| 44 | 199 | 252 | 236 | "Панг / Pang" |
| 45 | 255 | 229 | 180 | "Персиковый / Peach" |
| 46 | 209 | 226 | 49 | "Грушевый / Pear" |
| 47 | 204 | 204 | 255 | "Барвинок / Periwinkle" |
| 48 | 255 | 192 | 203 | "Розовый / Pink" |
| 49 | 102 | 0 | 102 | "Сливовый / Plum" |
| 50 | 0 | 51 | 153 | "Синяя пыль / Powder blue" |
| 51 | 0 | 49 | 83 | "Берлинская лазурь / Prussian blue" |
| 52 | 255 | 117 | 24 | "Тыква / Pumpkin" |
| 53 | 102 | 0 | 153 | "Пурпурный / Purple" |
| 54 | 115 | 74 | 18 | "Умбра / Raw umber" |
| 55 | 255 | 0 | 0 | "Красный / Red" |
| 56 | 8 | 37 | 103 | "Сапфировый / Sapphire" |
| 57 | 112 | 66 | 20 | "Сепия / Sepia" |
| 58 | 0 | 128 | 128 | "Cине - зелёный / Teal" |
| 59 | 48 | 213 | 200 | "Бирюзовый / Turquoise" |
| 60 | 18 | 10 | 143 | "Ультрамариновый / Ultramarine" |
| 61 | 139 | 0 | 255 | "Фиолетовый / Violet" |
| 62 | 201 | 160 | 220 | "Глициния / Wisteria" |
| 63 | 255 | 255 | 0 | "Жёлтый / Yellow" |
)tbl";
// Each line holds two entries of three cells: channel, packed colour value, and the same colour as
// "red, green, blue". Channels 1 to 16 are on the left, 17 to 32 on the right.
const char* const kChannelColorRows = R"tbl(
| 1 | 255 | 255, 0, 0 | 17 | 32768 | 0, 128, 0 |
| 2 | 65280 | 0, 255, 0 | 18 | 8421376 | 0, 128, 128 |
| 3 | 65535 | 255, 255, 0 | 19 | 8388608 | 0, 0, 128 |
| 4 | 33023 | 255, 128, 0 | 20 | 8388736 | 128, 0, 128 |
| 5 | 16776960 | 0, 255, 255 | 21 | 64 | 64, 0, 0 |
| 6 | 16711935 | 255, 0, 255 | 22 | 4210816 | 128, 64, 64 |
| 7 | 192 | 192, 0, 0 | 23 | 16448 | 64, 64, 0 |
| 8 | 16576 | 192, 64, 0 | 24 | 16384 | 0, 64, 0 |
| 9 | 49344 | 192, 192, 0 | 25 | 4210688 | 0, 64, 64 |
| 10 | 49152 | 0, 192, 0 | 26 | 4194304 | 0, 0, 64 |
| 11 | 12632064 | 0, 192, 192 | 27 | 8421631 | 255, 128, 128 |
| 12 | 12582912 | 0, 0, 192 | 28 | 8438015 | 255, 192, 128 |
| 13 | 12583104 | 192, 0, 192 | 29 | 8454143 | 255, 255, 128 |
| 14 | 128 | 128, 0, 0 | 30 | 8454016 | 128, 255, 128 |
| 15 | 16512 | 128, 64, 0 | 31 | 16711680 | 0, 0, 255 |
| 16 | 32896 | 128, 128, 0 | 32 | 1110 | 86, 4, 0 |
)tbl";
// Each list has to stay on one line that begins with its name in backquotes, because listFromLine
// reads no further than that line. Numbers in the prose are harmless as long as no quoted text
// follows them directly: "12..36 the texts from" yields no pair.
const char* const kListLines = R"tbl(
`PlaceName` (17 known measuring places, `PlaceNameMax` = 16), in this order: 0 "ВГП", 1 "НГП", 2 "ГП", 3 "ТП", 4 "КТ", 5 "ПП", 6 "Статор", 7 "Статор 1 стык", 8 "Статор 2 стык", 9 "Статор 3 стык", 10 "Статор 4 стык", 11 "Статор 5 стык", 12 "Статор 6 стык", 13 "Фланец", 14 "Стенд", 15 "ВК", 16 "НК".
`DirectionName` (11 known directions, `DirectionNameMax` = 10), in this order: 0 "ВБ", 1 "НБ", 2 "ЛБ", 3 "ПБ", 4 "Лево", 5 "Право", 6 "Вертикальное", 7 "Горизонтальное", 8 "Осевое", 9 "Поперечное", 10 "Продольное".
`StationNameList` (15 stations, `StationNameMax` = 14): 0 "Вибростенд", 1 "Тальская ГЭС", 2 "Братская ГЭС", 3 "Усть-Илимская ГЭС", 4 "Каскад Вилюйских ГЭС", 5 "Каскад Нижне-Черекских ГЭС", 6 "Волжская ГЭС", 7 "Новосибирская ГЭС", 8 "Чебоксарская ГЭС", 9 "Саратовская ГЭС", 10 "Жигулевская ГЭС", 11 "Зеленчукская ГЭС", 12 "Ирганайская ГЭС", 13 "Аушигерская ГЭС", 14 "Чиркейская ГЭС".
`ModeNameList` (42 operating modes, `ModeNameMax` = 41): 0 "Холостой ход без возбуждения", 1 "Сброс нагрузки", 2 "Синхронный компенсатор", 3 "Стационарный режим", 4 "Трехфазное КЗ", 5 "Холостой ход 0,3Uв", 6 "Холостой ход 0,6Uв", 7 "Холостой ход с номинальным возбуждением", 8 "Выбег", 9 "Разгон", 10 "Поверка", 11 "Калибровка"; 12..36 the texts from "Параллельная работа с сетью при Р=10МВт" to "Параллельная работа с сетью при Р=250МВт", the power in steps of 10 (power = 10 × (index − 11); the letters Р, М and В are Cyrillic); 37 "Холостой ход без возбуждения при n=0,7nном", 38 "Холостой ход без возбуждения при n=0,8nном", 39 "Холостой ход без возбуждения при n=0,9nном", 40 "Холостой ход без возбуждения при n=1,0nном", 41 "Холостой ход без возбуждения при n=1,1nном". In entries 5 and 6 the U is Latin, in entries 37..41 both letters n are Latin.
)tbl";

// Cells of the "| a | b | ... |" rows of a table, one list per row.
QList<QStringList> tableRows(const char* text)
{
    QList<QStringList> rows;
    // The raw strings begin with a line break, so the split gives an empty first part. Skipping
    // empty parts keeps it from becoming a row.
    for (const QString& line : QString::fromUtf8(text).split(u'\n', Qt::SkipEmptyParts)) {
        QStringList cells = line.split(u'|');
        // A row starts and ends with a bar, so the split leaves an empty cell at each end. With
        // both removed, cell 0 is the first printed column, which the tests rely on when they
        // index cells.
        cells.removeFirst();
        cells.removeLast();
        for (QString& c : cells) {
            // The padding beside the bars has to go before the quotes can be recognised. Spaces
            // inside the quotes are not touched, since the quotes come off only afterwards.
            c = c.trimmed();
            if (c.startsWith(u'"') && c.endsWith(u'"')) c = c.mid(1, c.size() - 2);
        }
        rows.append(cells);
    }
    return rows;
}

// The `index "text"` pairs of the description line that starts with the list's name.
QMap<int, QString> listFromLine(const QString& name)
{
    for (const QString& line : QString::fromUtf8(kListLines).split(u'\n', Qt::SkipEmptyParts)) {
        // The closing backquote is part of the match, so a name that is only the beginning of
        // another list's name does not match.
        if (!line.startsWith(u'`' + name + u'`')) continue;
        QMap<int, QString> list;
        // A pair is digits, one space and a quoted text. In the PlaceName line "17 known" is
        // passed over and 0 "ВГП" is taken. Being static, the expression is built once for all
        // calls.
        static const QRegularExpression pair(QStringLiteral("(\\d+) \"([^\"]*)\""));
        for (auto it = pair.globalMatch(line); it.hasNext();) {
            const auto m = it.next();
            // The map sorts by the printed number, not by position in the line. A number printed
            // twice would overwrite its first text and leave the map one short, which the callers'
            // size checks catch.
            list.insert(m.captured(1).toInt(), m.captured(2));
        }
        return list;
    }
    // ADD_FAILURE marks the test as failed without returning. The ASSERT macros cannot be used
    // here, as they return no value and this function has to return a map.
    ADD_FAILURE() << "no list " << name.toStdString();
    return {};
}

// Each test gets its own GlobalState, filled by InitData before the test body runs, so a change
// made by one test cannot reach another.
class LookupTablesTest : public ::testing::Test {
protected:
    void SetUp() override { InitData(g); }
    // This has to be declared before g: members are initialised in order of declaration, and g is
    // bound to the object that state owns.
    std::unique_ptr<GlobalState> state = std::make_unique<GlobalState>();
    GlobalState& g = *state;
};

}  // namespace

TEST_F(LookupTablesTest, ColorTableAndNamesMatchThePalette)
{
    const auto rows = tableRows(kColorRows);
    // The size checks are fatal because the loop uses the row number as an index into the
    // program's tables.
    ASSERT_EQ(rows.size(), ColorTableN);
    ASSERT_EQ(g.ColorName.size(), ColorTableN);
    for (int i = 0; i < rows.size(); ++i) {
        const auto& r = rows[i];
        // The printed index must equal the row's position, so a row lost or swapped in the pasted
        // text is reported as such and not as a wrong colour.
        ASSERT_EQ(r[0].toInt(), i);
        // Red is in the lowest byte, then green, then blue. Row 2 (255, 191, 0) gives 255 + 191 ×
        // 256 = 49151.
        const int32_t rgb = r[1].toInt() | (r[2].toInt() << 8) | (r[3].toInt() << 16);
        EXPECT_EQ(g.ColorTable[i], rgb) << i;
        EXPECT_EQ(g.ColorName[i], r[4]) << i;
    }
    // The look-alike letters are part of the names.
    EXPECT_EQ(g.ColorName[4].front(), QChar(u'C'));
    EXPECT_EQ(g.ColorName[58].front(), QChar(u'C'));
    EXPECT_TRUE(g.ColorName[38].contains(QStringLiteral("  / ")));
}

TEST_F(LookupTablesTest, ChannelTypesWithTheirDefaultColourKits)
{
    const auto rows = tableRows(kTypeRows);
    ASSERT_EQ(rows.size(), ChannelTypeN);
    ASSERT_EQ(g.ChannelTypeName.size(), ChannelTypeN);
    // The maximum is the last valid index, not the count: 17 types give 16.
    EXPECT_EQ(g.ChannelTypeMax, 16);
    for (int t = 0; t < rows.size(); ++t) {
        ASSERT_EQ(rows[t][0].toInt(), t);
        EXPECT_EQ(g.ChannelTypeName[t], rows[t][1]) << t;
        // The stored number is compared as printed, still counted from one. The check after it
        // subtracts one to reach the name, which ties this table to the palette as well.
        EXPECT_EQ(g.ColorTypeKitDefault[t], rows[t][2].toInt()) << t;
        // The kit names its colour one-based.
        EXPECT_EQ(g.ColorName[g.ColorTypeKitDefault[t] - 1], rows[t][3]) << t;
    }
}

TEST_F(LookupTablesTest, ChannelColorDefaultsAgreeWithTheirRgbColumns)
{
    const auto rows = tableRows(kChannelColorRows);
    // 16 lines of two entries cover the 32 channels.
    ASSERT_EQ(rows.size(), 16);
    for (const auto& r : rows) {
        // Half 0 reads cells 0 to 2 and half 1 reads cells 3 to 5. The colour parts are separated
        // by commas, not bars, so they stay together in one cell.
        for (int half = 0; half < 2; ++half) {
            const int channel = r[3 * half].toInt();
            const int32_t value = r[3 * half + 1].toInt();
            const QStringList rgb = r[3 * half + 2].split(QStringLiteral(", "));
            ASSERT_EQ(rgb.size(), 3);
            // This compares the two printed columns with each other, before the program's value is
            // looked at. Channel 32: 86 + 4 × 256 = 1110.
            EXPECT_EQ(value, rgb[0].toInt() | (rgb[1].toInt() << 8) | (rgb[2].toInt() << 16)) << channel;
            EXPECT_EQ(g.ChannelColorDefault[ChannelSlot(channel)], value) << channel;
        }
    }
}

TEST_F(LookupTablesTest, TextListsAndTheirMaxima)
{
    // The list is held by pointer into the fixture's state, while max is a copy taken when the
    // cases are built, after InitData has run.
    struct Case {
        const char* name;
        const QStringList* list;
        int32_t max;
        int size;
    };
    const Case cases[] = {
        {"PlaceName", &g.PlaceName, g.PlaceNameMax, 17},
        {"DirectionName", &g.DirectionName, g.DirectionNameMax, 11},
        {"StationNameList", &g.StationNameList, g.StationNameMax, 15},
    };
    for (const auto& c : cases) {
        const auto expected = listFromLine(QString::fromLatin1(c.name));
        EXPECT_EQ(expected.size(), c.size) << c.name;
        // Together with the size, the last key proves that the numbers run from 0 without a gap:
        // 17 distinct keys ending at 16. Only then does values(), which is in key order, line up
        // with the list's indices.
        EXPECT_EQ(expected.lastKey(), c.size - 1) << c.name;
        EXPECT_EQ(*c.list, expected.values()) << c.name;
        EXPECT_EQ(c.list->size(), c.size) << c.name;
        EXPECT_EQ(c.max, c.size - 1) << c.name;
    }
}

TEST_F(LookupTablesTest, OperatingModesWithTheGeneratedPowerRange)
{
    const auto listed = listFromLine(QStringLiteral("ModeNameList"));  // 0..11, then 37..41
    // 12 modes from 0 to 11 and five from 37 to 41 make 17. The 25 between them are described only
    // as a range, so they are not in the map.
    ASSERT_EQ(listed.size(), 17);
    ASSERT_EQ(g.ModeNameList.size(), 42);
    EXPECT_EQ(g.ModeNameMax, 41);
    for (auto it = listed.cbegin(); it != listed.cend(); ++it)
        EXPECT_EQ(g.ModeNameList[it.key()], it.value()) << it.key();
    // The first, one middle and the last text of the range are checked. The power is 10 × (index −
    // 11), so index 24 gives 130. The escapes spell out the Cyrillic letters that look like Latin
    // P, M and B.
    EXPECT_EQ(g.ModeNameList[12], QStringLiteral("Параллельная работа с сетью при \u0420=10\u041c\u0412т"));
    EXPECT_EQ(g.ModeNameList[24], QStringLiteral("Параллельная работа с сетью при \u0420=130\u041c\u0412т"));
    EXPECT_EQ(g.ModeNameList[36], QStringLiteral("Параллельная работа с сетью при \u0420=250\u041c\u0412т"));
    // The literal is cut into pieces, which the compiler joins, so that the Latin U stands apart
    // from the Cyrillic letters around it.
    EXPECT_EQ(g.ModeNameList[5], QStringLiteral("Холостой ход 0,3"
                                                "U"
                                                "в"));         // Latin U
    EXPECT_EQ(g.ModeNameList[41].count(QLatin1Char('n')), 2);  // two Latin n
}

TEST_F(LookupTablesTest, NumericTablesRangesAndSchemes)
{
    // The array takes its length from the program's constant. With a larger constant the missing
    // steps would be zeros and the comparison would fail; with a smaller one this would not
    // compile.
    const std::array<int32_t, ScaleYTableN> ladder = {10,     20,     50,     100,     200,     500,
                                                      1000,   2000,   5000,   10000,   20000,   50000,
                                                      100000, 200000, 500000, 1000000, 2000000, 5000000};
    EXPECT_EQ(g.ScaleYTable, ladder);
    EXPECT_EQ(g.ScaleYTableMax, 17);

    // Each range is a quarter of the one before it. Both lists must hold the same four texts.
    const QStringList ranges = {QStringLiteral("±10.0В"), QStringLiteral("±2.5В"), QStringLiteral("±0.625В"),
                                QStringLiteral("±0.15625В")};
    EXPECT_EQ(g.VolumeText, ranges);
    EXPECT_EQ(g.VolumeList, ranges);
    EXPECT_EQ(g.VolumeListMax, 3);

    // One row per scheme, six values each. The program's table is laid out the other way round,
    // with the schemes of one value side by side.
    const int32_t schemes[4][6] = {{103, 111, 131, 152, 144, 124},
                                   {193, 194, 163, 254, 254, 242},
                                   {8, 57, 25, 58, 221, 116},
                                   {3, 39, 96, 48, 250, 222}};
    // Five schemes are stored but only four are filled, so the fifth must read zero; the condition
    // also keeps schemes from being read past its last row. Scheme 2, value 3 is at 3 × 5 + 2 − 1
    // = 16 and must be 254.
    for (int s = 1; s <= 5; ++s)
        for (int v = 0; v < 6; ++v)
            EXPECT_EQ(g.ColorBackKit[v * 5 + s - 1], s <= 4 ? schemes[s - 1][v] : 0) << s << ' ' << v;

    EXPECT_EQ(g.SolidBlockScale, 1);
    // A newly built state has this flag false, so true here is the work of InitData.
    EXPECT_TRUE(g.DataSave);
}
