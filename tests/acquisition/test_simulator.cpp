// The simulated E14-140 behind libLusbapi.so, through the vendor interface and its control
// functions. No test waits for the wall clock: the module runs on its instant or virtual clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "E140Simulator.h"
#include "Lusbapi.h"
#include "TestSupport.h"

namespace {

// The assertion returns from this helper alone, so after a refused scenario a test goes on with
// the settings that were in force before.
void configure(const std::string& scenario)
{
    ASSERT_EQ(E140SimConfigure(scenario.c_str()), 1) << E140SimLastError();
}

// An interface with the device opened on its slot.
class Opened {
public:
    // Tries the slots upwards from 0 and keeps the first that opens. When none does, slot_ stays
    // -1 but the instance is still held, so it counts in E140SimOpenInstances() until the
    // destructor runs.
    Opened()
    {
        module_ = static_cast<ILE140*>(CreateLInstance("e140"));
        if (!module_) return;
        for (int slot = 0; slot < LUSBAPI_MAX_VIRTUAL_SLOTS; ++slot)
            if (module_->OpenLDevice(static_cast<uint16_t>(slot))) { slot_ = slot; break; }
    }
    ~Opened()
    {
        // Released whether or not a slot was opened, and the result is ignored, so a scenario that
        // makes the release fail goes unnoticed here.
        if (module_) module_->ReleaseLInstance();
    }
    ILE140* operator->() const { return module_; }
    bool open() const { return module_ && slot_ >= 0; }
    int slot() const { return slot_; }

    // One channel (ramp channel index `channel`, range 0, common ground) at `rateKHz`.
    bool startOneChannel(int channel, double rateKHz)
    {
        // The current parameters are read first, so that the fields not set below keep the
        // module's own values.
        LusbAdcParameters p{};
        module_->GET_ADC_PARS(&p);
        p.ChannelsQuantity = 1;
        // Adding 32 sets the common-ground bit above the five bits of the channel index and leaves
        // the range bits at 0: channel 3 gives 35. The index must stay within 0 to 31, or it would
        // spill into the higher bits.
        p.ControlTable[0] = static_cast<uint16_t>(channel + 32);
        p.AdcRate = rateKHz;
        // The conversion is not started when the parameters are refused. Each START_ADC call
        // counts for scenario entries such as dc@2, so one call of this method is one numbered
        // start.
        return module_->SET_ADC_PARS(&p) && module_->START_ADC();
    }

private:
    ILE140* module_ = nullptr;
    int slot_ = -1;
};

// The expected ramp code: it rises by one a frame from -8192 to 8191 and then wraps, and each
// channel runs 512 codes ahead of the one before. For channel 2, frame 0 gives 1024 - 8192 = -7168
// and frame 99 gives -7069.
int16_t ramp(int channel, uint64_t frame)
{
    return static_cast<int16_t>(static_cast<int>((frame + 512u * channel) % 16384u) - 8192);
}

}  // namespace

TEST(E140Simulator, ReportsTheVersionsThatTheProgramChecks)
{
    configure("");
    EXPECT_EQ(GetDllVersion(), 0x30004u);
    EXPECT_STREQ(LusbapiFileVersion(), "3.4.0.2");
    // An unknown device name yields no instance, and the next check shows that nothing was left
    // counted as open.
    EXPECT_EQ(CreateLInstance("e440"), nullptr);
    EXPECT_EQ(E140SimOpenInstances(), 0);
}

TEST(E140Simulator, OpensOnlyOnItsSlotAndOnlyOnce)
{
    configure("slot = 5\nclock = instant");
    Opened first;
    ASSERT_TRUE(first.open());
    EXPECT_EQ(first.slot(), 5);
    EXPECT_NE(first->GetModuleHandle(), LUSB_INVALID_HANDLE);
    char name[LUSB_NAME_CHARS] = {};
    ASSERT_TRUE(first->GetModuleName(name));
    EXPECT_STREQ(name, "E140");
    {
        // The failed opening still holds an interface instance, hence the count of 2. The end of
        // this block releases it, and the count falls to 1 while the first keeps the device.
        Opened second;  // the device is held: a second opening fails on every slot
        EXPECT_FALSE(second.open());
        EXPECT_EQ(E140SimOpenInstances(), 2);
    }
    EXPECT_EQ(E140SimOpenInstances(), 1);
}

TEST(E140Simulator, DetachedModuleIsFoundOnNoSlot)
{
    configure("attached = no");
    Opened module;
    EXPECT_FALSE(module.open());
}

TEST(E140Simulator, EnvironmentDetachesTheModuleOrNamesAScenarioFile)
{
    const std::string dir = testsupport::makeTempDir();
    const std::string file = dir + "/bench.scenario";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the simulator reads it.
    std::ofstream(file) << "# a test bench\nrevision = A\nslot = 3\nclock = instant\n";

    setenv("QUANDRELL_E140", "none", 1);
    ASSERT_EQ(E140SimConfigureFromEnvironment(), 1);
    // The temporary instance is released at the end of this statement, before the next
    // configuration is loaded.
    EXPECT_FALSE(Opened().open());

    setenv("QUANDRELL_E140", file.c_str(), 1);
    ASSERT_EQ(E140SimConfigureFromEnvironment(), 1) << E140SimLastError();
    {
        Opened module;
        ASSERT_TRUE(module.open());
        EXPECT_EQ(module.slot(), 3);
        LusbModuleDescription d{};
        ASSERT_TRUE(module->GET_MODULE_DESCRIPTION(&d));
        EXPECT_EQ(d.Module.Revision, 'A');
    }
    setenv("QUANDRELL_E140", (dir + "/missing").c_str(), 1);
    EXPECT_EQ(E140SimConfigureFromEnvironment(), 0);
    // The environment belongs to the whole process, so the variable is removed lest a later test
    // in the same run pick it up.
    unsetenv("QUANDRELL_E140");
}

TEST(E140Simulator, BadScenarioIsRefusedAndChangesNothing)
{
    // Revision A differs from the B reported when a scenario names none. A refused text that reset
    // the settings instead of leaving them would therefore show in the last check.
    configure("revision = A");
    // Among the entries are a serial of 17 characters, one more than the field holds, start and
    // call numbers of 0 although counting begins at 1, an input index of 32 just past the last,
    // and values with trailing characters.
    const char* bad[] = {"revision = AB", "colour = red", "fail = everything", "fail = stop@0",
                         "slot = 127", "rpm = -3", "noequals", "serial = 12345678901234567",
                         "dc = 32:100", "dc = 1:9000", "dc = 1", "dc@0 = 1:5", "dc = 1:5x",
                         "sine = 1:50", "sine = 32:1:1", "sine = 1:-1:5", "sine = 1:5:20000",
                         "sine = 1:5:5:x", "sine@0 = 1:1:1", "noise = -1", "noise = 9000"};
    for (const char* text : bad) {
        EXPECT_EQ(E140SimConfigure(text), 0) << text;
        EXPECT_STRNE(E140SimLastError(), "") << text;
    }
    LusbModuleDescription d{};
    E140SimDescription(&d);
    EXPECT_EQ(d.Module.Revision, 'A');
}

TEST(E140Simulator, SerialFillsItsSixteenCharactersWithoutTerminator)
{
    configure("serial = ABCDEFGHIJKLMNOP\ninactive = dac, mcu");
    LusbModuleDescription d{};
    E140SimDescription(&d);
    // The length is given explicitly because the field has no terminator: read as a C string it
    // would run on into the fields behind it.
    EXPECT_EQ(std::string(d.Module.SerialNumber, 16), "ABCDEFGHIJKLMNOP");
    // A terminator written after the sixteenth character would land here and replace the B with 0.
    EXPECT_EQ(d.Module.Revision, 'B');  // the field after the serial
    EXPECT_FALSE(d.Dac.Active);
    EXPECT_FALSE(d.Mcu.Active);
    EXPECT_TRUE(d.Adc.Active);
}

TEST(E140Simulator, CalibrationOfTheModuleRecoversEveryNominalCode)
{
    configure("signal = hydro\ncalibration = module");
    LusbModuleDescription d{};
    E140SimDescription(&d);
    for (int range = 0; range < 4; ++range) {
        const double off = d.Adc.OffsetCalibration[range];
        const double scale = d.Adc.ScaleCalibration[range];
        // With a scale of 1 the comparison below would prove little about the scaling, so each
        // range must have a real correction.
        EXPECT_NE(scale, 1.0);
        for (int channel = 0; channel < 8; ++channel) {
            for (uint64_t frame = 0; frame < 4000; frame += 7) {
                const int raw = E140SimRawCode(channel, range, frame);
                const int nominal = E140SimNominalCode(channel, range, frame);
                // The offset is added before scaling, and the result is cut towards zero rather
                // than rounded. The match must be exact to the code, so swapping the two steps or
                // rounding would break it.
                ASSERT_EQ(static_cast<int>(std::trunc((raw + off) * scale)), nominal)
                    << "range " << range << " channel " << channel << " frame " << frame;
            }
        }
    }
    EXPECT_EQ(E140SimNominalCode(6, 2, 100), -8192);  // input not connected
    EXPECT_EQ(E140SimNominalCode(9, 0, 0), 300);      // steady 375 mV at 1.25 mV a code
    EXPECT_EQ(E140SimNominalCode(9, 1, 0), 1200);     // four times finer on range 1
}

TEST(E140Simulator, SteadyLevelsFollowTheStartCallThatBeganTheConversion)
{
    // Start 1: index 3 at 1000; starts 2 and 3: index 3 at -40 and index 0 at 2600; the
    // other inputs keep playing the ramp. Range 1 reads four times finer, within the codes.
    configure("signal = ramp\nclock = instant\ncalibration = module\n"
              "dc = 3:1000\ndc@2 = 3:-40, 0:2600");
    Opened module;
    ASSERT_TRUE(module.open());
    struct Expect {
        int channel, range;
        int16_t code;
    };
    // Entry k holds what start k + 1 must show. The third start has no levels of its own, so those
    // of dc@2 stay in force. Codes stop at 8191: 2600 on range 1 would be 10400.
    const std::vector<std::vector<Expect>> starts = {
        {{3, 0, 1000}, {3, 1, 4000}, {3, 2, 8191}},
        {{3, 0, -40}, {0, 0, 2600}, {0, 3, 8191}},
        {{3, 0, -40}, {0, 1, 8191}},
    };
    for (size_t k = 0; k < starts.size(); ++k) {
        ASSERT_TRUE(module.startOneChannel(3, 100.0));
        // Three frames far apart must give the same code, which a ramp left playing on that input
        // would not.
        for (const Expect& e : starts[k])
            for (uint64_t frame : {0u, 17u, 4095u})
                EXPECT_EQ(E140SimNominalCode(e.channel, e.range, frame), e.code)
                    << "start " << k + 1 << " index " << e.channel << " range " << e.range;
        EXPECT_EQ(E140SimNominalCode(5, 0, 10), ramp(5, 10));
        std::vector<int16_t> buffer(64);
        LusbReadRequest request{buffer.data(), 64, 0, nullptr, 1000};
        ASSERT_TRUE(module->ReadData(&request));
        // The buffer holds uncalibrated words, so they are compared with the raw code. The level
        // is steady, so frame 0 stands for the whole buffer.
        for (int16_t raw : buffer) ASSERT_EQ(raw, E140SimRawCode(3, 0, 0));
        ASSERT_TRUE(module->STOP_ADC());
    }
}

TEST(E140Simulator, ScriptedSinesFollowTheStartCallAndAddToTheLevels)
{
    // One channel at 100 kHz: frame f is at t = f / 100000 s.
    configure("signal = ramp\nclock = instant\ncalibration = module\n"
              "dc = 2:100\nsine = 2:50:1000, 4:10:200:-300\nsine@2 = 4:20:400");
    Opened module;
    ASSERT_TRUE(module.open());
    ASSERT_TRUE(module.startOneChannel(2, 100.0));
    EXPECT_EQ(E140SimNominalCode(2, 0, 0), 100);
    // The last number of the sine is its full swing, so 1000 means 500 either way: 100 + 500 = 600
    // at the crest. A 50 Hz period is 2000 frames here, which puts the crest at 500 and the trough
    // at 1500.
    EXPECT_EQ(E140SimNominalCode(2, 0, 500), 600);    // a quarter period of 50 Hz: the crest
    EXPECT_EQ(E140SimNominalCode(2, 0, 1500), -400);  // the trough
    EXPECT_EQ(E140SimNominalCode(2, 1, 500), 2400);   // four times finer on range 1
    EXPECT_EQ(E140SimNominalCode(2, 2, 500), 8191);
    EXPECT_EQ(E140SimNominalCode(4, 0, 2500), -200);  // -300 + 100 at the crest of 10 Hz
    EXPECT_EQ(E140SimNominalCode(5, 0, 10), ramp(5, 10));
    ASSERT_TRUE(module->STOP_ADC());

    // The second start: the sines are replaced, the levels stay.
    ASSERT_TRUE(module.startOneChannel(2, 100.0));
    // sine@2 names input 4 alone, so input 2 loses its sine and shows its bare level of 100.
    EXPECT_EQ(E140SimNominalCode(2, 0, 500), 100);
    // The new sine has no offset: 20 Hz is 5000 frames a period, so the crest of 200 comes at
    // frame 1250 and the trough at 3750.
    EXPECT_EQ(E140SimNominalCode(4, 0, 1250), 200);
    EXPECT_EQ(E140SimNominalCode(4, 0, 3750), -200);
    std::vector<int16_t> buffer(2000);
    LusbReadRequest request{buffer.data(), 2000, 0, nullptr, 1000};
    ASSERT_TRUE(module->ReadData(&request));
    for (uint64_t frame = 0; frame < buffer.size(); ++frame)
        ASSERT_EQ(buffer[frame], E140SimRawCode(2, 0, frame)) << frame;
    ASSERT_TRUE(module->STOP_ADC());
}

TEST(E140Simulator, NoiseIsBoundedFixedAndOnlyOnScriptedInputs)
{
    configure("signal = ramp\nclock = instant\ndc = 0:1000\nnoise = 5");
    Opened module;
    ASSERT_TRUE(module.open());
    ASSERT_TRUE(module.startOneChannel(0, 100.0));
    int lowest = 10000, highest = -10000;
    long long sum = 0;
    for (uint64_t frame = 0; frame < 4096; ++frame) {
        const int code = E140SimNominalCode(0, 0, frame);
        lowest = std::min(lowest, code);
        highest = std::max(highest, code);
        sum += code;
        // Noise depends on the sample asked for and not on the number of calls; otherwise a raw
        // code queried later could not be compared with the word that was read.
        ASSERT_EQ(E140SimNominalCode(0, 0, frame), code);  // the same sample every time
    }
    // Both bounds must be reached exactly, which checks that the noise uses its full span of 5
    // codes either way as well as staying inside it.
    EXPECT_EQ(lowest, 995);
    EXPECT_EQ(highest, 1005);
    EXPECT_NEAR(static_cast<double>(sum) / 4096.0, 1000.0, 0.5);
    EXPECT_EQ(E140SimNominalCode(1, 0, 10), ramp(1, 10));
}

TEST(E140Simulator, ReadCompletesWhenItsWordsExistAndFailsAtItsTimeOut)
{
    configure("signal = ramp\nclock = virtual");
    Opened module;
    ASSERT_TRUE(module.open());
    ASSERT_TRUE(module.startOneChannel(2, 10.0));  // 10,000 words a second
    std::vector<int16_t> buffer(100);
    LusbOverlapped ov{};
    LusbReadRequest request{buffer.data(), 100, 0, &ov, 50};
    ASSERT_TRUE(module->ReadData(&request));
    const LusbHandle handle = module->GetModuleHandle();
    uint32_t passed = 0;
    // At 10 words a millisecond this is 9.9 ms, well inside the 50 ms time-out, so the request is
    // pending for want of one word.
    E140SimAdvanceWords(99);
    EXPECT_EQ(LusbGetOverlappedResult(handle, &ov, &passed, 0), LUSB_IO_PENDING);
    E140SimAdvanceWords(1);
    ASSERT_EQ(LusbGetOverlappedResult(handle, &ov, &passed, 0), LUSB_IO_DONE);
    EXPECT_EQ(passed, 100u);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(buffer[i], ramp(2, i));

    // With the ADC stopped the next request gets nothing: its 50 ms time-out passes.
    LusbOverlapped late{};
    LusbReadRequest slow{buffer.data(), 100, 0, &late, 50};
    ASSERT_TRUE(module->STOP_ADC());
    ASSERT_TRUE(module->ReadData(&slow));
    // The clock stops 1 ms short of the time-out and is then moved 1 ms past it, which pins the
    // failure to 50 ms.
    E140SimAdvanceMicroseconds(49000);
    EXPECT_EQ(LusbGetOverlappedResult(handle, &late, &passed, 0), LUSB_IO_PENDING);
    E140SimAdvanceMicroseconds(2000);
    EXPECT_EQ(LusbGetOverlappedResult(handle, &late, &passed, 0), LUSB_IO_FAILED);
}

TEST(E140Simulator, QueuedRequestTimesOutOnlyFromWhenTheModuleStartsFillingIt)
{
    // Two requests of 100 ms of words each, queued together with a time-out of 150 ms: the
    // second is filled only after the first, so its time-out starts there.
    configure("signal = ramp\nclock = virtual");
    Opened module;
    ASSERT_TRUE(module.open());
    ASSERT_TRUE(module.startOneChannel(0, 10.0));
    const LusbHandle handle = module->GetModuleHandle();
    std::vector<int16_t> buffer(4000);
    // The requests point into this array and into the buffer, so both must outlive the requests
    // placed with them.
    LusbOverlapped ov[4] = {};
    LusbReadRequest requests[4];
    for (int i = 0; i < 4; ++i) requests[i] = LusbReadRequest{buffer.data() + 1000 * i, 1000, 0, &ov[i], 150};
    ASSERT_TRUE(module->ReadData(&requests[0]));
    ASSERT_TRUE(module->ReadData(&requests[1]));
    uint32_t passed = 0;
    E140SimAdvanceWords(1000);
    ASSERT_EQ(LusbGetOverlappedResult(handle, &ov[0], &passed, 0), LUSB_IO_DONE);
    E140SimAdvanceWords(1000);  // 200 ms after both were placed
    ASSERT_EQ(LusbGetOverlappedResult(handle, &ov[1], &passed, 0), LUSB_IO_DONE);
    EXPECT_EQ(buffer[1999], ramp(0, 1999));

    // A module that stops delivering: the first request fails 150 ms after it was placed, the
    // one queued behind it 150 ms later.
    E140SimStallAfterWords(2000);
    ASSERT_TRUE(module->ReadData(&requests[2]));
    ASSERT_TRUE(module->ReadData(&requests[3]));
    E140SimAdvanceMicroseconds(149000);
    EXPECT_EQ(LusbGetOverlappedResult(handle, &ov[2], &passed, 0), LUSB_IO_PENDING);
    E140SimAdvanceMicroseconds(2000);
    EXPECT_EQ(LusbGetOverlappedResult(handle, &ov[2], &passed, 0), LUSB_IO_FAILED);
    // Now 298 ms after placement. A time-out counted from placement would have ended this request
    // long ago; counted from the failure of the one before, at 150 ms, it ends at 300 ms.
    E140SimAdvanceMicroseconds(147000);
    EXPECT_EQ(LusbGetOverlappedResult(handle, &ov[3], &passed, 0), LUSB_IO_PENDING);
    E140SimAdvanceMicroseconds(2000);
    EXPECT_EQ(LusbGetOverlappedResult(handle, &ov[3], &passed, 0), LUSB_IO_FAILED);
}

TEST(E140Simulator, FifoThatNobodyReadsOverflowsAndTheLostWordsShowAsAGap)
{
    configure("signal = ramp\nclock = virtual\nfifo_words = 1000");
    Opened module;
    ASSERT_TRUE(module.open());
    ASSERT_TRUE(module.startOneChannel(0, 10.0));
    E140SimAdvanceWords(5000);
    EXPECT_EQ(E140SimFifoOverflows(), 1u);
    EXPECT_EQ(E140SimWordsLost(), 4000u);

    // Room for the 1000 words the FIFO kept and 10 converted after the gap, so the jump from frame
    // 999 to 5000 falls inside one read.
    std::vector<int16_t> buffer(1010);
    LusbOverlapped ov{};
    LusbReadRequest request{buffer.data(), 1010, 0, &ov, 10000};
    ASSERT_TRUE(module->ReadData(&request));
    E140SimAdvanceWords(10);
    uint32_t passed = 0;
    ASSERT_EQ(LusbGetOverlappedResult(module->GetModuleHandle(), &ov, &passed, 0), LUSB_IO_DONE);
    EXPECT_EQ(buffer[999], ramp(0, 999));    // the FIFO kept the oldest words
    EXPECT_EQ(buffer[1000], ramp(0, 5000));  // and lost those it had no room for
    // The read above emptied the FIFO, so these words fill it afresh and overflow it again. The
    // counter counts such episodes, not lost words.
    E140SimAdvanceWords(3000);
    EXPECT_EQ(E140SimFifoOverflows(), 2u);
}

TEST(E140Simulator, StopEmptiesTheFifoUnlessTheScenarioKeepsIt)
{
    // 1000 words nobody read wait in the FIFO when the conversion stops; a request placed
    // afterwards, before the next start, receives them only from a module that keeps them.
    for (const bool kept : {false, true}) {
        SCOPED_TRACE(kept ? "kept" : "emptied");
        configure(std::string("signal = ramp\nclock = virtual\nfifo_kept_at_stop = ") + (kept ? "yes" : "no"));
        Opened module;
        ASSERT_TRUE(module.open());
        ASSERT_TRUE(module.startOneChannel(2, 10.0));
        E140SimAdvanceWords(1000);
        ASSERT_TRUE(module->STOP_ADC());
        // Filled with 1 so that an untouched buffer can be told from a filled one: ramp(2, 599) is
        // -6569.
        std::vector<int16_t> buffer(600, 1);
        LusbOverlapped ov{};
        LusbReadRequest request{buffer.data(), 600, 0, &ov, 10000};
        ASSERT_TRUE(module->ReadData(&request));
        uint32_t passed = 0;
        EXPECT_EQ(LusbGetOverlappedResult(module->GetModuleHandle(), &ov, &passed, 0),
                  kept ? LUSB_IO_DONE : LUSB_IO_PENDING);
        EXPECT_EQ(buffer[599], kept ? ramp(2, 599) : 1);
        // The next start empties it in any case: the new conversion's words come first.
        ASSERT_TRUE(LusbCancelIo(module->GetModuleHandle()));
        ASSERT_TRUE(module->START_ADC());
        LusbReadRequest fresh{buffer.data(), 10, 0, nullptr, 10000};
        // A read without an overlapped structure waits for its words, and on the virtual clock no
        // other thread would advance them here.
        E140SimSetClock(E140ClockInstant);
        ASSERT_TRUE(module->ReadData(&fresh));
        // In the kept case 400 old words were still waiting, so without the emptying at the start
        // this would be frame 600.
        EXPECT_EQ(buffer[0], ramp(2, 0));
        EXPECT_EQ(buffer[9], ramp(2, 9));
    }
}

TEST(E140Simulator, InstantClockCompletesAReadAtOnceUnlessTheModuleStalls)
{
    configure("signal = ramp\nclock = instant\nstall_after_words = 150");
    Opened module;
    ASSERT_TRUE(module.open());
    ASSERT_TRUE(module.startOneChannel(1, 200.0));
    std::vector<int16_t> buffer(100);
    LusbReadRequest request{buffer.data(), 100, 0, nullptr, 1000};
    ASSERT_TRUE(module->ReadData(&request));
    EXPECT_EQ(request.NumberOfWordsPassed, 100u);
    EXPECT_EQ(buffer[99], ramp(1, 99));
    // The request fails, yet the count still reports the 50 words that did arrive.
    EXPECT_FALSE(module->ReadData(&request));  // only 50 more words ever come
    EXPECT_EQ(request.NumberOfWordsPassed, 50u);
}

TEST(E140Simulator, InjectedFailuresStartAtTheirCall)
{
    configure("fail = stop@2\nfail = ttl_in\nfail = read_timeout\nclock = instant");
    Opened module;
    ASSERT_TRUE(module.open());
    // With stop@2 the first call succeeds and the calls from the second on fail. An entry without
    // a number, such as ttl_in, fails from the first call.
    EXPECT_TRUE(module->STOP_ADC());
    EXPECT_FALSE(module->STOP_ADC());
    EXPECT_FALSE(module->STOP_ADC());
    uint16_t lines = 0;
    EXPECT_FALSE(module->TTL_IN(&lines));
    ASSERT_TRUE(module.startOneChannel(0, 10.0));
    std::vector<int16_t> buffer(10);
    LusbReadRequest request{buffer.data(), 10, 0, nullptr, 100};
    EXPECT_FALSE(module->ReadData(&request));
    // Failed calls are counted too.
    EXPECT_EQ(E140SimCalls(E140StepStop), 3u);
}

TEST(E140Simulator, ReleaseThatReportsFailureStillFreesTheInstance)
{
    configure("fail = release");
    // Held by a plain pointer because the result of the release is what is tested, and the
    // destructor of Opened discards it.
    auto* module = static_cast<ILE140*>(CreateLInstance("e140"));
    ASSERT_NE(module, nullptr);
    ASSERT_TRUE(module->OpenLDevice(0));
    // The instance is gone in spite of the false result, so the pointer must not be used after
    // this.
    EXPECT_FALSE(module->ReleaseLInstance());
    EXPECT_EQ(E140SimOpenInstances(), 0);
    Opened again;  // the device is free again
    EXPECT_TRUE(again.open());
}

TEST(E140Simulator, WaitBlockedTellsWhenAReaderHasConsumedEverything)
{
    configure("signal = ramp\nclock = virtual");
    Opened module;
    ASSERT_TRUE(module.open());
    ASSERT_TRUE(module.startOneChannel(0, 10.0));
    std::vector<int16_t> buffer(100);
    LusbReadRequest request{buffer.data(), 100, 0, nullptr, 60000};
    bool ok = false;
    std::thread reader([&] { ok = module->ReadData(&request); });
    // The clock is moved once the reader is known to be waiting, so the outcome does not depend on
    // how the threads are scheduled.
    ASSERT_EQ(E140SimWaitBlocked(300000), 1);
    E140SimAdvanceWords(60);
    ASSERT_EQ(E140SimWaitBlocked(300000), 1);  // 60 words in, still waiting for 40
    E140SimAdvanceWords(40);
    // The reader writes ok and the buffer, so they are looked at after the join.
    reader.join();
    EXPECT_TRUE(ok);
    EXPECT_EQ(buffer[99], ramp(0, 99));
}
