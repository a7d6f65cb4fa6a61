// A spectrum window on a small record for the tests: channels switched on with their colours and
// codes, the bars off (the picture is then the whole window), known view colours, and helpers
// that read pixels and run the Python oracles beside the tests.
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "AppTestContext.h"
#include "OraclePython.h"
#include "PixelColors.h"
#include "analysis/frmViewSpectr.h"

namespace spectrtest {

// The view colours of the tests, distinct from each other and from the channels'.
constexpr int32_t kGrid = 0x808080;
constexpr int32_t kText = 0x101010;
constexpr int32_t kHarmonic = 0x40C040;
constexpr int32_t kProbe = 0xC040C0;
// Channel colours with the channel's code in their low bits.
int32_t ChannelColor(int32_t n);

class SpectrFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A record of `frames` frames at `rate` with channels `on` switched on and shown (the first
    // active), type 1, sensitivity 1, range 0; the FFT block is the whole record.
    void record(int32_t frames, int32_t rate, std::vector<int32_t> on,
                const std::function<int16_t(int32_t frame, int32_t channel)>& f);
    // Opens the window with a picture of w x h pixels (both bars off) and draws it.
    void open(int w, int h);
    void draw();
    QImage picture() const;
    modMain::GlobalState& g() const { return t->g; }

    std::unique_ptr<apptest::AppTestContext> t;
    std::unique_ptr<spectrview::frmViewSpectr> view;
};

using apptest::CountColor;
using apptest::IsColor;
// The topmost row of column x with this colour, -1 when none.
int TopRow(const QImage& image, int x, int32_t bgr);

// Runs a Python oracle of this folder; nothing when python3 with numpy (and scipy when asked) is
// not there, so that the caller skips.
using testsupport::OracleResult;
std::optional<OracleResult> RunOracle(const QString& script, const QStringList& args,
                                      bool needsScipy = false);

// Writes the frames' codes of one channel as little-endian int16 into a file of the test's
// temporary folder and returns its path.
QString WriteChannel(const modMain::GlobalState& g, int32_t channel, const QString& dir);

}  // namespace spectrtest
