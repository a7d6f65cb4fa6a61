/*
 * Fills the program state with synthetic rotor data, either finished deviations per form and pole
 * or a two-channel recording, and gives each test a fresh context holding that state. SetUp has to
 * run before g(), which reads through the context pointer.
 */
#include "RotorFixture.h"

#include <cmath>


namespace rotortest {

void FillShape(modMain::GlobalState& g, int32_t poles, int32_t turns,
               const std::function<double(int32_t, int32_t)>& deviation)
{
    // The counts are stored as given, while the loops stop at form 99 and pole 199, so oversized
    // counts reach the state without further slots being written.
    g.Polus = poles;
    g.FormaN = turns;
    for (int32_t f = 0; f <= std::min(turns, 99); ++f)
        for (int32_t k = 1; k <= std::min(poles, 199); ++k) g.FormaData[modMain::FormaSlot(f, k)] = deviation(f, k);
}

void CoilRecord(modMain::GlobalState& g, int32_t P, int32_t turns, int32_t framesPerPole, int32_t bulge, double e)
{
    // Lead and tail of whole pole pairs: the coil's mean stays 0, so that the positive and the
    // negative half-waves of one amplitude have one RMS.
    const int32_t lead = 6 * framesPerPole, tail = 8 * framesPerPole, pulse = 40;
    const int32_t L = P * framesPerPole;
    g.DataN = lead + turns * L + tail;
    g.FreqDesc = 4800;
    g.ActiveChannel = 1;
    g.ChannelOn[0] = g.ChannelOn[1] = 1;
    g.ChannelType[0] = 4;
    g.ChannelType[1] = 3;
    const double alpha = 2 * M_PI * (bulge - 1) / P;
    for (int32_t t = 0; t < g.DataN; ++t) {
        // Within the lead the first remainder is negative, and adding L brings it into 0..L-1.
        // With P = 4 and 10 frames per pole, t = 0 gives -20, then 20: segment 2, pole 2.
        const int32_t rel = ((t - lead) % L + L) % L;
        const int32_t segment = rel / framesPerPole, j = rel % framesPerPole;
        const int32_t pole = P - segment;  // the first part of a revolution is the last pole
        const double amplitude = 1000 * (1 + e * std::cos(2 * M_PI * (pole - 1) / P - alpha));
        const double wave = std::sin(M_PI * j / framesPerPole) * (segment % 2 == 0 ? 1 : -1);
        g.DataSignal[modMain::FrameSlot(t + 1, 1)] = static_cast<int16_t>(std::lround(amplitude * wave));
        // The pulse straddles the revolution start by 20 frames each way; the bounds on t drop its
        // repeats in the lead but keep the pulse closing the last revolution.
        const bool high = (rel >= L - pulse / 2 || rel < pulse / 2) && t >= lead - pulse / 2 && t < g.DataN - tail + pulse;
        g.DataSignal[modMain::FrameSlot(t + 1, 2)] = high ? 3000 : 0;
    }
}

void RotorFixture::SetUp()
{
    t = std::make_unique<apptest::AppTestContext>();
    t->lib.passThrough = false;
    g().ColorGrid = kGrid;
    g().ColorBackKitSel = 0;
}

void RotorFixture::TearDown()
{
    t.reset();
}

void RotorFixture::colouredBackground()
{
    g().ColorBackKitSel = 1;
    const int32_t scheme[6] = {20, 40, 60, 30, 30, 30};
    for (int v = 0; v < 6; ++v) g().ColorBackKit[modMain::BackKitSlot(1, v)] = scheme[v];
}

}  // namespace rotortest
