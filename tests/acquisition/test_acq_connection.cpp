// Module connection, one-shot reads, module information and digital lines on the simulated
// E14-140: which status each failing step gives to each export, and what the exports deliver.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "AcquisitionTest.h"
#include "TestSupport.h"

using namespace acqtest;

namespace {

// Windows-1251 to UTF-8, for comparing the information texts with what the user reads.
std::string fromCp1251(const char* text)
{
    std::string out;
    // The text is read up to its terminating zero, so the buffer must hold one.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        unsigned code = *p;
        // The 64 letters from 0xC0 to 0xFF lie in the same order in Unicode, from U+0410 to
        // U+044F, so one offset converts them. The two letters outside that run follow separately,
        // and other high bytes become a question mark.
        if (code >= 0xC0) code = 0x410 + (code - 0xC0);
        else if (code == 0xA8) code = 0x401;
        else if (code == 0xB8) code = 0x451;
        else if (code >= 0x80) code = '?';
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else {
            // Two bytes are enough because the largest code here is 0x451, below 0x800. For 0x410
            // they are 0xC0 | 0x10 = 0xD0 and 0x80 | 0x10 = 0x90.
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return out;
}

// The values index both the name table and the status columns of the step table, so a new export
// must take the same position in all three. The last one is the count and stays at the end.
enum Export { kChannels, kVibro, kInfo, kRevision, kTtlEnable, kTtlIn, kTtlOut, kStream, kRecord, kExports };

const char* const kExportNames[kExports] = {"ReadDataChannels", "ReadDataVibro", "MainInfoE140",
                                            "ReadRevisionADC", "DigitalLinesEnableTtlOut",
                                            "DigitalLinesTtlIn", "DigitalLinesTtlOut",
                                            "StartPotok+StopPotok", "ReadDataToFile+StopRDTF"};

// One export run to its end: the first non-zero status of its calls.
int runExport(Export e, const std::string& recordPath)
{
    // The buffers are shared by the cases below; a run checks statuses only, so their contents are
    // not looked at.
    double means[32];
    double p2p = 0;
    char texts[8][1000];
    char revision = 0;
    char serial[16];
    int32_t lines = 0;
    switch (e) {
    case kChannels: return ReadDataChannels(means, 64);
    case kVibro: return ReadDataVibro(3, &p2p, 64);
    case kInfo:
        return MainInfoE140(texts[0], texts[1], texts[2], texts[3], texts[4], texts[5], texts[6], texts[7]);
    case kRevision: return ReadRevisionADC(&revision, serial);
    case kTtlEnable: return DigitalLinesEnableTtlOut(1);
    case kTtlIn: return DigitalLinesTtlIn(&lines);
    case kTtlOut: return DigitalLinesTtlOut(0x1234);
    // A failed start returns at once, without a stop. Otherwise the result is the status of the
    // stop.
    case kStream: {
        int32_t rate = 1000;
        const int start = startStream(Channels::first(4), 1024, &rate, 256);
        if (start != 0) return start;
        return stopStream();
    }
    case kRecord: {
        const Channels c = Channels::first(2);
        // The file must exist with its 100-byte header before the recording starts, and the same
        // 100 is passed as the header length. Truncating it removes the blocks left by the
        // previous run.
        std::ofstream(recordPath, std::ios::binary | std::ios::trunc) << std::string(100, 'H');
        const int start = ReadDataToFile(recordPath.c_str(), 100, 512, 3, 10.0, c.count, c.on.data(),
                                         c.type.data(), c.gain.data(), 0, 0, 0, 0, 0, serial, 0, 256, 0);
        if (start != 0) return start;
        // The limit of three blocks ends the recording by itself. Waiting for that end, or for the
        // worker's failure, keeps the stop from cutting the run short before the failing step is
        // reached.
        EXPECT_TRUE(eventually([] { return EndRDTF() == 1; }));
        return StopRDTF();
    }
    case kExports: break;
    }
    // No export in the table expects this value, so an unhandled one would fail its check.
    return -1;
}

// One failing step with its effect on every export. A failure in the worker thread shows
// differently by export: for a read timeout the stream's stop returns 0 and the thread code is 3,
// while the recording returns 27 + 3 = 30. The one-shot reads return 20 for it.
struct StepCase {
    const char* fail;         // scenario line that makes the step fail
    int status[kExports];     // status of each export
    int streamThread;         // PotokThreadCode after the stream's stop
};

// Steps in the order the exports run them; the codes of the steps each export uses.
const StepCase kStepCases[] = {
    // fail                    Chan Vib Info Rev  En  In Out Stream Record thread
    {"",                       {0,  0,  0,   0,   0,  0,  0,  0,  0},  5},
    {"fail = version",         {1,  1,  0,   0,   1,  1,  1,  1,  1},  0},
    {"fail = create",          {2,  2,  2,   2,   2,  2,  2,  2,  2},  0},
    {"fail = open",            {3,  3,  3,   3,   3,  3,  3,  3,  3},  0},
    {"attached = no",          {3,  3,  3,   3,   3,  3,  3,  3,  3},  0},
    {"fail = handle",          {4,  4,  4,   4,   0,  0,  0,  4,  4},  5},
    {"fail = name",            {5,  5,  5,   0,   0,  0,  0,  5,  5},  5},
    {"fail = wrong_name",      {6,  6,  0,   0,   0,  0,  0,  6,  6},  5},
    {"fail = speed",           {7,  7,  7,   0,   0,  0,  0,  7,  7},  5},
    {"fail = description",     {8,  8,  8,   8,   0,  0,  0,  8,  8},  5},
    {"fail = get_pars",        {9,  9,  9,   0,   0,  0,  0,  9,  9},  5},
    {"fail = set_pars",        {10, 10, 0,   0,   0,  0,  0,  10, 10}, 5},
    {"fail = stop",            {19, 19, 0,   0,   0,  0,  0,  0,  28}, 1},
    {"fail = start",           {23, 23, 0,   0,   0,  0,  0,  0,  33}, 6},
    {"fail = read_refused",    {20, 20, 0,   0,   0,  0,  0,  0,  29}, 2},
    {"fail = read_timeout",    {20, 20, 0,   0,   0,  0,  0,  0,  30}, 3},
    {"fail = stop@2",          {21, 21, 0,   0,   0,  0,  0,  0,  28}, 1},
    {"fail = cancel",          {22, 22, 0,   0,   0,  0,  0,  0,  34}, 7},
    {"fail = ttl_enable",      {0,  0,  0,   0,   24, 0,  0,  0,  0},  5},
    {"fail = ttl_in",          {0,  0,  0,   0,   0,  25, 0,  0,  0},  5},
    {"fail = ttl_out",         {0,  0,  0,   0,   0,  0,  26, 0,  0},  5},
    {"fail = release",         {12, 12, 12,  12,  12, 12, 12, 12, 12}, 5},
};

}  // namespace

TEST(ModuleConnection, EveryFailingStepGivesItsStatusAndTheModuleIsAlwaysReleased)
{
    const std::string record = testsupport::makeTempDir() + "/record.qdl";
    for (const StepCase& c : kStepCases) {
        // Each export gets a freshly configured module, so a failure scripted for one run cannot
        // carry over to the next.
        for (int e = 0; e < kExports; ++e) {
            SCOPED_TRACE(std::string(kExportNames[e]) + " with \"" + c.fail + "\"");
            configure(std::string("signal = ramp\nclock = instant\n") + c.fail);
            EXPECT_EQ(runExport(static_cast<Export>(e), record), c.status[e]);
            // Checked after failures too: whichever step fails, the export must leave no module
            // open and no conversion running, or the next configure would fail.
            EXPECT_EQ(E140SimOpenInstances(), 0);
            EXPECT_EQ(E140SimAdcRunning(), 0);
            // The thread code is compared only where the stream's calls return 0. In rows where
            // they return an error, the last column is not checked.
            if (e == kStream && c.status[e] == 0) { EXPECT_EQ(PotokThreadCode(), c.streamThread); }
        }
    }
}

TEST(ModuleConnection, ModuleFoundInALaterSlot)
{
    // The module sits far from the first slot, so the search has to go on past empty slots to find
    // it.
    configure("slot = 126\nclock = instant");
    char revision = 0;
    char serial[16];
    EXPECT_EQ(ReadRevisionADC(&revision, serial), 0);
    EXPECT_EQ(revision, 'B');
}

TEST(ModuleConnection, AbsentModuleWritesNeitherRevisionNorSerial)
{
    configure("attached = no");
    char revision = '?';
    char serial[16];
    // A known filler in both outputs makes any write visible, even of a zero.
    std::memset(serial, '#', sizeof serial);
    EXPECT_EQ(ReadRevisionADC(&revision, serial), 3);
    EXPECT_EQ(revision, '?');
    EXPECT_EQ(std::string(serial, 16), std::string(16, '#'));
}

TEST(ModuleConnection, RevisionAndSerialOfTheModule)
{
    configure("revision = A\nserial = 0123456789ABCDEF");
    char revision = 0;
    char serial[17];
    // A guard byte directly behind the 16 characters. The export adds no terminating zero, so the
    // comparison below has to give the length itself.
    serial[16] = '!';
    ASSERT_EQ(ReadRevisionADC(&revision, serial), 0);
    EXPECT_EQ(revision, 'A');
    EXPECT_EQ(std::string(serial, 17), "0123456789ABCDEF!");  // 16 characters, nothing more
}

TEST(OneShotReads, ChannelMeansOfTheHydroUnitsSteadyInputs)
{
    configure("signal = hydro\ncalibration = identity\nclock = instant");
    double means[32];
    ASSERT_EQ(ReadDataChannels(means, 4096), 0);
    // 4096 frames of 32 channels at 32 kHz take 4096 ms, and the timeout adds 1000 ms to that.
    EXPECT_EQ(E140SimLastReadTimeout(), 5096u);
    EXPECT_EQ(E140SimLastReadWords(), 4096u * 32);
    LusbAdcParameters p{};
    E140SimLastAdcParameters(&p);
    EXPECT_EQ(p.ChannelsQuantity, 32);
    EXPECT_DOUBLE_EQ(p.AdcRate, 32.0);
    // Each entry is the channel index plus 32, the flag for common-ground inputs; the range bits
    // stay zero.
    for (int i = 0; i < 32; ++i) EXPECT_EQ(p.ControlTable[i], i + 32);
    EXPECT_EQ(means[6], -8192.0);  // the input that is not connected
    // The steady inputs rise by 100 codes a channel: index 7 gives 100 and index 31 gives 2500.
    // They do not vary, so the means must match exactly.
    for (int i = 7; i < 32; ++i) EXPECT_EQ(means[i], 100.0 * (i - 6)) << "channel " << i + 1;
    // Dividing by 1.25 turns millivolts into codes, here 1600. The input varies with the
    // revolution, hence the tolerance.
    EXPECT_NEAR(means[1], 2000 / 1.25, 15.0);  // runout: about the gap over ten revolutions
}

TEST(OneShotReads, VibroPeakToPeakOverEightSegments)
{
    configure("signal = hydro\ncalibration = identity\nclock = instant");
    double p2p = -1;
    ASSERT_EQ(ReadDataVibro(4, &p2p, 32768), 0);  // the 48-pole coil: +-3000 mV at 60 Hz
    // The full swing is twice the amplitude: 6000 mV / 1.25 = 4800 codes.
    EXPECT_NEAR(p2p, 2 * 3000 / 1.25, 2.0);
    EXPECT_EQ(E140SimLastReadWords(), 32768u);
    // 32768 samples at 10 kHz last 3276.8 ms; the fraction is dropped and 1000 ms are added.
    EXPECT_EQ(E140SimLastReadTimeout(), 4276u);
    LusbAdcParameters p{};
    E140SimLastAdcParameters(&p);
    EXPECT_EQ(p.ChannelsQuantity, 1);
    EXPECT_EQ(p.ControlTable[0], 4 + 32);
    EXPECT_DOUBLE_EQ(p.AdcRate, 10.0);
}

TEST(OneShotReads, VibroPeakToPeakOfAScriptedSinePerRead)
{
    // 10 kHz: the crests of 50 Hz fall on samples, every segment holds twenty periods.
    configure("calibration = identity\nclock = instant\nsine = 3:50:1000:200\nsine@2 = 3:50:300");
    double p2p = -1;
    ASSERT_EQ(ReadDataVibro(3, &p2p, 32768), 0);
    // The result equals the third number of the sine line; the 200 after it does not change a
    // peak-to-peak value.
    EXPECT_EQ(p2p, 1000.0);
    ASSERT_EQ(ReadDataVibro(3, &p2p, 32768), 0);
    // The second read follows the line marked @2, so a value kept from the first read would show
    // as 1000.
    EXPECT_EQ(p2p, 300.0);
}

TEST(OneShotReads, BadArgumentsAreRefusedWithoutTouchingTheModule)
{
    configure("clock = instant");
    double means[32];
    double p2p = 0;
    EXPECT_EQ(ReadDataChannels(means, 0), 11);
    EXPECT_EQ(ReadDataChannels(means, 65536), 11);
    EXPECT_EQ(ReadDataChannels(nullptr, 10), 11);
    EXPECT_EQ(ReadDataVibro(32, &p2p, 64), 10);
    // Seven samples cannot give each of the eight segments even one.
    EXPECT_EQ(ReadDataVibro(0, &p2p, 7), 11);
    // The arguments are checked before the module is created, so a refused call leaves no trace in
    // the simulator.
    EXPECT_EQ(E140SimCalls(E140StepCreate), 0u);
}

TEST(OneShotReads, FailedReadLeavesTheOutputsUnwritten)
{
    configure("clock = instant\nfail = read_timeout");
    double means[32];
    // The preset value shows whether an output was written, since a failed read must not leave a
    // partial or zero result.
    std::fill(std::begin(means), std::end(means), 7.0);
    double p2p = 7.0;
    EXPECT_EQ(ReadDataChannels(means, 16), 20);
    EXPECT_EQ(ReadDataVibro(0, &p2p, 16), 20);
    for (double m : means) EXPECT_EQ(m, 7.0);
    EXPECT_EQ(p2p, 7.0);
}

TEST(ModuleInformation, TextsOfTheModuleInWindows1251)
{
    configure("serial = SN0123456789ABCD\nspeed = full\nslot = 2\ninactive = dac");
    char texts[8][1000];
    // The filler reveals which buffers the call leaves alone, and it contains no zero that could
    // pass for a terminator.
    std::memset(texts, 'x', sizeof texts);
    ASSERT_EQ(MainInfoE140(texts[0], texts[1], texts[2], texts[3], texts[4], texts[5], texts[6], texts[7]), 0);
    EXPECT_EQ(fromCp1251(texts[0]),
              "Модуль E140 подключен к виртуальному слоту #2\n"
              "Модуль работает c USB шиной в режиме Full-Speed Mode (12 Мбит/c) ");
    EXPECT_EQ(fromCp1251(texts[1]),
              "******* Общая информация о модуле *******\nФирма-изготовитель: L-Card Ltd.\n"
              "Модуль: E140\nСерийный номер: SN0123456789ABCD\nРевизия: B\n"
              "Комментарий: E14-140 ADC module (simulated)");
    EXPECT_NE(fromCp1251(texts[4]).find("Корректировочные коэффициенты смещения нуля АЦП: -3.500000"),
              std::string::npos);
    EXPECT_EQ(texts[5][0], 'x');  // the DAC block is not active: its buffer stays as passed
    EXPECT_EQ(texts[5][999], 'x');
    const std::string parameters = fromCp1251(texts[7]);
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // text begins with these lines.
    EXPECT_EQ(parameters.rfind("******* Текущие параметры работы АЦП *******\n"
                               "Источник тактовых импульсов: 0 - Внутренние тактовые импульсы\n", 0), 0u)
        << parameters;
    EXPECT_NE(parameters.find("Частота работы АЦП: 100.000000 кГц"), std::string::npos) << parameters;
    // The search is bounded by the buffer size, so a text without its terminating zero fails here
    // instead of being read past the end.
    for (int i = 0; i < 8; ++i)
        if (i != 5) { EXPECT_NE(std::memchr(texts[i], '\0', 1000), nullptr) << "text " << i + 1; }
}

TEST(ModuleInformation, FailedParameterReadKeepsTheTextsAlreadyWritten)
{
    configure("fail = get_pars");
    char texts[8][1000];
    std::memset(texts, 'x', sizeof texts);
    // The identification text is written before the parameters are read, so it survives status 9,
    // while the last text, which holds those parameters, is never begun.
    EXPECT_EQ(MainInfoE140(texts[0], texts[1], texts[2], texts[3], texts[4], texts[5], texts[6], texts[7]), 9);
    EXPECT_NE(fromCp1251(texts[1]).find("Серийный номер"), std::string::npos);
    EXPECT_EQ(texts[7][0], 'x');
}

TEST(DigitalLines, LinesReachTheModuleAndComeBack)
{
    configure("ttl_in = 0xBEEF");
    EXPECT_EQ(DigitalLinesEnableTtlOut(0x100), 0);  // only the low byte counts: no
    EXPECT_EQ(E140SimTtlOutEnabled(), 0);
    // The low byte is 0xFF here, so the outputs are switched on; the bit above it is the same as
    // in the call before and plays no part.
    EXPECT_EQ(DigitalLinesEnableTtlOut(0x1FF), 0);
    EXPECT_EQ(E140SimTtlOutEnabled(), 1);
    EXPECT_EQ(DigitalLinesTtlOut(0x7A5A5), 0);  // the low 16 bits set the lines
    EXPECT_EQ(E140SimTtlOut(), 0xA5A5);
    // Starting with all bits set shows whether the upper half is written as well: storing 16 bits
    // alone would leave 0xFFFFBEEF.
    int32_t lines = -1;
    EXPECT_EQ(DigitalLinesTtlIn(&lines), 0);
    // The top bit of 0xBEEF is set, so a sign-extended value would be -16657 instead of 48879.
    EXPECT_EQ(lines, 0xBEEF);  // zero-extended
}
