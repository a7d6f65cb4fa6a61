/*
 * Turns scenario text into a Scenario and computes the ADC codes that such a scenario produces.
 * parseScenario splits the text into key and value pairs, and applyKey checks and stores each one.
 * For a conversion, inputsForStart picks the levels and sines that its START_ADC call brings into
 * force, and scriptedNominalCode evaluates them frame by frame, falling back to nominalCode for
 * inputs without a script. rawFromNominal then inverts the calibration from moduleCalibration.
 * Sample values depend on the arguments alone, so frames can be computed in any order and repeated
 * with the same result.
 */
#include "E140Scenario.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace e140 {

namespace {

std::string trim(const std::string& s)
{
    size_t b = 0;
    size_t e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return s.substr(b, e - b);
}

std::string lower(std::string s)
{
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Accepts a whole string as a number, with base 0, so "0x10" is 16 and "010" is octal 8. The
// explicit test for '-' is needed because strtoull takes "-1" and wraps it to a huge value. Out is
// written only on success.
bool parseUnsigned(const std::string& text, uint64_t& out)
{
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    const unsigned long long v = std::strtoull(text.c_str(), &end, 0);
    if (errno != 0 || *end != '\0' || text[0] == '-') return false;
    out = v;
    return true;
}

bool parseYesNo(const std::string& text, bool& out)
{
    if (text == "yes" || text == "1" || text == "true") { out = true; return true; }
    if (text == "no" || text == "0" || text == "false") { out = false; return true; }
    return false;
}

// The position of a name is the index that a "fail" line writes in failFrom, so reordering the
// names changes which step fails. The list must also fill E140StepCount entries, since a missing
// one would be a null pointer in the string comparison of applyKey.
const char* const kStepNames[E140StepCount] = {
    "version", "create", "open", "handle", "name", "wrong_name", "speed", "description",
    "get_pars", "set_pars", "start", "stop", "read_refused", "read_timeout", "cancel", "release",
    "ttl_enable", "ttl_in", "ttl_out"};

// Stores one setting in s. A branch that accepts its value returns true at once; a rejected value
// falls out of the chain to the general message at the end, unless the branch has set a more
// precise one. The key arrives trimmed and in lower case, while rawValue keeps its case for the
// serial number and for messages.
bool applyKey(const std::string& key, const std::string& rawValue, Scenario& s, bool& calibrationSet,
              std::string& error)
{
    const std::string value = lower(rawValue);
    uint64_t number = 0;
    if (key == "attached") {
        if (parseYesNo(value, s.attached)) return true;
    } else if (key == "signal") {
        if (value == "hydro") { s.signal = Signal::Hydro; return true; }
        if (value == "ramp") { s.signal = Signal::Ramp; return true; }
    } else if (key == "revision") {
        if (rawValue.size() == 1 && std::isalpha(static_cast<unsigned char>(rawValue[0]))) {
            s.revision = static_cast<char>(std::toupper(static_cast<unsigned char>(rawValue[0])));
            return true;
        }
    } else if (key == "serial") {
        if (!rawValue.empty() && rawValue.size() <= 16) { s.serial = rawValue; return true; }
    } else if (key == "slot") {
        if (parseUnsigned(value, number) && number < LUSBAPI_MAX_VIRTUAL_SLOTS) {
            s.slot = static_cast<int>(number);
            return true;
        }
    } else if (key == "speed") {
        if (value == "full") { s.highSpeed = false; return true; }
        if (value == "high") { s.highSpeed = true; return true; }
    } else if (key == "rpm") {
        char* end = nullptr;
        const double v = std::strtod(value.c_str(), &end);
        // The bounds also turn away "nan" and "inf", which strtod accepts: NaN fails each
        // comparison and infinity fails the upper one.
        if (!value.empty() && *end == '\0' && v > 0.0 && v < 100000.0) { s.rpm = v; return true; }
    } else if (key == "clock") {
        if (value == "realtime") { s.clock = E140ClockRealTime; return true; }
        if (value == "instant") { s.clock = E140ClockInstant; return true; }
        if (value == "virtual") { s.clock = E140ClockVirtual; return true; }
    } else if (key == "fifo_words") {
        if (parseUnsigned(value, number) && number > 0 && number <= (1u << 28)) {
            s.fifoWords = number;
            return true;
        }
    } else if (key == "fifo_kept_at_stop") {
        if (value == "yes") { s.fifoKeptAtStop = true; return true; }
        if (value == "no") { s.fifoKeptAtStop = false; return true; }
    } else if (key == "stall_after_words") {
        if (parseUnsigned(value, number)) { s.stallAfterWords = number; return true; }
    } else if (key == "calibration") {
        // Records that the scenario chose a calibration, so that parseScenario does not replace it
        // with the default of the signal.
        calibrationSet = true;
        if (value == "module") { s.identityCalibration = false; return true; }
        if (value == "identity") { s.identityCalibration = true; return true; }
    } else if (key == "inactive") {
        // The list replaces the earlier set instead of adding to it: "mcu, dac" gives 2 | 8 = 10,
        // and an empty value clears all bits.
        unsigned bits = 0;
        std::stringstream list(value);
        std::string item;
        bool ok = true;
        while (std::getline(list, item, ',')) {
            item = trim(item);
            if (item == "interface") bits |= InactiveInterface;
            else if (item == "mcu") bits |= InactiveMcu;
            else if (item == "adc") bits |= InactiveAdc;
            else if (item == "dac") bits |= InactiveDac;
            else if (item == "dio") bits |= InactiveDigitalIo;
            else if (!item.empty()) ok = false;
        }
        if (ok) { s.inactive = bits; return true; }
    } else if (key == "fail") {
        std::string step = value;
        // Without '@' the step fails from the first call. "read_timeout@3" stores 3 in
        // failFrom[13]; 0 is refused because there it means that the step never fails.
        uint64_t from = 1;
        const size_t at = value.find('@');
        if (at != std::string::npos) {
            step = trim(value.substr(0, at));
            if (!parseUnsigned(trim(value.substr(at + 1)), from) || from == 0 || from > UINT32_MAX) {
                error = "bad call number in: fail = " + rawValue;
                return false;
            }
        }
        for (int i = 0; i < E140StepCount; ++i) {
            if (step == kStepNames[i]) {
                s.failFrom[i] = static_cast<uint32_t>(from);
                return true;
            }
        }
    } else if (key == "dc" || key.rfind("dc@", 0) == 0) {
        uint64_t from = 1;
        // The call number is part of the key: "dc@3" leaves "3" after the first three characters,
        // and a bare "dc" counts from call 1. The upper limit keeps the later cast to 32 bits
        // exact.
        if (key.size() > 2 && (!parseUnsigned(trim(key.substr(3)), from) || from == 0 || from > UINT32_MAX)) {
            error = "bad call number in: " + key;
            return false;
        }
        DcLevels levels;
        // Channels that the list leaves out follow the signal, even if an earlier entry gave them
        // a level. An empty value therefore hands all inputs back to the signal from that call on.
        levels.fill(kFollowsSignal);
        std::stringstream list(value);
        std::string item;
        bool ok = true;
        while (ok && std::getline(list, item, ',')) {
            item = trim(item);
            const size_t colon = item.find(':');
            uint64_t channel = 0;
            char* end = nullptr;
            const std::string codeText =
                colon == std::string::npos ? std::string() : trim(item.substr(colon + 1));
            const long code = std::strtol(codeText.c_str(), &end, 10);
            // The order of the tests matters: channel is checked against 32 before it is used as
            // an index, and codeText must be non-empty because strtol also reports a clean end for
            // an empty string. A number too large for long comes back as its limit and fails the
            // range test.
            ok = colon != std::string::npos && parseUnsigned(trim(item.substr(0, colon)), channel) &&
                 channel < 32 && !codeText.empty() && *end == '\0' && code >= -8192 && code <= 8191;
            if (ok) levels[channel] = static_cast<int32_t>(code);
        }
        if (ok) {
            s.dcFrom[static_cast<uint32_t>(from)] = levels;
            return true;
        }
    } else if (key == "sine" || key.rfind("sine@", 0) == 0) {
        uint64_t from = 1;
        if (key.size() > 4 && (!parseUnsigned(trim(key.substr(5)), from) || from == 0 || from > UINT32_MAX)) {
            error = "bad call number in: " + key;
            return false;
        }
        // As with "dc", the list describes the full set: a channel not named here has its sine off
        // from this call on.
        Sines sines{};
        std::stringstream list(value);
        std::string item;
        bool ok = true;
        while (ok && std::getline(list, item, ',')) {
            // <index>:<frequency>:<peak-to-peak>[:<dc>]
            std::stringstream fields(trim(item));
            std::string field;
            std::vector<std::string> parts;
            while (std::getline(fields, field, ':')) parts.push_back(trim(field));
            uint64_t channel = 0;
            ok = (parts.size() == 3 || parts.size() == 4) && parseUnsigned(parts[0], channel) && channel < 32;
            // Holds frequency, peak-to-peak and dc in that order, so "0:50:1000:200" gives 50,
            // 1000 and 200. With three fields the dc stays 0.
            double numbers[3] = {0.0, 0.0, 0.0};
            for (size_t i = 1; ok && i < parts.size(); ++i) {
                char* end = nullptr;
                numbers[i - 1] = std::strtod(parts[i].c_str(), &end);
                // The finite test matters most for the frequency, which has no upper bound: "inf"
                // would pass the later comparison with 0.
                ok = !parts[i].empty() && *end == '\0' && std::isfinite(numbers[i - 1]);
            }
            ok = ok && numbers[0] >= 0.0 && numbers[1] >= 0.0 && numbers[1] <= 16384.0 &&
                 std::fabs(numbers[2]) <= 8192.0;
            if (ok) sines[channel] = Sine{true, numbers[0], numbers[1], numbers[2]};
        }
        if (ok) {
            s.sineFrom[static_cast<uint32_t>(from)] = sines;
            return true;
        }
    } else if (key == "noise") {
        if (parseUnsigned(value, number) && number <= 8192) {
            s.noise = static_cast<int32_t>(number);
            return true;
        }
    } else if (key == "ttl_in") {
        if (parseUnsigned(value, number) && number <= 0xFFFF) {
            s.ttlIn = static_cast<uint16_t>(number);
            return true;
        }
    } else {
        error = "unknown key: " + key;
        return false;
    }
    // Reached when a known key had a value that its branch did not accept.
    error = "bad value for " + key + ": " + rawValue;
    return false;
}

}  // namespace

// Works on a local Scenario and copies it to out only after the last line, so a failed parse
// leaves out untouched. Text after '#' is dropped, blank lines are skipped but still counted for
// messages, and a repeated plain key takes its last value.
bool parseScenario(const std::string& text, Scenario& out, std::string& error)
{
    Scenario s;
    bool calibrationSet = false;
    std::stringstream in(text);
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        const size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        line = trim(line);
        if (line.empty()) continue;
        // Splits at the first '=', so any further one belongs to the value.
        const size_t eq = line.find('=');
        if (eq == std::string::npos) {
            error = "line " + std::to_string(lineNumber) + ": expected key = value";
            return false;
        }
        std::string message;
        if (!applyKey(lower(trim(line.substr(0, eq))), trim(line.substr(eq + 1)), s, calibrationSet,
                      message)) {
            error = "line " + std::to_string(lineNumber) + ": " + message;
            return false;
        }
    }
    // The ramp serves lossless-transfer checks: raw and calibrated codes are the same unless
    // the scenario asks for the module's calibration.
    if (!calibrationSet) s.identityCalibration = s.signal == Signal::Ramp;
    // The calibration default has to be settled before this copy and after the loop, because the
    // "signal" line may stand anywhere in the text.
    out = s;
    return true;
}

Calibration moduleCalibration(const Scenario& scenario)
{
    if (scenario.identityCalibration) return {{0.0, 0.0, 0.0, 0.0}, {1.0, 1.0, 1.0, 1.0}};
    // Scales just below 1 keep every nominal code reachable from some raw code.
    return {{-3.5, 2.25, -1.75, 4.5}, {0.9985, 0.9992, 0.9978, 0.9990}};
}

namespace {

constexpr double kPi = 3.14159265358979323846;

// The hydro unit, in millivolts at the input:
//   channel 1 (index 0): marker, 6000 mV for the first 2 % of each revolution, else 0
//   channels 2, 3: runout pair, 2000 mV + 800 mV x cos / sin of the rotation angle
//   channel 4: type-1 vibration, 600 mV at 0.5 Hz + 300 mV at 10 Hz + 150 mV at 100 Hz
//   channel 5: turn coil of a 48-pole rotor, 3000 mV at 24 x the rotation frequency
//   channel 6: current meter, 5000 mV pulses at 4 Hz, a quarter period long
//   channel 7: input not connected (code -8192 on every range)
//   channels 8..32: steady levels of 125 mV x (channel - 7)
double hydroMillivolts(const Scenario& s, int channel, double t)
{
    // Revolutions per second: the default 150 rpm gives 2.5, so the marker lasts 8 ms of each 400
    // ms turn and the coil signal runs at 60 Hz.
    const double rotation = s.rpm / 60.0;
    const double angle = 2.0 * kPi * rotation * t;
    switch (channel) {
    case 0: {
        const double turns = rotation * t;
        return turns - std::floor(turns) < 0.02 ? 6000.0 : 0.0;
    }
    case 1: return 2000.0 + 800.0 * std::cos(angle);
    case 2: return 2000.0 + 800.0 * std::sin(angle);
    case 3:
        return 600.0 * std::sin(2.0 * kPi * 0.5 * t) + 300.0 * std::sin(2.0 * kPi * 10.0 * t) +
               150.0 * std::sin(2.0 * kPi * 100.0 * t);
    case 4: return 3000.0 * std::sin(24.0 * angle);
    case 5: {
        const double periods = 4.0 * t;
        return periods - std::floor(periods) < 0.25 ? 5000.0 : 0.0;
    }
    default: return 125.0 * (channel - 6);
    }
}

// Limits a code to the signed 14-bit span, so an input beyond the range saturates instead of
// wrapping in the cast.
int16_t clampCode(long v)
{
    return static_cast<int16_t>(std::clamp<long>(v, -8192, 8191));
}

}  // namespace

int16_t nominalCode(const Scenario& s, int channel, int range, uint64_t frame, double frameRate)
{
    channel &= 31;
    range &= 3;
    // The ramp climbs one code per frame and wraps from 8191 to -8192 after 16384 frames. Each
    // channel starts 512 codes ahead of the one before: at frame 0, channel index 1 reads -7680.
    // The range has no effect on it.
    if (s.signal == Signal::Ramp)
        return static_cast<int16_t>(static_cast<int>((frame + 512u * static_cast<unsigned>(channel)) & 16383u) - 8192);
    // Has to come before hydroMillivolts, whose default case would give 0 for this index.
    if (channel == 6) return -8192;
    const double t = frameRate > 0.0 ? static_cast<double>(frame) / frameRate : 0.0;
    // Each range step multiplies the gain by 4. On range 0, 6000 mV x 0.8 gives 4800; on range 1
    // it would be 19200, which is clamped to 8191.
    const double codesPerMillivolt = static_cast<double>(1 << (2 * range)) / 1.25;
    return clampCode(std::lround(hydroMillivolts(s, channel, t) * codesPerMillivolt));
}

int16_t rawCode(const Scenario& s, int channel, int range, uint64_t frame, double frameRate)
{
    return rawFromNominal(s, range, nominalCode(s, channel, range, frame, frameRate));
}

namespace {

// The entry of a "from call on" map in force for a call, or `none`.
template <typename T>
T inForce(const std::map<uint32_t, T>& from, uint32_t startCall, const T& none)
{
    // upper_bound finds the first entry that starts after this call, so the one before it is in
    // force. With entries at 1 and 5, call 4 gets entry 1 and call 5 gets entry 5; with a single
    // entry at 3, call 2 gets `none`.
    auto it = from.upper_bound(startCall);
    return it == from.begin() ? none : std::prev(it)->second;
}

// Noise of a sample, uniform over -peak..peak and fixed by channel and frame, so that every
// run of a scenario sees the same samples.
int32_t noiseAt(int32_t peak, int channel, uint64_t frame)
{
    if (peak <= 0) return 0;
    // Mixes frame and channel into a 64-bit hash in place of a stateful generator; the unsigned
    // arithmetic wraps by design. The final + 1 keeps channel 0 at frame 0 from starting at zero,
    // which the mixing steps would leave at zero.
    uint64_t z = frame * 0x9E3779B97F4A7C15ull + static_cast<uint64_t>(channel) * 0xBF58476D1CE4E5B9ull + 1;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // For a peak of 2 the remainder is 0..4, which shifts to -2..2.
    return static_cast<int32_t>(z % static_cast<uint64_t>(2 * peak + 1)) - peak;
}

}  // namespace

// Levels and sines are looked up separately, so a "dc" set from call 1 stays in force when a
// "sine@3" set begins.
ScriptedInputs inputsForStart(const Scenario& s, uint32_t startCall)
{
    DcLevels none;
    none.fill(kFollowsSignal);
    return {inForce(s.dcFrom, startCall, none), inForce(s.sineFrom, startCall, Sines{})};
}

int16_t scriptedNominalCode(const Scenario& s, const ScriptedInputs& inputs, int channel, int range,
                            uint64_t frame, double frameRate)
{
    channel &= 31;
    range &= 3;
    const int32_t level = inputs.dc[static_cast<size_t>(channel)];
    const Sine& sine = inputs.sines[static_cast<size_t>(channel)];
    // An input without a script returns here, before the noise is added.
    if (level == kFollowsSignal && !sine.on) return nominalCode(s, channel, range, frame, frameRate);
    // The marker INT32_MIN must not enter the sum, so a channel with only a sine starts from 0.
    // With both, they add up: level 100 and a sine with dc 50 swing around 150.
    double v = level == kFollowsSignal ? 0.0 : level;
    if (sine.on) {
        const double t = frameRate > 0.0 ? static_cast<double>(frame) / frameRate : 0.0;
        v += sine.dc + sine.peakToPeak / 2.0 * std::sin(2.0 * kPi * sine.frequency * t);
    }
    v += noiseAt(s.noise, channel, frame);
    // Levels, sines and noise are all given in codes of range 0, so they are scaled together by 4
    // per range step: 100 becomes 1600 on range 2. Clamping comes last, which lets parts that
    // exceed the limits cancel first.
    return clampCode(std::lround(v * static_cast<double>(1L << (2 * range))));
}

// Inverts the calibration by computing a first guess and checking it and its neighbours with the
// forward formula. The result may lie outside the 14-bit span: on range 0 with the module's
// calibration, 8191 comes from raw code 8207.
int16_t rawFromNominal(const Scenario& s, int range, int n)
{
    if (s.identityCalibration) return static_cast<int16_t>(n);
    const Calibration cal = moduleCalibration(s);
    const double off = cal.offset[range & 3];
    const double scale = cal.scale[range & 3];
    // The raw code whose calibration trunc((raw + off) x scale) gives n back.
    const double x = n / scale - off;
    // Truncation goes toward zero, so the guess is rounded away from zero. For n = 1000 on range
    // 0, x is about 1005.002 and the guess 1006: (1006 - 3.5) x 0.9985 is about 1000.996, which
    // truncates to 1000, while 1005 would give 999. For n = 0 the guess is the raw code nearest to
    // cancelling the offset.
    const long guess = n > 0 ? static_cast<long>(std::ceil(x)) : n < 0 ? static_cast<long>(std::floor(x)) : std::lround(-off);
    // The guess itself is tried first; the neighbours cover floating-point rounding that moves x
    // across a whole number.
    for (long d : {0L, -1L, 1L, -2L, 2L}) {
        const long r = guess + d;
        if (static_cast<long>(std::trunc((static_cast<double>(r) + off) * scale)) == n)
            return static_cast<int16_t>(std::clamp<long>(r, INT16_MIN, INT16_MAX));
    }
    // If no candidate gives n back, the unchecked guess is returned, limited to 16 bits.
    return static_cast<int16_t>(std::clamp<long>(guess, INT16_MIN, INT16_MAX));
}

}  // namespace e140
