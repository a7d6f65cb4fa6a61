// The envelope of zoomed-out curves: the block pyramid gives exactly the codes of a pass over
// every frame, the codes and rows equal a numpy recomputation, the picture drawn from the
// pyramid is byte for byte the picture drawn from the library's single pass, and the window
// is asked of the library by its 1-based bounds.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "SignalFixture.h"
#include "signal/EnvelopePyramid.h"

using namespace signaltest;
using namespace signalview;

namespace {

// Deterministic codes with slow waves, noise and rare spikes, different per channel.
int16_t codeAt(int32_t f, int32_t n)
{
    uint32_t h = static_cast<uint32_t>(f) * 2654435761u ^ static_cast<uint32_t>(n) * 40503u;
    h ^= h >> 15;
    h *= 2246822519u;
    h ^= h >> 13;
    const int noise = static_cast<int>(h % 401) - 200;
    const int period = 4000 + 300 * n;  // a triangle wave of +-3000
    const int phase = f % period;
    const int wave = (phase < period / 2 ? phase : period - phase) * 12000 / period - 3000;
    const int spike = h % 9973 == 0 ? 20000 : 0;
    return static_cast<int16_t>(std::clamp(wave + noise + spike - 1000 * (n % 3), -32768, 32767));
}

}  // namespace

class Envelope : public SignalFixture {};

TEST_F(Envelope, PyramidGivesTheCodesOfEveryFrame)
{
    record(70001, {1}, 1000, codeAt);
    EnvelopePyramid pyramid;
    pyramid.rebuild(g().DataSignal.data(), g().DataN);
    struct Case {
        int32_t begin, end, columns;
        double ppf;
    };
    const Case cases[] = {
        {1, 70001, 1600, 1600.0 / 70001}, {1, 70001, 50, 50.0 / 70001},   {12345, 20000, 333, 333.0 / 7656},
        {64, 128, 7, 7.0 / 65},           {65, 70001, 999, 0.0142},      {69990, 80000, 10, 0.5},
        {1, 70001, 1600, 1e-9},           {3, 2, 100, 0.5},
    };
    for (const Case& c : cases) {
        ColumnCodes fast, direct;
        pyramid.columns(g().DataSignal.data(), c.begin, c.end, c.ppf, c.columns, fast);
        EnvelopePyramid::columnsDirect(g().DataSignal.data(), g().DataN, c.begin, c.end, c.ppf, c.columns, direct);
        EXPECT_EQ(fast.filled, direct.filled) << c.begin << ".." << c.end;
        const size_t used = static_cast<size_t>(fast.filled) * modMain::ChannelsPerFrame;
        EXPECT_TRUE(std::equal(fast.largest.begin(), fast.largest.begin() + used, direct.largest.begin()));
        EXPECT_TRUE(std::equal(fast.smallest.begin(), fast.smallest.begin() + used, direct.smallest.begin()));
    }
    // Blocks updated after a change stay exact.
    for (int32_t f = 33000; f <= 33100; ++f) g().DataSignal[modMain::FrameSlot(f, 5)] = -32768;
    pyramid.update(g().DataSignal.data(), {0, 33000, 33100, 0});
    ColumnCodes fast, direct;
    pyramid.columns(g().DataSignal.data(), 1, 70001, 0.01, 700, fast);
    EnvelopePyramid::columnsDirect(g().DataSignal.data(), g().DataN, 1, 70001, 0.01, 700, direct);
    EXPECT_EQ(fast.smallest, direct.smallest);
}

// The blocks follow a measurement's store: a stream starts with its first frames and the fill
// codes in all later ones (not read), fills the store in ticks of any size and then scrolls it
// (the blocks keep their numbers, only those of the new frames are computed). After every tick
// the columns equal a pass over every frame.
TEST(EnvelopeLive, FollowsAStoreThatFillsAndScrolls)
{
    constexpr int32_t n = 10000;  // no whole number of blocks
    std::vector<int16_t> store(static_cast<size_t>(n) * 32);
    int64_t next = 0;  // the stream's next frame
    int32_t filled = 0;
    auto frame = [&](int32_t at, int64_t k) {
        for (int32_t s = 0; s < 32; ++s)
            store[static_cast<size_t>(at) * 32 + static_cast<size_t>(s)] = codeAt(static_cast<int32_t>(k), s + 1);
    };
    EnvelopePyramid pyramid;
    auto expectExact = [&](const std::string& where) {
        SCOPED_TRACE(where);
        struct Window {
            int32_t begin, end, columns;
        };
        for (const Window w : {Window{1, n, 37}, Window{1, n, 700}, Window{65, 6464, 50}, Window{999, 1777, 3},
                               Window{n - 200, n, 2}}) {
            const double ppf = static_cast<double>(w.columns) / (w.end - w.begin + 1);
            ColumnCodes fast, direct;
            pyramid.columns(store.data(), w.begin, w.end, ppf, w.columns, fast);
            EnvelopePyramid::columnsDirect(store.data(), n, w.begin, w.end, ppf, w.columns, direct);
            ASSERT_EQ(fast.filled, direct.filled);
            ASSERT_EQ(fast.largest, direct.largest) << w.begin << ".." << w.end;
            ASSERT_EQ(fast.smallest, direct.smallest) << w.begin << ".." << w.end;
        }
    };
    // A new stream: its first k frames, the fill codes after them.
    auto start = [&](int32_t k) {
        for (int32_t i = 0; i < n; ++i)
            for (int32_t s = 0; s < 32; ++s)
                store[static_cast<size_t>(i) * 32 + static_cast<size_t>(s)] = static_cast<int16_t>(s * 100 - 1600);
        next = 0;
        for (filled = 0; filled < k; ++filled) frame(filled, next++);
        pyramid.update(store.data(), {-1, 1, n, filled + 1});
    };
    // k new frames: appended while the store fills, then the store scrolls.
    auto add = [&](int32_t k) {
        if (filled + k <= n) {
            const int32_t first = filled + 1;
            for (int32_t i = 0; i < k; ++i) frame(filled++, next++);
            pyramid.update(store.data(), {0, first, filled, filled < n ? filled + 1 : 0});
            return;
        }
        const int32_t shift = std::min(filled + k - n, n);
        const int32_t kept = filled - shift;
        if (kept > 0) std::memmove(store.data(), store.data() + static_cast<size_t>(shift) * 32, static_cast<size_t>(kept) * 64);
        for (int32_t i = std::max(kept, 0); i < n; ++i) frame(i, next + k - (n - i));
        next += k;
        filled = n;
        pyramid.update(store.data(), {shift, std::max(kept, 0) + 1, n, 0});
    };
    pyramid.rebuild(store.data(), n);
    start(1000);
    expectExact("start");
    const int32_t ticks[] = {1, 63, 64, 1000, 5000, 2871, 1, 65, 130, 999, 4097, 10000, 12345, 7, 64};
    for (const int32_t k : ticks) {
        add(k);
        expectExact("after " + std::to_string(next) + " frames");
        if (::testing::Test::HasFatalFailure()) return;
    }
    start(n);  // a first block as large as the store: nothing equal
    expectExact("a full start");
    add(33);
    expectExact("a full start and a tick");
}

TEST_F(Envelope, CodesAndRowsEqualNumpy)
{
    if (!HavePython()) GTEST_SKIP() << "no python3 with numpy";
    // Zoom 2 of 65,536 frames: windows of 16,384 frames in 512 columns, 1/32 pixel per frame.
    const int32_t frames = 65536;
    record(frames, {1, 2, 7}, 1000, codeAt);
    // A channel with a zero, an offset, a range and a fractional sensitivity; a current meter.
    g().ChannelZero[1] = 130;
    g().ChannelOffset[1] = 2.5f;
    g().ChannelGain[1] = 2;
    g().ChannelSens[1] = 0.37f;
    g().ChannelType[6] = 12;
    const int32_t begin = 2000, end = 18383, columns = 512, height = 480;
    const double ppf = 1.0 / 32;

    QJsonArray rowRules;
    struct Case {
        int32_t n, baseline;
        double k;
    };
    const Case cases[] = {{1, 240, 0.05}, {2, 100, 0.3}, {7, 400, 0.001}};
    for (const Case& s : cases) {
        const size_t c = modMain::ChannelSlot(s.n);
        rowRules.append(QJsonObject{{"slot", static_cast<int>(c)}, {"baseline", s.baseline}, {"k", s.k},
                                    {"sens", static_cast<double>(g().ChannelSens[c])}, {"zero", g().ChannelZero[c]},
                                    {"offset", static_cast<double>(g().ChannelOffset[c])}, {"gain", g().ChannelGain[c]},
                                    {"type", g().ChannelType[c]}});
    }
    QByteArray input = QJsonDocument(QJsonObject{{"frames", frames}, {"begin", begin}, {"end", end}, {"ppf", ppf},
                                                 {"columns", columns}, {"height", height}, {"rows", rowRules}})
                           .toJson(QJsonDocument::Compact);
    input.append('\n');
    input.append(reinterpret_cast<const char*>(g().DataSignal.data()), static_cast<qsizetype>(frames) * 64);
    const auto out = RunOracle(QStringLiteral("envelope_oracle.py"), input);
    ASSERT_TRUE(out.has_value());
    const QJsonObject e = QJsonDocument::fromJson(*out).object();

    EnvelopePyramid pyramid;
    pyramid.rebuild(g().DataSignal.data(), frames);
    ColumnCodes codes;
    pyramid.columns(g().DataSignal.data(), begin, end, ppf, columns, codes);
    ASSERT_EQ(codes.filled, e["filled"].toInt());
    for (int32_t slot = 0; slot < 32; ++slot) {
        const QJsonArray hi = e["largest"].toArray()[slot].toArray();
        const QJsonArray lo = e["smallest"].toArray()[slot].toArray();
        for (int32_t c = 0; c < codes.filled; ++c) {
            ASSERT_EQ(codes.largest[static_cast<size_t>(c * 32 + slot)], hi[c].toInt()) << slot << " " << c;
            ASSERT_EQ(codes.smallest[static_cast<size_t>(c * 32 + slot)], lo[c].toInt()) << slot << " " << c;
        }
    }
    for (size_t i = 0; i < std::size(cases); ++i) {
        const EnvelopeRowRule rule = EnvelopeRowRuleFor(g(), cases[i].n, cases[i].baseline, cases[i].k, height);
        const QJsonArray rows = e["rows"].toArray()[static_cast<qsizetype>(i)].toArray();
        const size_t slot = modMain::ChannelSlot(cases[i].n);
        for (int32_t c = 0; c < codes.filled; ++c) {
            ASSERT_EQ(rule.row(codes.largest[static_cast<size_t>(c) * 32 + slot]), rows[0].toArray()[c].toInt()) << i << " " << c;
            ASSERT_EQ(rule.row(codes.smallest[static_cast<size_t>(c) * 32 + slot]), rows[1].toArray()[c].toInt()) << i << " " << c;
        }
    }

    // In the picture, pixel column x + 1 holds the stroke of envelope column x.
    t->host.checked = QStringList{QStringLiteral("mnuSignalStatusBarParameter"), QStringLiteral("mnuSignalControl"),
                                  QStringLiteral("mnuSignalStatusBar")};
    g().ChannelView[1] = g().ChannelView[6] = 0;
    open(columns, height);
    view->setSliderH(2);
    view->ConfigSliderH();
    view->setHScrollPosition(1000);
    ASSERT_EQ(g().WindowBegin, begin);
    ASSERT_EQ(g().WindowEnd, end);
    g().ChannelYm[0] = 4800;  // ScaleK = 240 / 4800 = 0.05
    g().ChannelY[0] = 240;
    draw();
    EXPECT_DOUBLE_EQ(view->PixelsPerFrame(), ppf);
    const QImage image = picture();
    const QJsonArray rows = e["rows"].toArray()[0].toArray();
    int checked = 0;
    for (int32_t c = 0; c + 1 < columns - 1 && c < codes.filled; ++c) {
        const int a = rows[0].toArray()[c].toInt(), b = rows[1].toArray()[c].toInt();
        for (int y = std::max(std::min(a, b), 1); y <= std::min(std::max(a, b), height - 2); ++y, ++checked)
            ASSERT_TRUE(IsColor(image, c + 1, y, g().ChannelColor[0])) << "column " << c << " row " << y;
    }
    EXPECT_GT(checked, 1000);
}

TEST_F(Envelope, PyramidPictureIsTheSinglePassPictureByteForByte)
{
    const int32_t frames = 65536 + 13;
    std::vector<int32_t> all;
    for (int32_t n = 1; n <= 32; ++n) all.push_back(n);
    record(frames, all, 5000, codeAt);
    g().LineWidthSignal[4] = 3;
    g().ChannelSens[9] = 0;  // a channel without sensitivity lies flat
    g().ChannelType[11] = 12;
    open(800, 450);
    struct Case {
        int w, h, s, position;
    };
    const Case cases[] = {{800, 450, 0, 1}, {800, 450, 3, 1000000}, {333, 211, 5, 77}};
    for (const Case& c : cases) {
        view->resize(c.w + kBarSize, c.h + 3 * kBarSize + 1);
        view->FormResize();
        view->setSliderH(c.s);
        view->ConfigSliderH();
        view->setHScrollPosition(c.position);
        ASSERT_LT(view->PixelsPerFrame(), 1.0);
        view->drawing().setEnvelopeSource(SignalPicture::EnvelopeSource::Pyramid);
        draw();
        const QImage pyramid = picture();
        view->drawing().setEnvelopeSource(SignalPicture::EnvelopeSource::Library);
        draw();
        const QImage library = picture();
        ASSERT_EQ(pyramid.size(), library.size());
        EXPECT_EQ(0, std::memcmp(pyramid.constBits(), library.constBits(), static_cast<size_t>(pyramid.sizeInBytes())))
            << c.w << "x" << c.h << " s " << c.s << " at " << c.position;
    }
}
