#include "model/AnalysisLibrary.h"

#include <algorithm>
#include <atomic>
#include <bit>

#include "model/ChannelTypes.h"
#include "model/DllBinding.h"
#include "model/WorkParts.h"

namespace dll {
inline DllExport<decltype(::Otmetchick)> Otmetchick{"Otmetchick"};
inline DllExport<decltype(::AccountSpectrFull)> AccountSpectrFull{"AccountSpectrFull"};
inline DllExport<decltype(::AccountProbe)> AccountProbe{"AccountProbe"};
inline DllExport<decltype(::Vertuschka)> Vertuschka{"Vertuschka"};
inline DllExport<decltype(::AccountSignalMax)> AccountSignalMax{"AccountSignalMax"};
inline DllExport<decltype(::FormaRotorAccount)> FormaRotorAccount{"FormaRotorAccount"};
inline DllExport<decltype(::AccountVolumeField)> AccountVolumeField{"AccountVolumeField"};
inline DllExport<decltype(::CutSignal)> CutSignal{"CutSignal"};
inline DllExport<decltype(::AccountSignalValue)> AccountSignalValue{"AccountSignalValue"};
inline DllExport<decltype(::ControlClearance)> ControlClearance{"ControlClearance"};
inline DllExport<decltype(::AccountChannelConnect)> AccountChannelConnect{"AccountChannelConnect"};
inline DllExport<decltype(::LiveFramesChanged)> LiveFramesChanged{"LiveFramesChanged"};
inline DllExport<decltype(::LiveOtmetchick)> LiveOtmetchick{"LiveOtmetchick"};
inline DllExport<decltype(::LiveAccountSignalMax)> LiveAccountSignalMax{"LiveAccountSignalMax"};
inline DllExport<decltype(::LiveControlClearance)> LiveControlClearance{"LiveControlClearance"};
inline DllExport<decltype(::LiveAccountChannelConnect)> LiveAccountChannelConnect{"LiveAccountChannelConnect"};
inline DllExport<decltype(::LiveAccountSpectrFull)> LiveAccountSpectrFull{"LiveAccountSpectrFull"};
inline DllExport<decltype(::LiveAccountVolumeField)> LiveAccountVolumeField{"LiveAccountVolumeField"};
}  // namespace dll

namespace modMain {

int32_t AnalysisLibrary::Otmetchick(GlobalState& g)
{
    auto& search = live_ ? dll::LiveOtmetchick : dll::Otmetchick;
    const int32_t held = FramesHeld(g);
    return search(g.DataSignal.data(), held, g.ChannelOn.data(), g.ChannelType.data(), &g.OtmetchickN,
                  g.OtmetchickPos.data(), g.OtmetchickFreq.data(), g.FreqDesc, g.FreqNominal,
                  &g.FreqRotorBegin, &g.FreqRotorEnd, &g.FreqRotorPercent1, &g.FreqRotorPercent2,
                  g.OtmetchickAuto, &g.OtmetchickLevel, &g.OtmetchickDirect, g.WindowBegin, g.WindowEnd,
                  g.SelectBegin, g.SelectEnd, g.OtmetchickDrebezg, g.OtmetchickNoise, held);
}

int32_t AnalysisLibrary::OtmetchickScan(GlobalState& g, int32_t scanFrames)
{
    auto& search = live_ ? dll::LiveOtmetchick : dll::Otmetchick;
    return search(g.DataSignal.data(), FramesHeld(g), g.ChannelOn.data(), g.ChannelType.data(),
                  &g.OtmetchickN, g.OtmetchickPos.data(), g.OtmetchickFreq.data(), g.FreqDesc, g.FreqNominal,
                  &g.FreqRotorBegin, &g.FreqRotorEnd, &g.FreqRotorPercent1, &g.FreqRotorPercent2,
                  g.OtmetchickAuto, &g.OtmetchickLevel, &g.OtmetchickDirect, g.WindowBegin, g.WindowEnd,
                  g.SelectBegin, g.SelectEnd, g.OtmetchickDrebezg, g.OtmetchickNoise, scanFrames);
}

int32_t SpectrumWindowEnd(const GlobalState& g)
{
    const int32_t held = FramesHeld(g);
    const int32_t end = std::min(g.WindowEnd, held);
    const bool selection = g.SelectBegin > 0 && g.SelectBegin > g.WindowBegin;
    if (held >= std::clamp(g.DataN, 0, DataNGlobal) || selection || g.WindowBegin < 1 || end < g.WindowBegin)
        return end;
    const auto span = static_cast<uint32_t>(end - g.WindowBegin + 1);
    return g.WindowBegin + static_cast<int32_t>(std::bit_floor(span)) - 1;
}

namespace {

// Where one channel's spectrum, band levels and check lines go besides its own level records:
// the state's shared arrays, or a thread's own.
struct ChannelOutputs {
    double* fftRe;
    double* fftIm;
    double* spectrRe;
    double* spectrIm;
    double* spectrum;
    int32_t* channelZero;
    double* stepDesc;
    int32_t* lineCount;
    int32_t* spectrMax;
    float* probeAmplitude;
    int32_t* probePhase;
    float* probeFreqFound;
};

ChannelOutputs sharedOutputs(GlobalState& g)
{
    return {g.FFTRe.data(),      g.FFTIm.data(),         g.SpectrRe.data(),       g.SpectrIm.data(),
            g.SpectrData.data(), g.ChannelZero.data(),   &g.StepDesc,             &g.SpectrLineN,
            &g.SpectrMax,        g.ProbeAmplitude.data(), g.ProbePhase.data(), g.ProbeFreqFound.data()};
}

// The three exports of one channel's analysis, called through `call` (the bound export, or its
// address for a call from another thread).
template <class Call>
int32_t spectrFull(Call&& call, const GlobalState& g, const ChannelOutputs& o, int32_t channel, bool computeSpectrum)
{
    const int32_t held = FramesHeld(g);
    return call(o.fftRe, o.fftIm, o.spectrRe, o.spectrIm, o.spectrum, g.SelectBegin, g.SelectEnd,
                g.WindowBegin, SpectrumWindowEnd(g), DataNGlobal, held, g.DataSignal.data(), channel,
                o.channelZero, g.ChannelType.data(), g.StatusFilterConst ? -1 : 0, g.BlockSizeFFT, o.stepDesc,
                g.FreqDesc, o.lineCount, o.spectrMax, g.ChannelSens.data(), g.OtmetchickN,
                g.OtmetchickPos.data(), computeSpectrum ? -1 : 0);
}

// The export writes the four levels of the one channel it analyses into that channel's records.
template <class Call>
int32_t volumeField(Call&& call, GlobalState& g, const ChannelOutputs& o, int32_t channel)
{
    if (!IsChannelNumber(channel)) return 0;
    const std::size_t c = ChannelSlot(channel);
    return call(channel, g.ChannelSens.data(), g.ChannelGain.data(), g.ChannelType.data(), g.WindowBegin,
                g.WindowEnd, g.SelectBegin, g.SelectEnd, g.DataSignal.data(), g.ParameterMax[c].data(),
                g.ParameterMean[c].data(), FramesHeld(g), o.fftRe, o.fftIm, o.spectrRe, o.spectrIm,
                *o.stepDesc, *o.lineCount, g.FreqNominal, g.BlockSizeFFT, g.OtmetchickN,
                g.OtmetchickPos.data());
}

template <class Call>
int32_t probe(Call&& call, const GlobalState& g, const ChannelOutputs& o, int32_t channel, int32_t lineLimit)
{
    return call(channel, lineLimit, o.probeAmplitude, o.probePhase, g.ProbeFreq.data(), o.probeFreqFound,
                g.ChannelType.data(), g.ChannelGain.data(), g.FreqHarmonic1, *o.stepDesc, o.spectrum, o.spectrRe,
                o.spectrIm);
}

}  // namespace

// One thread's work arrays and the values the exports write besides the channel's own level
// records, started from the state's values before the channels run: each channel's analysis
// clears the arrays it reads before it writes them, and writes the other values alike for every
// channel of one type.
struct AnalysisLibrary::ChannelWorks {
    struct Work {
        std::vector<double> fftRe, fftIm, spectrRe, spectrIm, spectrum;
        PerChannel<int32_t> channelZero{};
        double stepDesc = 0;
        int32_t lineCount = 0, spectrMax = 0;
        std::array<float, ProbeFreqPerChannel + 1> probeAmplitude{};
        std::array<int32_t, ProbeFreqPerChannel + 1> probePhase{};
        std::array<float, ProbeTableN> probeFreqFound{};

        void startFrom(const GlobalState& g)
        {
            // The exports touch the first DataN elements of the arrays (the spectrum half of them).
            const std::size_t n = static_cast<std::size_t>(std::max(g.DataN, 2));
            for (std::vector<double>* a : {&fftRe, &fftIm, &spectrRe, &spectrIm, &spectrum}) a->resize(n);
            channelZero = g.ChannelZero;
            stepDesc = g.StepDesc;
            lineCount = g.SpectrLineN;
            spectrMax = g.SpectrMax;
            probeAmplitude = g.ProbeAmplitude;
            probePhase = g.ProbePhase;
            probeFreqFound = g.ProbeFreqFound;
        }
        ChannelOutputs outputs()
        {
            return {fftRe.data(),         fftIm.data(),      spectrRe.data(),    spectrIm.data(),
                    spectrum.data(),      channelZero.data(), &stepDesc,         &lineCount,
                    &spectrMax,           probeAmplitude.data(), probePhase.data(), probeFreqFound.data()};
        }
    };
    std::vector<std::unique_ptr<Work>> works;
};

namespace {

// What the spectrum of a recompute is computed from besides the store: the channel the shared
// arrays end on and every setting the computation reads. Two computations of one key over one
// store leave the same arrays and values (a partner computed before the channel leaves nothing
// of its own: the channel's computation clears the arrays and, over the same window, writes the
// same values).
struct SpectrumKey {
    int32_t channel = 0;
    bool computeSpectrum = false;
    int32_t dataN = 0, held = 0, selectBegin = 0, selectEnd = 0, windowBegin = 0, windowEnd = 0;
    int32_t removeMean = 0, fftLimit = 0, rate = 0, type = 0;
    uint32_t sens = 0;  // the sensitivity's bits
    bool operator==(const SpectrumKey&) const = default;
};

SpectrumKey keyOf(const GlobalState& g, int32_t channel, bool computeSpectrum)
{
    const std::size_t c = ChannelSlot(channel);
    return {channel,        computeSpectrum,
            g.DataN,        FramesHeld(g),  g.SelectBegin,
            g.SelectEnd,    g.WindowBegin,
            g.WindowEnd,    g.StatusFilterConst ? -1 : 0,
            g.BlockSizeFFT, g.FreqDesc,
            g.ChannelType[c], std::bit_cast<uint32_t>(g.ChannelSens[c])};
}

}  // namespace

// The spectrum of a recompute while measuring, computed on a thread of its own. The thread gets
// its inputs by value and the store's address: the store is only read meanwhile (whoever writes
// it waits for the thread first, see readingStore). It computes into five arrays of its own and
// hands them back with the three values; the program's thread keeps them as the spectrum shown
// and swaps them with the shared arrays, whose old contents become work arrays again.
struct AnalysisLibrary::Background {
    struct Arrays {
        ZeroPagedArray<double> fftRe{SpectrumArrayN}, fftIm{SpectrumArrayN}, spectrRe{SpectrumArrayN},
            spectrIm{SpectrumArrayN}, spectrum{SpectrumArrayN};

        void swapWith(GlobalState& g)
        {
            std::swap(g.FFTRe, fftRe);
            std::swap(g.FFTIm, fftIm);
            std::swap(g.SpectrRe, spectrRe);
            std::swap(g.SpectrIm, spectrIm);
            std::swap(g.SpectrData, spectrum);
        }
    };
    // What AccountSpectrFull of the channels reads of the state, as it stood at the start.
    struct Job {
        std::vector<int32_t> channels;
        SpectrumKey key;
        uint64_t store = 0;
        const int16_t* frames = nullptr;
        int32_t pulseCount = 0;
        std::array<int32_t, OtmetchickPosMax> pulses{};
        PerChannel<int32_t> channelType{}, channelZero{};
        PerChannel<float> channelSens{};
        double stepDesc = 0;
        int32_t lineCount = 0, spectrMax = 0;
    };
    // A spectrum of a recompute with what it was computed from.
    struct Spectrum {
        std::unique_ptr<Arrays> arrays;  // none: the shared arrays hold it
        double stepDesc = 0;
        int32_t lineCount = 0, spectrMax = 0;
        SpectrumKey key;
        uint64_t store = 0;  // the store's change count when it was read
    };

    std::thread thread;
    std::atomic<bool> ended{true};
    Spectrum result;        // the thread's, until it has been joined
    bool running = false;   // the rest belongs to the program's thread
    bool finished = false;  // result holds an ended computation not yet looked at
    bool shown = false;     // kept holds the spectrum the recompute shows
    bool shownInRun = false;  // a spectrum (or the first recompute's none) was shown in this run
    Spectrum kept;
    std::vector<std::unique_ptr<Arrays>> spares;

    void join()
    {
        if (!running) return;
        thread.join();
        running = false;
        finished = true;
    }
    std::unique_ptr<Arrays> spare()
    {
        if (spares.empty()) return std::make_unique<Arrays>();
        std::unique_ptr<Arrays> a = std::move(spares.back());
        spares.pop_back();
        return a;
    }
    void giveBack(std::unique_ptr<Arrays> a)
    {
        if (a) spares.push_back(std::move(a));
    }
    void forgetShown()
    {
        giveBack(std::move(kept.arrays));
        shown = false;
    }
    // `s` becomes the spectrum shown; the one shown before is forgotten.
    void show(Spectrum&& s)
    {
        forgetShown();
        kept = std::move(s);
        shown = true;
        shownInRun = true;
    }
    // The spectrum shown, into the shared arrays (unless they still hold it) and values.
    void putShown(GlobalState& g)
    {
        if (kept.arrays) {
            kept.arrays->swapWith(g);
            giveBack(std::move(kept.arrays));
        }
        g.StepDesc = kept.stepDesc;
        g.SpectrLineN = kept.lineCount;
        g.SpectrMax = kept.spectrMax;
    }
};

AnalysisLibrary::AnalysisLibrary()
    : works_(std::make_unique<ChannelWorks>()), background_(std::make_unique<Background>())
{
}

AnalysisLibrary::~AnalysisLibrary()
{
    background_->join();
}

void AnalysisLibrary::keepShownSpectrum(GlobalState& g)
{
    Background& b = *background_;
    if (!b.shown || b.kept.arrays) return;
    std::unique_ptr<Background::Arrays> a = b.spare();
    a->swapWith(g);
    b.kept.arrays = std::move(a);
}

bool AnalysisLibrary::readingStore()
{
    Background& b = *background_;
    if (b.running && b.ended.load(std::memory_order_acquire)) b.join();
    return b.running;
}

void AnalysisLibrary::finishReading()
{
    background_->join();
}

void AnalysisLibrary::AccountSpectrChannels(GlobalState& g, const std::vector<int32_t>& channels,
                                            bool computeSpectrum)
{
    Background& b = *background_;
    const auto spectrFn = dll::LiveAccountSpectrFull.bound();
    const bool displacement = std::any_of(channels.begin(), channels.end(), [&](int32_t ch) {
        return IsChannelNumber(ch) && g.ChannelType[ChannelSlot(ch)] == channeltype::Displacement;
    });
    if (!live_ || displacement || !spectrFn || channels.empty() ||
        !std::all_of(channels.begin(), channels.end(), IsChannelNumber)) {
        b.forgetShown();
        for (int32_t channel : channels) AccountSpectrFull(g, channel, computeSpectrum);
        return;
    }
    // The DC levels of the store as it now stands, from the running sums: nothing else is
    // computed without a block length, and no array is touched.
    for (int32_t channel : channels) {
        double step = 0;
        int32_t lines = 0, most = 0;
        spectrFn(nullptr, nullptr, nullptr, nullptr, nullptr, g.SelectBegin, g.SelectEnd, g.WindowBegin,
                 g.WindowEnd, DataNGlobal, g.DataN, g.DataSignal.data(), channel, g.ChannelZero.data(),
                 g.ChannelType.data(), g.StatusFilterConst ? -1 : 0, 0, &step, g.FreqDesc, &lines, &most,
                 g.ChannelSens.data(), g.OtmetchickN, g.OtmetchickPos.data(), 0);
    }

    // The spectrum computed since the previous call is shown when it was computed for this
    // channel and these settings from a store no older than the one of the spectrum shown.
    const SpectrumKey key = keyOf(g, channels.back(), computeSpectrum);
    readingStore();
    if (b.finished) {
        b.finished = false;
        Background::Spectrum& r = b.result;
        const bool older = b.shown && b.kept.key == key && b.kept.store > r.store;
        if (r.key == key && !older) {
            b.show(std::move(r));
        } else {
            b.giveBack(std::move(r.arrays));
        }
    }
    const auto computeHere = [&] {
        b.forgetShown();
        for (int32_t channel : channels) AccountSpectrFull(g, channel, computeSpectrum);
        b.show({nullptr, g.StepDesc, g.SpectrLineN, g.SpectrMax, key, storeChanges_});
    };
    if (b.shown && b.kept.key == key) {
        b.putShown(g);
    } else if (!b.shownInRun) {
        // The first recompute of a run: the run has no spectrum yet. It shows none (no lines)
        // rather than hold the program's thread for a whole transform, and the one started now
        // is shown by the next recompute.
        b.forgetShown();
        g.SpectrLineN = 0;
        g.SpectrMax = 0;
        b.show({nullptr, g.StepDesc, 0, 0, key, 0});
    } else {
        computeHere();
    }
    // The next one, from the store as it now stands (unless the one shown was computed from it).
    if (b.running || b.kept.store == storeChanges_) return;
    auto job = std::make_unique<Background::Job>();
    job->channels = channels;
    job->key = key;
    job->store = storeChanges_;
    job->frames = g.DataSignal.data();
    job->pulseCount = g.OtmetchickN;
    job->pulses = g.OtmetchickPos;
    job->channelType = g.ChannelType;
    job->channelZero = g.ChannelZero;
    job->channelSens = g.ChannelSens;
    job->stepDesc = g.StepDesc;
    job->lineCount = g.SpectrLineN;
    job->spectrMax = g.SpectrMax;
    std::unique_ptr<Background::Arrays> arrays = b.spare();
    b.ended.store(false, std::memory_order_relaxed);
    try {
        b.thread = std::thread([&b, spectrFn, job = std::move(job), arrays = std::move(arrays)]() mutable {
            Background::Job& j = *job;
            const SpectrumKey& k = j.key;
            Background::Arrays& a = *arrays;
            for (int32_t channel : j.channels)
                spectrFn(a.fftRe.data(), a.fftIm.data(), a.spectrRe.data(), a.spectrIm.data(), a.spectrum.data(),
                         k.selectBegin, k.selectEnd, k.windowBegin, k.windowEnd, DataNGlobal, k.dataN, j.frames,
                         channel, j.channelZero.data(), j.channelType.data(), k.removeMean, k.fftLimit, &j.stepDesc,
                         k.rate, &j.lineCount, &j.spectrMax, j.channelSens.data(), j.pulseCount, j.pulses.data(),
                         k.computeSpectrum ? -1 : 0);
            b.result = {std::move(arrays), j.stepDesc, j.lineCount, j.spectrMax, k, j.store};
            b.ended.store(true, std::memory_order_release);
        });
        b.running = true;
    } catch (const std::system_error&) {
        // No thread to be had: the spectrum of this store now, here.
        b.ended.store(true, std::memory_order_relaxed);
        computeHere();
    }
}

int32_t AnalysisLibrary::AccountSpectrFull(GlobalState& g, int32_t channel, bool computeSpectrum)
{
    keepShownSpectrum(g);
    auto& spectr = live_ ? dll::LiveAccountSpectrFull : dll::AccountSpectrFull;
    return spectrFull(spectr, g, sharedOutputs(g), channel, computeSpectrum);
}

int32_t AnalysisLibrary::AccountProbe(GlobalState& g, int32_t channel, int32_t lineLimit)
{
    return probe(dll::AccountProbe, g, sharedOutputs(g), channel, lineLimit);
}

int32_t AnalysisLibrary::Vertuschka(GlobalState& g, int32_t levelOnCodes, int32_t levelOffCodes)
{
    return dll::Vertuschka(g.DataSignal.data(), g.ChannelOn.data(), g.ChannelView.data(), g.ChannelType.data(),
                           g.ChannelSens.data(), g.ChannelOffset.data(), g.FreqDesc, g.WindowBegin, g.WindowEnd,
                           g.SelectBegin, g.SelectEnd, g.VertuschkaImpulse.data(), g.VertuschkaFreq.data(),
                           g.VertuschkaFlow.data(), levelOnCodes, levelOffCodes);
}

int32_t AnalysisLibrary::AccountSignalMax(GlobalState& g)
{
    if (live_)
        return dll::LiveAccountSignalMax(g.DataSignal.data(), g.DataN, g.WindowBegin, g.WindowEnd,
                                         g.ChannelMax.data(), g.ChannelOn.data(), g.ChannelZero.data(),
                                         g.ChannelMean.data(), g.ChannelLast.data());
    return dll::AccountSignalMax(g.DataSignal.data(), g.WindowBegin, g.WindowEnd, g.ChannelMax.data(),
                                 g.ChannelOn.data(), g.ChannelZero.data(), g.ChannelMean.data(),
                                 g.ChannelLast.data());
}

int32_t AnalysisLibrary::FormaRotorAccount(GlobalState& g)
{
    // The window handle argument is not read by the library.
    return dll::FormaRotorAccount(
        0, g.DataSignal.data(), FramesHeld(g), g.ActiveChannel, g.ChannelOn.data(), g.ChannelType.data(),
        g.FreqDesc, &g.Polus, &g.FormaN, g.FormaFreq.data(), g.FormaRms.data(), g.FormaData.data(),
        g.FormaMean.data(), g.FormaPrPi.data(), g.FormaPoleMin.data(), g.FormaPoleMax.data(),
        g.FormaSpectrAmp.data(), g.FormaSpectrPhase.data(), &g.FormaSpectrMax, g.OtmetchickLevel);
}

int32_t AnalysisLibrary::AccountVolumeField(GlobalState& g, int32_t channel)
{
    auto& levels = live_ ? dll::LiveAccountVolumeField : dll::AccountVolumeField;
    return volumeField(levels, g, sharedOutputs(g), channel);
}

void AnalysisLibrary::accountChannelsInTurn(GlobalState& g, const std::vector<int32_t>& channels, bool computeSpectrum,
                                            int32_t lineLimit, std::vector<FirstHarmonicValue>& harmonics)
{
    harmonics.clear();
    for (int32_t channel : channels) {
        AccountSpectrFull(g, channel, computeSpectrum);
        AccountVolumeField(g, channel);
        AccountProbe(g, channel, lineLimit);
        harmonics.push_back({g.ProbeAmplitude[0], g.ProbePhase[0]});
    }
}

void AnalysisLibrary::AccountChannels(GlobalState& g, const std::vector<int32_t>& channels, bool computeSpectrum,
                                      int32_t lineLimit, std::vector<FirstHarmonicValue>& harmonics)
{
    // The exports bound here, on the calling thread: the helpers call their addresses.
    const auto spectrFn = (live_ ? dll::LiveAccountSpectrFull : dll::AccountSpectrFull).bound();
    const auto volumeFn = (live_ ? dll::LiveAccountVolumeField : dll::AccountVolumeField).bound();
    const auto probeFn = dll::AccountProbe.bound();
    const bool oneType = std::all_of(channels.begin(), channels.end(), [&](int32_t ch) {
        return IsChannelNumber(ch) && g.ChannelType[ChannelSlot(ch)] == g.ChannelType[ChannelSlot(channels.front())];
    });
    const std::size_t n = channels.size();
    const std::size_t threads = std::min<std::size_t>(n, static_cast<std::size_t>(workPartsMax()));
    if (threads < 2 || !oneType || !spectrFn || !volumeFn || !probeFn) {
        accountChannelsInTurn(g, channels, computeSpectrum, lineLimit, harmonics);
        return;
    }

    keepShownSpectrum(g);
    // Every work starts from the state as it is before any channel runs.
    std::vector<std::unique_ptr<ChannelWorks::Work>>& works = works_->works;
    while (works.size() < threads) works.push_back(std::make_unique<ChannelWorks::Work>());
    for (std::size_t t = 0; t < threads; ++t) works[t]->startFrom(g);

    // What each channel but the last leaves besides its level records, gathered from the works.
    struct Left {
        const ChannelWorks::Work* work = nullptr;  // holds the channel's row of found check frequencies
        int32_t zero = 0;
        FirstHarmonicValue harmonic;
    };
    std::vector<Left> left(n - 1);
    std::atomic<std::size_t> next{0};
    auto runQueue = [&, spectrFn, volumeFn, probeFn](ChannelWorks::Work& w) {
        const ChannelOutputs o = w.outputs();
        for (std::size_t i = next++; i < n - 1; i = next++) {
            const int32_t channel = channels[i];
            spectrFull(spectrFn, g, o, channel, computeSpectrum);
            volumeField(volumeFn, g, o, channel);
            probe(probeFn, g, o, channel, lineLimit);
            left[i] = {&w, w.channelZero[ChannelSlot(channel)], {w.probeAmplitude[0], w.probePhase[0]}};
        }
    };
    harmonics.assign(n, {});
    runWorkParts(static_cast<int>(threads), [&](int t) {
        if (t == 0) {
            // The last listed channel here, into the shared arrays: they end on it, as in turn.
            const int32_t last = channels.back();
            const ChannelOutputs shared = sharedOutputs(g);
            spectrFull(spectrFn, g, shared, last, computeSpectrum);
            volumeField(volumeFn, g, shared, last);
            probe(probeFn, g, shared, last, lineLimit);
            harmonics[n - 1] = {g.ProbeAmplitude[0], g.ProbePhase[0]};
        }
        runQueue(*works[static_cast<std::size_t>(t)]);
    });

    for (std::size_t i = 0; i + 1 < n; ++i) {
        const std::size_t c = ChannelSlot(channels[i]);
        g.ChannelZero[c] = left[i].zero;
        harmonics[i] = left[i].harmonic;
        const std::size_t row = static_cast<std::size_t>(ProbeSlot(channels[i], 1));
        std::copy_n(left[i].work->probeFreqFound.begin() + static_cast<std::ptrdiff_t>(row), ProbeFreqPerChannel,
                    g.ProbeFreqFound.begin() + static_cast<std::ptrdiff_t>(row));
    }
}

int32_t AnalysisLibrary::AccountSignalValue(GlobalState& g, int32_t channel)
{
    return dll::AccountSignalValue(g.DataSignal.data(), channel, g.WindowBegin, g.WindowEnd, g.SelectBegin,
                                   g.SelectEnd, g.ChannelSens.data(), g.ChannelOffset.data(), g.ChannelGain.data(),
                                   g.ChannelZero.data(), &g.SignalValueMax, &g.SignalValueMin, &g.SignalValueMean);
}

int32_t AnalysisLibrary::CutSignal(GlobalState& g)
{
    return dll::CutSignal(g.DataSignal.data(), FramesHeld(g), g.ChannelOn.data(), g.OtmetchickN,
                          g.OtmetchickPos.data(), &g.CutTurnN, &g.FreqDesc, g.FreqDescR, &g.StepDesc,
                          &g.FreqHarmonic1, g.FreqNominal, &g.DurationRecord);
}

int32_t AnalysisLibrary::ControlClearance(GlobalState& g, int32_t* touch, int32_t* range)
{
    auto& check = live_ ? dll::LiveControlClearance : dll::ControlClearance;
    return check(FramesHeld(g), g.DataSignal.data(), g.ChannelOn.data(), g.ChannelType.data(), touch, range);
}

int32_t AnalysisLibrary::AccountChannelConnect(GlobalState& g)
{
    auto& check = live_ ? dll::LiveAccountChannelConnect : dll::AccountChannelConnect;
    return check(FramesHeld(g), g.DataSignal.data(), g.ChannelOn.data(), g.ChannelDisconnect.data());
}

void AnalysisLibrary::FramesChanged(GlobalState& g, int32_t shift, int32_t fromFrame, int32_t toFrame,
                                    int32_t sameFrom)
{
    ++storeChanges_;
    dll::LiveFramesChanged(g.DataSignal.data(), g.DataN, shift, fromFrame, toFrame, sameFrom);
}

void AnalysisLibrary::SamplesRewritten(GlobalState& g)
{
    if (!live_) return;
    FramesChanged(g, -1, 1, g.DataN);
}

void AnalysisLibrary::setLive(bool on)
{
    Background& b = *background_;
    b.join();
    if (b.finished) b.giveBack(std::move(b.result.arrays));
    b.finished = false;
    b.forgetShown();
    b.shownInRun = false;
    ++storeChanges_;
    live_ = on;
    dll::LiveFramesChanged(nullptr, 0, 0, 0, 0, 0);
}

AnalysisLibrary& Library()
{
    static AnalysisLibrary library;
    return library;
}

}  // namespace modMain
