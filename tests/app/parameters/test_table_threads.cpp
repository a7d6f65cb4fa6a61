// The parameter table with its channels computed at once on several threads, against the same
// table with the channels computed one after the other: the cells and everything the build leaves
// in the state (each channel's levels and DC level, the shared spectrum arrays and first
// harmonic of the last channel, the found check frequencies) are the same, bit for bit; also
// while measuring, the table computed at once from the library's running results.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "AppTestContext.h"
#include "model/AnalysisLibrary.h"
#include "model/Refresh.h"
#include "model/StateProcedures.h"
#include "parameters/ParameterTable.h"

namespace {

class AllColumns : public parameters::ColumnMenu {
public:
    bool isChecked(int) const override { return true; }
    void setCaption(int, const QString&) override {}
};

struct Case {
    const char* name;
    int32_t type;
    bool spectrumWindow;  // the full spectrum (else the levels from the DC level alone)
    bool markers;         // marker pulses: the analysis window narrowed to whole revolutions
    bool selection;
    bool live = false;  // the table computed at once while measuring: from the running results
};

constexpr int32_t kFrames = 8192;
const std::vector<int32_t> kTableChannels = {1, 2, 4, 7, 8, 11, 16, 20, 31};

// Channels of the case's type (and two of another type that the table leaves out), each with its
// own shaft speed, harmonics, offset and sensitivity, so that every row differs.
void fillRecord(modMain::GlobalState& g, const Case& k)
{
    g.DataN = kFrames;
    g.FreqDesc = g.FreqDescR = 2000;
    g.FreqNominal = 300;
    g.FreqHarmonic1 = 5;
    g.WindowBegin = 1;
    g.WindowEnd = kFrames;
    g.SelectBegin = k.selection ? 700 : 0;
    g.SelectEnd = k.selection ? 7000 : 0;
    g.BlockSizeFFT = g.BlockSizeFFTa = g.BlockSizeFFTr = modMain::DataNGlobal;
    g.ViewSpectrOpen = k.spectrumWindow;
    g.ProbeFreq.fill(-1);
    // Values left by an earlier computation, which the build replaces.
    g.StepDesc = 3.5;
    g.SpectrLineN = 17;
    g.SpectrMax = 99;
    g.ProbeAmplitude.fill(7.25f);
    g.ProbePhase.fill(11);
    for (int32_t n = 1; n <= 32; ++n) {
        const size_t c = modMain::ChannelSlot(n);
        const bool listed = std::find(kTableChannels.begin(), kTableChannels.end(), n) != kTableChannels.end();
        const bool other = n == 5 || n == 9;
        g.ChannelOn[c] = g.ChannelView[c] = listed || other ? 1 : 0;
        g.ChannelType[c] = listed ? k.type : 2;
        g.ChannelSens[c] = 0.5f + 0.25f * static_cast<float>(n % 5);
        g.ChannelGain[c] = n % 3;
        g.ChannelBeginPoint[c] = 10 * n;
        g.ChannelPlace[c] = QStringLiteral("Место %1").arg(n);
        g.ProbeFreq[modMain::ProbeSlot(n, 1)] = 10.0f + static_cast<float>(n);
        g.ProbeFreq[modMain::ProbeSlot(n, 2)] = 50;
    }
    g.AccountOffset = true;
    modMain::AccountChannelOnN(g);
    for (int32_t f = 1; f <= kFrames; ++f) {
        const double t = (f - 1) / 2000.0;
        for (int32_t n = 1; n <= 32; ++n) {
            const double w = 2 * M_PI * (5 + 0.1 * n) * t;
            const double v = (300 + 40 * n) * std::sin(w + 0.2 * n) + 90 * std::sin(3 * w) + 35 * std::sin(2 * M_PI * 0.6 * t) +
                             20 * std::sin(2 * M_PI * 60 * t + n) + 15 * n + ((f * 7919 + n * 104729) % 23) - 11;
            g.DataSignal[modMain::FrameSlot(f, n)] = static_cast<int16_t>(std::lround(v));
        }
    }
    g.OtmetchickN = 0;
    if (k.markers)
        for (int32_t p = 150; p < kFrames && g.OtmetchickN < 30; p += 400)
            g.OtmetchickPos[static_cast<size_t>(g.OtmetchickN++)] = p;
    g.ActiveChannel = kTableChannels.front();
}

template <class A>
bool sameBits(const A& a, const A& b)
{
    return std::memcmp(a.data(), b.data(), a.size() * sizeof(a[0])) == 0;
}

class ParallelTable : public ::testing::TestWithParam<Case> {};

TEST_P(ParallelTable, EqualsTheTableComputedOneChannelAfterTheOther)
{
    const Case& k = GetParam();
    apptest::AppTestContext t;
    // The library itself on both sides (the recording one runs every call in turn).
    modMain::AnalysisLibrary inTurnLib, atOnceLib;
    auto inTurnState = std::make_unique<modMain::GlobalState>();
    auto atOnceState = std::make_unique<modMain::GlobalState>();
    modMain::GlobalState& a = *inTurnState;
    modMain::GlobalState& b = *atOnceState;
    fillRecord(a, k);
    fillRecord(b, k);
    modMain::AppContext inTurn{a, t.store, t.events, t.run, t.views, t.host, inTurnLib};
    modMain::AppContext atOnce{b, t.store, t.events, t.run, t.views, t.host, atOnceLib};

    if (k.live) {
        atOnceLib.setLive(true);
        atOnceLib.FramesChanged(b, -1, 1, kFrames);
    }

    AllColumns menu;
    parameters::ParameterTable serialTable, parallelTable;
    serialTable.BuildData(a, 12000, menu, [&](int32_t n) { modMain::AccountVolumeAndProbe(inTurn, n); });
    parallelTable.BuildData(b, 12000, menu, [&](const std::vector<int32_t>& channels) {
        return modMain::AccountVolumeAndProbeChannels(atOnce, channels);
    });

    // The cells, one by one.
    ASSERT_EQ(parallelTable.grid.rows, static_cast<int32_t>(kTableChannels.size()) + 1);
    ASSERT_EQ(parallelTable.grid.rows, serialTable.grid.rows);
    ASSERT_EQ(parallelTable.grid.cols, serialTable.grid.cols);
    for (int32_t r = 0; r < serialTable.grid.rows; ++r)
        for (int32_t c = 0; c < serialTable.grid.cols; ++c)
            EXPECT_EQ(parallelTable.grid.cell(r, c), serialTable.grid.cell(r, c)) << "row " << r << ", column " << c;
    // Each row shows its own channel's first harmonic, not the last channel's.
    if (k.spectrumWindow) {
        const int32_t amplitudeColumn = k.type == 0 ? 6 : 8;
        QStringList amplitudes;
        for (int32_t r = 1; r < serialTable.grid.rows; ++r) amplitudes << serialTable.grid.cell(r, amplitudeColumn);
        amplitudes.removeDuplicates();
        EXPECT_GT(amplitudes.size(), 2) << amplitudes.join(QStringLiteral(" | ")).toStdString();
    }

    // What the build leaves in the state.
    EXPECT_TRUE(sameBits(a.ChannelZero, b.ChannelZero));
    EXPECT_TRUE(sameBits(a.ParameterMax, b.ParameterMax));
    EXPECT_TRUE(sameBits(a.ParameterMean, b.ParameterMean));
    EXPECT_TRUE(sameBits(a.ProbeAmplitude, b.ProbeAmplitude));
    EXPECT_TRUE(sameBits(a.ProbePhase, b.ProbePhase));
    EXPECT_TRUE(sameBits(a.ProbeFreqFound, b.ProbeFreqFound));
    EXPECT_EQ(std::memcmp(&a.StepDesc, &b.StepDesc, sizeof a.StepDesc), 0);
    EXPECT_EQ(a.SpectrLineN, b.SpectrLineN);
    EXPECT_EQ(a.SpectrMax, b.SpectrMax);
    EXPECT_TRUE(sameBits(a.FFTRe, b.FFTRe));
    EXPECT_TRUE(sameBits(a.FFTIm, b.FFTIm));
    EXPECT_TRUE(sameBits(a.SpectrRe, b.SpectrRe));
    EXPECT_TRUE(sameBits(a.SpectrIm, b.SpectrIm));
    EXPECT_TRUE(sameBits(a.SpectrData, b.SpectrData));

    // A second build on the state the first left gives the same again (the threads' work arrays
    // are kept from build to build).
    parameters::ParameterTable again;
    again.BuildData(b, 12000, menu, [&](const std::vector<int32_t>& channels) {
        return modMain::AccountVolumeAndProbeChannels(atOnce, channels);
    });
    EXPECT_EQ(again.grid.cells, serialTable.grid.cells);
    atOnceLib.setLive(false);
}

INSTANTIATE_TEST_SUITE_P(
    TypesWindowsAndRevolutions, ParallelTable,
    ::testing::Values(Case{"RunoutWholeRecord", 0, true, false, false},
                      Case{"RunoutRevolutionsAndSelection", 0, true, true, true},
                      Case{"DisplacementRevolutions", 1, true, true, false},
                      Case{"DisplacementDcLevelOnly", 1, false, true, false},
                      Case{"VelocitySelection", 14, true, false, true},
                      Case{"AccelerationRevolutions", 15, true, true, false},
                      Case{"RunoutWhileMeasuring", 0, true, true, true, true},
                      Case{"DisplacementWhileMeasuring", 1, true, true, false, true},
                      Case{"VelocityWhileMeasuring", 14, true, true, true, true},
                      Case{"AccelerationWhileMeasuring", 15, false, true, false, true}),
    [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

}  // namespace
