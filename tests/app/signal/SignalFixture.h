// A signal window on a small record for the tests: channels switched on and shown with their
// colours and codes, the Signal menu's default check marks, a picture of a given size.
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "AppTestContext.h"
#include "PixelColors.h"
#include "signal/frmViewSignal.h"

namespace signaltest {

// The view colours of the tests, each distinct from the others and from the channels'.
constexpr int32_t kGrid = 0x808080;
constexpr int32_t kText = 0x101010;
constexpr int32_t kCentre = 0xA0A000;
constexpr int32_t kPulse = 0x00A0A0;
constexpr int32_t kThreshold = 0x0060FF;
constexpr int32_t kZero = 0x700000;
constexpr int32_t kSynchro = 0x006060;
constexpr int32_t kBeginPoint = 0x800080;
constexpr int32_t kRecord = 0x3030B0;

// The Signal menu's check marks as a fresh configuration has them.
QStringList DefaultChecks();

// Channel colours with the channel's code in their low bits.
int32_t CodedColor(int32_t color, int32_t n);

class SignalFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A record of `frames` frames at `rate`; channels `shown` switched on and shown (the first
    // one active), each with sensitivity 1, range 0, zero 0, its own colour; samples from f.
    void record(int32_t frames, std::vector<int32_t> shown, int32_t rate = 1000,
                const std::function<int16_t(int32_t frame, int32_t channel)>& f = nullptr);
    // Opens the window with a picture of w x h pixels (controls and bars on) and draws it.
    void open(int w, int h);
    // Draws now.
    void draw();
    QImage picture() const { return view->pctSignal().image(); }
    int32_t Y(int32_t n) const { return g().ChannelY[modMain::ChannelSlot(n)]; }

    modMain::GlobalState& g() const { return t->g; }

    std::unique_ptr<apptest::AppTestContext> t;
    std::unique_ptr<signalview::frmViewSignal> view;
};

// Runs an oracle script beside the tests (python3 with numpy) with the input on its standard
// input; its standard output, or nothing when there is no such Python or the script failed
// (a failure is reported).
bool HavePython();
std::optional<QByteArray> RunOracle(const QString& script, const QByteArray& input,
                                    const QStringList& arguments = {});

using apptest::CountColor;
using apptest::IsColor;
// Rows of column x with exactly this colour.
std::vector<int> RowsOf(const QImage& image, int x, int32_t bgr);

}  // namespace signaltest
