// The running results of a sample store against the full pass over the same store: the checks,
// the channel maxima over given windows, the DC levels of the channels and one channel's
// spectrum, the marker search over the whole store and over the filled frames, and one
// channel's band levels over given windows. For the tests that link the library.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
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
    std::vector<float> sens = std::vector<float>(32, 8.0f);
    int32_t spectrumChannel = 2;  // the channel whose whole spectrum is compared
};

// The spectrum of in.spectrumChannel over the store (a block of at most 4,096 lines' worth), by
// LiveAccountSpectrFull or AccountSpectrFull, into arrays of its own.
struct SpectrumOut {
    std::vector<double> re, im, sre, sim, spectrum;
    std::vector<int32_t> zero = std::vector<int32_t>(32, 5);
    double step = -1;
    int32_t lines = -1, most = -1;
};

inline SpectrumOut spectrumOf(const int16_t* frames, int32_t n, const LiveInputs& in, bool live)
{
    SpectrumOut o;
    for (auto* v : {&o.re, &o.im, &o.sre, &o.sim}) v->assign(static_cast<size_t>(n), 3.0);
    o.spectrum.assign(static_cast<size_t>(n / 2 + 1), 3.0);
    auto spectr = live ? LiveAccountSpectrFull : AccountSpectrFull;
    spectr(o.re.data(), o.im.data(), o.sre.data(), o.sim.data(), o.spectrum.data(), 0, 0, 1, n, 2 * n, n, frames,
           in.spectrumChannel, o.zero.data(), in.type.data(), -1, std::min(n, 4096), &o.step, in.rate, &o.lines, &o.most,
           in.sens.data(), 0, nullptr, -1);
    return o;
}

inline void expectSameSpectrum(const SpectrumOut& a, const SpectrumOut& b)
{
    EXPECT_EQ(a.zero, b.zero) << "spectrum's DC level";
    EXPECT_EQ(a.re, b.re);
    EXPECT_EQ(a.im, b.im);
    EXPECT_EQ(a.sre, b.sre);
    EXPECT_EQ(a.sim, b.sim);
    EXPECT_EQ(a.spectrum, b.spectrum);
    EXPECT_EQ(a.step, b.step);
    EXPECT_EQ(a.lines, b.lines);
    EXPECT_EQ(a.most, b.most);
}

// The band levels of channel in.spectrumChannel as each channel type that has them, by
// LiveAccountVolumeField and AccountVolumeField, over frames from..to and its revolutions between
// `pulses`; a displacement channel's bands come from `spectrum`, the last spectrum computed on
// this thread.
inline void expectSameLevels(const int16_t* frames, int32_t n, const LiveInputs& in, const SpectrumOut& spectrum,
                             int32_t from, int32_t to, const std::vector<int32_t>& pulses,
                             std::initializer_list<int32_t> types = {0, 1, 14, 15})
{
    const auto slot = static_cast<size_t>(in.spectrumChannel - 1);
    const std::vector<int32_t> gain(32, 1);
    struct Levels {
        std::vector<int32_t> window, turns;
        // Work arrays: the displacement bands use the store's length of them, the other types
        // none at all.
        std::vector<double> re, im;
    } a, b;
    for (const int32_t type : types) {
        std::vector<int32_t> channelType = in.type;
        channelType[slot] = type;
        for (Levels* o : {&a, &b}) {
            o->window.assign(4, 7);
            o->turns.assign(4, 7);
            o->re = type == 1 ? spectrum.re : std::vector<double>(1);
            o->im = type == 1 ? spectrum.im : std::vector<double>(1);
            auto levels = o == &a ? LiveAccountVolumeField : AccountVolumeField;
            levels(in.spectrumChannel, in.sens.data(), gain.data(), channelType.data(), from, to, 0, 0, frames,
                   o->window.data(), o->turns.data(), n, o->re.data(), o->im.data(), spectrum.sre.data(),
                   spectrum.sim.data(), spectrum.step, spectrum.lines, in.nominalRpm, std::min(n, 4096),
                   static_cast<int32_t>(pulses.size()), pulses.data());
        }
        const auto where = [&] {
            return "type " + std::to_string(type) + ", " + std::to_string(from) + ".." + std::to_string(to) + ", " +
                   std::to_string(pulses.size()) + " pulses";
        };
        EXPECT_EQ(a.window, b.window) << where();
        EXPECT_EQ(a.turns, b.turns) << where();
        if (type == 1) {
            EXPECT_TRUE(a.re == b.re && a.im == b.im) << where() << ": work arrays";
        }
    }
}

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

    // The DC level of every switched-on channel (the level alone: no transform), and one
    // channel's whole spectrum over the store.
    std::vector<int32_t> zeroA(32, 7), zeroB(32, 7);
    for (int32_t ch = 1; ch <= 32; ++ch) {
        if (!in.on[static_cast<size_t>(ch - 1)]) continue;
        for (const bool live : {true, false}) {
            std::vector<double> re(static_cast<size_t>(n)), im(re.size()), sre(re.size()), sim(re.size()),
                spectrum(re.size() / 2 + 1);
            double step = 0;
            int32_t lines = 0, most = 0;
            auto spectr = live ? LiveAccountSpectrFull : AccountSpectrFull;
            spectr(re.data(), im.data(), sre.data(), sim.data(), spectrum.data(), 0, 0, 1, n, 2 * n, n, frames, ch,
                   (live ? zeroA : zeroB).data(), in.type.data(), -1, 0, &step, in.rate, &lines, &most,
                   in.sens.data(), 0, nullptr, 0);
        }
    }
    EXPECT_EQ(zeroA, zeroB) << "DC levels";
    if (in.on[static_cast<size_t>(in.spectrumChannel - 1)])
        expectSameSpectrum(spectrumOf(frames, n, in, true), spectrumOf(frames, n, in, false));

    struct MarkerOut {
        int32_t result = 0, count = -1, percentBegin = -1, percentEnd = -1, level = 0, direction = 0;
        double rpmBegin = -1, rpmEnd = -1;
        std::vector<int32_t> pulses = std::vector<int32_t>(10000, -7);
        std::vector<double> turnRpm = std::vector<double>(10000, -3.0);
    };
    int32_t found = 0;
    std::vector<int32_t> pulses;  // found over the whole store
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
        if (scan == n && b.result == 0) {
            found = b.count;
            pulses.assign(b.pulses.begin(), b.pulses.begin() + b.count);
        }
    }

    // The band levels over the windows, without revolutions and over those of the pulses found.
    LiveInputs displacement = in;
    displacement.type[static_cast<size_t>(in.spectrumChannel - 1)] = 1;
    const SpectrumOut spectrum = spectrumOf(frames, n, displacement, false);
    for (const auto& [from, to] : windows) {
        expectSameLevels(frames, n, in, spectrum, from, to, pulses);
        // Without revolutions the types differ only in their scale.
        expectSameLevels(frames, n, in, spectrum, from, to, {}, {0, 1});
    }
    return found;
}

}  // namespace livetest
