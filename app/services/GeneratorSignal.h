// The test-signal generator without its window: its seven values with their stored form, the
// sine and square signals added to one channel of the record in memory, and the clear.
// Values are in mV and written as codes at 1.25 mV per code; the channel's range, zero and
// sensitivity are not applied.
#pragma once

#include <QString>
#include <cstdint>

#include "model/GlobalState.h"

namespace platform {
class SettingsStore;
}

namespace services {

enum class GeneratorType : int32_t { Sine = 0, Square = 1 };

struct GeneratorValues {
    int32_t N = 1;         // channel 1..32
    int32_t A = 1000;      // amplitude, mV, 0..10000
    int32_t F1 = 2;        // coarse frequency, Hz, 0..1000
    double F2 = 0;         // fine frequency, 1/100 Hz, 0..99
    int32_t S = 0;         // phase, degrees, 0..359
    int32_t Const = 0;     // constant component, mV, 0..10000
    int32_t Type = 0;      // 0 sine, 1 square

    // F1 + F2 / 100 Hz.
    double frequency() const { return F2 / 100 + F1; }
};

// The ranges of the window's sliders; the stored values are held to them.
inline constexpr int32_t GeneratorF1Max = 1000;
inline constexpr int32_t GeneratorF2Max = 99;

// Reads section "Generator" (defaults: channel 1, 1000 mV, 2 Hz, fine 0, phase 0, constant 0,
// sine); a value outside its slider's range is brought to the nearest end of it, and a coarse
// frequency at its top leaves no fine part.
GeneratorValues LoadGeneratorValues(const platform::SettingsStore& store);
// Writes the seven keys (F2 as the plain text of the double, the others as whole numbers).
void SaveGeneratorValues(platform::SettingsStore& store, const GeneratorValues& v);

// Codes beyond this are cut: the overload threshold of the live checks.
inline constexpr int32_t GeneratorCodeLimit = 8000;

// Adds the signal to channel v.N over frames 1..DataN at FreqDesc frames per second: each
// frame's code plus the signal plus the constant component, rounded half to even and cut to
// +-8000, into DataSignal and its working copy DataSignalFloat alike. Repeated adds superpose.
// Needs DataN >= 1, FreqDesc >= 1 and a channel number 1..32 (else nothing is written).
void AddGeneratorSignal(modMain::GlobalState& g, const GeneratorValues& v);

// Zeroes channel n over frames 1..DataN, in DataSignal and in its working copy (a later
// conversion from the working copy must not bring the cleared samples back).
void ClearGeneratorChannel(modMain::GlobalState& g, int32_t n);

}  // namespace services
