// The analysis window narrowed to whole revolutions (internal to the library).
#include <gtest/gtest.h>

#include <vector>

#include "dsp/Spectrum.h"

namespace {

// One table row: the arguments for one call and the window expected back. The name in what is
// printed with a failed check, since the loop gives no other clue to the row.
struct Case {
    const char* what;
    int32_t windowBegin, windowEnd, selectBegin, selectEnd;
    std::vector<int32_t> pulses;
    // The last two are indices into pulses, not positions. With pulses 500, 1500, 3500, 5500, 7500
    // and selection 1000 to 7000, the outermost pulses inside are 1500 (index 1) and 5500 (index
    // 3), so turns is 3 - 1 = 2.
    int32_t begin, end, turns, first, last;
};

}  // namespace

TEST(AccountTurnWindow, Cases)
{
    const Case cases[] = {
        {"three pulses in the window", 1, 5000, 0, 0, {100, 2100, 4100}, 100, 4100, 2, 0, 2},
        {"no pulses", 1, 5000, 0, 0, {}, 1, 5000, 1, 0, 0},
        {"one pulse", 1, 5000, 0, 0, {2500}, 1, 5000, 1, 0, 0},
        {"selection narrows the window", 1, 5000, 200, 3000, {}, 200, 3000, 1, 0, 0},
        {"selection outside is ignored", 100, 5000, 50, 6000, {}, 100, 5000, 1, 0, 0},
        {"pulses before and after the selection", 1, 9000, 1000, 7000,
         {500, 1500, 3500, 5500, 7500}, 1500, 5500, 2, 1, 3},
        {"pulse on the window end counts as last", 1, 4100, 0, 0, {100, 4100}, 100, 4100, 1, 0, 1},
        {"pulse on the window begin counts as first", 100, 5000, 0, 0, {100, 2100}, 100, 2100, 1, 0, 1},
        {"pulse on begin alone, nothing after", 100, 5000, 0, 0, {100, 6000}, 100, 5000, 1, 0, 0},
    };
    for (const Case& c : cases) {
        const dsp::TurnWindow w =
            dsp::accountTurnWindow(c.windowBegin, c.windowEnd, c.selectBegin, c.selectEnd,
                                   static_cast<int32_t>(c.pulses.size()), c.pulses.data());
        EXPECT_EQ(w.begin, c.begin) << c.what;
        EXPECT_EQ(w.end, c.end) << c.what;
        EXPECT_EQ(w.turns, c.turns) << c.what;
        // Rows without pulses have no index to compare, so their zeros in first and last are
        // placeholders that go unchecked.
        if (c.turns > 1 || !c.pulses.empty()) {
            EXPECT_EQ(w.firstPulse, c.first) << c.what;
            EXPECT_EQ(w.lastPulse, c.last) << c.what;
        }
    }
}
