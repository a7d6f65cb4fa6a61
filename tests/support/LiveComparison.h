// The running results of a sample store against the full pass over the same store: the checks,
// the channel maxima over given windows and the marker search over the whole store and over
// the filled frames. For the tests that link the library.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "Quandrell.h"

namespace livetest {

struct LiveInputs {
    std::vector<int32_t> on = std::vector<int32_t>(32, 0);
    std::vector<int32_t> type = std::vector<int32_t>(32, 5);
    std::vector<int32_t> zero = std::vector<int32_t>(32, 0);
    int32_t rate = 6250;
    double nominalRpm = 300.0;
    int32_t autoLevel = 1;
    int32_t level = 0;
    int32_t direction = 1;
    int32_t dead = 40;
    int32_t minSwing = 100;
};

// Compares every running result with the full pass over frames 0..n-1 (`filled` of them
// filled); returns the pulses the full pass found over the whole store (0 when it failed).
inline int32_t expectRunningEqualsFull(const int16_t* frames, int32_t n, int32_t filled, const LiveInputs& in,
                                       const std::vector<std::pair<int32_t, int32_t>>& windows)
{
    std::vector<int32_t> lowA(32, 7), highA(32, 7), lowB(32, 7), highB(32, 7);
    EXPECT_EQ(LiveControlClearance(n, frames, in.on.data(), in.type.data(), lowA.data(), highA.data()),
              ControlClearance(n, frames, in.on.data(), in.type.data(), lowB.data(), highB.data()));
    EXPECT_EQ(lowA, lowB);
    EXPECT_EQ(highA, highB);

    std::vector<int32_t> offA(32, 7), offB(32, 7);
    EXPECT_EQ(LiveAccountChannelConnect(n, frames, in.on.data(), offA.data()),
              AccountChannelConnect(n, frames, in.on.data(), offB.data()));
    EXPECT_EQ(offA, offB);

    for (const auto& [from, to] : windows) {
        std::vector<int32_t> maxA(32, 9), maxB(32, 9), lastA(32, 9), lastB(32, 9);
        std::vector<float> meanA(32, 9), meanB(32, 9);
        LiveAccountSignalMax(frames, n, from, to, maxA.data(), in.on.data(), in.zero.data(), meanA.data(),
                             lastA.data());
        AccountSignalMax(frames, from, to, maxB.data(), in.on.data(), in.zero.data(), meanB.data(), lastB.data());
        EXPECT_EQ(maxA, maxB) << from << ".." << to;
        EXPECT_EQ(meanA, meanB) << from << ".." << to;
        EXPECT_EQ(lastA, lastB) << from << ".." << to;
    }

    struct MarkerOut {
        int32_t result = 0, count = -1, percentBegin = -1, percentEnd = -1, level = 0, direction = 0;
        double rpmBegin = -1, rpmEnd = -1;
        std::vector<int32_t> pulses = std::vector<int32_t>(10000, -7);
        std::vector<double> turnRpm = std::vector<double>(10000, -3.0);
    };
    int32_t found = 0;
    // The whole store, and the filled frames only (the signal view's search while it fills).
    for (const int32_t scan : {n, std::max(1, filled)}) {
        MarkerOut a, b;
        for (MarkerOut* o : {&a, &b}) {
            o->level = in.level;
            o->direction = in.direction;
            auto search = o == &a ? LiveOtmetchick : Otmetchick;
            o->result = search(frames, n, in.on.data(), in.type.data(), &o->count, o->pulses.data(),
                               o->turnRpm.data(), in.rate, in.nominalRpm, &o->rpmBegin, &o->rpmEnd, &o->percentBegin,
                               &o->percentEnd, in.autoLevel, &o->level, &o->direction, 1, n, 0, 0, in.dead,
                               in.minSwing, scan);
        }
        EXPECT_EQ(a.result, b.result) << "scan " << scan;
        EXPECT_EQ(a.count, b.count) << "scan " << scan;
        EXPECT_EQ(a.pulses, b.pulses) << "scan " << scan;
        EXPECT_EQ(a.turnRpm, b.turnRpm) << "scan " << scan;
        EXPECT_EQ(a.rpmBegin, b.rpmBegin);
        EXPECT_EQ(a.rpmEnd, b.rpmEnd);
        EXPECT_EQ(a.percentBegin, b.percentBegin);
        EXPECT_EQ(a.percentEnd, b.percentEnd);
        EXPECT_EQ(a.level, b.level);
        EXPECT_EQ(a.direction, b.direction);
        if (scan == n && b.result == 0) found = b.count;
    }
    return found;
}

}  // namespace livetest
