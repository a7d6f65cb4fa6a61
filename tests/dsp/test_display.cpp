// Display data: the per-column envelope of a channel and the spectrum curve.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <fstream>
#include <memory>

#include "DspTestSupport.h"
#include "Quandrell.h"
#include "TestSupport.h"

using dsptest::Channels;
using dsptest::Record;

namespace {

constexpr int kShown = 6;

struct EnvelopeCall {
    int32_t run(Record& r, int32_t frameCount, int32_t begin, int32_t end)
    {
        envelope.assign(static_cast<size_t>(columns) * 2, -7);
        return AccountDataBuildSignal(columns, baseline, pixelsPerFrame, pixelsPerUnit, kShown - 1, r.ptr(),
                                      frameCount, begin, end, ch.type(), ch.sens.data(), ch.offset.data(),
                                      ch.gain.data(), ch.zero.data(), envelope.data());
    }
    Channels ch;
    int32_t columns = 1600;
    int32_t baseline = 300;
    double pixelsPerFrame = 1.0;
    double pixelsPerUnit = 0.05;
    std::vector<int32_t> envelope;
};

// numpy draws a test signal, stores its codes for us, and computes the envelope rows on its
// own: frame j of the window goes to column floor(j * columns / frames), each column's
// largest and smallest code become rows baseline + zero * 1.25 * s - (code * 1.25 - o) * s
// with s = pixelsPerUnit / sens and o = offset * 4^gain; empty columns keep (-1e8, +1e8).
const char* kEnvelopeOracle = R"(
import sys, numpy as np
n, columns, path = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
rng = np.random.default_rng(12345)
t = np.arange(n)
codes = 3000 * np.sin(2 * np.pi * 7 * t / n) + rng.integers(-500, 500, n)
codes = codes.astype(np.int16)
codes.tofile(path)
ppf = columns / n
col = np.floor(t * ppf).astype(np.int64)
hi = np.full(columns, -1e8)
lo = np.full(columns, 1e8)
np.maximum.at(hi, col, codes.astype(float))
np.minimum.at(lo, col, codes.astype(float))
s = 0.05 / 2.0
b0 = 300 + 100 * 1.25 * s
o = 3.0 * 4
def rows(v):
    r = b0 - (v * 1.25 - o) * s
    return np.trunc(np.clip(r, -2147483648.0, 2147483647.0)).astype(np.int64)
out = np.empty(2 * columns, dtype=np.int64)
out[0::2] = rows(hi)
out[1::2] = rows(lo)
print(" ".join(str(x) for x in out))
)";

}  // namespace

TEST(AccountDataBuildSignal, AgreesWithNumpyEnvelopeOnPowerOfTwoRecords)
{
    for (auto [frames, columns] : std::vector<std::pair<int32_t, int32_t>>{{4096, 1600}, {1024, 1600}, {1048576, 1600}}) {
        SCOPED_TRACE(frames);
        const std::string dir = testsupport::makeTempDir();
        const std::string path = dir + "/codes.bin";
        const auto out = dsptest::runNumpy(std::string("import sys; sys.argv = ['', '") + std::to_string(frames) + "', '" +
                                           std::to_string(columns) + "', '" + path + "']\n" + kEnvelopeOracle);
        if (!out) GTEST_SKIP() << "python3 with numpy is not available";
        const std::vector<double> expected = dsptest::parseNumbers(*out);
        ASSERT_EQ(expected.size(), static_cast<size_t>(columns) * 2);

        std::vector<int16_t> codes(static_cast<size_t>(frames));
        std::ifstream(path, std::ios::binary).read(reinterpret_cast<char*>(codes.data()), frames * 2);
        Record r(frames);
        for (int64_t i = 0; i < frames; ++i) r.at(i, kShown) = codes[i];

        EnvelopeCall call;
        call.columns = columns;
        call.pixelsPerFrame = static_cast<double>(columns) / frames;
        call.ch.sens[kShown - 1] = 2.0f;
        call.ch.zero[kShown - 1] = 100;
        call.ch.offset[kShown - 1] = 3.0f;
        call.ch.gain[kShown - 1] = 1;
        ASSERT_EQ(call.run(r, frames, 1, frames), 0);
        int mismatches = 0;
        for (size_t k = 0; k < expected.size(); ++k)
            if (call.envelope[k] != static_cast<int64_t>(expected[k]) && ++mismatches < 5)
                ADD_FAILURE() << "element " << k << ": " << call.envelope[k] << " != " << expected[k];
        EXPECT_EQ(mismatches, 0);
    }
}

TEST(AccountDataBuildSignal, StaysInsideTheFullSizeStore)
{
    // The store is exactly 1,048,576 frames; windows that end at (or are told to end past) its
    // last frame read nothing beyond it.
    const int32_t frames = 1048576;
    Record r(frames);
    r.at(frames - 1, kShown) = 1234;
    struct Case {
        int32_t frameCount, begin, end;
    };
    for (const Case& tc : std::vector<Case>{{frames, 1, frames},
                                           {frames, frames - 99, frames + 1},
                                           {frames, 0, INT_MAX},
                                           {frames - 10, frames - 50, frames},
                                           {INT_MAX, frames - 1, INT_MAX}}) {
        SCOPED_TRACE(testing::Message() << tc.frameCount << " " << tc.begin << ".." << tc.end);
        EnvelopeCall call;
        call.pixelsPerFrame = 1600.0 / (static_cast<double>(tc.end) - tc.begin + 1);
        EXPECT_EQ(call.run(r, tc.frameCount, tc.begin, tc.end), 0);
    }
    // The last frame is the last column's sample.
    EnvelopeCall call;
    call.columns = 100;
    call.pixelsPerUnit = 1.25;
    call.ch.sens[kShown - 1] = 1.25f;
    call.run(r, frames, frames - 99, frames);
    EXPECT_EQ(call.envelope[2 * 99], static_cast<int32_t>(300 - 1234 * 1.25));
}

TEST(AccountDataBuildSignal, CurrentMeterRowsAndSentinelRows)
{
    Record r(4);
    for (int64_t i = 0; i < 4; ++i) r.at(i, kShown) = static_cast<int16_t>(100 * i);
    EnvelopeCall call;
    call.columns = 8;
    call.pixelsPerFrame = 2.0;
    call.pixelsPerUnit = 0.1;
    call.ch.use(kShown, 12);
    call.run(r, 4, 1, 4);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(call.envelope[4 * k], static_cast<int32_t>(300 - 100 * k * 1.25 * 0.1)) << k;
        EXPECT_EQ(call.envelope[4 * k + 1], call.envelope[4 * k]);
        // The columns between the frames hold the converted starting pair.
        EXPECT_EQ(call.envelope[4 * k + 2], static_cast<int32_t>(300 + 1e8 * 1.25 * 0.1));
        EXPECT_EQ(call.envelope[4 * k + 3], static_cast<int32_t>(300 - 1e8 * 1.25 * 0.1));
    }
    // A steep scale sends the starting pair past the int32 range: it saturates.
    call.ch.type_[kShown - 1] = 1;
    call.ch.sens[kShown - 1] = 0.001f;
    call.pixelsPerUnit = 100.0;
    call.run(r, 4, 1, 4);
    EXPECT_EQ(call.envelope[2], INT32_MAX);
    EXPECT_EQ(call.envelope[3], INT32_MIN);
}

TEST(AccountDataBuildSignal, ExtremeColumnStepsPutTheFramesAtTheEnds)
{
    Record r(64);
    for (int64_t i = 0; i < 64; ++i) r.at(i, kShown) = static_cast<int16_t>(i);
    EnvelopeCall call;
    call.columns = 4;
    call.pixelsPerUnit = 1.25;
    call.ch.sens[kShown - 1] = 1.25f;
    // Every frame in column 0.
    call.pixelsPerFrame = 1e-300;
    call.run(r, 64, 1, 64);
    EXPECT_EQ(call.envelope[0], static_cast<int32_t>(300 - 63 * 1.25));
    EXPECT_EQ(call.envelope[1], 300);
    // Only the first frame inside the picture.
    call.pixelsPerFrame = 1e300;
    call.run(r, 64, 1, 64);
    EXPECT_EQ(call.envelope[0], 300);
    EXPECT_EQ(call.envelope[2], static_cast<int32_t>(300 + 1e8 * 1.25));
}

TEST(AccountDataBuildSignal, SensitivityZeroDrawsAFlatLine)
{
    Record r(64);
    for (int64_t i = 0; i < 64; ++i) r.at(i, kShown) = static_cast<int16_t>(i * 50);
    EnvelopeCall call;
    call.columns = 16;
    call.pixelsPerFrame = 0.25;
    call.ch.sens[kShown - 1] = 0.0f;
    call.run(r, 64, 1, 64);
    for (int32_t row : call.envelope) EXPECT_EQ(row, 300);
}

TEST(AccountDataBuildSignal, BadArgumentsWriteNothing)
{
    Record r(64);
    struct Case {
        const char* name;
        int32_t columns;
        double pixelsPerFrame;
        int32_t channelIndex;
    };
    for (const Case& tc : std::vector<Case>{{"no columns", 0, 1.0, kShown - 1},
                                           {"zero step", 16, 0.0, kShown - 1},
                                           {"negative step", 16, -1.0, kShown - 1},
                                           {"step not a number", 16, std::nan(""), kShown - 1},
                                           {"channel index 32", 16, 1.0, 32},
                                           {"channel index -1", 16, 1.0, -1}}) {
        SCOPED_TRACE(tc.name);
        Channels ch;
        std::vector<int32_t> envelope(32, -7);
        AccountDataBuildSignal(tc.columns, 300, tc.pixelsPerFrame, 0.05, tc.channelIndex, r.ptr(), 64, 1, 64,
                               ch.type(), ch.sens.data(), ch.offset.data(), ch.gain.data(), ch.zero.data(),
                               envelope.data());
        for (int32_t v : envelope) EXPECT_EQ(v, -7);
    }
}

// ---- AccountDataBuildSpectr ---------------------------------------------------------------

namespace {

struct SpectrCall {
    explicit SpectrCall(int32_t w) : width(w), top(static_cast<size_t>(w) + 1, -7)
    {
        // Line l (element l - 1) has amplitude l.
        for (int l = 1; l <= 2000; ++l) spectrum[l - 1] = l;
    }
    void run(int32_t total, int32_t d1, int32_t d2 = 0, int32_t d3 = 0, int32_t d4 = 0)
    {
        AccountDataBuildSpectr(0, width, baseline, unitsPerPixel, 0, spectrum, lineCount, 0, 0, lineStep, top.data(),
                               &ppl[0], &ppl[1], &ppl[2], &ppl[3], &d1, &d2, &d3, &d4, &total);
    }
    int32_t width;
    int32_t baseline = 5000;
    double unitsPerPixel = 1.0;
    int32_t lineCount = 2000;
    double lineStep = 1.0;
    double spectrum[2000];
    double ppl[4] = {-1, -1, -1, -1};
    std::vector<int32_t> top;
};

}  // namespace

TEST(AccountDataBuildSpectr, OneSegmentSpreadsTheLinesOverTheWidth)
{
    // 10 Hz over 200 pixels at 1 Hz per line: 20 pixels per line.
    SpectrCall call(200);
    call.run(10, 10);
    EXPECT_DOUBLE_EQ(call.ppl[0], 20.0);
    for (int l = 1; l <= 10; ++l) EXPECT_EQ(call.top[20 * l], 5000 - l) << l;
    EXPECT_EQ(call.top[10], 5000);
    EXPECT_EQ(call.top[0], 5000);
}

namespace {

// The drawing of the spectrum curve step by step as the program's display defines it, into
// an array long enough for every position it reaches: the oracle for the columns.
std::vector<int32_t> literalSpectrColumns(const SpectrCall& c, int32_t total, const std::array<int32_t, 4>& d,
                                          size_t room)
{
    std::vector<int32_t> top(room, c.baseline);
    const int64_t pixels[4] = {int64_t(d[0]) * c.width / total, int64_t(d[1]) * c.width / total,
                               int64_t(d[2]) * c.width / total, int64_t(d[3]) * c.width / total};
    int64_t upper[4] = {0, 0, 0, 0};
    double step[4] = {0, 0, 0, 0};
    upper[0] = static_cast<int64_t>(d[0] / c.lineStep);
    if (upper[0] > c.lineCount) upper[0] = c.lineCount;
    if (upper[0] == 0) upper[0] = 1;
    step[0] = double(pixels[0]) / double(upper[0]);
    double p = step[0];
    int segments = 1;
    if (total > 10) {
        upper[1] = static_cast<int64_t>((d[1] * 10 + 10) / c.lineStep) - 1;
        step[1] = double(pixels[1]) / double(upper[1] - upper[0]);
        if (upper[1] > c.lineCount) upper[1] = c.lineCount;
        segments = 2;
    }
    if (total > 19) {
        upper[2] = static_cast<int64_t>((d[2] * 100 + 100) / c.lineStep);
        step[2] = double(pixels[2]) / double(upper[2] - upper[1]);
        if (upper[2] > c.lineCount) upper[2] = c.lineCount;
        segments = 3;
    }
    if (total > 28) {
        upper[3] = static_cast<int64_t>((d[3] * 1000 + 1000) / c.lineStep);
        step[3] = double(pixels[3]) / double(upper[3] - upper[2]);
        if (upper[3] > c.lineCount) upper[3] = c.lineCount;
        segments = 4;
    }
    int64_t i = 0;
    for (int k = 0; k < segments; ++k) {
        while (i < upper[k]) {
            const auto column = static_cast<size_t>(p);
            const auto row = static_cast<int32_t>(c.baseline - c.spectrum[i] / c.unitsPerPixel);
            if (row < top.at(column)) top[column] = row;
            p += step[k];
            ++i;
        }
    }
    return top;
}

}  // namespace

TEST(AccountDataBuildSpectr, ColumnsFollowTheStepByStepDrawing)
{
    struct Case {
        const char* name;
        int32_t width;
        double lineStep;
        int32_t total;
        std::array<int32_t, 4> divisions;
        bool reachesPastTheRight;  // the drawing runs beyond the last column
    };
    const std::vector<Case> cases = {
        {"one segment", 200, 1.0, 10, {10, 0, 0, 0}, false},
        // Segment 2 starts one segment-1 step (10 px) past its last line and so runs about 9
        // pixels past the picture's right edge: those lines are not drawn.
        {"two segments, the second running past the right edge", 190, 1.0, 19, {10, 9, 0, 0}, true},
        {"three segments", 280, 0.5, 28, {10, 9, 9, 0}, true},
        {"four segments", 370, 5.0, 37, {10, 9, 9, 9}, true},
        {"uneven widths", 317, 0.7, 28, {7, 4, 9, 0}, false},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        SpectrCall call(tc.width);
        call.lineStep = tc.lineStep;
        call.run(tc.total, tc.divisions[0], tc.divisions[1], tc.divisions[2], tc.divisions[3]);
        const std::vector<int32_t> literal = literalSpectrColumns(call, tc.total, tc.divisions, 4 * tc.width);
        // The call writes columns 0..width only (the vector is exactly that long, so a write
        // past it is caught by the address sanitizer) and each equals the step-by-step drawing.
        ASSERT_EQ(call.top.size(), static_cast<size_t>(tc.width) + 1);
        for (int32_t x = 0; x <= tc.width; ++x) EXPECT_EQ(call.top[x], literal[x]) << x;
        const bool beyond = std::any_of(literal.begin() + tc.width + 1, literal.end(),
                                        [&](int32_t v) { return v != call.baseline; });
        EXPECT_EQ(beyond, tc.reachesPastTheRight);
    }
}

TEST(AccountDataBuildSpectr, EachSegmentContinuesOneStepPastTheLastLine)
{
    // 0..10 Hz on 100 pixels (10 lines, 10 px each), then up to 100 Hz on 90 pixels: lines
    // 11..99 at 90 / 89 pixels each. Line 10 lies at pixel 100, line 11 one segment-1 step
    // further at pixel 110, and nothing is drawn between them.
    SpectrCall call(190);
    call.run(19, 10, 9);
    EXPECT_DOUBLE_EQ(call.ppl[0], 10.0);
    EXPECT_DOUBLE_EQ(call.ppl[1], 90.0 / 89.0);
    EXPECT_EQ(call.top[100], 5000 - 10);
    for (int x = 101; x < 110; ++x) EXPECT_EQ(call.top[x], 5000) << x;
    EXPECT_EQ(call.top[110], 5000 - 11);
    EXPECT_EQ(call.top[111], 5000 - 12);
}

TEST(AccountDataBuildSpectr, AllFourSegmentsStayInsideTheColumns)
{
    SpectrCall call(370);
    call.lineStep = 5.0;
    call.run(37, 10, 9, 9, 9);
    for (int32_t v : call.top) EXPECT_LE(v, 5000);
    EXPECT_GT(call.ppl[3], 0.0);
}

TEST(AccountDataBuildSpectr, DegenerateAxesDrawNothing)
{
    struct Case {
        const char* name;
        int32_t total;
        double lineStep;
        double unitsPerPixel;
        int32_t baseline;
    };
    for (const Case& tc : std::vector<Case>{{"no divisions", 0, 1.0, 1.0, 5000},
                                           {"line step 0", 10, 0.0, 1.0, 5000},
                                           {"units per pixel 0", 10, 1.0, 0.0, 5000},
                                           {"baseline 0", 10, 1.0, 1.0, 0}}) {
        SCOPED_TRACE(tc.name);
        SpectrCall call(50);
        call.lineStep = tc.lineStep;
        call.unitsPerPixel = tc.unitsPerPixel;
        call.baseline = tc.baseline;
        call.run(tc.total, 10);
        for (int32_t v : call.top) EXPECT_EQ(v, tc.baseline);
    }
    // Segment 2 that ends before segment 1: no division by zero, nothing drawn in it.
    SpectrCall call(190);
    call.lineStep = 10.0;
    call.run(19, 10, 0);
    EXPECT_EQ(call.ppl[1], 0.0);
}
