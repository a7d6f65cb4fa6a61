// Scenario of the simulated E14-140: what is attached, what it reports about itself, which
// signals sit on its inputs, and which steps fail.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>

#include "E140Simulator.h"

namespace e140 {

enum class Signal { Hydro, Ramp };

// Steady input levels ("dc" keys), by channel index: a nominal code of range 0, or
// kFollowsSignal where the input plays the scenario's signal.
constexpr int32_t kFollowsSignal = INT32_MIN;
using DcLevels = std::array<int32_t, 32>;

// Scripted sines ("sine" keys), by channel index, in nominal codes of range 0: dc +
// peakToPeak / 2 x sin(2 pi frequency t), t in seconds since START_ADC.
struct Sine {
    bool on = false;
    double frequency = 0.0;
    double peakToPeak = 0.0;
    double dc = 0.0;
};
using Sines = std::array<Sine, 32>;

// What a START_ADC call puts on the inputs: its steady levels and its sines. An input with
// neither plays the scenario's signal.
struct ScriptedInputs {
    DcLevels dc;
    Sines sines;
};

// Blocks of the module description that a scenario can mark as not active.
enum InactiveBlock : unsigned {
    InactiveInterface = 1u << 0,
    InactiveMcu = 1u << 1,
    InactiveAdc = 1u << 2,
    InactiveDac = 1u << 3,
    InactiveDigitalIo = 1u << 4
};

struct Scenario {
    bool attached = true;
    Signal signal = Signal::Hydro;
    char revision = 'B';
    std::string serial = "1402T00000171234";  // 16 characters: no terminator in the record
    int slot = 0;
    bool highSpeed = true;
    double rpm = 150.0;
    int clock = E140ClockRealTime;
    uint64_t fifoWords = 65536;
    // STOP_ADC leaves the FIFO's words for the next read (only START_ADC empties it).
    bool fifoKeptAtStop = false;
    uint64_t stallAfterWords = UINT64_MAX;
    bool identityCalibration = false;
    unsigned inactive = 0;
    std::array<uint32_t, E140StepCount> failFrom{};  // 0 = never, else first failing call
    uint16_t ttlIn = 0x5A3C;
    // Levels in force from a START_ADC call on (1-based call number -> levels); a later entry
    // replaces the whole set. Empty: every input plays the signal.
    std::map<uint32_t, DcLevels> dcFrom;
    // Sines in force from a START_ADC call on, the same way.
    std::map<uint32_t, Sines> sineFrom;
    // Peak of the noise added to every scripted input, in codes of range 0.
    int32_t noise = 0;
};

// Parses scenario text on top of the defaults. Returns false with a message for bad text.
bool parseScenario(const std::string& text, Scenario& out, std::string& error);

// Calibration of the simulated module's ADC by input range 0..3: calibrated code =
// trunc((raw + offset) x scale).
struct Calibration {
    std::array<double, 4> offset;
    std::array<double, 4> scale;
};
Calibration moduleCalibration(const Scenario& scenario);

// The nominal code of a physical channel at a frame (frames since START_ADC, at frameRate
// frames per second) on an input range, and the raw code that the calibration maps back to it.
int16_t nominalCode(const Scenario& scenario, int channel, int range, uint64_t frame,
                    double frameRate);
int16_t rawCode(const Scenario& scenario, int channel, int range, uint64_t frame,
                double frameRate);

// The levels and sines in force for the conversion that the startCall-th START_ADC began.
ScriptedInputs inputsForStart(const Scenario& scenario, uint32_t startCall);
// The nominal code of a channel under the scripted inputs of a conversion, or the scenario's
// signal where the channel has none.
int16_t scriptedNominalCode(const Scenario& scenario, const ScriptedInputs& inputs, int channel, int range,
                            uint64_t frame, double frameRate);
// The raw code whose calibration gives the nominal code n back on that range.
int16_t rawFromNominal(const Scenario& scenario, int range, int n);

}  // namespace e140
