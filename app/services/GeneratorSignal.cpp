/*
 * Adds a sine or square test signal to one channel of the record in memory, or clears that
 * channel. LoadGeneratorValues brings stored settings into range; AddGeneratorSignal itself checks
 * only the channel number and the frame rate. Each new code starts from the one already in
 * DataSignal, is rounded and limited, and goes to both copies through store.
 */
#include "services/GeneratorSignal.h"

#include <algorithm>
#include <cmath>

#include "settings/SettingsKeys.h"
#include "settings/SettingsStore.h"
#include "text/Numbers.h"

namespace services {

namespace {

namespace sk = settingskeys;

// The program's shortened constants, kept so generated records match the ones made before.
constexpr double kPi = 3.14159265358;
constexpr double kTwoPi = 6.28318530716;

int32_t readClamped(const platform::SettingsStore& store, const char* key, int32_t def, int32_t lo, int32_t hi)
{
    return std::clamp(store.readInt32(sk::Generator, QString::fromLatin1(key), def), lo, hi);
}

// The value limited to +-8000 codes.
double limitCode(double v)
{
    return std::clamp(v, -static_cast<double>(GeneratorCodeLimit), static_cast<double>(GeneratorCodeLimit));
}

// The cast drops any fraction and needs a value that fits 16 bits, so callers round and limit
// first; both copies then hold the same number.
void store(modMain::GlobalState& g, std::size_t k, double v)
{
    g.DataSignal[k] = static_cast<int16_t>(v);
    g.DataSignalFloat[k] = v;
}

}  // namespace

GeneratorValues LoadGeneratorValues(const platform::SettingsStore& s)
{
    GeneratorValues v;
    v.N = readClamped(s, "N", 1, 1, modMain::ChannelsPerFrame);
    v.A = readClamped(s, "A", 1000, 0, 10000);
    v.F1 = readClamped(s, "F1", 2, 0, GeneratorF1Max);
    const double f2 = s.readDouble(sk::Generator, QStringLiteral("F2"), 0);
    // clamp would let NaN through, so a value that is not finite becomes 0 instead.
    v.F2 = std::isfinite(f2) ? std::clamp(f2, 0.0, static_cast<double>(GeneratorF2Max)) : 0.0;
    // Keeps the total at 1000 Hz: a fine part of 50 would make it 1000.5 Hz.
    if (v.F1 == GeneratorF1Max) v.F2 = 0;
    v.S = readClamped(s, "S", 0, 0, 359);
    v.Const = readClamped(s, "Const", 0, 0, 10000);
    v.Type = readClamped(s, "Type", 0, 0, 1);
    return v;
}

void SaveGeneratorValues(platform::SettingsStore& s, const GeneratorValues& v)
{
    s.writeInt(sk::Generator, QStringLiteral("N"), v.N);
    s.writeInt(sk::Generator, QStringLiteral("A"), v.A);
    s.writeInt(sk::Generator, QStringLiteral("F1"), v.F1);
    s.writeDouble(sk::Generator, QStringLiteral("F2"), v.F2);
    s.writeInt(sk::Generator, QStringLiteral("S"), v.S);
    s.writeInt(sk::Generator, QStringLiteral("Const"), v.Const);
    s.writeInt(sk::Generator, QStringLiteral("Type"), v.Type);
}

void AddGeneratorSignal(modMain::GlobalState& g, const GeneratorValues& v)
{
    // The frame rate is a divisor below, so 0 has to be turned away here.
    if (!modMain::IsChannelNumber(v.N) || g.FreqDesc < 1) return;
    const int32_t frames = modMain::FramesHeld(g);
    // An amplitude of 1000 mV becomes 800 codes.
    const double amplitude = v.A / 1.25;
    const double constant = v.Const / 1.25;
    if (v.Type == static_cast<int32_t>(GeneratorType::Square)) {
        // The level holds for whole frames: each half period ends with the first frame at which
        // the summed steps reach 1, where the position starts again from 0.
        const double high = vb::roundHalfEven(amplitude);
        double level = v.S < 180 ? high : 0.0;
        double position = v.S / 180.0;
        // The position is the share of the current half period already past: a phase of 270 gives
        // 1.5, so the signal starts in the low half with 0.5 of it done.
        if (position >= 1) position -= 1;
        // Half periods per frame: 2 Hz at 1024 frames per second gives 1/256, so the level changes
        // after 256 frames.
        const double step = v.frequency() / g.FreqDesc * 2;
        for (int32_t i = 1; i <= frames; ++i) {
            const std::size_t k = modMain::FrameSlot(i, v.N);
            store(g, k, limitCode(vb::roundHalfEven(constant + (g.DataSignal[k] + level))));
            position += step;
            if (position >= 1) {
                position = 0;
                level = level == high ? 0.0 : high;
            }
        }
        return;
    }
    double phase = v.S * kPi / 180;
    const double dPhase = v.frequency() * kTwoPi / g.FreqDesc;
    for (int32_t i = 1; i <= frames; ++i) {
        const std::size_t k = modMain::FrameSlot(i, v.N);
        store(g, k, limitCode(vb::roundHalfEven(amplitude * std::sin(phase) + g.DataSignal[k] + constant)));
        // At 0 Hz the phase stands still and every frame gets the same sine value.
        phase += dPhase;
    }
}

// The whole channel goes to 0, including samples that were there before a generated signal was
// added.
void ClearGeneratorChannel(modMain::GlobalState& g, int32_t n)
{
    if (!modMain::IsChannelNumber(n)) return;
    const int32_t frames = modMain::FramesHeld(g);
    for (int32_t i = 1; i <= frames; ++i) store(g, modMain::FrameSlot(i, n), 0.0);
}

}  // namespace services
