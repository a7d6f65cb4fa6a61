// An orbit pair on a small record for the tests: channels 1 and 2 of runout type at one place,
// with known directions, colours and codes; the picture drawn by the orbit's build onto a white
// image of a chosen size, with the options the test sets.
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <functional>
#include <memory>
#include <utility>

#include "AppTestContext.h"
#include "PixelColors.h"
#include "analysis/OrbitPicture.h"

namespace orbittest {

// The view colours of the tests, distinct from each other and from the channels'.
constexpr int32_t kGrid = 0x808080;
constexpr int32_t kText = 0x101010;
constexpr int32_t kMarker = 0x00C0C0;
constexpr int32_t kBeginPoint = 0xC000C0;
int32_t ChannelColor(int32_t n);

// `frames` frames at `rate`; channels 1 and 2 switched on, type 0, place "П1", directions dirX
// and dirY, sensitivity 1.25 mV/µm (one code is 1 µm on range 0), begin points 0; channel 1
// active. codes(f) gives the codes of channels 1 and 2 of frame f.
void FillOrbitRecord(modMain::GlobalState& st, int32_t frames, int32_t rate, const QString& dirX,
                     const QString& dirY, const std::function<std::pair<int16_t, int16_t>(int32_t)>& codes);

class OrbitFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The record of FillOrbitRecord; the maxima and means over the whole record are computed
    // as the recompute does.
    void record(int32_t frames, int32_t rate, const QString& dirX, const QString& dirY,
                const std::function<std::pair<int16_t, int16_t>(int32_t)>& codes);
    // Recomputes maxima and means over the window (after a change of the codes or offsets).
    void maxima();
    // Draws the picture of w x h pixels with the axes crossing at its centre.
    orbitview::OrbitResult draw(int w, int h);
    modMain::GlobalState& g() const { return t->g; }

    std::unique_ptr<apptest::AppTestContext> t;
    orbitview::OrbitState s;
    orbitview::OrbitOptions o;
    orbitview::HarmonicSource harmonics;
    QImage image;
};

using apptest::CountColor;
using apptest::CountColorIn;
using apptest::IsColor;

}  // namespace orbittest
