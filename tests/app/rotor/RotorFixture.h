// A rotor shape put into the state as the library would leave it, for the rotor-shape windows'
// tests: P poles, N revolutions, deviations from a function of (form, pole), and the form
// figures (largest deviation, speed) and first harmonics the test chooses.
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <functional>
#include <memory>

#include "AppTestContext.h"
#include "PixelColors.h"

namespace rotortest {

// Colours of the tests (0x00BBGGRR), distinct from the level colours and the background.
constexpr int32_t kGrid = 0x808080;

void FillShape(modMain::GlobalState& g, int32_t poles, int32_t turns,
               const std::function<double(int32_t form, int32_t pole)>& deviation);

// A record of a measuring coil over a rotor of P poles (an even count), as the library reads
// it: channel 1 the coil (type 4, active), channel 2 the marker (type 3) pulsing 20 frames
// before each revolution starts; each pole a half-wave of `framesPerPole` frames, alternating in
// sign, pole q's amplitude 1000 (1 + e cos(2π (q − 1) / P − α)) with α the angle of pole
// `bulge`, so that the shape bulges by 100 e percent at that pole. `turns` whole revolutions,
// 4800 frames a second.
void CoilRecord(modMain::GlobalState& g, int32_t P, int32_t turns, int32_t framesPerPole, int32_t bulge, double e);

class RotorFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    modMain::GlobalState& g() const { return t->g; }
    // A background scheme whose gradient no drawing colour shares (scheme 1).
    void colouredBackground();

    std::unique_ptr<apptest::AppTestContext> t;
};

using apptest::CountColor;
using apptest::CountColorIn;
using apptest::IsColor;

}  // namespace rotortest
