// While measuring, the spectrum step of a recompute leaves in the shared arrays the spectrum
// computed last for the shown channel and settings (none at the first recompute of a run):
// computed on the other thread from the store of an earlier recompute, it is shown whatever other
// channels' spectra were computed into the shared arrays meanwhile (the table's rows, the orbit's
// pair, the value window), and a spectrum computed for another channel or other settings is never
// shown in its place.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <ostream>
#include <vector>

#include "Quandrell.h"
#include "model/AnalysisLibrary.h"
#include "model/DllBinding.h"
#include "model/GlobalState.h"

using namespace modMain;

namespace {

dll::DllExport<decltype(::AccountSpectrFull)> fullSpectrumExport{"AccountSpectrFull"};

constexpr int32_t kFrames = 4096;

// A spectrum as the shared state holds it, or as the library's export computes it over the store.
struct Spectrum {
    std::vector<double> amplitude, re, im;
    double lineStep = 0;
    int32_t lineCount = 0, largest = 0;
    bool operator==(const Spectrum&) const = default;
};

void PrintTo(const Spectrum& s, std::ostream* os)
{
    *os << s.lineCount << " lines " << s.lineStep << " Hz apart, largest " << s.largest;
}

Spectrum shared(const GlobalState& g)
{
    const auto n = static_cast<std::ptrdiff_t>(g.DataN);
    return {{g.SpectrData.data(), g.SpectrData.data() + n / 2},
            {g.SpectrRe.data(), g.SpectrRe.data() + n},
            {g.SpectrIm.data(), g.SpectrIm.data() + n},
            g.StepDesc,
            g.SpectrLineN,
            g.SpectrMax};
}

Spectrum fullSpectrum(const GlobalState& g, int32_t channel)
{
    const auto n = static_cast<size_t>(g.DataN);
    std::vector<double> re(n), im(n);
    Spectrum s{std::vector<double>(n / 2), std::vector<double>(n), std::vector<double>(n), g.StepDesc, g.SpectrLineN,
               g.SpectrMax};
    PerChannel<int32_t> zero{};
    fullSpectrumExport(re.data(), im.data(), s.re.data(), s.im.data(), s.amplitude.data(), g.SelectBegin, g.SelectEnd,
                       g.WindowBegin, g.WindowEnd, DataNGlobal, g.DataN, g.DataSignal.data(), channel, zero.data(),
                       g.ChannelType.data(), g.StatusFilterConst ? -1 : 0, g.BlockSizeFFT, &s.lineStep, g.FreqDesc,
                       &s.lineCount, &s.largest, g.ChannelSens.data(), g.OtmetchickN, g.OtmetchickPos.data(), -1);
    return s;
}

class LiveSpectrum : public ::testing::Test {
protected:
    void SetUp() override
    {
        g.DataN = kFrames;
        g.FreqDesc = 1000;
        g.BlockSizeFFT = kFrames;
        g.WindowBegin = 1;
        g.WindowEnd = kFrames;
        for (int n = 1; n <= 3; ++n) {
            g.ChannelOn[ChannelSlot(n)] = 1;
            g.ChannelType[ChannelSlot(n)] = 0;
            g.ChannelSens[ChannelSlot(n)] = 1.0f;
        }
        lib.setLive(true);
        store(0);
    }
    void TearDown() override { lib.setLive(false); }

    // The store at this version: channel n a sine of its own frequency, both changing with the
    // version. Written only when no spectrum reads it, as the copy of a run does.
    void store(int version)
    {
        lib.finishReading();
        for (int32_t f = 1; f <= kFrames; ++f)
            for (int n = 1; n <= 3; ++n) {
                const double hz = 5.0 * n + version;
                const double amplitude = (200.0 + 50.0 * version) * n;
                g.DataSignal[FrameSlot(f, n)] =
                    static_cast<int16_t>(std::lround(amplitude * std::sin(2 * std::numbers::pi * hz * f / g.FreqDesc)));
            }
        lib.FramesChanged(g, -1, 1, g.DataN);
    }
    // The spectrum step of a recompute that shows `channel`.
    void recompute(int32_t channel) { lib.AccountSpectrChannels(g, {channel}, true); }
    // What the table's rows, the orbit's pair and the value window compute into the shared arrays.
    void otherChannels()
    {
        std::vector<FirstHarmonicValue> harmonics;
        lib.AccountChannels(g, {2, 3}, true, kFrames / 2, harmonics);
        lib.AccountSpectrFull(g, 2, true);
    }

    std::unique_ptr<GlobalState> state = std::make_unique<GlobalState>();
    GlobalState& g = *state;
    AnalysisLibrary lib;
};

TEST_F(LiveSpectrum, OtherChannelsComputedMeanwhileNeitherTakeThePlaceOfTheShownSpectrumNorDropIt)
{
    // The first recompute of a run has no spectrum yet: it shows none, whatever the shared
    // arrays held, and the next one shows the spectrum of that first store.
    otherChannels();
    recompute(1);
    EXPECT_EQ(g.SpectrLineN, 0);
    EXPECT_EQ(g.SpectrMax, 0);
    const Spectrum first = fullSpectrum(g, 1);
    otherChannels();
    lib.finishReading();
    recompute(1);
    EXPECT_EQ(shared(g), first);

    store(1);
    const Spectrum second = fullSpectrum(g, 1);
    ASSERT_NE(second, first);
    recompute(1);  // shows the first, and computes the second meanwhile
    EXPECT_EQ(shared(g), first);
    otherChannels();
    EXPECT_EQ(shared(g), fullSpectrum(g, 2));  // they leave theirs in the shared arrays
    lib.finishReading();
    recompute(1);
    EXPECT_EQ(shared(g), second);

    // With no new store nothing more is computed, and the same spectrum comes back.
    otherChannels();
    recompute(1);
    EXPECT_FALSE(lib.readingStore());
    EXPECT_EQ(shared(g), second);
}

struct OtherRequest {
    const char* name;
    std::function<void(GlobalState&)> change;
    int32_t channel;  // the channel then shown
};

void PrintTo(const OtherRequest& r, std::ostream* os)
{
    *os << r.name;
}

class LiveSpectrumOfAnotherRequest : public LiveSpectrum, public ::testing::WithParamInterface<OtherRequest> {};

// A spectrum was being computed for channel 1 when the recompute came to show another channel,
// or channel 1 with another block or window: that one is shown, computed at once, and the one
// computed meanwhile never in its place.
TEST_P(LiveSpectrumOfAnotherRequest, IsComputedAtOnceAndNeverMixedUp)
{
    const OtherRequest& r = GetParam();
    recompute(1);
    store(1);
    recompute(1);  // the spectrum of channel 1 over this store is being computed
    r.change(g);
    const Spectrum expected = fullSpectrum(g, r.channel);
    recompute(r.channel);
    EXPECT_EQ(shared(g), expected);
    lib.finishReading();
    recompute(r.channel);
    EXPECT_EQ(shared(g), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Requests, LiveSpectrumOfAnotherRequest,
    ::testing::Values(OtherRequest{"another_channel", [](GlobalState&) {}, 2},
                      OtherRequest{"another_block", [](GlobalState& g) { g.BlockSizeFFT = kFrames / 4; }, 1},
                      OtherRequest{"another_window", [](GlobalState& g) { g.WindowBegin = kFrames / 2 + 1; }, 1},
                      OtherRequest{"another_sensitivity", [](GlobalState& g) { g.ChannelSens[0] = 4.0f; }, 1}),
    [](const auto& i) { return std::string(i.param.name); });

}  // namespace
