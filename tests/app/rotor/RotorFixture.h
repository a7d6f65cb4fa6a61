// A rotor shape put into the state as the library would leave it, for the rotor-shape windows'
// tests: P poles, N revolutions, deviations from a function of (form, pole), and the form
// figures (largest deviation, speed) and first harmonics the test chooses.
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <functional>
#include <memory>

#include "AppTestContext.h"

namespace rotortest {

// Colours of the tests (0x00BBGGRR), distinct from the level colours and the background.
constexpr int32_t kGrid = 0x808080;

void FillShape(modMain::GlobalState& g, int32_t poles, int32_t turns,
               const std::function<double(int32_t form, int32_t pole)>& deviation);

class RotorFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    modMain::GlobalState& g() const { return t->g; }
    // A background scheme whose gradient no drawing colour shares (scheme 1).
    void colouredBackground();

    std::unique_ptr<apptest::AppTestContext> t;
};

bool IsColor(const QImage& image, int x, int y, int32_t bgr);
int CountColor(const QImage& image, int32_t bgr);
int CountColorIn(const QImage& image, const QRect& r, int32_t bgr);

}  // namespace rotortest
