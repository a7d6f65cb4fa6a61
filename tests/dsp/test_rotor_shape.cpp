// Rotor shape from a measuring coil.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "DspTestSupport.h"
#include "Quandrell.h"

using dsptest::Channels;
using dsptest::Record;

namespace {

constexpr int kMarker = 5;
constexpr int kCoil = 8;
constexpr double kUntouched = -777.0;

// Pole amplitudes of the reference rotor: 2000 codes with a 5 % cosine over the 48 poles.
double referenceAmplitude(int p) { return 2000.0 * (1.0 + 0.05 * std::cos(2.0 * M_PI * p / 48.0)); }

// A coil of `poles` poles per revolution, each pole a half sine of `perPole` samples with
// alternating sign (pole q of the record is positive for even q), and a marker pulse of a few
// frames early in the first (positive) pole of every revolution. `tail` frames of silence
// follow the revolutions.
Record coilRecord(int revolutions, int poles, int perPole, const std::function<double(int)>& amplitude,
                  int tail = 0)
{
    const int64_t perRevolution = static_cast<int64_t>(poles) * perPole;
    Record r(revolutions * perRevolution + tail);
    for (int64_t k = 0; k < revolutions * perRevolution; ++k) {
        const int64_t q = k / perPole;
        const double phase = (static_cast<double>(k % perPole) + 0.5) / perPole * M_PI;
        const double sign = q % 2 ? -1.0 : 1.0;
        r.at(k, kCoil) = static_cast<int16_t>(std::lround(sign * amplitude(static_cast<int>(q % poles)) * std::sin(phase)));
    }
    const int width = std::max(1, perPole / 4);
    for (int rev = 0; rev < revolutions; ++rev)
        for (int64_t i = 1; i <= width; ++i) r.at(rev * perRevolution + i, kMarker) = 5000;
    return r;
}

struct ShapeCall {
    ShapeCall()
    {
        ch.use(kMarker, 3);
        ch.use(kCoil, 4);
        for (auto* v : {&turnRpm, &turnMean, &turnPeak}) v->assign(101, kUntouched);
        for (auto* v : {&poleRms, &poleDeviation}) v->assign(20101, kUntouched);
        for (auto* v : {&poleMin, &poleMax}) v->assign(201, kUntouched);
        for (auto* v : {&harmonicAmplitude, &harmonicPhase}) v->assign(1001, kUntouched);
    }
    int32_t run(Record& r)
    {
        return FormaRotorAccount(0, r.ptr(), r.count(), channel, ch.on.data(), ch.type(), rate, &poleCount, &turnCount,
                                 turnRpm.data(), poleRms.data(), poleDeviation.data(), turnMean.data(),
                                 turnPeak.data(), poleMin.data(), poleMax.data(), harmonicAmplitude.data(),
                                 harmonicPhase.data(), &harmonicMax, markerLevel);
    }

    Channels ch;
    int32_t channel = kCoil;
    int32_t rate = 4800;
    int32_t markerLevel = -1;
    int32_t poleCount = -1, turnCount = -1;
    double harmonicMax = kUntouched;
    std::vector<double> turnRpm, turnMean, turnPeak, poleRms, poleDeviation, poleMin, poleMax, harmonicAmplitude,
        harmonicPhase;
};

}  // namespace

TEST(FormaRotorAccount, FortyEightPolesWithAFivePercentCosine)
{
    // 10 revolutions of 48 poles x 40 samples = 1920 frames at 4800 Hz: 150 rpm. The
    // revolution starts where the coil turns negative after each marker pulse, i.e. at pole 1,
    // so segment p of a revolution is physical pole p (mod 48) and carries pole number 49 - p.
    Record r = coilRecord(10, 48, 40, referenceAmplitude);
    ShapeCall call;
    ASSERT_EQ(call.run(r), 0);
    EXPECT_EQ(call.poleCount, 48);
    EXPECT_EQ(call.turnCount, 9);
    for (int t = 0; t <= 9; ++t) EXPECT_DOUBLE_EQ(call.turnRpm[t], 150.0) << t;
    EXPECT_EQ(call.turnRpm[10], kUntouched);
    for (int t = 1; t <= 9; ++t) {
        EXPECT_NEAR(call.turnMean[t], 2000.0 / std::sqrt(2.0), 0.5) << t;
        for (int pole = 1; pole <= 48; ++pole) {
            const double a = referenceAmplitude(49 - pole);
            EXPECT_NEAR(call.poleRms[t + 100 * pole], a / std::sqrt(2.0), 0.6) << t << " " << pole;
            EXPECT_NEAR(call.poleDeviation[t + 100 * pole], (a - 2000.0) / 20.0, 0.05) << t << " " << pole;
        }
    }
    for (int pole = 1; pole <= 48; ++pole) {
        EXPECT_NEAR(call.poleDeviation[100 * pole], 5.0 * std::cos(2.0 * M_PI * (pole - 1) / 48.0), 0.05);
        EXPECT_NEAR(call.poleMin[pole], call.poleDeviation[100 * pole], 0.05);
        EXPECT_NEAR(call.poleMax[pole], call.poleDeviation[100 * pole], 0.05);
    }
    EXPECT_NEAR(call.poleMin[0], -5.0, 0.05);
    EXPECT_NEAR(call.poleMax[0], 5.0, 0.05);
    EXPECT_NEAR(call.turnPeak[0], 5.0, 0.05);
    EXPECT_EQ(call.turnPeak[10], kUntouched);
    // First harmonic of the pole profile: 5 %, a staircase of 48 steps over 1024 points lags
    // half a pole (3.75 degrees).
    for (int t = 0; t <= 9; ++t) {
        EXPECT_NEAR(call.harmonicAmplitude[t + 100], 5.0, 0.05) << t;
        for (int h = 2; h <= 9; ++h) EXPECT_LT(call.harmonicAmplitude[t + 100 * h], 0.05) << t << " " << h;
    }
    EXPECT_NEAR(call.harmonicMax, 5.0, 0.05);
    // Rotor-harmonic phase: counted counter-clockwise, a negative imaginary part counts back
    // from 360 (a check line would read 3 degrees here).
    EXPECT_EQ(call.harmonicPhase[1 + 100], 357.0);
    EXPECT_EQ(call.harmonicPhase[100], 357.0);
}

TEST(FormaRotorAccount, ReachesEveryResultCode)
{
    struct Case {
        const char* name;
        int expected;
        std::function<Record()> record;
        std::function<void(ShapeCall&)> tweak = [](ShapeCall&) {};
    };
    auto reference = [] { return coilRecord(4, 48, 40, referenceAmplitude); };
    auto flat = [](int) { return 1000.0; };
    const std::vector<Case> cases = {
        {"computed", 0, reference},
        {"channel is the marker", 1, reference, [](ShapeCall& c) { c.channel = kMarker; }},
        {"channel 33", 1, reference, [](ShapeCall& c) { c.channel = 33; }},
        {"marker switched off", 2, reference, [](ShapeCall& c) { c.ch.on[kMarker - 1] = 0; }},
        {"level above every marker code", 3, reference, [](ShapeCall& c) { c.markerLevel = 6000; }},
        {"coil never turns negative", 4,
         [] {
             Record r = coilRecord(4, 48, 40, referenceAmplitude);
             r.fill(kCoil, 500);
             return r;
         }},
        {"one revolution start", 5, [] { return coilRecord(1, 48, 40, referenceAmplitude); }},
        // The second pulse lies 50 frames before the end: too close to start a revolution.
        {"last pulse near the end", 5,
         [] {
             const Record full = coilRecord(2, 48, 40, referenceAmplitude);
             Record r(1920 + 50);
             std::copy(full.data.begin(), full.data.begin() + r.data.size(), r.data.begin());
             return r;
         }},
        // The tables hold revolutions 0..99 and poles 0..199 at revolution + 100 x pole.
        {"100 revolutions", 6, [=] { return coilRecord(101, 4, 50, flat); }},
        {"200 poles", 7, [=] { return coilRecord(3, 200, 10, flat); }},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        Record r = tc.record();
        ShapeCall call;
        tc.tweak(call);
        EXPECT_EQ(call.run(r), tc.expected);
        if (tc.expected != 0) {
            EXPECT_EQ(call.poleRms[101], kUntouched);
            EXPECT_EQ(call.harmonicAmplitude[101], kUntouched);
            EXPECT_LT(call.poleCount, 200);
            EXPECT_LT(call.turnCount, 100);
        }
    }
}

TEST(FormaRotorAccount, NoPoleInTheFirstRevolutionGivesTheSpeedsOnly)
{
    // The first revolution barely moves (+-10 codes), the later ones swing 2000 codes: the
    // quarter-swing threshold finds no pole in the first revolution.
    Record r = coilRecord(4, 48, 40, [](int) { return 2000.0; });
    for (int64_t i = 41; i < 1920 + 40; ++i) r.at(i, kCoil) = static_cast<int16_t>(r.at(i, kCoil) / 200);
    ShapeCall call;
    EXPECT_EQ(call.run(r), 4);
    EXPECT_EQ(call.poleCount, 0);
    EXPECT_NEAR(call.turnRpm[1], 150.0, 0.5);
    EXPECT_NEAR(call.turnRpm[2], 150.0, 0.5);
    EXPECT_EQ(call.poleRms[101], kUntouched);
    EXPECT_EQ(call.poleDeviation[101], kUntouched);
    EXPECT_EQ(call.turnMean[1], kUntouched);
}

TEST(FormaRotorAccount, FlatRevolutionHasNoDeviationAndNoPhase)
{
    // Revolution 1 carries 47 equal poles whose codes cancel exactly, revolution 2 is silent
    // at the coil's mean: its mean pole EMF is 0.
    Record r = coilRecord(1, 48, 40, [](int) { return 1000.0; }, 2 * 1920 + 200);
    for (int64_t i = 1920 + 1; i <= 1920 + 10; ++i) r.at(i, kMarker) = 5000;
    for (int64_t i = 2 * 1920 + 1; i <= 2 * 1920 + 10; ++i) r.at(i, kMarker) = 5000;
    ShapeCall call;
    ASSERT_EQ(call.run(r), 0);
    ASSERT_EQ(call.turnCount, 2);
    EXPECT_EQ(call.turnMean[2], 0.0);
    for (int pole = 1; pole <= call.poleCount; ++pole) EXPECT_EQ(call.poleDeviation[2 + 100 * pole], 0.0);
    for (int h = 1; h <= 9; ++h) {
        EXPECT_EQ(call.harmonicAmplitude[2 + 100 * h], 0.0);
        EXPECT_EQ(call.harmonicPhase[2 + 100 * h], 0.0);
    }
    for (const auto* v : {&call.poleDeviation, &call.turnPeak, &call.poleMin, &call.poleMax, &call.harmonicPhase})
        for (double x : *v) EXPECT_FALSE(std::isnan(x));
}

TEST(FormaRotorAccount, RateZeroGivesZeroSpeeds)
{
    Record r = coilRecord(3, 48, 40, referenceAmplitude);
    ShapeCall call;
    call.rate = 0;
    ASSERT_EQ(call.run(r), 0);
    EXPECT_EQ(call.turnRpm[0], 0.0);
    EXPECT_EQ(call.turnRpm[1], 0.0);
}

TEST(FormaRotorAccount, NinetyNineRevolutionsAndOneHundredNinetyNinePolesFitTheTables)
{
    auto flat = [](int) { return 1000.0; };
    {
        // 100 revolution starts: 99 revolutions. Revolution 100 of pole 1 would be element 200,
        // the mean form of pole 2.
        Record r = coilRecord(100, 4, 50, flat);
        ShapeCall call;
        ASSERT_EQ(call.run(r), 0);
        EXPECT_EQ(call.turnCount, 99);
        EXPECT_EQ(call.poleCount, 4);
        EXPECT_NEAR(call.poleRms[99 + 100 * 4], 1000.0 / std::sqrt(2.0), 1.0);
        EXPECT_EQ(call.poleRms[200], kUntouched);
        EXPECT_EQ(call.turnRpm[100], kUntouched);
    }
    {
        // An odd pole count: each revolution's marker sits in the middle of its first pole, so
        // that revolution 2 (which begins with a negative pole) starts after that whole pole.
        Record r = coilRecord(3, 199, 10, flat);
        r.fill(kMarker, 0);
        for (int rev = 0; rev < 3; ++rev)
            for (int64_t i = 4; i <= 6; ++i) r.at(rev * 1990 + i, kMarker) = 5000;
        ShapeCall call;
        ASSERT_EQ(call.run(r), 0);
        EXPECT_EQ(call.poleCount, 199);
        EXPECT_NE(call.poleDeviation[1 + 100 * 199], kUntouched);
        EXPECT_EQ(call.poleRms[1 + 100 * 200], kUntouched);
    }
}
