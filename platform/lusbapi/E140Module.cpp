// The simulated E14-140 behind the USB library's interface.
//
// Time is the module's own: the wall clock, a clock that jumps ahead to whatever a waiting
// read needs (instant), or a clock that moves only when a test says so (virtual). While the
// ADC runs, words are produced at the ADC rate; they go straight into the oldest pending read
// request, else into the FIFO, and whatever the full FIFO cannot take is lost (counted).
// START_ADC and STOP_ADC empty the FIFO.
// Requests are filled one after the other, and a request's time-out runs from the moment the
// module starts filling it (a request queued behind another waits for that one first); it
// fails when its time-out passes before its words are in. All state is guarded by one mutex;
// waiters sleep on one condition variable.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>

#include "E140Scenario.h"
#include "E140Simulator.h"
#include "Lusbapi.h"

namespace {

using Ns = int64_t;
using Lock = std::unique_lock<std::mutex>;

constexpr Ns kNsPerMs = 1000000;
// As the largest value it compares later than every real moment, so a deadline that is not set
// loses each minimum without a special case.
constexpr Ns kNever = INT64_MAX;

// A request enters Module::requests and the queue in ReadData, leaves the queue in finish(), and
// leaves the map when wait() hands out its result. The buffer belongs to the caller and is written
// until the request is no longer pending, so it must stay valid that long.
struct Request {
    int16_t* buffer = nullptr;
    uint32_t want = 0;
    uint32_t got = 0;
    // In nanoseconds, converted from the caller's milliseconds; it becomes a deadline only when
    // startFilling() adds a start moment.
    Ns timeout = 0;
    Ns deadline = kNever;  // set once the module starts filling the request
    int state = LUSB_IO_PENDING;
    bool starved = false;  // the module passes this request nothing: it times out
};

class Instance;

// The state of the one simulated device, shared by every Instance and by the exported functions.
// The methods expect the caller to hold the mutex already; wait() gives it up while it sleeps.
// There is no thread of its own: the state stands still between calls, and update() catches up
// with the clock, so code that reads or changes the state of the conversion has to call update()
// first.
class Module {
public:
    static Module& get();

    std::mutex mutex;
    std::condition_variable changed;

    e140::Scenario scenario;
    std::string lastError;
    // Created and not yet released, whether or not they have the device open; a new scenario is
    // refused while any is left.
    std::set<Instance*> instances;
    Instance* owner = nullptr;  // the instance that has the device open
    std::array<uint32_t, E140StepCount> calls{};

    LusbAdcParameters pars{};     // current parameters
    LusbAdcParameters lastSet{};  // as the latest SET_ADC_PARS passed them
    // A copy of pars taken at START_ADC, so SET_ADC_PARS during a conversion acts only from the
    // next start.
    LusbAdcParameters run{};      // parameters of the running conversion
    bool running = false;
    e140::ScriptedInputs inputs{};  // scripted inputs of the running conversion ("dc", "sine")
    Ns startTime = 0;
    uint64_t produced = 0;  // words produced since START_ADC, lost ones included
    // The number of words at which the conversion stops delivering, counted from START_ADC; the
    // largest value means no stall.
    uint64_t stallCap = UINT64_MAX;
    // Each pair is half open, from the first number up to but not including the second. The
    // samples are not stored: word() computes them from the number when a request takes them.
    std::deque<std::pair<uint64_t, uint64_t>> fifo;  // ranges of word numbers, oldest first
    uint64_t fifoLevel = 0;
    // Set from the first lost word until the FIFO has room again, so that one long overflow is
    // counted once.
    bool overflowing = false;
    uint32_t overflows = 0;
    uint64_t wordsLost = 0;
    // Holds finished requests too, until their result is collected; the queue holds only the
    // pending ones.
    std::map<uint64_t, Request> requests;
    std::deque<uint64_t> queue;  // pending requests, oldest first
    // Raised before use, so the first ticket is 1 and 0 can mean "no request". reset() leaves it
    // alone, so an old ticket does not match a later request.
    uint64_t nextTicket = 0;
    uint32_t lastReadTimeout = 0;
    uint32_t lastReadWords = 0;
    bool ttlEnabled = false;
    uint16_t ttlOut = 0;

    int clock = E140ClockRealTime;
    Ns virtualNow = 0;
    // Added to the steady clock, so that switching to real time continues from the simulated
    // moment reached.
    Ns realOffset = 0;
    uint64_t clockGeneration = 0;
    // How many waiters have gone to sleep since the clock was last moved; E140SimWaitBlocked looks
    // at it.
    int blockedAtGeneration = 0;

    // Puts everything but the instances, the ticket counter and the last error back to the start.
    // The callers see to it that no instance is left. Simulated time does not go back to zero
    // either: setClock() carries it on.
    void reset(const e140::Scenario& s)
    {
        scenario = s;
        owner = nullptr;
        calls.fill(0);
        pars = defaultParameters();
        lastSet = pars;
        run = pars;
        running = false;
        // Start number 0 stands for "before any start"; START_ADC passes its call count, which is
        // at least 1.
        inputs = e140::inputsForStart(scenario, 0);
        produced = 0;
        stallCap = UINT64_MAX;
        emptyFifo();
        overflows = 0;
        wordsLost = 0;
        requests.clear();
        queue.clear();
        lastReadTimeout = 0;
        lastReadWords = 0;
        ttlEnabled = false;
        ttlOut = 0;
        setClock(s.clock);
        ++clockGeneration;
        blockedAtGeneration = 0;
        changed.notify_all();
    }

    LusbAdcParameters defaultParameters() const
    {
        LusbAdcParameters p{};
        p.ChannelsQuantity = 1;
        p.AdcRate = 100.0;
        p.InterKadrDelay = 0.01;
        p.KadrRate = 100000.0;
        p.SynchroAdType = 0;
        p.SynchroAdMode = 0;
        p.SynchroAdChannel = 0;
        p.SynchroAdPorog = 0;
        return p;
    }

    // A step call; true when the scenario makes this call fail.
    bool fails(int step)
    {
        // The call is counted whether it fails or not. With failFrom 3 the calls 1 and 2 pass, and
        // the third and all later ones fail; 0 means the step does not fail.
        const uint32_t n = ++calls[step];
        return scenario.failFrom[step] != 0 && n >= scenario.failFrom[step];
    }

    // --- time ---------------------------------------------------------------------------

    static Ns steadyNs()
    {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }

    Ns now() const { return clock == E140ClockRealTime ? steadyNs() + realOffset : virtualNow; }

    void setClock(int c)
    {
        // Read before the clock changes, since now() depends on the clock in force; the time then
        // runs on from this value without a jump, and deadlines already set keep their meaning.
        const Ns current = now();
        clock = c;
        if (c == E140ClockRealTime)
            realOffset = current - steadyNs();
        else
            virtualNow = current;
    }

    // AdcRate is in kHz and counts the words of all channels together, so 100.0 gives 100000 words
    // a second.
    double wordsPerSecond() const { return run.AdcRate * 1000.0; }

    // Words the running ADC has converted by time t, whether or not the module passes them on.
    uint64_t convertedAt(Ns t) const
    {
        // Only whole words count: at 100 kHz a word takes 10 µs, so 25 µs after the start 2 words
        // are converted.
        if (t <= startTime) return 0;
        const double w = std::floor(static_cast<double>(t - startTime) * 1e-9 * wordsPerSecond());
        return w <= 0.0 ? 0 : static_cast<uint64_t>(w);
    }

    uint64_t wordsAt(Ns t) const
    {
        if (!running) return produced;
        // A stall holds the count at stallCap, and the larger value with produced keeps the count
        // from ever going back.
        return std::max(produced, std::min(convertedAt(t), stallCap));
    }

    // The earliest moment at which the running ADC has converted `words` words.
    Ns timeForWords(uint64_t words) const
    {
        // The division may round to a moment just before the word is complete, so the loop steps
        // on by nanoseconds until convertedAt() agrees. Without that, the instant clock in wait()
        // would jump to a moment at which the request is still short, find the same moment again
        // and not get on. The rate must be above zero, which SET_ADC_PARS ensures.
        Ns t = startTime + static_cast<Ns>(std::ceil(static_cast<double>(words) / wordsPerSecond() * 1e9));
        while (convertedAt(t) < words) t += 1;
        return t;
    }

    // --- words --------------------------------------------------------------------------

    int16_t word(uint64_t seq) const
    {
        // Words go round the control table, one entry for each channel of a frame. With 4 channels
        // word 10 belongs to frame 2 and entry 2. The low five bits of an entry are the channel
        // and bits 6 and 7 the range: 0x85 is channel 5, range 2. The lower bound of 1 keeps the
        // division defined.
        const unsigned n = std::max<unsigned>(1, run.ChannelsQuantity);
        const uint64_t frame = seq / n;
        const uint16_t entry = run.ControlTable[seq % n];
        return rawCode(entry & 31, (entry >> 6) & 3, frame);
    }

    // Nominal and raw code of an input under the scenario and its steady levels.
    int16_t nominalCode(int channel, int range, uint64_t frame) const
    {
        // Uses the inputs and the frame rate of the latest START_ADC, not parameters set since.
        return e140::scriptedNominalCode(scenario, inputs, channel, range, frame, run.KadrRate);
    }
    int16_t rawCode(int channel, int range, uint64_t frame) const
    {
        return e140::rawFromNominal(scenario, range, nominalCode(channel, range, frame));
    }

    void fill(Request& r, uint64_t seq, uint64_t count)
    {
        // The caller must keep count within want - got, as nothing is checked here, and must
        // itself move on produced or the FIFO range it took the words from.
        for (uint64_t i = 0; i < count; ++i) r.buffer[r.got + i] = word(seq + i);
        r.got += static_cast<uint32_t>(count);
    }

    // The oldest pending request that the module feeds, 0 if none.
    uint64_t firstFed()
    {
        // Starved requests stay in the queue but are passed over, so one of them does not hold up
        // the reads behind it.
        for (uint64_t ticket : queue)
            if (!requests[ticket].starved) return ticket;
        return 0;
    }

    // The module starts filling the oldest fed request at time t: its time-out runs from then.
    void startFilling(Ns t)
    {
        const uint64_t ticket = firstFed();
        if (ticket == 0) return;
        Request& r = requests[ticket];
        // A deadline already running is left alone, so this may be called after any change of the
        // queue.
        if (r.deadline == kNever) r.deadline = t + r.timeout;
    }

    // Ends a pending request at time t; the next one in line starts being filled then.
    void finish(uint64_t ticket, int state, Ns t)
    {
        // The entry stays in the map with its state and word count for wait() to collect. Since
        // the ticket leaves the queue here, a caller that ends several requests must loop over a
        // copy of the queue.
        requests[ticket].state = state;
        queue.erase(std::remove(queue.begin(), queue.end(), ticket), queue.end());
        // The next time-out runs from the moment this request ended, not from the moment the
        // module noticed it.
        startFilling(t);
        changed.notify_all();
    }

    void emptyFifo()
    {
        // The words dropped here do not count as lost; wordsLost is only for those that a full
        // FIFO could not take.
        fifo.clear();
        fifoLevel = 0;
        overflowing = false;
    }

    // Gives a newly queued request the words that were waiting. produceTo() puts words into the
    // FIFO only when no fed request is pending, so what lies there is older than anything still to
    // be produced and the word order holds.
    void takeFromFifo(uint64_t ticket, Ns t)
    {
        Request& r = requests[ticket];
        if (r.starved) return;
        while (fifoLevel > 0 && r.got < r.want) {
            auto& range = fifo.front();
            // A range may be used in part: from 100..1100 a request for 400 words takes 100 to 499
            // and leaves 500..1100 for the next one.
            const uint64_t n = std::min<uint64_t>(range.second - range.first, r.want - r.got);
            fill(r, range.first, n);
            range.first += n;
            fifoLevel -= n;
            if (range.first == range.second) fifo.pop_front();
        }
        // Room in the FIFO ends the overflow; a later loss counts as a new one.
        if (fifoLevel < scenario.fifoWords) overflowing = false;
        if (r.got == r.want) finish(ticket, LUSB_IO_DONE, t);
    }

    // Produces the words converted by time t. Stops early, returning true, when a request
    // completes: the next one's time-out starts then, and the caller looks at the deadlines
    // again before more words go anywhere.
    bool produceTo(Ns t)
    {
        // With 1000 words produced, a target of 5000 and a request for 2048, the first pass fills
        // the request up to word 3048 and returns true; the caller calls again for the remaining
        // 1952.
        const uint64_t target = wordsAt(t);
        while (produced < target) {
            const uint64_t ticket = firstFed();
            // Nobody is reading: the rest goes to the FIFO below.
            if (ticket == 0) break;
            Request& r = requests[ticket];
            const uint64_t n = std::min<uint64_t>(target - produced, r.want - r.got);
            fill(r, produced, n);
            produced += n;
            if (r.got == r.want) {
                // The request ends when its last word was converted, which may lie well before t;
                // the bound keeps the rounding in timeForWords() from putting it after t.
                finish(ticket, LUSB_IO_DONE, std::min(t, timeForWords(produced)));
                return true;
            }
        }
        if (produced < target) {
            // The oldest words are kept and the newest lost: with room for 100 and 300 new words,
            // 100 are stored and 200 counted as lost.
            const uint64_t space = scenario.fifoWords - fifoLevel;
            const uint64_t kept = std::min(space, target - produced);
            if (kept > 0) {
                fifo.emplace_back(produced, produced + kept);
                fifoLevel += kept;
            }
            const uint64_t lost = target - produced - kept;
            if (lost > 0) {
                if (!overflowing) ++overflows;
                overflowing = true;
                wordsLost += lost;
            }
            // Lost words use up their numbers too, so after a loss the signal goes on at its
            // proper time and the reader sees a gap.
            produced = target;
        }
        return false;
    }

    // The pending request whose time-out runs out first, 0 if none runs.
    uint64_t firstDeadline() const
    {
        // On equal deadlines the older request wins, because only a strictly earlier one replaces
        // it.
        uint64_t first = 0;
        for (uint64_t ticket : queue)
            if (first == 0 || requests.at(ticket).deadline < requests.at(first).deadline) first = ticket;
        return first != 0 && requests.at(first).deadline != kNever ? first : 0;
    }

    // Brings the module up to the present: words produced, requests completed or timed out,
    // each at its own moment.
    void update()
    {
        // Read once, so that on the real clock the loop works towards a fixed moment.
        const Ns t = now();
        for (;;) {
            const uint64_t first = firstDeadline();
            const Ns deadline = first != 0 ? requests[first].deadline : kNever;
            // Words are produced no further than the nearest deadline, so none converted after it
            // reaches a request that has timed out. This comes before the time-out is handled, so
            // a request whose last word arrives exactly at its deadline is done, not failed. After
            // each completion the deadlines are looked up anew, because the next request has just
            // got its own.
            if (produceTo(std::min(t, deadline))) continue;
            if (deadline > t) return;
            // The words that did arrive stay in the buffer and in got. The loop then goes on from
            // this deadline with the next request.
            finish(first, LUSB_IO_FAILED, deadline);
        }
    }

    // The next moment at which a pending request completes or times out; kNever if none will.
    Ns nextEvent()
    {
        const uint64_t first = firstDeadline();
        Ns next = first != 0 ? requests[first].deadline : kNever;
        const uint64_t fed = firstFed();
        if (running && fed != 0) {
            const Request& r = requests[fed];
            const uint64_t needed = produced + (r.want - r.got);
            // A request that needs words beyond the stall cannot complete, which leaves only its
            // time-out as an event.
            if (needed <= stallCap) next = std::min(next, timeForWords(needed));
        }
        return next;
    }

    // Waits until the request is complete or failed, at most waitMs of real time.
    int wait(Lock& lock, uint64_t ticket, uint32_t waitMs, uint32_t* wordsPassed)
    {
        // Measured on the real steady clock whatever the simulated clock is, so a caller is not
        // held for good by a virtual clock that nobody moves.
        const auto realLimit = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
        for (;;) {
            // Looked up again on every turn: the mutex is free during the sleep, and another
            // thread may have collected the request or released the instance by then.
            auto it = requests.find(ticket);
            if (it == requests.end()) return LUSB_IO_FAILED;
            update();
            // The instant clock jumps from one event of the module to the next until the
            // request is complete or has failed.
            while (clock == E140ClockInstant && it->second.state == LUSB_IO_PENDING) {
                const Ns next = nextEvent();
                if (next == kNever) break;
                // An event already past must not turn the clock back.
                virtualNow = std::max(virtualNow, next);
                update();
            }
            if (it->second.state != LUSB_IO_PENDING) {
                const int state = it->second.state;
                // Also given for a failed request, as the count that arrived before the failure;
                // left untouched when the wait ends with the request still pending.
                if (wordsPassed) *wordsPassed = it->second.got;
                // A result can be collected once; asking again for the same ticket gives
                // LUSB_IO_FAILED.
                requests.erase(it);
                return state;
            }
            // Checked after the update, so a waitMs of 0 polls: it brings the module up to date
            // and returns the state without sleeping.
            if (std::chrono::steady_clock::now() >= realLimit) return LUSB_IO_PENDING;
            const uint64_t generation = clockGeneration;
            ++blockedAtGeneration;
            // Wakes E140SimWaitBlocked, which waits on the same condition variable for this count.
            changed.notify_all();
            const Ns until = nextEvent();
            if (clock == E140ClockRealTime && until != kNever) {
                // Sleeps until the next event plus 1 µs, so that the moment has surely passed when
                // update() looks at the clock, but not beyond the caller's limit.
                const auto wake = std::min(realLimit, std::chrono::steady_clock::now() +
                                                          std::chrono::nanoseconds(std::max<Ns>(until - now(), 0) + 1000));
                changed.wait_until(lock, wake);
            } else {
                // Simulated time does not move by itself here, so only a notification or the limit
                // ends the sleep.
                changed.wait_until(lock, realLimit);
            }
            // If the clock moved during the sleep, clockMoved() has already set the count to zero,
            // and taking one off would make it negative.
            if (generation == clockGeneration) --blockedAtGeneration;
        }
    }

    // To be called after each change of the clock or of the stall. The count of sleepers is
    // cleared while the mutex is still held, so a test that moves the clock and then calls
    // E140SimWaitBlocked waits for a reader that has seen the new time and gone to sleep again,
    // not for one that has yet to wake.
    void clockMoved()
    {
        ++clockGeneration;
        blockedAtGeneration = 0;
        update();
        changed.notify_all();
    }

    void describe(LusbModuleDescription& d) const;
};

// The scenario text that QUANDRELL_E140 asks for ("" for the defaults); false with a message
// when it names a file that cannot be read.
bool environmentScenario(std::string& text, std::string& error)
{
    // An unset variable counts as an empty one. "none", "hydro" and "ramp" are words of their own
    // and anything else is a file path, so a file with one of these names has to be given as
    // "./ramp".
    const char* env = std::getenv("QUANDRELL_E140");
    const std::string value = env ? env : "";
    text.clear();
    if (value.empty()) return true;
    if (value == "none") {
        text = "attached = no";
        return true;
    }
    if (value == "hydro" || value == "ramp") {
        text = "signal = " + value;
        return true;
    }
    std::ifstream in(value);
    std::stringstream buffer;
    buffer << in.rdbuf();
    // A file that did not open leaves the stream failed, so this one test after reading covers
    // that as well.
    if (!in) {
        error = "cannot read the scenario file " + value;
        return false;
    }
    text = buffer.str();
    return true;
}

Module& Module::get()
{
    // Built on the first call, which C++ lets only one thread do while others wait, so reset()
    // needs no lock here. The object is not deleted, so it can still be used while the program's
    // static objects are being destroyed.
    static Module* module = [] {
        auto* m = new Module;
        e140::Scenario s;
        std::string text;
        std::string error;
        // A text that does not parse may have left settings in s, so s is made anew and no
        // half-read scenario is used.
        if (environmentScenario(text, error) && !e140::parseScenario(text, s, error)) s = e140::Scenario{};
        if (!error.empty())
            std::fprintf(stderr, "E14-140 simulator: %s; the default scenario is used\n", error.c_str());
        m->reset(s);
        m->lastError = error;
        return m;
    }();
    return *module;
}

void copyText(char* dst, size_t size, const std::string& text)
{
    // No terminator is added. A caller that wants one passes one byte less than the field and
    // clears the field beforehand, as describe() does; longer text is cut.
    std::memset(dst, 0, size);
    std::memcpy(dst, text.data(), std::min(size, text.size()));
}

void Module::describe(LusbModuleDescription& d) const
{
    std::memset(&d, 0, sizeof d);
    copyText(d.Module.CompanyName, sizeof d.Module.CompanyName - 1, "L-Card Ltd.");
    copyText(d.Module.DeviceName, sizeof d.Module.DeviceName - 1, "E140");
    copyText(d.Module.SerialNumber, sizeof d.Module.SerialNumber, scenario.serial);
    d.Module.Revision = scenario.revision;
    copyText(d.Module.Comment, sizeof d.Module.Comment - 1, "E14-140 ADC module (simulated)");

    d.Interface.Active = !(scenario.inactive & e140::InactiveInterface);
    copyText(d.Interface.Name, sizeof d.Interface.Name - 1, "USB 2.0");
    copyText(d.Interface.Comment, sizeof d.Interface.Comment - 1, "Full-Speed / High-Speed");

    d.Mcu.Active = !(scenario.inactive & e140::InactiveMcu);
    copyText(d.Mcu.Name, sizeof d.Mcu.Name - 1, "AVR ATmega8515");
    d.Mcu.ClockRate = 14745.6;
    copyText(d.Mcu.FirmwareVersion, sizeof d.Mcu.FirmwareVersion - 1, "3.05");
    copyText(d.Mcu.FirmwareDate, sizeof d.Mcu.FirmwareDate - 1, "15.01.2025");
    copyText(d.Mcu.FirmwareManufacturer, sizeof d.Mcu.FirmwareManufacturer - 1, "L-Card Ltd.");
    copyText(d.Mcu.FirmwareAuthor, sizeof d.Mcu.FirmwareAuthor - 1, "Simulator");
    copyText(d.Mcu.FirmwareComment, sizeof d.Mcu.FirmwareComment - 1, "Simulated firmware");
    copyText(d.Mcu.Comment, sizeof d.Mcu.Comment - 1, "Microcontroller");

    // The calibration arrays have 128 entries, of which the first 4 of the ADC come from the
    // scenario and the first 2 of the DAC are fixed values; the rest get offset 0 and scale 1,
    // which change nothing.
    const e140::Calibration cal = e140::moduleCalibration(scenario);
    d.Adc.Active = !(scenario.inactive & e140::InactiveAdc);
    copyText(d.Adc.Name, sizeof d.Adc.Name - 1, "LTC1416");
    d.Dac.Active = !(scenario.inactive & e140::InactiveDac);
    copyText(d.Dac.Name, sizeof d.Dac.Name - 1, "AD7249");
    for (int i = 0; i < 128; ++i) {
        d.Adc.OffsetCalibration[i] = i < 4 ? cal.offset[i] : 0.0;
        d.Adc.ScaleCalibration[i] = i < 4 ? cal.scale[i] : 1.0;
        d.Dac.OffsetCalibration[i] = i < 2 ? 1.5 : 0.0;
        d.Dac.ScaleCalibration[i] = i < 2 ? 0.998 : 1.0;
    }
    copyText(d.Adc.Comment, sizeof d.Adc.Comment - 1, "14-bit ADC");
    copyText(d.Dac.Comment, sizeof d.Dac.Comment - 1, "12-bit DAC");

    d.DigitalIo.Active = !(scenario.inactive & e140::InactiveDigitalIo);
    copyText(d.DigitalIo.Name, sizeof d.DigitalIo.Name - 1, "74HCT595");
    d.DigitalIo.InLinesQuantity = 16;
    d.DigitalIo.OutLinesQuantity = 16;
    copyText(d.DigitalIo.Comment, sizeof d.DigitalIo.Comment - 1, "TTL lines");
}

// One client's view of the module. It holds no data: its address is its identity, compared with
// Module::owner to tell who has the device open. CreateLInstance makes it and ReleaseLInstance
// deletes it, and the private destructor keeps other code from doing so.
class Instance final : public ILE140 {
public:
    bool OpenLDevice(uint16_t slot) override
    {
        Module& m = Module::get();
        Lock lock(m.mutex);
        // Asked before the other conditions, so an attempt that they refuse is counted as a call
        // too.
        if (m.fails(E140StepOpen)) return false;
        if (!m.scenario.attached || slot != m.scenario.slot) return false;
        if (m.owner && m.owner != this) return false;  // the device is opened exclusively
        m.owner = this;
        return true;
    }

    bool ReleaseLInstance() override
    {
        Module& m = Module::get();
        {
            Lock lock(m.mutex);
            const bool failed = m.fails(E140StepRelease);
            if (m.owner == this) {
                // Requests whose words or time-out were due before now end in their own way before
                // the rest is failed.
                m.update();
                m.running = false;
                for (uint64_t ticket : std::deque<uint64_t>(m.queue)) m.finish(ticket, LUSB_IO_FAILED, m.now());
                // A thread still waiting wakes, no longer finds its ticket and returns
                // LUSB_IO_FAILED.
                m.requests.clear();
                m.owner = nullptr;
            }
            m.instances.erase(this);
            m.changed.notify_all();
            // A scripted failure changes only the result: the instance is gone either way and must
            // not be used again.
            if (failed) {
                lock.unlock();
                delete this;
                return false;
            }
        }
        delete this;
        return true;
    }

    LusbHandle GetModuleHandle() override
    {
        Module& m = Module::get();
        Lock lock(m.mutex);
        if (m.fails(E140StepHandle) || m.owner != this) return LUSB_INVALID_HANDLE;
        return this;
    }

    bool GetModuleName(char* name) override
    {
        return operation(E140StepName, [&](Module& m) {
            if (!name) return false;
            // The caller's buffer needs at least five bytes. The wrong-name step is counted only
            // for calls that get this far.
            std::strcpy(name, m.fails(E140StepWrongName) ? "E440" : "E140");
            return true;
        });
    }

    bool GetUsbSpeed(uint8_t* speed) override
    {
        return operation(E140StepSpeed, [&](Module& m) {
            if (!speed) return false;
            *speed = m.scenario.highSpeed ? 1 : 0;
            return true;
        });
    }

    bool GET_ADC_PARS(LusbAdcParameters* p) override
    {
        return operation(E140StepGetPars, [&](Module& m) {
            if (!p) return false;
            *p = m.pars;
            return true;
        });
    }

    bool SET_ADC_PARS(LusbAdcParameters* p) override
    {
        Module& m = Module::get();
        Lock lock(m.mutex);
        if (m.fails(E140StepSetPars) || m.owner != this || !p) return false;
        // Written as a negation so that a NaN rate is refused too.
        if (p->ChannelsQuantity < 1 || p->ChannelsQuantity > 32 || !(p->AdcRate > 0.0) ||
            p->ClkSource > 1 || p->InputMode > 3)
            return false;
        m.lastSet = *p;
        const double limit = m.scenario.revision == 'A' ? 100.0 : 200.0;
        // The structure goes back to the caller with the rates really used: 250 kHz asked on 4
        // channels of a module that is not revision A becomes 200 kHz and 50000 frames a second.
        p->AdcRate = std::min(p->AdcRate, limit);
        p->KadrRate = p->AdcRate * 1000.0 / p->ChannelsQuantity;
        m.pars = *p;
        return true;
    }

    bool START_ADC() override
    {
        return operation(E140StepStart, [&](Module& m) {
            // Finishes the account of a conversion still running while its parameters and start
            // time are in place. Pending requests stay queued and go on filling with words of the
            // new conversion.
            m.update();
            m.run = m.pars;
            // operation() has already counted this call, so the first start passes 1.
            m.inputs = e140::inputsForStart(m.scenario, m.calls[E140StepStart]);
            m.running = true;
            m.startTime = m.now();
            m.produced = 0;
            m.stallCap = m.scenario.stallAfterWords;
            m.emptyFifo();
            m.changed.notify_all();
            return true;
        });
    }

    bool STOP_ADC() override
    {
        return operation(E140StepStop, [&](Module& m) {
            // Must come before running is cleared: once stopped, wordsAt() returns the old count,
            // and words converted since the last update would be missing. Pending requests are not
            // ended here; without a new start they time out.
            m.update();
            m.running = false;
            // The stop resets the FIFO: what the conversion left in it is not read later.
            if (!m.scenario.fifoKeptAtStop) m.emptyFifo();
            m.changed.notify_all();
            return true;
        });
    }

    bool ReadData(LusbReadRequest* request) override
    {
        Module& m = Module::get();
        Lock lock(m.mutex);
        if (m.fails(E140StepReadRefused) || m.owner != this || !request || !request->Buffer ||
            request->NumberOfWordsToPass == 0)
            return false;
        // Words converted up to now go to the earlier requests or the FIFO first, so the new
        // request gets only what follows them.
        m.update();
        const uint64_t ticket = ++m.nextTicket;
        const Ns now = m.now();
        Request r;
        r.starved = m.fails(E140StepReadTimeout);
        r.buffer = request->Buffer;
        r.want = request->NumberOfWordsToPass;
        r.timeout = static_cast<Ns>(request->TimeOut) * kNsPerMs;
        // startFilling() passes over starved requests, so the deadline is set here.
        if (r.starved) r.deadline = now + r.timeout;  // never filled: it times out from now
        m.requests[ticket] = r;
        m.queue.push_back(ticket);
        m.startFilling(now);
        m.lastReadTimeout = request->TimeOut;
        m.lastReadWords = request->NumberOfWordsToPass;
        // With enough words in the FIFO the request is done at once, before anyone waits for it.
        m.takeFromFifo(ticket, now);
        request->NumberOfWordsPassed = 0;
        if (request->Overlapped) {
            // The caller gets its result, including the word count, through
            // LusbGetOverlappedResult with this ticket.
            request->Overlapped->ticket = ticket;
            return true;
        }
        int state = LUSB_IO_PENDING;
        // The 1000 ms only divide the wait into turns; the loop ends when the request is done or
        // its own time-out passes on the simulated clock. On a virtual clock that takes another
        // thread to move the time.
        while (state == LUSB_IO_PENDING)
            state = m.wait(lock, ticket, 1000, &request->NumberOfWordsPassed);
        return state == LUSB_IO_DONE;
    }

    bool ENABLE_TTL_OUT(bool enable) override
    {
        return operation(E140StepTtlEnable, [&](Module& m) {
            m.ttlEnabled = enable;
            return true;
        });
    }

    bool TTL_IN(uint16_t* lines) override
    {
        return operation(E140StepTtlIn, [&](Module& m) {
            if (!lines) return false;
            *lines = m.scenario.ttlIn;
            return true;
        });
    }

    bool TTL_OUT(uint16_t lines) override
    {
        return operation(E140StepTtlOut, [&](Module& m) {
            m.ttlOut = lines;
            return true;
        });
    }

    bool GET_MODULE_DESCRIPTION(LusbModuleDescription* d) override
    {
        return operation(E140StepDescription, [&](Module& m) {
            if (!d) return false;
            m.describe(*d);
            return true;
        });
    }

private:
    ~Instance() = default;

    // One operation of the opened device: counted as a call of its step, failing when the
    // scenario says so or when this instance has not opened the device.
    template <typename F>
    bool operation(int step, F f)
    {
        Module& m = Module::get();
        Lock lock(m.mutex);
        // The mutex stays held while f runs, so f must use the Module it is given and not lock
        // again.
        if (m.fails(step) || m.owner != this) return false;
        return f(m);
    }
};

// Whether the handle is that of the instance that has the device open (module locked).
bool validHandle(Module& m, LusbHandle handle)
{
    return handle != LUSB_INVALID_HANDLE && m.owner == static_cast<Instance*>(handle);
}

// Runs `f` on the module, locked.
template <typename F>
auto withModule(F f)
{
    Module& m = Module::get();
    Lock lock(m.mutex);
    return f(m);
}

}  // namespace

extern "C" {

LUSBAPI_EXPORT uint32_t GetDllVersion(void)
{
    return withModule([&](Module& m) { return m.fails(E140StepVersion) ? 0x00030003u : LUSBAPI_VERSION; });
}

LUSBAPI_EXPORT void* CreateLInstance(const char* deviceName)
{
    Module& m = Module::get();
    Lock lock(m.mutex);
    if (m.fails(E140StepCreate) || !deviceName || strcasecmp(deviceName, "e140") != 0) return nullptr;
    auto* instance = new Instance;
    m.instances.insert(instance);
    // Converted to the interface before it becomes a void pointer, so that the caller may cast it
    // back to ILE140*.
    return static_cast<ILE140*>(instance);
}

LUSBAPI_EXPORT const char* LusbapiFileVersion(void)
{
    return "3.4.0.2";
}

LUSBAPI_EXPORT int LusbGetOverlappedResult(LusbHandle handle, LusbOverlapped* overlapped,
                                           uint32_t* wordsPassed, uint32_t waitMs)
{
    Module& m = Module::get();
    Lock lock(m.mutex);
    if (!validHandle(m, handle) || !overlapped) return LUSB_IO_FAILED;
    // A result other than pending uses up the ticket.
    return m.wait(lock, overlapped->ticket, waitMs, wordsPassed);
}

LUSBAPI_EXPORT int LusbCancelIo(LusbHandle handle)
{
    Module& m = Module::get();
    Lock lock(m.mutex);
    if (m.fails(E140StepCancel) || !validHandle(m, handle)) return 0;
    // Requests already complete by now are recorded as done; only those still pending are
    // cancelled. Their entries stay, so the caller can collect the failure and the count of words
    // that arrived.
    m.update();
    for (uint64_t ticket : std::deque<uint64_t>(m.queue)) m.finish(ticket, LUSB_IO_FAILED, m.now());
    return 1;
}

LUSBAPI_EXPORT int E140SimConfigure(const char* text)
{
    Module& m = Module::get();
    e140::Scenario s;
    std::string error;
    // Parsed into a local scenario before the lock is taken, so a faulty text leaves the module as
    // it was, apart from the error message.
    if (!e140::parseScenario(text ? text : "", s, error)) {
        Lock lock(m.mutex);
        m.lastError = error;
        return 0;
    }
    Lock lock(m.mutex);
    if (!m.instances.empty()) {
        m.lastError = "module instances are still open";
        return 0;
    }
    m.reset(s);
    m.lastError.clear();
    return 1;
}

LUSBAPI_EXPORT int E140SimConfigureFromEnvironment(void)
{
    std::string text;
    std::string error;
    if (!environmentScenario(text, error)) {
        Module& m = Module::get();
        Lock lock(m.mutex);
        m.lastError = error;
        return 0;
    }
    // Takes the lock itself, so it must not be held here.
    return E140SimConfigure(text.c_str());
}

LUSBAPI_EXPORT const char* E140SimLastError(void)
{
    Module& m = Module::get();
    Lock lock(m.mutex);
    // A copy for each thread, so that the pointer stays valid without the lock, until the same
    // thread calls this again.
    thread_local std::string copy;
    copy = m.lastError;
    return copy.c_str();
}

LUSBAPI_EXPORT void E140SimSetClock(int clock)
{
    Module& m = Module::get();
    Lock lock(m.mutex);
    // Settles what happened up to now under the old clock before the switch.
    m.update();
    m.setClock(clock);
    m.clockMoved();
}

LUSBAPI_EXPORT void E140SimFailStep(int step, uint32_t fromCall)
{
    Module& m = Module::get();
    Lock lock(m.mutex);
    // fromCall counts from now on: after 2 calls of the step a value of 1 sets failFrom to 3, so
    // the very next call fails. 0 ends the failures.
    if (step >= 0 && step < E140StepCount) m.scenario.failFrom[step] = fromCall == 0 ? 0 : m.calls[step] + fromCall;
}

LUSBAPI_EXPORT void E140SimStallAfterWords(uint64_t words)
{
    Module& m = Module::get();
    Lock lock(m.mutex);
    m.update();
    m.scenario.stallAfterWords = words;
    // Words already produced cannot be taken back, so the stall sets in at once if the number is
    // already passed. The scenario keeps the number as given for later starts.
    m.stallCap = std::max(words, m.produced);
    m.clockMoved();
}

LUSBAPI_EXPORT void E140SimAdvanceMicroseconds(uint64_t microseconds)
{
    Module& m = Module::get();
    Lock lock(m.mutex);
    if (m.clock == E140ClockRealTime) return;
    m.virtualNow += static_cast<Ns>(microseconds) * 1000;
    m.clockMoved();
}

LUSBAPI_EXPORT void E140SimAdvanceWords(uint64_t words)
{
    Module& m = Module::get();
    Lock lock(m.mutex);
    if (m.clock == E140ClockRealTime || !m.running) return;
    m.update();
    // Moves to the moment the last of these words is converted, counted from the words produced so
    // far. A clock already further on stays where it is.
    m.virtualNow = std::max(m.virtualNow, m.timeForWords(m.produced + words));
    m.clockMoved();
}

LUSBAPI_EXPORT int E140SimWaitBlocked(uint32_t timeoutMs)
{
    Module& m = Module::get();
    Lock lock(m.mutex);
    // Returns 1 at once if a reader is already asleep since the last clock move, so the order in
    // which the reader and the test arrive does not matter.
    return m.changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                              [&] { return m.blockedAtGeneration > 0; })
               ? 1
               : 0;
}

LUSBAPI_EXPORT int E140SimOpenInstances(void)
{
    return withModule([&](Module& m) { return static_cast<int>(m.instances.size()); });
}

LUSBAPI_EXPORT int E140SimAdcRunning(void)
{
    return withModule([&](Module& m) { return m.running ? 1 : 0; });
}

LUSBAPI_EXPORT uint32_t E140SimCalls(int step)
{
    return withModule([&](Module& m) { return step >= 0 && step < E140StepCount ? m.calls[step] : 0; });
}

LUSBAPI_EXPORT uint64_t E140SimWordsProduced(void)
{
    return withModule([&](Module& m) {
        // Brings the count up to the present, which may also complete requests or time them out.
        m.update();
        return m.produced;
    });
}

LUSBAPI_EXPORT uint32_t E140SimFifoOverflows(void)
{
    return withModule([&](Module& m) {
        m.update();
        return m.overflows;
    });
}

LUSBAPI_EXPORT uint64_t E140SimWordsLost(void)
{
    return withModule([&](Module& m) {
        m.update();
        return m.wordsLost;
    });
}

LUSBAPI_EXPORT uint32_t E140SimLastReadTimeout(void)
{
    return withModule([&](Module& m) { return m.lastReadTimeout; });
}

LUSBAPI_EXPORT uint32_t E140SimLastReadWords(void)
{
    return withModule([&](Module& m) { return m.lastReadWords; });
}

LUSBAPI_EXPORT void E140SimLastAdcParameters(LusbAdcParameters* parameters)
{
    Module& m = Module::get();
    Lock lock(m.mutex);
    if (parameters) *parameters = m.lastSet;
}

LUSBAPI_EXPORT void E140SimDescription(LusbModuleDescription* description)
{
    Module& m = Module::get();
    Lock lock(m.mutex);
    if (description) m.describe(*description);
}

LUSBAPI_EXPORT int E140SimTtlOutEnabled(void)
{
    return withModule([&](Module& m) { return m.ttlEnabled ? 1 : 0; });
}

LUSBAPI_EXPORT uint16_t E140SimTtlOut(void)
{
    return withModule([&](Module& m) { return m.ttlOut; });
}

LUSBAPI_EXPORT int16_t E140SimNominalCode(int channel, int range, uint64_t frame)
{
    // Worked out for the given frame without touching the conversion, so a test can compare what
    // it read with what the inputs held.
    return withModule([&](Module& m) { return m.nominalCode(channel, range, frame); });
}

LUSBAPI_EXPORT int16_t E140SimRawCode(int channel, int range, uint64_t frame)
{
    return withModule([&](Module& m) { return m.rawCode(channel, range, frame); });
}

}  // extern "C"
