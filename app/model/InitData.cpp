// The lookup tables of the program and the start-up procedure that fills them.
#include <array>

#include "model/StateProcedures.h"

namespace modMain {
namespace {

// The values climb in 1-2-5 steps from 10 to 5000000. A std::array fills missing initialisers with
// zeros, so raising ScaleYTableN without adding values would leave zero scales at the end.
constexpr std::array<int32_t, ScaleYTableN> kScaleYTable = {
    10,    20,    50,    100,    200,    500,    1000,    2000,    5000,
    10000, 20000, 50000, 100000, 200000, 500000, 1000000, 2000000, 5000000};

// The position in this array is the channel type code, so the order must hold: FreqDescWarnings
// tests 0, 1, 4, 14 and 15 as plain numbers. Inserting a name in the middle would shift those
// codes; a new type goes at the end, with ChannelTypeN and kColorTypeKitDefault extended to match.
const char* const kChannelTypeName[ChannelTypeN] = {
    "Биение",         "Виброперемещение", "Тензометрия",   "Отметчик",
    "Виток",          "Напряжение",       "Давление",      "Температура",
    "Перемещение",    "Мощность",         "Ток",           "Сопротивление",
    "Вертушка",       "Параметры",        "Виброскорость", "Виброускорение",
    "AP2035T-0.25-01"};

// Default colour kit (1-based entry of the colour table) of each channel type.
constexpr std::array<int32_t, ChannelTypeN> kColorTypeKitDefault = {5,  56, 33, 41, 57, 9,  1,  53, 4,
                                                                    57, 28, 29, 22, 12, 56, 56, 56};

// This one array feeds both VolumeText and VolumeList, so an edit here changes the two lists
// together.
const char* const kVolumeText[VolumeN] = {"±10.0В", "±2.5В", "±0.625В", "±0.15625В"};

// Colour palette: red, green, blue.
const int32_t kColorRgb[64][3] = {
    {0, 0, 0},       {255, 255, 255}, {255, 191, 0},   {61, 43, 31},    {0, 0, 255},    {181, 166, 66},
    {102, 255, 0},   {8, 232, 222},   {205, 0, 205},   {205, 127, 50},  {150, 75, 0},   {128, 0, 32},
    {120, 134, 107}, {237, 145, 33},  {0, 123, 167},   {205, 92, 92},   {123, 63, 0},   {184, 115, 51},
    {251, 236, 93},  {100, 149, 237}, {220, 20, 60},   {0, 255, 255},   {80, 200, 120}, {153, 0, 102},
    {153, 122, 141}, {228, 155, 15},  {255, 215, 0},   {128, 128, 128}, {0, 255, 0},    {223, 115, 255},
    {75, 0, 130},    {255, 79, 0},    {0, 168, 107},   {195, 176, 145}, {253, 233, 16}, {200, 162, 200},
    {255, 0, 255},   {255, 219, 88},  {0, 0, 128},     {204, 119, 34},  {128, 128, 0},  {255, 165, 0},
    {218, 112, 214}, {219, 112, 147}, {199, 252, 236}, {255, 229, 180}, {209, 226, 49}, {204, 204, 255},
    {255, 192, 203}, {102, 0, 102},   {0, 51, 153},    {0, 49, 83},     {255, 117, 24}, {102, 0, 153},
    {115, 74, 18},   {255, 0, 0},     {8, 37, 103},    {112, 66, 20},   {0, 128, 128},  {48, 213, 200},
    {18, 10, 143},   {139, 0, 255},   {201, 160, 220}, {255, 255, 0},
};

// Russian and English names of the palette; entries 4 and 58 begin with a Latin C and entry 38
// has two blanks before the slash, as the palette tooltips have always shown them.
const char* const kColorName[ColorTableN] = {
    "Черный / Black",
    "Белый / White",
    "Янтарный / Amber",
    "Бистр / Bistre",
    "Cиний / Blue",
    "Латунный / Brass",
    "Ярко-зелёный / Bright green",
    "Ярко-бирюзовый / Bright turquoise",
    "Ярко-фиолетовый / Bright violet",
    "Бронзовый / Bronze",
    "Коричневый / Brown",
    "Бургундский / Burgundy",
    "Защитный / Camouflage green",
    "Рыжий / Carrot",
    "Лазурный / Cerulean",
    "Каштановый / Chestnut",
    "Коричный / Cinnamon",
    "Медный / Copper",
    "Кукурузный / Corn",
    "Васильковый / Cornflower blue",
    "Малиновый / Crimson",
    "Голубой / Cyan",
    "Изумрудный / Emerald",
    "Баклажановый / Eggplant",
    "Розовый Маунтбэттена / Mountbatten pink",
    "Гуммигут / Gamboge",
    "Золотой / Gold",
    "Серый / Gray",
    "Зелёный / Green",
    "Гелиотроп / Heliotrope",
    "Индиго / Indigo",
    "Международный (сигнальный) оранжевый / International orange (Safety orange)",
    "Нефритовый / Jade",
    "Хаки / Khaki",
    "Лимонный / Lemon",
    "Сиреневый / Lilac",
    "Пурпурный / Magenta",
    "Горчичный / Mustard",
    "Тёмно-синий  / Navy blue",
    "Охра / Ochre",
    "Оливковый / Olive",
    "Оранжевый / Orange",
    "Орхидея / Orchid",
    "Лиловый / Pale red-violet",
    "Панг / Pang",
    "Персиковый / Peach",
    "Грушевый / Pear",
    "Барвинок / Periwinkle",
    "Розовый / Pink",
    "Сливовый / Plum",
    "Синяя пыль / Powder blue",
    "Берлинская лазурь / Prussian blue",
    "Тыква / Pumpkin",
    "Пурпурный / Purple",
    "Умбра / Raw umber",
    "Красный / Red",
    "Сапфировый / Sapphire",
    "Сепия / Sepia",
    "Cине - зелёный / Teal",
    "Бирюзовый / Turquoise",
    "Ультрамариновый / Ultramarine",
    "Фиолетовый / Violet",
    "Глициния / Wisteria",
    "Жёлтый / Yellow",
};

// The bound is left to the compiler, so an added name lengthens the list and raises PlaceNameMax
// without further edits. Inserting one before the end moves the later names, and an index already
// held for them would then select a different place.
const char* const kPlaceName[] = {
    "ВГП",
    "НГП",
    "ГП",
    "ТП",
    "КТ",
    "ПП",
    "Статор",
    "Статор 1 стык",
    "Статор 2 стык",
    "Статор 3 стык",
    "Статор 4 стык",
    "Статор 5 стык",
    "Статор 6 стык",
    "Фланец",
    "Стенд",
    "ВК",
    "НК",
};

// The 11 names give a DirectionNameMax of 10.
const char* const kDirectionName[] = {
    "ВБ",     "НБ",         "ЛБ",         "ПБ", "Лево", "Право", "Вертикальное", "Горизонтальное",
    "Осевое", "Поперечное", "Продольное",
};

// The 15 names give a StationNameMax of 14.
const char* const kStationName[] = {
    "Вибростенд",        "Тальская ГЭС",         "Братская ГЭС",
    "Усть-Илимская ГЭС", "Каскад Вилюйских ГЭС", "Каскад Нижне-Черекских ГЭС",
    "Волжская ГЭС",      "Новосибирская ГЭС",    "Чебоксарская ГЭС",
    "Саратовская ГЭС",   "Жигулевская ГЭС",      "Зеленчукская ГЭС",
    "Ирганайская ГЭС",   "Аушигерская ГЭС",      "Чиркейская ГЭС",
};

// Operating modes 0..11; 12..36 are the parallel-run powers, generated below; then 37..41.
// In 5 and 6 the U is Latin, in 37..41 both letters n are Latin.
const char* const kModeNameHead[] = {
    "Холостой ход без возбуждения",
    "Сброс нагрузки",
    "Синхронный компенсатор",
    "Стационарный режим",
    "Трехфазное КЗ",
    "Холостой ход 0,3Uв",
    "Холостой ход 0,6Uв",
    "Холостой ход с номинальным возбуждением",
    "Выбег",
    "Разгон",
    "Поверка",
    "Калибровка",
};
// These names follow the generated ones, so their indices depend on how many powers the loop in
// InitData produces. Changing that range moves all five.
const char* const kModeNameTail[] = {
    "Холостой ход без возбуждения при n=0,7nном", "Холостой ход без возбуждения при n=0,8nном",
    "Холостой ход без возбуждения при n=0,9nном", "Холостой ход без возбуждения при n=1,0nном",
    "Холостой ход без возбуждения при n=1,1nном",
};

// Each colour is already a single integer, unlike the separate components in kColorRgb, so
// InitData copies the table whole without any shifting.
constexpr PerChannel<int32_t> kChannelColorDefault = {
    255,      65280,    65535,   33023,   16776960, 16711935, 192,     16576,   49344,    49152, 12632064,
    12582912, 12583104, 128,     16512,   32896,    32768,    8421376, 8388608, 8388736,  64,    4210816,
    16448,    16384,    4210688, 4194304, 8421631,  8438015,  8454143, 8454016, 16711680, 1110};

// Background schemes 1..4: start red, green, blue; change of red, green, blue.
constexpr int32_t kBackKit[4][6] = {{103, 111, 131, 152, 144, 124},
                                    {193, 194, 163, 254, 254, 242},
                                    {8, 57, 25, 58, 221, 116},
                                    {3, 39, 96, 48, 250, 222}};

// N is deduced from the array, so no count has to be passed or kept in step. The bytes are decoded
// as UTF-8, which means the literals must be compiled as UTF-8 or the Cyrillic text is garbled. If
// an array has a larger declared bound than it has texts, the spare null pointers become empty
// strings that still count towards the size.
template <std::size_t N>
QStringList toList(const char* const (&texts)[N])
{
    QStringList list;
    list.reserve(static_cast<qsizetype>(N));
    for (const char* t : texts) list.append(QString::fromUtf8(t));
    return list;
}

// Gives the last valid index, not the count: 17 places yield 16. An empty list yields -1, so a
// loop running from 0 up to and including the result does nothing.
int32_t maxIndex(const QStringList& list)
{
    return static_cast<int32_t>(list.size()) - 1;
}

}  // namespace

// The reference is to the constant table, not to the copy in GlobalState. It stays valid for the
// whole run, can be read before InitData, and keeps the defaults even after the copy in the state
// is changed.
const std::array<int32_t, ChannelTypeN>& ColorTypeKitDefaults()
{
    return kColorTypeKitDefault;
}
// Like ColorTypeKitDefaults, this exposes the untouched constants, here one colour for each
// channel slot.
const PerChannel<int32_t>& ChannelColorDefaults()
{
    return kChannelColorDefault;
}

// Every list is assigned afresh before anything is appended to it, so a second call rebuilds the
// same tables instead of doubling them. It also overwrites whatever was changed in these members
// since the first call. Members not named here keep their values.
void InitData(GlobalState& g)
{
    g.SolidBlockScale = 1;

    g.ScaleYTable = kScaleYTable;
    // Holds the last index, in line with the other Max members, which come from maxIndex.
    g.ScaleYTableMax = ScaleYTableN - 1;

    g.ChannelTypeName = toList(kChannelTypeName);
    g.ChannelTypeMax = maxIndex(g.ChannelTypeName);

    g.VolumeText = toList(kVolumeText);

    // Packs each colour with red in the low byte, green in the next and blue in the third. Amber
    // {255, 191, 0} becomes 255 + 191 * 256 = 49151. Components must stay within 0..255, or their
    // bits would spill into the neighbouring colour.
    for (int i = 0; i < ColorTableN; ++i)
        g.ColorTable[i] = kColorRgb[i][0] | (kColorRgb[i][1] << 8) | (kColorRgb[i][2] << 16);
    // Names and colours are matched by position alone, so kColorName and kColorRgb must be
    // reordered together.
    g.ColorName = toList(kColorName);

    // These entries count from 1, while ColorTable counts from 0: type 0 holds 5, which means
    // kColorRgb[4], blue. Subtract 1 before indexing.
    g.ColorTypeKitDefault = kColorTypeKitDefault;

    g.VolumeList = toList(kVolumeText);
    g.VolumeListMax = maxIndex(g.VolumeList);

    g.PlaceName = toList(kPlaceName);
    g.PlaceNameMax = maxIndex(g.PlaceName);
    g.DirectionName = toList(kDirectionName);
    g.DirectionNameMax = maxIndex(g.DirectionName);

    g.StationNameList = toList(kStationName);
    g.StationNameMax = maxIndex(g.StationNameList);

    g.ChannelColorDefault = kChannelColorDefault;

    // The three parts must be added in this order, because a mode is known by its index. The head
    // fills 0..11.
    g.ModeNameList = toList(kModeNameHead);
    // Adds 25 names, so a power sits at index 11 + power / 10: 10 MW at 12 and 250 MW at 36.
    for (int power = 10; power <= 250; power += 10)
        g.ModeNameList.append(QStringLiteral("Параллельная работа с сетью при Р=%1МВт").arg(power));
    g.ModeNameList.append(toList(kModeNameTail));
    // Taken only after the last append, when the list holds 12 + 25 + 5 = 42 names, which gives
    // 41.
    g.ModeNameMax = maxIndex(g.ModeNameList);

    g.DataSave = true;

    // Schemes count from 1 and components from 0, hence the s - 1. Scheme 4, component 5 reads
    // kBackKit[3][5], which is 222.
    for (int s = 1; s <= 4; ++s)
        for (int v = 0; v < 6; ++v) g.ColorBackKit[BackKitSlot(s, v)] = kBackKit[s - 1][v];
}

}  // namespace modMain
