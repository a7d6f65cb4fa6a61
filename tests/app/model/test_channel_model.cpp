/*
 * Checks the functions that keep the description of 32 channels and their samples in a
 * GlobalState: colour codes, orbit pairs, names, counts, the active channel, clearing and the copy
 * to floating point. A test sets plain fields, calls the function and reads the fields back.
 * Channels and frames count from 1 and reach the arrays through slot functions. ChannelOnN does
 * not follow the switches by itself, so it has to be recounted after a change. The last test
 * measures process memory, to show that large sample arrays cost little until they are written.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDateTime>
#include <cstdio>
#include <vector>

#include "model/StateProcedures.h"

using namespace modMain;

namespace {

class ChannelModelTest : public ::testing::Test {
protected:
    // Tests that use g start from InitData's values; those that make a GlobalState of their own
    // see what the constructor leaves.
    void SetUp() override { InitData(g); }

    void setChannel(int n, int on, int view, int type, const QString& place = {}, const QString& dir = {})
    {
        const auto s = ChannelSlot(n);
        g.ChannelOn[s] = on;
        g.ChannelView[s] = view;
        g.ChannelType[s] = type;
        g.ChannelPlace[s] = place;
        g.ChannelDirection[s] = dir;
    }

    // A state takes roughly 320 MB of address space, too much for the stack. g must be declared
    // after state, because members are initialised in that order and g binds to what state points
    // to.
    std::unique_ptr<GlobalState> state = std::make_unique<GlobalState>();
    GlobalState& g = *state;
};

}  // namespace

TEST(ChannelCode, BitsOfTheChannelNumberGoToTheLowBitsOfEachColour)
{
    struct Case {
        int32_t color;
        int32_t n;
        int32_t expected;
    };
    // The number's bits go in pairs to the low two bits of red, green and blue, red being the
    // lowest byte. For 21, binary 010101, each pair is 01: 0x123456 is cleared to 0x103454 and
    // gains 0x010101, giving 0x113555.
    const Case cases[] = {
        {0, 1, 0x000001},
        {0, 3, 0x000003},  // red bits 0 and 1
        {0, 4, 0x000100},  // green bit 0
        {0, 12, 0x000300},
        {0, 16, 0x010000},  // blue bit 0
        {0, 32, 0x020000},  // only blue bit 1
        {0, 31, 0x010303},
        {0xFFFFFF, 1, 0xFCFCFD},  // the code's zero bits are cleared
        {0xFFFFFF, 32, 0xFEFCFC},
        {0x123456, 21, 0x113555},                                                     // other bits unchanged
        {ColorWithChannelCode(0x808080, 5), 10, ColorWithChannelCode(0x808080, 10)},  // replaces a code
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ColorWithChannelCode(c.color, c.n), c.expected) << c.color << " n=" << c.n;
        EXPECT_EQ(ColorWithChannelCode(c.expected, c.n), c.expected) << "twice, n=" << c.n;
    }
}

TEST_F(ChannelModelTest, SetColorChannelCodeWorksOnItsChannelOnly)
{
    g.ChannelColor.fill(0x404040);
    SetColorChannelCode(g, 7);
    EXPECT_EQ(g.ChannelColor[ChannelSlot(7)], 0x404143);
    EXPECT_EQ(g.ChannelColor[ChannelSlot(6)], 0x404040);
    SetColorChannelCode(g, 0);  // no such channel: nothing changes
    SetColorChannelCode(g, 33);
    for (int n = 1; n <= 32; ++n) {
        if (n == 7) continue;
        EXPECT_EQ(g.ChannelColor[ChannelSlot(n)], 0x404040) << n;
    }
}

TEST_F(ChannelModelTest, OrbitPairs)
{
    struct Case {
        const char* what;
        int i, differential;
        int typeA, typeB, onB;
        const char16_t *placeA, *placeB, *dirA, *dirB;
        bool expected;
    };
    // Channel i is paired with i + 1. A pair needs equal types of 0 or 1, the second channel on,
    // places equal to the letter and directions that differ. With ChannelDifferential 1 channel 16
    // has no partner, as 32 has none without it.
    const Case cases[] = {
        {"runout pair", 3, 0, 0, 0, 1, u"ВГП", u"ВГП", u"ВБ", u"ПБ", true},
        {"vibration pair", 3, 0, 1, 1, 1, u"ТП", u"ТП", u"ВБ", u"ЛБ", true},
        {"mixed types", 3, 0, 0, 1, 1, u"ВГП", u"ВГП", u"ВБ", u"ПБ", false},
        {"other type", 3, 0, 2, 2, 1, u"ВГП", u"ВГП", u"ВБ", u"ПБ", false},
        {"second off", 3, 0, 0, 0, 0, u"ВГП", u"ВГП", u"ВБ", u"ПБ", false},
        {"places differ in case", 3, 0, 0, 0, 1, u"Стенд", u"стенд", u"ВБ", u"ПБ", false},
        {"same direction", 3, 0, 0, 0, 1, u"ВГП", u"ВГП", u"ВБ", u"ВБ", false},
        {"16 of 32", 16, 0, 0, 0, 1, u"ВГП", u"ВГП", u"ВБ", u"ПБ", true},
        {"16 differential", 16, 1, 0, 0, 1, u"ВГП", u"ВГП", u"ВБ", u"ПБ", false},
        {"15 differential", 15, 1, 0, 0, 1, u"ВГП", u"ВГП", u"ВБ", u"ПБ", true},
        {"32 has no partner", 32, 0, 0, 0, 1, u"ВГП", u"ВГП", u"ВБ", u"ПБ", false},
        {"no channel 0", 0, 0, 0, 0, 1, u"ВГП", u"ВГП", u"ВБ", u"ПБ", false},
    };
    for (const auto& c : cases) {
        auto fresh = std::make_unique<GlobalState>();
        GlobalState& s = *fresh;
        s.ChannelDifferential = c.differential;
        // Channels 0 and 33 do not exist, so for i = 0 and i = 32 just the existing neighbour is
        // filled in and the refusal is left to IsOrbitPair.
        if (c.i >= 1) {
            s.ChannelOn[ChannelSlot(c.i)] = 0;  // the first channel's own state is not asked
            s.ChannelType[ChannelSlot(c.i)] = c.typeA;
            s.ChannelPlace[ChannelSlot(c.i)] = QString::fromUtf16(c.placeA);
            s.ChannelDirection[ChannelSlot(c.i)] = QString::fromUtf16(c.dirA);
        }
        if (c.i + 1 <= 32) {
            s.ChannelOn[ChannelSlot(c.i + 1)] = c.onB;
            s.ChannelType[ChannelSlot(c.i + 1)] = c.typeB;
            s.ChannelPlace[ChannelSlot(c.i + 1)] = QString::fromUtf16(c.placeB);
            s.ChannelDirection[ChannelSlot(c.i + 1)] = QString::fromUtf16(c.dirB);
        }
        EXPECT_EQ(IsOrbitPair(s, c.i), c.expected) << c.what;
    }
}

TEST_F(ChannelModelTest, PlaceAndDirectionFromAForeignDescription)
{
    struct Case {
        const char16_t *text, *place, *direction;
    };
    // Place and direction are searched separately, and the one not found takes the whole text. So
    // a bare "ВГП" is the place by match and the direction for want of one.
    const Case cases[] = {
        {u"НГП ПБ датчик 3", u"НГП", u"ПБ"},
        {u"ВГП", u"ВГП", u"ВГП"},                          // "ВГП" is found before "ГП"
        {u"Статор 2 стык, Осевое", u"Статор", u"Осевое"},  // first in table order, not the longest
        {u"вибродатчик без места", u"вибродатчик без места", u"вибродатчик без места"},
        {u"нгп пб", u"нгп пб", u"нгп пб"},  // case-sensitive
        {u"", u"", u""},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        DetectPlaceDirect(g, text, 9);
        EXPECT_EQ(g.ChannelPlace[ChannelSlot(9)], QString::fromUtf16(c.place)) << text.toStdString();
        EXPECT_EQ(g.ChannelDirection[ChannelSlot(9)], QString::fromUtf16(c.direction)) << text.toStdString();
        EXPECT_EQ(g.SensorName[ChannelSlot(9)], text);
    }
}

TEST_F(ChannelModelTest, ClearDataEmptiesTheModelAndKeepsTheRest)
{
    g.DataN = 1000;
    for (int n = 1; n <= 32; ++n) {
        setChannel(n, 1, 1, 5, QStringLiteral("ВГП"), QStringLiteral("ВБ"));
        g.ChannelSens[ChannelSlot(n)] = 2.5f;
        g.ChannelOffset[ChannelSlot(n)] = 7.0f;
        g.ChannelGain[ChannelSlot(n)] = 2;
        g.ChannelColor[ChannelSlot(n)] = 0xABCDEF;
        // Each sample holds its own frame number, and one frame more than DataN is filled, so
        // frame 1001 shows whether ClearData stops at DataN.
        for (int f = 1; f <= 1001; ++f) g.DataSignal[FrameSlot(f, n)] = static_cast<int16_t>(f);
    }
    g.Polus = 72;
    g.StepDesc = 0.5;
    g.StationName = QStringLiteral("Братская ГЭС");
    g.UnitNumber = 4;
    g.Imposition = true;
    g.ActiveChannel = 3;
    g.FreqDesc = 2677;

    ClearData(g);

    EXPECT_EQ(g.Polus, 0);
    EXPECT_EQ(g.StepDesc, 0);
    EXPECT_TRUE(g.StationName.isEmpty());
    EXPECT_EQ(g.UnitNumber, 0);
    EXPECT_FALSE(g.Imposition);
    EXPECT_EQ(g.ActiveChannel, 0);
    EXPECT_EQ(ActiveChannelOrNone(g), 0);
    // Dates count days from 30 December 1899, with the time as the fraction. Today lies between
    // now and now + 1, so the middle with a tolerance of 0.51 accepts the whole day and about 14
    // minutes on either side, which covers a run across midnight.
    const double now = QDate(1899, 12, 30).daysTo(QDate::currentDate());
    EXPECT_NEAR(g.DateTimeRecord, now + 0.5, 0.51);
    for (const QString& field : g.RemarkText) EXPECT_EQ(field, QStringLiteral("0"));
    for (int n = 1; n <= 32; ++n) {
        const auto s = ChannelSlot(n);
        EXPECT_EQ(g.ChannelOn[s], 0);
        EXPECT_EQ(g.ChannelView[s], 0);
        EXPECT_EQ(g.ChannelType[s], 0);
        EXPECT_TRUE(g.ChannelPlace[s].isEmpty());
        EXPECT_TRUE(g.ChannelDirection[s].isEmpty());
        EXPECT_EQ(g.ChannelSens[s], 0);
        // The colour becomes black but keeps the channel's code in its low bits, so cleared
        // channels still have distinct colours.
        EXPECT_EQ(g.ChannelColor[s], ColorWithChannelCode(0, n)) << n;
        for (int j = 1; j <= 64; ++j) EXPECT_EQ(g.ProbeFreq[ProbeSlot(n, j)], -1);
        for (float v : g.Filter[s]) EXPECT_EQ(v, -1);
        EXPECT_EQ(g.DataSignal[FrameSlot(1, n)], 0);
        EXPECT_EQ(g.DataSignal[FrameSlot(1000, n)], 0);
        EXPECT_EQ(g.DataSignal[FrameSlot(1001, n)], 1001) << "frames above DataN are kept";
        // Not part of the description: kept.
        EXPECT_EQ(g.ChannelOffset[s], 7.0f);
        EXPECT_EQ(g.ChannelGain[s], 2);
    }
    EXPECT_EQ(g.ChannelColor[ChannelSlot(3)], 0x000003);
    EXPECT_EQ(g.FreqDesc, 2677);
}

TEST_F(ChannelModelTest, CountingAndTheMarkerChannel)
{
    AccountChannelOnN(g);
    EXPECT_EQ(g.ChannelOnN, 0);
    EXPECT_EQ(AccountChannelViewN(g), 0);
    EXPECT_EQ(DetectChannelOtmetchick(g), 0);

    // Channel 2 is on and shown, 5 is on but hidden and 9 is off. With 6 not counted, 2 and 5 are
    // switched on and 2 alone is shown.
    setChannel(2, 1, 1, 3);
    setChannel(5, 1, 0, 3);
    setChannel(6, 2, 1, 0);  // only the value 1 counts as switched on
    setChannel(9, 0, 1, 3);
    AccountChannelOnN(g);
    EXPECT_EQ(g.ChannelOnN, 2);
    EXPECT_EQ(AccountChannelViewN(g), 1);
    EXPECT_EQ(DetectChannelOtmetchick(g), 2);
    g.ChannelOn[ChannelSlot(2)] = 0;
    // The search reads ChannelOn directly, so no recount is needed first; channel 5 is found
    // although it is hidden.
    EXPECT_EQ(DetectChannelOtmetchick(g), 5);
}

TEST_F(ChannelModelTest, ActiveChannelGuard)
{
    struct Case {
        const char* what;
        std::vector<std::array<int, 3>> channels;  // number, on, view
        int active;
        int selected;  // 0 = no selection
    };
    // No selection is made when the active channel is shown or nothing is on. Otherwise the lowest
    // shown channel is taken, or the lowest one on if none is shown. In the bitwise row 1 & 2 is
    // 0, so channel 5 counts as hidden and is selected as the lowest one on.
    const std::vector<Case> cases = {
        {"nothing on", {{4, 0, 1}}, 4, 0},
        {"shown channel exists", {{4, 1, 1}, {2, 1, 0}}, 4, 0},
        {"none shown: lowest on", {{7, 1, 0}, {3, 1, 0}}, 7, 3},
        {"on and view only bitwise", {{5, 1, 2}, {8, 1, 0}}, 5, 5},
        {"active 0 after clearing: lowest shown", {{6, 1, 0}, {9, 1, 1}}, 0, 9},
        {"active out of range", {{6, 1, 1}}, 40, 6},
    };
    for (const auto& c : cases) {
        auto fresh = std::make_unique<GlobalState>();
        for (const auto& ch : c.channels) {
            fresh->ChannelOn[ChannelSlot(ch[0])] = ch[1];
            fresh->ChannelView[ChannelSlot(ch[0])] = ch[2];
        }
        fresh->ActiveChannel = c.active;
        int selected = 0, calls = 0;
        // Storing the choice is left to the callback. This one just records it, which is why
        // ActiveChannel keeps its value below.
        ControlActiveChannel(*fresh, [&](int32_t n) {
            selected = n;
            ++calls;
        });
        EXPECT_EQ(selected, c.selected) << c.what;
        EXPECT_EQ(calls, c.selected ? 1 : 0) << c.what;
        EXPECT_EQ(fresh->ActiveChannel, c.active) << c.what << ": only the selection changes it";
    }
}

TEST_F(ChannelModelTest, CopySignalFloatCopiesSwitchedOnChannelsUpToDataN)
{
    g.DataN = 3;
    g.ChannelOn[ChannelSlot(1)] = 1;
    g.ChannelOn[ChannelSlot(32)] = 1;
    for (int f = 1; f <= 4; ++f)
        for (int c : {1, 2, 32}) {
            // The formula gives each cell used here its own value, for example -232 for frame 2 of
            // channel 32. The 0.5 marks cells the copy must leave alone: channel 2, which is off,
            // and frame 4, above DataN.
            g.DataSignal[FrameSlot(f, c)] = static_cast<int16_t>(-100 * f - c);
            g.DataSignalFloat[FrameSlot(f, c)] = 0.5;
        }
    CopySignalFloat(g);
    for (int f = 1; f <= 4; ++f) {
        EXPECT_EQ(g.DataSignalFloat[FrameSlot(f, 1)], f <= 3 ? -100.0 * f - 1 : 0.5);
        EXPECT_EQ(g.DataSignalFloat[FrameSlot(f, 32)], f <= 3 ? -100.0 * f - 32 : 0.5);
        EXPECT_EQ(g.DataSignalFloat[FrameSlot(f, 2)], 0.5);
    }
    g.DataN = DataNGlobal + 5;  // a corrupt frame count stays inside the store
    CopySignalFloat(g);
    EXPECT_EQ(g.DataSignalFloat[FrameSlot(DataNGlobal, 32)], 0.0);
}

// Resident memory of this process in bytes.
long residentBytes()
{
    long pages = 0, resident = 0;
    // The second number in statm is the resident set in pages, hence the scaling by the page size.
    // If the file cannot be opened or parsed, the result is 0.
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * sysconf(_SC_PAGESIZE);
}

TEST(SampleStore, UntouchedPagesAreNotResident)
{
    const long before = residentBytes();
    std::vector<std::unique_ptr<GlobalState>> many;
    for (int i = 0; i < 8; ++i) many.push_back(std::make_unique<GlobalState>());  // 2.5 GB mapped
    GlobalState& g = *many.back();
    g.DataSignal[FrameSlot(DataNGlobal, 32)] = 7;
    EXPECT_EQ(g.DataSignal[FrameSlot(DataNGlobal, 32)], 7);
    EXPECT_EQ(g.DataSignalFloat[FrameSlot(DataNGlobal, 32)], 0.0);
    // 200 MiB for eight states is 25 MiB each, far below the size mapped. The reading comes ahead
    // of the State() calls, so the shared state created by them cannot add to it.
    EXPECT_LT(residentBytes() - before, 200L << 20);
    EXPECT_EQ(State().DataSignal.size(), std::size_t(DataNGlobal) * ChannelsPerFrame);
    EXPECT_EQ(&State(), &State());
}
