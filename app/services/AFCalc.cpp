#include "services/AFCalc.h"

#include <algorithm>
#include <cmath>

#include "text/Numbers.h"

namespace af {

namespace {

int32_t nearest(double x)
{
    return static_cast<int32_t>(vb::roundHalfEven(x));
}

}  // namespace

FrameRange AnalysedRange(const modMain::GlobalState& g)
{
    if (g.SelectBegin != 0) return {g.SelectBegin, g.SelectEnd};
    return {g.WindowBegin, g.WindowEnd};
}

int32_t SegmentPhase(int32_t measPos, int32_t refPos, double L)
{
    const auto turns = static_cast<int64_t>(measPos - refPos) * 360;
    int64_t phase = static_cast<int64_t>(vb::roundHalfEven(static_cast<double>(turns) / L));
    if (phase > 180) phase -= 360;
    if (phase < -180) phase += 360;
    return static_cast<int32_t>(std::clamp<int64_t>(phase, INT32_MIN, INT32_MAX));
}

int32_t SegmentRatio(int32_t measLevel, int32_t refLevel)
{
    if (refLevel == 0) return 0;
    return nearest(static_cast<double>(measLevel) * 100 / refLevel);
}

int32_t PhaseY(int32_t H, int32_t phase)
{
    return nearest(H / 2.0 - (H - 16) / 2.0 * phase / 180);
}

int32_t RatioY(int32_t H, int32_t ratio)
{
    const double lift = static_cast<double>(static_cast<int64_t>(H - 16) * ratio) / 200;
    return nearest(std::max((H - 8) - lift, -1.0));
}

QString AccountAF(const modMain::GlobalState& g, AFState& out)
{
    // 1. The range.
    const FrameRange r = AnalysedRange(g);

    // 2, 3. Exactly two shown channels: the lower is the reference.
    AFState s;
    int count = 0;
    for (int32_t c = 1; c <= modMain::ChannelsPerFrame; ++c) {
        if (g.ChannelView[modMain::ChannelSlot(c)] == 0) continue;
        if (++count == 1)
            s.reference = c;
        else if (count == 2)
            s.measuring = c;
    }
    if (count < 2) return kTooFew;
    if (count > 2) return kTooMany;

    // 4. Segments of 20 ms; at least three. Without a rate, or with segments shorter than a
    // frame, no segment holds a sample.
    if (g.FreqDesc < 50) return kNoData;
    // A range longer than the sample store can hold is no record either.
    const int64_t span = static_cast<int64_t>(r.e) - r.b;
    if (span > modMain::DataNGlobal) return kNoData;
    s.L = g.FreqDesc / 50.0;
    const double segments = vb::roundHalfEven(static_cast<double>(span) / s.L);
    if (!(segments > 2)) return kNoData;
    s.n = static_cast<int32_t>(segments);

    // 5. The largest sample of each channel per segment, the first of equal ones. Frames
    // outside the record count as no sample.
    const auto size = static_cast<std::size_t>(s.n);
    for (auto* v : {&s.refLevel, &s.measLevel, &s.refPos, &s.measPos, &s.ratio, &s.phase}) v->assign(size, 0);
    s.phaseShown.assign(size, false);
    const int32_t last = std::min(r.e, modMain::FramesHeld(g));
    double x = r.b;
    for (std::size_t j = 0; j < size; ++j, x += s.L) {
        for (double k = x; k <= x + s.L - 1 && k <= r.e; k += 1) {
            const int32_t frame = nearest(k);
            if (frame < 1 || frame > last) continue;
            const int16_t ref = g.DataSignal[modMain::FrameSlot(frame, s.reference)];
            const int16_t meas = g.DataSignal[modMain::FrameSlot(frame, s.measuring)];
            if (ref > s.refLevel[j]) {
                s.refLevel[j] = ref;
                s.refPos[j] = frame;
            }
            if (meas > s.measLevel[j]) {
                s.measLevel[j] = meas;
                s.measPos[j] = frame;
            }
        }
        // 6, 7.
        s.phase[j] = SegmentPhase(s.measPos[j], s.refPos[j], s.L);
        s.phaseShown[j] = s.refPos[j] != 0 && s.measPos[j] != 0;
        s.ratio[j] = SegmentRatio(s.measLevel[j], s.refLevel[j]);
    }
    out = std::move(s);
    return {};
}

}  // namespace af
