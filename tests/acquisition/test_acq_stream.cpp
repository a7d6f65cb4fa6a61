// Streaming acquisition on the simulated E14-140. The worker thread is fed block by block on
// the module's virtual clock, so every count below is exact.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "AcquisitionTest.h"
#include "Calibration.h"

using namespace acqtest;

namespace {

// The frame array slot of frame f (from 0) and channel index k.
int16_t at(const std::vector<int16_t>& frames, size_t f, int k)
{
    return frames[f * 32 + static_cast<size_t>(k)];
}

}  // namespace

TEST(Streaming, RateLimitsByRevisionAndTheRateHandedBack)
{
    struct Case {
        int channels;
        int rate;
        char revision;
        int status;
        int rateBack;
        double adcKHz;
    };
    const Case cases[] = {
        {12, 2677, 'A', 0, 2677, 32.124}, {12, 2677, 'B', 0, 2677, 32.124},
        {32, 4000, 'A', 18, 4000, 0},     {32, 4000, 'B', 0, 4000, 128.0},
        {32, 7000, 'B', 49, 7000, 0},     {32, 7000, 'A', 18, 7000, 0},
        {1, 1001, 'B', 0, 1001, 1.001},   {12, 335, 'B', 0, 335, 4.02},  // lost 1 Hz when truncated
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.channels) + " x " + std::to_string(c.rate) + " Hz, revision " + c.revision);
        configure(std::string("signal = ramp\nclock = virtual\nrevision = ") + c.revision);
        int32_t rate = c.rate;
        char serial[16] = {};
        ASSERT_EQ(startStream(Channels::first(c.channels), 4096, &rate, 1024, serial), c.status);
        EXPECT_EQ(rate, c.rateBack);
        if (c.status == 0) {
            EXPECT_EQ(std::string(serial, 16), "1402T00000171234");
            LusbAdcParameters p{};
            E140SimLastAdcParameters(&p);
            EXPECT_NEAR(p.AdcRate, c.adcKHz, 1e-9);
            EXPECT_EQ(p.ChannelsQuantity, c.channels);
            EXPECT_EQ(stopStream(), 0);
        }
        EXPECT_EQ(E140SimOpenInstances(), 0);
    }
}

TEST(Streaming, ControlTableCarriesRangesAndTheInputMode)
{
    configure("signal = ramp\nclock = virtual");
    const Channels c = Channels::of({1, 4, 30}, {3, 0, 2});
    int32_t rate = 1000;
    char serial[16];
    ASSERT_EQ(StartPotok(c.count, c.on.data(), c.type.data(), c.gain.data(), 1024, &rate, 256, 3, 1, 1, 30,
                         -100, serial, 1),
              0);
    LusbAdcParameters p{};
    E140SimLastAdcParameters(&p);
    EXPECT_EQ(p.ChannelsQuantity, 3);
    EXPECT_EQ(p.ControlTable[0], 1 + 64 * 3);  // differential: no common-ground flag
    EXPECT_EQ(p.ControlTable[1], 4);
    EXPECT_EQ(p.ControlTable[2], 30 + 64 * 2);
    EXPECT_EQ(p.ControlTable[3], 0);
    EXPECT_EQ(p.ClkSource, 0);
    EXPECT_EQ(p.InputMode, 3);
    EXPECT_EQ(p.SynchroAdType, 1);
    EXPECT_EQ(p.SynchroAdMode, 1);
    EXPECT_EQ(p.SynchroAdChannel, 30);
    EXPECT_EQ(p.SynchroAdPorog, -100);
    EXPECT_EQ(stopStream(), 0);
}

TEST(Streaming, FirstBlockThenItsMeansThenScrolling)
{
    // The hydro unit on the module's own calibration: the copy recovers the nominal codes.
    configure("signal = hydro\ncalibration = module\nclock = virtual");
    const Channels c = Channels::of({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, {0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3});
    const int buffer = 4096;
    const int block = 1024;
    int32_t rate = 2677;
    ASSERT_EQ(startStream(c, buffer, &rate, block), 0);
    ASSERT_EQ(E140SimWaitBlocked(300000), 1);

    auto frames = frameArray(buffer, 0x5555);
    int32_t filled = -1;
    int32_t scrolled = -1;
    CopySignalData(frames.data(), &filled, &scrolled);
    EXPECT_EQ(filled, 0);  // nothing yet: zeros and counters at 0
    EXPECT_EQ(scrolled, 0);
    for (int k : c.enabled) EXPECT_NE(at(frames, 0, k), 0x5555);

    feed(static_cast<uint64_t>(block) * c.count);
    CopySignalData(frames.data(), &filled, &scrolled);
    EXPECT_EQ(filled, block);
    EXPECT_EQ(scrolled, 0);
    LusbModuleDescription d{};
    E140SimDescription(&d);
    for (int p = 0; p < c.count; ++p) {
        const int k = c.enabled[p];
        const int g = c.gain[k];
        for (int f = 0; f < block; ++f)
            ASSERT_EQ(at(frames, f, k), E140SimNominalCode(k, g, f)) << "channel " << k << " frame " << f;
        int64_t sum = 0;
        for (int f = 0; f < block; ++f) sum += E140SimRawCode(k, g, f);
        const int mean = static_cast<int>(std::trunc((static_cast<double>(sum / block) + d.Adc.OffsetCalibration[g]) *
                                                     d.Adc.ScaleCalibration[g]));
        for (int f = block; f < buffer; ++f) ASSERT_EQ(at(frames, f, k), mean) << "channel " << k << " frame " << f;
    }
    EXPECT_EQ(at(frames, 0, 12), 0x5555);  // slots of channels that are off stay as they were

    for (int b = 2; b <= 6; ++b) feed(static_cast<uint64_t>(block) * c.count);
    CopySignalData(frames.data(), &filled, &scrolled);
    EXPECT_EQ(filled, buffer);
    EXPECT_EQ(scrolled, 2 * block);
    for (int k : c.enabled)
        for (int f = 0; f < buffer; f += 97) ASSERT_EQ(at(frames, f, k), E140SimNominalCode(k, c.gain[k], f + 2 * block));
    int32_t stopScrolled = -1;
    EXPECT_EQ(stopStream(&stopScrolled), 0);
    EXPECT_GE(stopScrolled, 2 * block);
}

TEST(Streaming, RampArrivesWholeThroughManyBlocks)
{
    configure("signal = ramp\nclock = virtual");
    const Channels c = Channels::of({2, 5, 17, 31});
    const int buffer = 1024;
    const int block = 128;
    int32_t rate = 5000;
    ASSERT_EQ(startStream(c, buffer, &rate, block), 0);
    ASSERT_EQ(E140SimWaitBlocked(300000), 1);
    auto frames = frameArray(buffer);
    for (int b = 1; b <= 300; ++b) {
        feed(static_cast<uint64_t>(block) * c.count);
        if (b % 7 != 0 && b != 300) continue;
        int32_t filled = 0;
        int32_t scrolled = 0;
        CopySignalData(frames.data(), &filled, &scrolled);
        ASSERT_EQ(filled, std::min(b * block, buffer));
        ASSERT_EQ(scrolled, std::max(0, b * block - buffer));
        for (int f = 0; f < filled; ++f)
            for (int k : c.enabled) ASSERT_EQ(at(frames, f, k), ramp(k, scrolled + f)) << "block " << b;
    }
    EXPECT_EQ(E140SimFifoOverflows(), 0u);
    EXPECT_EQ(stopStream(), 0);
    EXPECT_EQ(PotokThreadCode(), 5);
}

TEST(Streaming, CopiesAtAnyPaceDeliverTheWholeBufferCalibrated)
{
    // The copy keeps a calibrated mirror and takes only the frames written since its previous
    // copy: whatever the pause between two copies (none, part of a buffer, exactly a buffer,
    // more than a buffer), every copy must equal the whole buffer calibrated. The ramp on the
    // module's own calibration comes back as the nominal ramp; frames beyond the fill position
    // carry the first block's calibrated means. Both the all-channel and the scattered layout.
    const int buffer = 2048;
    const int block = 256;  // a buffer's worth is 8 blocks
    std::vector<int> all(32);
    for (int k = 0; k < 32; ++k) all[static_cast<size_t>(k)] = k;
    const Channels sets[] = {Channels::of(all, std::vector<int>(32, 2)), Channels::of({1, 6, 20, 31}, {0, 3, 1, 2})};
    for (const Channels& c : sets) {
        SCOPED_TRACE(std::to_string(c.count) + " channels");
        configure("signal = ramp\ncalibration = module\nclock = virtual");
        LusbModuleDescription d{};
        E140SimDescription(&d);
        int32_t rate = 1000;
        ASSERT_EQ(startStream(c, buffer, &rate, block), 0);
        ASSERT_EQ(E140SimWaitBlocked(300000), 1);
        auto frames = frameArray(buffer, 0x1234);
        auto means = [&](int k) {
            const int g = c.gain[static_cast<size_t>(k)];
            int64_t sum = 0;
            for (int f = 0; f < block; ++f) sum += E140SimRawCode(k, g, f);
            return static_cast<int16_t>(std::trunc((static_cast<double>(sum / block) + d.Adc.OffsetCalibration[g]) *
                                                   d.Adc.ScaleCalibration[g]));
        };
        int blocks = 0;
        for (int pause : {0, 1, 1, 3, 8, 9, 2, 20, 1}) {
            for (int b = 0; b < pause; ++b) feed(static_cast<uint64_t>(block) * c.count);
            blocks += pause;
            int32_t filled = -1;
            int32_t scrolled = -1;
            CopySignalData(frames.data(), &filled, &scrolled);
            ASSERT_EQ(filled, std::min(blocks * block, buffer)) << "after " << blocks << " blocks";
            ASSERT_EQ(scrolled, std::max(0, blocks * block - buffer));
            if (blocks == 0) continue;  // nothing handled yet
            for (int k : c.enabled) {
                const int16_t mean = means(k);
                for (int f = 0; f < buffer; ++f) {
                    const int16_t want = f < filled ? ramp(k, static_cast<uint64_t>(scrolled + f)) : mean;
                    ASSERT_EQ(at(frames, static_cast<size_t>(f), k), want)
                        << "channel " << k << " frame " << f << " after " << blocks << " blocks";
                }
            }
            if (c.count < 32) {
                ASSERT_EQ(at(frames, 5, 0), 0x1234);  // slots of channels that are off
            }
        }
        EXPECT_EQ(stopStream(), 0);
    }
}

TEST(Streaming, RingCopiesWriteOnlyTheNewFramesAndReadAsTheWholeCopy)
{
    // The ring copy writes each new frame at its place in the caller's ring: read from the
    // origin it tells, the ring must equal the whole copy of the same moment, byte for byte,
    // whatever the pause between two copies; a frame it had written before stays untouched
    // (a mark put there survives), so the copy costs the new frames only.
    const int buffer = 2048;
    const int block = 256;
    std::vector<int> all(32);
    for (int k = 0; k < 32; ++k) all[static_cast<size_t>(k)] = k;
    const Channels sets[] = {Channels::of(all, std::vector<int>(32, 1)), Channels::of({1, 6, 20, 31}, {0, 3, 1, 2})};
    for (const Channels& c : sets) {
        SCOPED_TRACE(std::to_string(c.count) + " channels");
        configure("signal = ramp\ncalibration = module\nclock = virtual");
        int32_t rate = 1000;
        ASSERT_EQ(startStream(c, buffer, &rate, block), 0);
        ASSERT_EQ(E140SimWaitBlocked(300000), 1);
        auto ring = frameArray(buffer, 0x1234);
        auto whole = frameArray(buffer, 0x1234);
        int blocks = 0;
        int64_t newest = -1;  // the stream frame written last into the ring
        for (int pause : {0, 1, 1, 3, 8, 9, 2, 20, 1, 7}) {
            for (int b = 0; b < pause; ++b) feed(static_cast<uint64_t>(block) * c.count);
            blocks += pause;
            SCOPED_TRACE("after " + std::to_string(blocks) + " blocks");
            // A mark in the newest frame already in the ring, where it stays in the ring.
            const bool marked = newest >= 0 && pause * block < buffer;
            const size_t mark = static_cast<size_t>(newest % buffer) * 32 + static_cast<size_t>(c.enabled[0]);
            const int16_t kept = marked ? ring[mark] : 0;
            if (marked) ring[mark] = -31000;
            int32_t filled = -1, scrolled = -1, origin = -1;
            ASSERT_EQ(CopySignalRing(ring.data(), buffer, 0, &filled, &scrolled, &origin), 0);
            int32_t wholeFilled = -1, wholeScrolled = -1;
            CopySignalData(whole.data(), &wholeFilled, &wholeScrolled);
            ASSERT_EQ(filled, wholeFilled);
            ASSERT_EQ(scrolled, wholeScrolled);
            ASSERT_EQ(origin, filled < buffer ? 0 : (blocks * block) % buffer);
            if (marked && blocks > 1) {
                EXPECT_EQ(ring[mark], -31000) << "a frame copied before was written again";
                ring[mark] = kept;
            }
            std::vector<int16_t> read(ring.begin() + origin * 32, ring.end());
            read.insert(read.end(), ring.begin(), ring.begin() + origin * 32);
            ASSERT_TRUE(read == whole) << "the ring read from its origin differs from the whole copy";
            newest = static_cast<int64_t>(blocks) * block - 1;
        }
        // A ring its owner changed is written whole when asked, with no new frames too: the
        // stream's frames come back, and the slots of channels that are off stay untouched.
        int32_t filled = -1, scrolled = -1, origin = -1;
        for (size_t f = 0; f < static_cast<size_t>(buffer); ++f)
            for (int slot : {c.enabled[0], c.enabled.back()}) ring[f * 32 + static_cast<size_t>(slot)] = -31000;
        ASSERT_EQ(CopySignalRing(ring.data(), buffer, 0, &filled, &scrolled, &origin), 0);
        EXPECT_EQ(ring[static_cast<size_t>(c.enabled[0])], -31000) << "nothing new: nothing written";
        ASSERT_EQ(CopySignalRing(ring.data(), buffer, 1, &filled, &scrolled, &origin), 0);
        {
            std::vector<int16_t> read(ring.begin() + origin * 32, ring.end());
            read.insert(read.end(), ring.begin(), ring.begin() + origin * 32);
            EXPECT_TRUE(read == whole) << "the ring written whole differs from the whole copy";
        }
        // The counts alone; a ring of another size is refused untouched; another ring is
        // written whole.
        EXPECT_EQ(CopySignalRing(nullptr, 0, 0, &filled, &scrolled, &origin), 0);
        EXPECT_EQ(filled, buffer);
        EXPECT_EQ(origin, (blocks * block) % buffer);
        auto other = frameArray(buffer + 64, 0x1234);
        EXPECT_EQ(CopySignalRing(other.data(), buffer + 64, 0, &filled, &scrolled, &origin), QuandrellStatusSignalBuffer);
        EXPECT_EQ(other, frameArray(buffer + 64, 0x1234));
        auto fresh = frameArray(buffer, 0x1234);
        ASSERT_EQ(CopySignalRing(fresh.data(), buffer, 0, &filled, &scrolled, &origin), 0);
        EXPECT_TRUE(fresh == ring);
        EXPECT_EQ(stopStream(), 0);
    }
}

TEST(Streaming, CopiesWhileTheThreadAppendsAreWholeSnapshots)
{
    // The module's instant clock lets the thread append block after block while the copies
    // run: every copy must show one moment of the buffer with its counts, in the scattered
    // layout of a few channels and in the all-channel layout alike.
    for (int channels : {3, 32}) {
        SCOPED_TRACE(std::to_string(channels) + " channels");
        configure("signal = ramp\nclock = instant");
        const Channels c = Channels::first(channels);
        const int buffer = 512;
        int32_t rate = 1000;
        ASSERT_EQ(startStream(c, buffer, &rate, 64), 0);
        auto frames = frameArray(buffer);
        int32_t lastScrolled = 0;
        const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(5);  // only a hang
        for (int copy = 0; lastScrolled < 200 * 64 && std::chrono::steady_clock::now() < limit; ++copy) {
            int32_t filled = 0;
            int32_t scrolled = 0;
            CopySignalData(frames.data(), &filled, &scrolled);
            ASSERT_GE(scrolled, lastScrolled);
            lastScrolled = scrolled;
            for (int f = 0; f < filled; ++f)
                for (int k : c.enabled) ASSERT_EQ(at(frames, f, k), ramp(k, scrolled + f)) << "copy " << copy;
        }
        EXPECT_EQ(stopStream(), 0);
        EXPECT_GE(lastScrolled, 200 * 64);
        EXPECT_EQ(PotokThreadCode(), 5);
    }
}

TEST(Streaming, TimeOutOfALongBlockCountsEveryChannel)
{
    // 12 channels, 8192-frame blocks at 2677 Hz: one block takes 3.06 s to arrive, and the
    // request queued behind it is filled in the 3.06 s after that.
    configure("signal = ramp\nclock = virtual");
    const Channels c = Channels::first(12);
    int32_t rate = 2677;
    ASSERT_EQ(startStream(c, 16384, &rate, 8192), 0);
    ASSERT_EQ(E140SimWaitBlocked(300000), 1);
    EXPECT_EQ(E140SimLastReadTimeout(), static_cast<uint32_t>(8192 * 12 / 32.124 + 1000));
    auto frames = frameArray(16384);
    int32_t filled = 0;
    int32_t scrolled = 0;
    for (int b = 1; b <= 3; ++b) {
        feed(8192u * 12);
        EXPECT_EQ(PotokThreadCode(), 0) << "block " << b;  // still running
    }
    CopySignalData(frames.data(), &filled, &scrolled);
    EXPECT_EQ(filled, 16384);
    EXPECT_EQ(scrolled, 8192);
    for (int f = 0; f < 16384; f += 101) ASSERT_EQ(at(frames, f, 11), ramp(11, 8192 + f));
    EXPECT_EQ(stopStream(), 0);
}

TEST(Streaming, BlockLargerThanTheBufferIsCutToTheBuffer)
{
    configure("signal = ramp\nclock = virtual");
    const Channels c = Channels::first(2);
    int32_t rate = 3276;
    ASSERT_EQ(startStream(c, 512, &rate, 32768), 0);  // a 10 s block for a 512-frame buffer
    ASSERT_EQ(E140SimWaitBlocked(300000), 1);
    EXPECT_EQ(E140SimLastReadWords(), 512u * 2);
    feed(512 * 2);
    feed(512 * 2);
    auto frames = frameArray(512);
    int32_t filled = 0;
    int32_t scrolled = 0;
    CopySignalData(frames.data(), &filled, &scrolled);
    EXPECT_EQ(filled, 512);
    EXPECT_EQ(scrolled, 512);
    EXPECT_EQ(at(frames, 511, 1), ramp(1, 1023));
    EXPECT_EQ(stopStream(), 0);
}

TEST(Streaming, FailureMidStreamEndsTheThreadAndKeepsTheLastBuffer)
{
    configure("signal = ramp\nclock = instant\nstall_after_words = 3072");  // three blocks
    const Channels c = Channels::first(4);
    int32_t rate = 1000;
    ASSERT_EQ(startStream(c, 2048, &rate, 256), 0);
    ASSERT_TRUE(eventually([] { return PotokThreadCode() != 0; }));
    EXPECT_EQ(PotokThreadCode(), 3);  // a read timed out
    EXPECT_EQ(E140SimAdcRunning(), 0);
    auto frames = frameArray(2048);
    int32_t filled = 0;
    int32_t scrolled = 0;
    CopySignalData(frames.data(), &filled, &scrolled);
    EXPECT_EQ(filled, 768);
    EXPECT_EQ(at(frames, 767, 3), ramp(3, 767));
    int32_t stopScrolled = -1;
    EXPECT_EQ(StopPotok(&stopScrolled), 0);  // the stop itself succeeds; the code told the rest
    EXPECT_EQ(stopScrolled, 0);
    EXPECT_EQ(E140SimOpenInstances(), 0);
}

TEST(Streaming, NextStreamStartsFromZeroCounters)
{
    configure("signal = ramp\nclock = virtual");
    const Channels c = Channels::first(1);
    int32_t rate = 1000;
    ASSERT_EQ(startStream(c, 256, &rate, 128), 0);
    ASSERT_EQ(E140SimWaitBlocked(300000), 1);
    for (int b = 0; b < 4; ++b) feed(128);
    EXPECT_EQ(stopStream(), 0);

    configure("signal = ramp\nclock = virtual");
    ASSERT_EQ(startStream(c, 256, &rate, 128), 0);
    ASSERT_EQ(E140SimWaitBlocked(300000), 1);
    auto frames = frameArray(256, 77);
    int32_t filled = -1;
    int32_t scrolled = -1;
    CopySignalData(frames.data(), &filled, &scrolled);
    EXPECT_EQ(filled, 0);
    EXPECT_EQ(scrolled, 0);
    EXPECT_EQ(at(frames, 100, 0), 0);
    EXPECT_EQ(stopStream(), 0);
}

TEST(Streaming, OneShotExportsWhileStreamingFailLoudlyAndLeaveTheStreamAlone)
{
    configure("signal = ramp\nclock = virtual");
    const Channels c = Channels::first(2);
    int32_t rate = 1000;
    ASSERT_EQ(startStream(c, 1024, &rate, 256), 0);
    ASSERT_EQ(E140SimWaitBlocked(300000), 1);
    double means[32];
    char revision = 0;
    char serial[16];
    int32_t lines = 0;
    double p2p = -1.0;
    const uint32_t starts = E140SimCalls(E140StepStart);
    EXPECT_EQ(ReadDataChannels(means, 16), QuandrellStatusModuleBusy);
    EXPECT_EQ(ReadDataVibro(3, &p2p, 64), QuandrellStatusModuleBusy);
    EXPECT_EQ(p2p, -1.0);
    EXPECT_EQ(E140SimCalls(E140StepStart), starts);  // the module was not touched
    EXPECT_EQ(ReadRevisionADC(&revision, serial), 3);
    EXPECT_EQ(DigitalLinesTtlIn(&lines), 3);
    EXPECT_EQ(startStream(c, 1024, &rate, 256), 3);
    feed(512);
    int32_t filled = 0;
    int32_t scrolled = 0;
    CopySignalData(nullptr, &filled, &scrolled);
    EXPECT_EQ(filled, 256);
    EXPECT_EQ(stopStream(), 0);
    EXPECT_EQ(PotokThreadCode(), 5);
}

TEST(Streaming, BadArgumentsAreRefusedBeforeTheModuleIsTouched)
{
    configure("clock = virtual");
    const Channels c = Channels::first(2);
    Channels badGain = c;
    badGain.gain[1] = 4;
    int32_t rate = 1000;
    int32_t zeroRate = 0;
    EXPECT_EQ(startStream(c, 0, &rate, 256), 14);
    EXPECT_EQ(startStream(c, 2 * 1048576, &rate, 256), 14);
    EXPECT_EQ(startStream(c, 1024, &rate, 0), 11);
    EXPECT_EQ(startStream(c, 1024, &zeroRate, 256), 10);
    EXPECT_EQ(startStream(badGain, 1024, &rate, 256), 10);
    EXPECT_EQ(StartPotok(2, nullptr, c.type.data(), c.gain.data(), 1024, &rate, 256, 0, 0, 0, 0, 0, nullptr, 0), 15);
    EXPECT_EQ(E140SimCalls(E140StepCreate), 0u);
    int32_t scrolled = -1;
    EXPECT_EQ(StopPotok(&scrolled), 0);  // nothing runs: nothing to wait for
}

TEST(Calibration, TablesSaturateToTheInt16Range)
{
    LusbConverterInfo adc{};
    const double offsets[4] = {0.0, 100.0, -100.0, 0.0};
    const double scales[4] = {1.0, 2.0, 2.0, std::nan("")};
    for (int r = 0; r < 4; ++r) {
        adc.OffsetCalibration[r] = offsets[r];
        adc.ScaleCalibration[r] = scales[r];
    }
    acquisition::CalibrationTables tables;
    tables.build(adc);
    auto calibrated = [&](int range, int code) { return tables.range(range)[code + 32768]; };
    EXPECT_EQ(calibrated(0, -32768), -32768);
    EXPECT_EQ(calibrated(0, 1234), 1234);
    EXPECT_EQ(calibrated(1, 20000), 32767);    // (20000 + 100) x 2 is beyond the range
    EXPECT_EQ(calibrated(1, -1), 198);
    EXPECT_EQ(calibrated(2, -20000), -32768);
    EXPECT_EQ(calibrated(2, 99), -2);          // trunc toward zero
    EXPECT_EQ(calibrated(3, 5), 0);            // a broken coefficient gives 0, not garbage
}
