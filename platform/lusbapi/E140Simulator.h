// Control of the simulated E14-140 that sits behind libLusbapi.so on this platform.
//
// The module is attached by default and plays the "hydro" scenario in real time. The
// environment variable QUANDRELL_E140 changes that when the library is first used:
//   QUANDRELL_E140=none            no module is attached
//   QUANDRELL_E140=hydro | ramp    a built-in scenario
//   QUANDRELL_E140=<path>          a scenario file (key = value lines, see E140SimConfigure)
//
// The scenarios' inputs, by channel index (channel number - 1), in nominal codes of range 0
// (1.25 mV a code; range r is 4^r times finer, limited to -8192..8191):
//   hydro (at `rpm`, default 150): 0 marker, 4800 for the first 2 % of each revolution, else 0;
//     1, 2 runout pair, 1600 + 640 x cos / sin of the rotation angle; 3 vibration, 480 at
//     0.5 Hz + 240 at 10 Hz + 120 at 100 Hz; 4 coil of a 48-pole rotor, 2400 at 24 x the rotation
//     frequency; 5 current meter, 4000 pulses at 4 Hz a quarter period long; 6 not connected,
//     -8192 on every range; 7..31 steady at 100 x (index - 6).
//   ramp: index c at frame n (since START_ADC) is ((n + 512 c) mod 16384) - 8192 on any range.
// The module's calibration (scenario key calibration) is applied inversely to the raw codes,
// so that trunc((raw + offset) x scale) gives the nominal code back; the ramp defaults to the
// identity calibration, the hydro unit to the module's.
//
// Tests drive the same module through the functions below: a fresh scenario, a clock that
// never sleeps (instant) or that moves only when told (virtual), injected failures, and what
// the module saw and did.
#pragma once

#include <stdint.h>

#include "Lusbapi.h"

#ifdef __cplusplus
extern "C" {
#endif

// Steps that can be made to fail.
enum E140SimStep {
    E140StepVersion = 0,     // GetDllVersion reports another version
    E140StepCreate,          // CreateLInstance gives no interface
    E140StepOpen,            // OpenLDevice fails on every slot
    E140StepHandle,          // GetModuleHandle gives an invalid handle
    E140StepName,            // GetModuleName fails
    E140StepWrongName,       // GetModuleName reports another module ("E440")
    E140StepSpeed,           // GetUsbSpeed fails
    E140StepDescription,     // GET_MODULE_DESCRIPTION fails
    E140StepGetPars,         // GET_ADC_PARS fails
    E140StepSetPars,         // SET_ADC_PARS fails
    E140StepStart,           // START_ADC fails
    E140StepStop,            // STOP_ADC fails
    E140StepReadRefused,     // ReadData refuses the request
    E140StepReadTimeout,     // the module delivers nothing: every read times out
    E140StepCancel,          // CancelIo fails
    E140StepRelease,         // ReleaseLInstance reports failure (the instance is gone anyway)
    E140StepTtlEnable,       // ENABLE_TTL_OUT fails
    E140StepTtlIn,           // TTL_IN fails
    E140StepTtlOut,          // TTL_OUT fails
    E140StepCount
};

enum E140SimClock {
    E140ClockRealTime = 0,   // samples appear at the ADC rate of the wall clock
    E140ClockInstant = 1,    // time jumps ahead to whatever a waiting read needs
    E140ClockVirtual = 2     // time moves only by E140SimAdvance*
};

// Resets the module to the given scenario text (same syntax as a scenario file) on top of the
// defaults, or to the defaults alone for NULL / "". Every instance must be released first.
// Returns 1, or 0 with a message in E140SimLastError() for a bad scenario (nothing changes).
//
// Scenario keys (one "key = value" a line, "#" starts a comment):
//   attached = yes | no             revision = A | B          serial = up to 16 characters
//   signal = hydro | ramp           slot = 0..126             speed = full | high
//   rpm = nominal speed of the hydro unit        clock = realtime | instant | virtual
//   fifo_words = FIFO size in words              stall_after_words = words before the module
//   calibration = module | identity                            stops delivering
//   fifo_kept_at_stop = yes | no    yes: STOP_ADC leaves the FIFO's words for the next read
//          (only START_ADC empties it); no (default): STOP_ADC empties the FIFO
//   inactive = interface, mcu, adc, dac, dio      (blocks marked not active)
//   fail = <step>[@<call>]   step: version create open handle name wrong_name speed
//          description get_pars set_pars start stop read_refused read_timeout cancel release
//          ttl_enable ttl_in ttl_out; fails from its call number <call> on (default 1)
//   ttl_in = 16-bit input word (decimal or 0x hex)
//   dc[@<call>] = <index>:<code>[, <index>:<code> ...]   steady inputs: from the <call>-th
//          START_ADC on (default 1) the listed channel indices hold these nominal codes of
//          range 0 (x 4^range on range r, limited to -8192..8191) instead of the signal; a
//          later dc@ line replaces the whole set, so each one-shot read can see its own levels
//   sine[@<call>] = <index>:<Hz>:<peak-to-peak>[:<dc>][, ...]   scripted sines in the same way
//          (codes of range 0): dc + peak-to-peak / 2 x sin(2 pi Hz t), t = frame / frame rate
//          since START_ADC, added to the input's dc level when it has one; a later sine@ line
//          replaces the whole set of sines
//   noise = <codes>                 a fixed pseudo-random noise, uniform over -codes..codes of
//          range 0 and the same in every run, added to every input that a dc or sine key sets;
//          the sum is rounded to the nearest code, x 4^range, limited to -8192..8191
LUSBAPI_EXPORT int E140SimConfigure(const char* scenario);
// Reads QUANDRELL_E140 again as at first use and configures from it.
LUSBAPI_EXPORT int E140SimConfigureFromEnvironment(void);
LUSBAPI_EXPORT const char* E140SimLastError(void);

LUSBAPI_EXPORT void E140SimSetClock(int clock);
LUSBAPI_EXPORT void E140SimFailStep(int step, uint32_t fromCall);
LUSBAPI_EXPORT void E140SimStallAfterWords(uint64_t words);

// Virtual clock: moves time on by the given span, or to the moment at which the module will
// have produced `words` more words at its current rate (only while the ADC runs).
LUSBAPI_EXPORT void E140SimAdvanceMicroseconds(uint64_t microseconds);
LUSBAPI_EXPORT void E140SimAdvanceWords(uint64_t words);
// Waits (at most timeoutMs of real time) until a reader is blocked on a read that the words
// produced so far cannot complete, after the latest clock change. 1 = it is, 0 = time-out.
LUSBAPI_EXPORT int E140SimWaitBlocked(uint32_t timeoutMs);

// Observations.
LUSBAPI_EXPORT int E140SimOpenInstances(void);       // created and not yet released
LUSBAPI_EXPORT int E140SimAdcRunning(void);
LUSBAPI_EXPORT uint32_t E140SimCalls(int step);      // calls of a step since the reset
LUSBAPI_EXPORT uint64_t E140SimWordsProduced(void);  // since the latest START_ADC
LUSBAPI_EXPORT uint32_t E140SimFifoOverflows(void);  // times the FIFO ran over
LUSBAPI_EXPORT uint64_t E140SimWordsLost(void);      // words dropped by those overflows
LUSBAPI_EXPORT uint32_t E140SimLastReadTimeout(void);    // ms of the latest read request
LUSBAPI_EXPORT uint32_t E140SimLastReadWords(void);      // words of the latest read request
LUSBAPI_EXPORT void E140SimLastAdcParameters(LusbAdcParameters* parameters);  // as set
LUSBAPI_EXPORT void E140SimDescription(LusbModuleDescription* description);
LUSBAPI_EXPORT int E140SimTtlOutEnabled(void);
LUSBAPI_EXPORT uint16_t E140SimTtlOut(void);

// The nominal code (what the calibration of the module recovers) of a physical channel
// (0..31) at frame `frame` since START_ADC, for input range 0..3, under the current scenario.
LUSBAPI_EXPORT int16_t E140SimNominalCode(int channel, int range, uint64_t frame);
// The raw code the module delivers for that sample (the calibration applied inversely).
LUSBAPI_EXPORT int16_t E140SimRawCode(int channel, int range, uint64_t frame);

#ifdef __cplusplus
}  // extern "C"
#endif
