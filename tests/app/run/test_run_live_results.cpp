// While a measurement runs, the checks, the channel maxima, the marker search, the DC levels
// of the spectra and the band levels answer from the library's running results: after every
// tick they equal the full pass over the store as it then stands, on the simulated module's ramp
// and hydro signals, through scrolls of the store and runs with other channels and rates. The
// store, a ring while streaming that takes only the new frames, reads after every tick as the
// library's whole copy of the same moment; a data window or a filter applied meanwhile lasts
// until the next copy, and the slots of channels that are off keep their codes in place.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "Names.h"
#include "Quandrell.h"
#include "RunFixture.h"
#include "analysis/frmSetupSpectrumAnalyser.h"
#include "analysis/frmViewSpectr.h"
#include "mainwin/FileCommands.h"
#include "model/AnalysisLibrary.h"
#include "model/DllBinding.h"
#include "model/RunState.h"
#include "model/StateProcedures.h"
#include "setup/frmSetupProbe.h"

using namespace runtest;

namespace {

using Phase = modMain::RunState::Phase;

dll::DllExport<decltype(::CopySignalData)> copySignalData{"CopySignalData"};

// The slots of the given channels in frames 1..frames of the store as it reads now differ from
// the library's whole copy of this moment (oldest frame first), or those of the other channels
// hold a code: the record has none of them, and holds no codes of an earlier record there.
// The first difference, or "".
std::string differenceFromWholeCopy(const modMain::GlobalState& g, const std::vector<int>& channels)
{
    std::vector<int16_t> whole(static_cast<size_t>(g.DataN) * modMain::ChannelsPerFrame, 0);
    int32_t filled = 0;
    int32_t scrolled = 0;
    copySignalData(whole.data(), &filled, &scrolled);
    if (filled != g.RecordPosition || scrolled != g.RecordFrames)
        return "counts " + std::to_string(filled) + "/" + std::to_string(scrolled) + ", the store's " +
               std::to_string(g.RecordPosition) + "/" + std::to_string(g.RecordFrames);
    for (int32_t f = 1; f <= g.DataN; ++f)
        for (int n = 1; n <= modMain::ChannelsPerFrame; ++n) {
            const size_t i = modMain::FrameSlot(f, n);
            const bool on = std::find(channels.begin(), channels.end(), n) != channels.end();
            const int16_t expected = on ? whole[i] : int16_t{0};
            if (g.DataSignal[i] != expected)
                return "frame " + std::to_string(f) + " channel " + std::to_string(n) + ": " +
                       std::to_string(g.DataSignal[i]) + (on ? ", the whole copy " : ", no code: ") +
                       std::to_string(expected);
        }
    return {};
}

struct Results {
    int32_t overload = 0, disconnected = 0, marker = 0, pulseCount = 0, level = 0, direction = 0;
    std::vector<int32_t> touch, range, disconnect, pulses, maxima, last;
    std::vector<float> means;
    std::vector<double> turnRpm;
    double rpmBegin = 0, rpmEnd = 0;
    // The DC level of every channel, and the spectrum of the second channel (a runout sensor).
    std::vector<int32_t> zeros;
    std::vector<double> fftRe, fftIm, spectrRe, spectrIm, spectrum;
    double lineStep = 0;
    int32_t lineCount = 0, spectrMax = 0;
    // The band levels of every channel (window and revolutions, four each).
    std::vector<int32_t> levelWindow, levelTurns;

    bool operator==(const Results&) const = default;
};

Results resultsOf(modMain::AnalysisLibrary& lib, modMain::GlobalState& g)
{
    Results r;
    // The maxima read the zero lines: the same ones for both, whatever the DC levels left.
    for (std::size_t k = 0; k < g.ChannelZero.size(); ++k) g.ChannelZero[k] = static_cast<int32_t>(k) * 3 - 20;
    modMain::PerChannel<int32_t> touch{}, range{};
    r.overload = lib.ControlClearance(g, touch.data(), range.data());
    r.touch.assign(touch.begin(), touch.end());
    r.range.assign(range.begin(), range.end());
    g.ChannelDisconnect.fill(0);
    r.disconnected = lib.AccountChannelConnect(g);
    r.disconnect.assign(g.ChannelDisconnect.begin(), g.ChannelDisconnect.end());
    g.ChannelMax.fill(0);
    g.ChannelMean.fill(0);
    g.ChannelLast.fill(0);
    lib.AccountSignalMax(g);
    r.maxima.assign(g.ChannelMax.begin(), g.ChannelMax.end());
    r.means.assign(g.ChannelMean.begin(), g.ChannelMean.end());
    r.last.assign(g.ChannelLast.begin(), g.ChannelLast.end());
    std::fill(g.OtmetchickPos.begin(), g.OtmetchickPos.end(), -1);
    std::fill(g.OtmetchickFreq.begin(), g.OtmetchickFreq.end(), -1.0);
    r.marker = lib.Otmetchick(g);
    r.pulseCount = g.OtmetchickN;
    r.pulses.assign(g.OtmetchickPos.begin(), g.OtmetchickPos.end());
    r.turnRpm.assign(g.OtmetchickFreq.begin(), g.OtmetchickFreq.end());
    r.rpmBegin = g.FreqRotorBegin;
    r.rpmEnd = g.FreqRotorEnd;
    r.level = g.OtmetchickLevel;
    r.direction = g.OtmetchickDirect;
    g.ChannelZero.fill(-7);
    for (int32_t ch = 1; ch <= modMain::ChannelsPerFrame; ++ch)
        if (g.ChannelOn[modMain::ChannelSlot(ch)]) lib.AccountSpectrFull(g, ch, false);
    lib.AccountSpectrFull(g, 2, true);
    r.zeros.assign(g.ChannelZero.begin(), g.ChannelZero.end());
    const auto n = static_cast<std::ptrdiff_t>(g.DataN);
    r.fftRe.assign(g.FFTRe.data(), g.FFTRe.data() + n);
    r.fftIm.assign(g.FFTIm.data(), g.FFTIm.data() + n);
    r.spectrRe.assign(g.SpectrRe.data(), g.SpectrRe.data() + n);
    r.spectrIm.assign(g.SpectrIm.data(), g.SpectrIm.data() + n);
    r.spectrum.assign(g.SpectrData.data(), g.SpectrData.data() + n / 2);
    r.lineStep = g.StepDesc;
    r.lineCount = g.SpectrLineN;
    r.spectrMax = g.SpectrMax;
    for (auto& band : g.ParameterMax) band.fill(-3);
    for (auto& band : g.ParameterMean) band.fill(-3);
    for (int32_t ch = 1; ch <= modMain::ChannelsPerFrame; ++ch)
        if (g.ChannelOn[modMain::ChannelSlot(ch)]) lib.AccountVolumeField(g, ch);
    for (std::size_t k = 0; k < g.ParameterMax.size(); ++k) {
        r.levelWindow.insert(r.levelWindow.end(), g.ParameterMax[k].begin(), g.ParameterMax[k].end());
        r.levelTurns.insert(r.levelTurns.end(), g.ParameterMean[k].begin(), g.ParameterMean[k].end());
    }
    return r;
}

struct LiveCase {
    const char* name;
    const char* scenario;
    std::vector<int> channels;
    int32_t rate;
    int32_t frames;
    int32_t block;
    int blocks;  // blocks fed, one a tick
};

class RunLiveResults : public RunTest, public ::testing::WithParamInterface<std::vector<LiveCase>> {};

TEST_P(RunLiveResults, EqualTheFullPassAfterEveryTick)
{
    modMain::AnalysisLibrary full;  // never live: the full pass
    for (const LiveCase& c : GetParam()) {
        SCOPED_TRACE(c.name);
        module(std::string(c.scenario) + "\nclock = virtual");
        streaming({1}, c.frames, c.block);
        for (int n : c.channels) g->ChannelOn[modMain::ChannelSlot(n)] = 1;
        g->ChannelView = g->ChannelOn;
        g->ChannelType[modMain::ChannelSlot(1)] = 3;  // the marker
        g->ChannelType[modMain::ChannelSlot(2)] = 0;  // a runout pair
        g->ChannelType[modMain::ChannelSlot(3)] = 0;
        g->ChannelType[modMain::ChannelSlot(4)] = 1;  // vibration displacement, velocity, acceleration
        g->ChannelType[modMain::ChannelSlot(5)] = 14;
        g->ChannelType[modMain::ChannelSlot(6)] = 15;
        modMain::AccountChannelOnN(*g);
        analysed(c.rate);
        pressRecord();
        ASSERT_EQ(w->run().phase(), Phase::Measuring);
        ASSERT_TRUE(w->context().lib.live());
        const auto onChannels = static_cast<uint64_t>(g->ChannelOnN);
        int32_t mostPulses = 0;
        int32_t highestLevel = 0;
        for (int b = 0; b < c.blocks; ++b) {
            feed(static_cast<uint64_t>(c.block) * onChannels);
            tick();
            // A store of whole pages is a ring; another is copied whole, tick after tick.
            ASSERT_EQ(g->DataSignal.ring(), c.frames % 64 == 0);
            ASSERT_EQ(differenceFromWholeCopy(*g, c.channels), "") << "block " << b;
            const Results running = resultsOf(w->context().lib, *g);
            const Results whole = resultsOf(full, *g);
            ASSERT_TRUE(running == whole) << "block " << b << ", pulses " << running.pulseCount << " / "
                                          << whole.pulseCount << ", DC levels equal " << (running.zeros == whole.zeros)
                                          << ", spectra equal " << (running.spectrum == whole.spectrum)
                                          << ", band levels equal "
                                          << (running.levelWindow == whole.levelWindow &&
                                              running.levelTurns == whole.levelTurns)
                                          << ", transforms equal " << (running.fftRe == whole.fftRe);
            if (whole.marker == 0) mostPulses = std::max(mostPulses, whole.pulseCount);
            highestLevel = std::max(highestLevel, *std::max_element(whole.levelWindow.begin(), whole.levelWindow.end()));
        }
        EXPECT_GT(highestLevel, 0) << "no band level to compare";
        // The hydro unit's marker turns at 150 rpm: its pulses must be there to compare.
        if (std::string(c.scenario) == "signal = hydro") {
            EXPECT_GT(mostPulses, 2) << "no marker pulses found";
        }
        instantClock();
        pressRecord();
        tick();
        ASSERT_EQ(w->run().phase(), Phase::Idle);
        EXPECT_FALSE(w->context().lib.live());
        EXPECT_FALSE(g->DataSignal.ring());  // ordinary memory again once the stream stopped
    }
}

INSTANTIATE_TEST_SUITE_P(
    Runs, RunLiveResults,
    ::testing::Values(
        std::vector<LiveCase>{{"ramp", "signal = ramp", {1, 2, 3, 4}, 1000, 4096, 512, 20}},
        std::vector<LiveCase>{{"hydro", "signal = hydro", {1, 2, 3, 4, 5, 6}, 2000, 8192, 1024, 24}},
        // Channels switched on and off between runs, and another rate.
        std::vector<LiveCase>{{"hydro, six channels", "signal = hydro", {1, 2, 3, 4, 5, 6}, 2000, 8192, 1024, 12},
                              {"hydro, three channels", "signal = hydro", {1, 2, 3}, 5000, 8192, 2048, 10},
                              {"ramp, eight channels", "signal = ramp", {1, 2, 3, 5, 8, 13, 21, 32}, 1000, 4096, 1024, 9}},
        // A store of part pages (5000 frames of 64 bytes) between two rings.
        std::vector<LiveCase>{{"ramp, ring", "signal = ramp", {1, 2, 3, 4}, 1000, 4096, 512, 10},
                              {"ramp, part pages", "signal = ramp", {1, 2, 3, 4}, 1000, 5000, 500, 14},
                              {"hydro, ring again", "signal = hydro", {1, 2, 3}, 2000, 8192, 1024, 10}}),
    [](const auto& i) { return "case" + std::to_string(i.index); });

// A data window applied while the store fills rewrites it in place, the fill codes beyond the
// fill position too: the running results start again from every frame, and again from the
// stream's frames that the next copy puts back.
TEST_F(RunTest, RunningResultsFollowAStoreWindowedWhileMeasuring)
{
    modMain::AnalysisLibrary full;
    module("signal = hydro\nclock = virtual");
    const std::vector<int> channels{1, 2, 3, 4};
    streaming({1}, 8192, 1024);
    for (int n : channels) g->ChannelOn[modMain::ChannelSlot(n)] = 1;
    g->ChannelView = g->ChannelOn;
    g->ChannelType[modMain::ChannelSlot(1)] = 3;
    g->ChannelType[modMain::ChannelSlot(2)] = 0;
    modMain::AccountChannelOnN(*g);
    g->FreqDescR = 2000;
    g->WindowBegin = 1;
    g->WindowEnd = 8192;
    g->OtmetchickAuto = 1;
    pressRecord();
    ASSERT_EQ(w->run().phase(), Phase::Measuring);
    for (int b = 0; b < 7; ++b) {
        feed(1024 * channels.size());
        tick();
        if (b == 2) {
            spectrview::AnalyserChoice windowed;
            windowed.blockSizeR = g->BlockSizeFFTr;
            windowed.blockSizeA = g->BlockSizeFFTa;
            windowed.window = 1;
            spectrview::ApplyAnalyser(w->context(), windowed);
            ASSERT_TRUE(resultsOf(w->context().lib, *g) == resultsOf(full, *g)) << "just windowed";
        }
        ASSERT_LT(g->RecordPosition, g->DataN);
        ASSERT_TRUE(resultsOf(w->context().lib, *g) == resultsOf(full, *g)) << "block " << b;
    }
    instantClock();
    pressRecord();
    tick();
    ASSERT_EQ(w->run().phase(), Phase::Idle);
}

// What the spectrum computed from a store reads, taken after a recompute: the store does not
// change until the next copy, and the computation started in that recompute read these.
struct SpectrumInputs {
    std::vector<int16_t> frames;
    std::array<int32_t, modMain::OtmetchickPosMax> pulses{};
    modMain::PerChannel<int32_t> type{};
    modMain::PerChannel<float> sens{};
    int32_t dataN = 0, pulseCount = 0, windowBegin = 0, windowEnd = 0, selectBegin = 0, selectEnd = 0;
    int32_t block = 0, rate = 0, lineCount = 0, spectrMax = 0;
    double lineStep = 0;

    static SpectrumInputs of(const modMain::GlobalState& g)
    {
        SpectrumInputs in;
        in.frames.assign(g.DataSignal.data(),
                         g.DataSignal.data() + static_cast<std::ptrdiff_t>(g.DataN) * modMain::ChannelsPerFrame);
        in.pulses = g.OtmetchickPos;
        in.type = g.ChannelType;
        in.sens = g.ChannelSens;
        in.dataN = g.DataN;
        in.pulseCount = g.OtmetchickN;
        in.windowBegin = g.WindowBegin;
        in.windowEnd = g.WindowEnd;
        in.selectBegin = g.SelectBegin;
        in.selectEnd = g.SelectEnd;
        in.block = g.BlockSizeFFT;
        in.rate = g.FreqDesc;
        in.lineCount = g.SpectrLineN;
        in.spectrMax = g.SpectrMax;
        in.lineStep = g.StepDesc;
        return in;
    }
};

dll::DllExport<decltype(::AccountSpectrFull)> fullSpectrumExport{"AccountSpectrFull"};

// The full computation of one channel's spectrum over those inputs, by the library's own export.
struct FullSpectrum {
    std::vector<double> re, im, spectrRe, spectrIm, spectrum;
    modMain::PerChannel<int32_t> zero{};
    double lineStep = 0;
    int32_t lineCount = 0, spectrMax = 0;

    FullSpectrum(SpectrumInputs in, int32_t channel)
        : re(static_cast<size_t>(in.dataN)), im(re.size()), spectrRe(re.size()), spectrIm(re.size()),
          spectrum(re.size() / 2), lineStep(in.lineStep), lineCount(in.lineCount), spectrMax(in.spectrMax)
    {
        fullSpectrumExport(re.data(), im.data(), spectrRe.data(), spectrIm.data(), spectrum.data(), in.selectBegin,
                           in.selectEnd, in.windowBegin, in.windowEnd, modMain::DataNGlobal, in.dataN,
                           in.frames.data(), channel, zero.data(), in.type.data(), -1, in.block, &lineStep, in.rate,
                           &lineCount, &spectrMax, in.sens.data(), in.pulseCount, in.pulses.data(), -1);
    }
};

// While measuring, the spectrum is computed on another thread from the store of one recompute
// and shown by the next: after every recompute the spectrum view shows, and the shared arrays
// hold, the full computation over the store of the recompute before; the DC level is the one of
// the store as it now stands.
TEST_F(RunTest, LiveSpectrumShowsTheFullComputationOverTheStoreItWasComputedFrom)
{
    module("signal = hydro\nclock = virtual");
    streaming({1, 2, 3, 4, 5, 6}, 16384, 1024);
    g->ChannelType[modMain::ChannelSlot(1)] = 3;  // the marker
    g->ChannelType[modMain::ChannelSlot(2)] = 0;  // the runout sensor analysed
    g->ChannelSens[modMain::ChannelSlot(2)] = 8.0f;
    g->ActiveChannel = 2;
    analysed(2000);
    w->launchWindow(names::frmViewSpectr);
    auto* view = w->findChild<spectrview::frmViewSpectr*>();
    ASSERT_NE(view, nullptr);
    pressRecord();
    ASSERT_EQ(w->run().phase(), Phase::Measuring);
    ASSERT_TRUE(w->context().lib.live());

    const auto n = static_cast<std::ptrdiff_t>(g->DataN);
    SpectrumInputs before;
    int compared = 0;
    int32_t largest = 0;
    for (int b = 0; b < 30; ++b) {
        feed(1024 * 6);
        tick();
        ASSERT_EQ(w->run().phase(), Phase::Measuring);
        if (b > 0) {
            SCOPED_TRACE("recompute " + std::to_string(b));
            const FullSpectrum full(before, 2);
            EXPECT_EQ(std::vector<double>(g->FFTRe.data(), g->FFTRe.data() + n), full.re);
            EXPECT_EQ(std::vector<double>(g->FFTIm.data(), g->FFTIm.data() + n), full.im);
            EXPECT_EQ(std::vector<double>(g->SpectrRe.data(), g->SpectrRe.data() + n), full.spectrRe);
            EXPECT_EQ(std::vector<double>(g->SpectrIm.data(), g->SpectrIm.data() + n), full.spectrIm);
            EXPECT_EQ(std::vector<double>(g->SpectrData.data(), g->SpectrData.data() + n / 2), full.spectrum);
            EXPECT_EQ(g->StepDesc, full.lineStep);
            EXPECT_EQ(g->SpectrLineN, full.lineCount);
            EXPECT_EQ(g->SpectrMax, full.spectrMax);
            // What the view shows: its own copy of that spectrum.
            const spectrview::SpectrCurve& shown = view->curve();
            EXPECT_EQ(shown.lineN, full.lineCount);
            EXPECT_EQ(shown.max, full.spectrMax);
            EXPECT_EQ(shown.stepDesc, full.lineStep);
            const auto lines = std::min<std::size_t>(shown.amplitude.size(), full.spectrum.size());
            ASSERT_GT(lines, 1u);
            EXPECT_EQ(std::vector<double>(shown.amplitude.begin(), shown.amplitude.begin() + lines),
                      std::vector<double>(full.spectrum.begin(), full.spectrum.begin() + lines));
            EXPECT_EQ(shown.re, std::vector<double>(full.spectrRe.begin(), full.spectrRe.begin() + shown.re.size()));
            // The DC level of the store as it now stands.
            const FullSpectrum now(SpectrumInputs::of(*g), 2);
            EXPECT_EQ(g->ChannelZero[modMain::ChannelSlot(2)], now.zero[modMain::ChannelSlot(2)]);
            largest = std::max(largest, full.spectrMax);
            ++compared;
            if (HasFailure()) break;
        }
        before = SpectrumInputs::of(*g);
    }
    EXPECT_EQ(compared, 29);
    EXPECT_GT(largest, 0) << "no spectrum to compare";
    instantClock();
    pressRecord();
    tick();
    EXPECT_EQ(w->run().phase(), Phase::Idle);
}

// The record in memory saved through "Сохранить ..." as `name` in the test folder: its path.
QString saveRecord(frmMain& w, const QString& dir, const QString& name)
{
    const QString path = dir + QLatin1Char('/') + name;
    w.files().SetFileDialog([path](const FileDialogRequest&) { return path; });
    w.Click(QStringLiteral("mnuFileSave"));
    return path;
}

// The first frame (from 1) of the store's first `frames` frames at which channel n's slot holds
// a code other than 0; 0 when none does.
int32_t firstFrameWithCode(const modMain::GlobalState& g, int n, int32_t frames)
{
    for (int32_t f = 1; f <= frames; ++f)
        if (g.DataSignal[modMain::FrameSlot(f, n)] != 0) return f;
    return 0;
}

// A data window, a filter, "Сглаживание" or "Шумоподавление" applied while measuring shows on
// the record until the next copy, which writes every frame of the stream again, whether new
// frames arrived or none; the slots of the channels that are off hold no codes of the record
// before through it all. The running results follow the rewritten store at once and the
// stream's frames again after the copy, and the record saved after the stop is the stream's,
// frame for frame (read back by the Python reader), also when the last filter came just before
// the stop.
TEST_F(RunTest, AWindowAFilterOrAnEditAppliedWhileMeasuringLastsUntilTheNextCopy)
{
    modMain::AnalysisLibrary full;
    module("signal = ramp\nclock = virtual");
    const std::vector<int> channels{1, 2, 3};
    constexpr int32_t kFrames = 8192;
    constexpr int32_t kBlock = 1024;
    streaming({1, 2, 3}, kFrames, kBlock);
    g->FreqDescR = 1024;
    g->WindowBegin = 1;
    g->WindowEnd = kFrames;
    for (int32_t f = 1; f <= kFrames; ++f)  // an earlier record's codes in a channel that stays off
        g->DataSignal[modMain::FrameSlot(f, 5)] = static_cast<int16_t>(f % 1000 - 500);
    w->Click(QStringLiteral("mnuSetupSpectrumAnalyser"));
    w->Click(QStringLiteral("mnuSetupFiltr"));
    pressRecord();
    ASSERT_EQ(w->run().phase(), Phase::Measuring);
    auto* analyser = w->findChild<spectrview::frmSetupSpectrumAnalyser*>();
    auto* filter = w->findChild<frmSetupFilter*>();
    ASSERT_NE(analyser, nullptr);
    ASSERT_NE(filter, nullptr);
    analyser->cmbSmoothingWindow->setCurrentIndex(1);  // "Hanning"
    filter->optType[1]->click();                        // in Hz
    filter->MSFlexGrid1->setCurrentCell(0, 1);          // "Все", "ФНЧ, Гц": 20 Hz for every channel
    filter->model().clearCell(0, 1);
    QTest::keyClicks(filter->MSFlexGrid1, QStringLiteral("20"));

    int blocks = 0;
    auto feedBlocks = [&](int n) {
        for (int b = 0; b < n; ++b, ++blocks) feed(static_cast<uint64_t>(kBlock) * channels.size());
    };
    feedBlocks(4);
    tick();
    ASSERT_EQ(differenceFromWholeCopy(*g, channels), "");
    // The Setup menu's edits of the active channel ask first and report when done.
    g->ActiveChannel = 2;
    const auto edit = [this](const char* item) {
        return [this, item] {
            boxes.answers = {platform::MrYes, platform::MrOk};
            w->Click(QString::fromLatin1(item));
            EXPECT_EQ(boxes.shown.size(), 2u);
            boxes.shown.clear();
        };
    };
    const auto press = [](QPushButton* button) { return [button] { button->click(); }; };
    const struct {
        const char* name;
        std::function<void()> apply;
        int blocksAfter;  // fed before the next copy
    } cases[] = {{"window, no new frames", press(analyser->cmdApply), 0},
                 {"window, a block", press(analyser->cmdApply), 1},
                 {"filter, no new frames", press(filter->cmdApply), 0},
                 {"filter, a scroll", press(filter->cmdApply), 4},
                 {"smoothing, no new frames", edit("mnuSetupMedium"), 0},
                 {"smoothing, a block", edit("mnuSetupMedium"), 1},
                 {"noise reduction, a scroll", edit("mnuSetupNoiseDown"), 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.apply();
        ASSERT_TRUE(boxes.shown.empty()) << boxes.shown[0].text.toStdString();
        ASSERT_NE(differenceFromWholeCopy(*g, channels), "") << "the record shows no change";
        ASSERT_TRUE(resultsOf(w->context().lib, *g) == resultsOf(full, *g)) << "just applied";
        feedBlocks(c.blocksAfter);
        tick();
        ASSERT_EQ(differenceFromWholeCopy(*g, channels), "");
        ASSERT_TRUE(resultsOf(w->context().lib, *g) == resultsOf(full, *g));
    }
    ASSERT_GT(g->RecordFrames, 0);  // the ring's origin has moved

    // Both once more, and the stop at once.
    analyser->cmdApply->click();
    filter->cmdApply->click();
    pressRecord();
    tick();
    ASSERT_EQ(w->run().phase(), Phase::Idle);
    EXPECT_FALSE(g->DataSignal.ring());
    EXPECT_EQ(firstFrameWithCode(*g, 5, kFrames), 0);
    const QString path = saveRecord(*w, dir, QStringLiteral("processed.qdl"));
    const int first = blocks * kBlock - kFrames;  // the ramp's frame of the record's first frame
    const QString firsts = QStringLiteral("0:%1,1:%1,2:%1").arg(first);
    const Oracle o = oracle({QStringLiteral("streamed"), path, QString::number(kFrames), firsts});
    EXPECT_EQ(o.code, 0) << o.err << o.out;
}

// A channel that is off for a run holds no codes of an earlier record: after run 1 of channels
// 1..4, run 2 without channel 2 scrolls the ring's origin away from 0; afterwards channel 2, and a
// channel off in both runs that held codes before them, hold none, and the record saved is run
// 2's alone (the Python reader checks the file frame for frame).
TEST_F(RunTest, AChannelOffDuringARunHoldsNoCodesOfAnEarlierRecord)
{
    module("signal = ramp\nclock = virtual");
    constexpr int32_t kFrames = 8192;
    constexpr int32_t kBlock = 1024;
    streaming({1, 2, 3, 4}, kFrames, kBlock);
    g->FreqDescR = 1000;
    for (int32_t f = 1; f <= kFrames; ++f)
        g->DataSignal[modMain::FrameSlot(f, 7)] = static_cast<int16_t>(3 * f - 9000);
    const struct {
        std::vector<int> channels;
        int blocks;
    } runs[] = {{{1, 2, 3, 4}, 11}, {{1, 3, 4}, 9}};
    for (const auto& r : runs) {
        for (int n = 1; n <= modMain::ChannelsPerFrame; ++n) g->ChannelOn[modMain::ChannelSlot(n)] = 0;
        for (int n : r.channels) g->ChannelOn[modMain::ChannelSlot(n)] = 1;
        modMain::AccountChannelOnN(*g);
        g->DataSave = true;
        pressRecord();
        ASSERT_EQ(w->run().phase(), Phase::Measuring);
        for (int b = 0; b < r.blocks; ++b) {
            feed(static_cast<uint64_t>(kBlock) * r.channels.size());
            tick();
        }
        ASSERT_TRUE(g->DataSignal.ring());
        EXPECT_EQ(g->DataSignal.origin(), static_cast<std::size_t>(r.blocks * kBlock % kFrames) * modMain::ChannelsPerFrame);
        pressRecord();
        tick();
        ASSERT_EQ(w->run().phase(), Phase::Idle);
    }
    EXPECT_EQ(firstFrameWithCode(*g, 2, kFrames), 0);
    EXPECT_EQ(firstFrameWithCode(*g, 7, kFrames), 0);
    const QString path = saveRecord(*w, dir, QStringLiteral("run2.qdl"));
    // Run 2 kept the ramp from frame 9 x 1024 - 8192.
    const Oracle o = oracle(
        {QStringLiteral("streamed"), path, QString::number(kFrames), QStringLiteral("0:1024,2:1024,3:1024")});
    EXPECT_EQ(o.code, 0) << o.err << o.out;
}

}  // namespace
