// The once-per-revolution orbit against a numpy model: the double amplitude and phase of the
// largest line near the rotation line of each channel, and the ellipse they draw; the lines kept
// for their inputs and the shared results left on the active channel.
#include <QFile>
#include <QStringList>
#include <cmath>

#include "OrbitFixture.h"
#include "TestSupport.h"
#include "analysis/OrbitHarmonics.h"
#include "model/StateProcedures.h"

using namespace orbittest;

namespace {

constexpr double kTwoPi = 6.283185307179586;

QString writeCodes(const modMain::GlobalState& g, int32_t channel, const QString& dir)
{
    std::vector<int16_t> codes;
    for (int32_t f = 1; f <= g.DataN; ++f) codes.push_back(g.DataSignal[modMain::FrameSlot(f, channel)]);
    const QString path = dir + QStringLiteral("/orbit%1.bin").arg(channel);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(reinterpret_cast<const char*>(codes.data()), static_cast<qint64>(codes.size() * 2));
    return path;
}

}  // namespace

using OrbitOracle = OrbitFixture;

TEST_F(OrbitOracle, EllipseOfTheRotationLinesMatchesNumpy)
{
    // 8 Hz rotation on 0.25 Hz lines; a neighbour at 8.5 Hz and a second harmonic that the
    // search must pass over, and noise. Y on range 1.
    uint32_t noise = 2024;
    auto rnd = [&] {
        noise = noise * 1103515245u + 12345u;
        return static_cast<double>((noise >> 16) % 21) - 10;
    };
    record(4096, 1024, QStringLiteral("ЛБ"), QStringLiteral("НБ"), [&](int32_t f) {
        const double t = (f - 1) / 1024.0;
        const double x = 300 * std::cos(kTwoPi * 8 * t + 0.7) + 40 * std::cos(kTwoPi * 8.5 * t) +
                         25 * std::cos(kTwoPi * 16 * t + 1) + rnd();
        const double y = 800 * std::sin(kTwoPi * 8 * t + 0.2) + 60 * std::cos(kTwoPi * 3 * t) + rnd();
        return std::pair<int16_t, int16_t>{static_cast<int16_t>(std::lround(x)), static_cast<int16_t>(std::lround(y))};
    });
    g().ChannelGain[1] = 1;
    g().FreqHarmonic1 = 8;

    orbitview::OrbitHarmonics cache;
    harmonics = [&](int32_t h, int32_t v) { return cache.lines(t->ctx, h, v); };
    o.firstHarmonic = true;
    o.slider = 5;
    s.ScaleXY = 500;  // 2.5 µm a pixel on 400 pixels
    const auto result = draw(400, 400);
    ASSERT_EQ(result.outcome, orbitview::OrbitOutcome::Drawn);
    ASSERT_EQ(s.OrbitChannelH, 1);
    ASSERT_EQ(s.OrbitChannelV, 2);
    const orbitview::FirstHarmonic mine = cache.lines(t->ctx, 1, 2);

    const QString dir = t->dir;
    std::string printed;
    const int rc = testsupport::runPython(
        "tests/app/orbit/orbit_oracle.py",
        {writeCodes(g(), 1, dir).toStdString(), writeCodes(g(), 2, dir).toStdString(), "1024", "8", "1.25", "1.25",
         "0", "1", "1", "1", "2.5", "200", "200"},
        &printed);
    ASSERT_EQ(rc, 0) << printed;
    QStringList lines = QString::fromStdString(printed).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_GT(lines.size(), 1000);
    const QStringList head = lines.takeFirst().split(QLatin1Char(' '));
    ASSERT_EQ(head.size(), 4);
    // Double amplitudes: 600 across; 1600 codes of range 1 are 400 µm up.
    EXPECT_NEAR(mine.aH, head[0].toDouble(), 1);
    EXPECT_NEAR(mine.phiH, head[1].toInt(), 1);
    EXPECT_NEAR(mine.aV, head[2].toDouble(), 1);
    EXPECT_NEAR(mine.phiV, head[3].toInt(), 1);
    EXPECT_NEAR(mine.aH, 600, 10);
    EXPECT_NEAR(mine.aV, 400, 10);

    // The ellipse is drawn through the model's points (a 2-pixel pen).
    const std::vector<QPoint> path = orbitview::FirstHarmonicPath(mine, 1, 1, 2.5, 200, 200);
    EXPECT_EQ(static_cast<int>(path.size()), lines.size());
    int far = 0;
    for (int i = 0; i < lines.size(); ++i) {
        const QStringList xy = lines[i].split(QLatin1Char(' '));
        const QPoint p(xy[0].toInt(), xy[1].toInt());
        if (i < static_cast<int>(path.size()) && (path[static_cast<size_t>(i)] - p).manhattanLength() > 2) ++far;
        EXPECT_GT(CountColorIn(image, QRect(p.x() - 1, p.y() - 1, 3, 3), ChannelColor(1)), 0) << i;
    }
    EXPECT_EQ(far, 0);
    // No crosses and no marker lines in this mode; the orbit centre is the axes' crossing.
    EXPECT_EQ(s.OrbitCenterX, 200);
    EXPECT_EQ(s.OrbitCenterY, 200);
}

TEST_F(OrbitOracle, LinesAreKeptForTheirInputsAndTheSharedResultsEndOnTheActiveChannel)
{
    record(1024, 256, QStringLiteral("ЛБ"), QStringLiteral("НБ"), [](int32_t f) {
        const double t = (f - 1) / 256.0;
        return std::pair<int16_t, int16_t>{static_cast<int16_t>(std::lround(200 * std::cos(kTwoPi * 4 * t))),
                                           static_cast<int16_t>(std::lround(50 * std::cos(kTwoPi * 4 * t)))};
    });
    g().FreqHarmonic1 = 4;
    orbitview::OrbitHarmonics cache;
    const orbitview::FirstHarmonic a = cache.lines(t->ctx, 1, 2);
    EXPECT_EQ(cache.computeCount(), 1);
    // Channel 2 was computed after channel 1: the active channel's results are computed again.
    EXPECT_NEAR(g().ProbeAmplitude[0], a.aH, 1);
    EXPECT_NEAR(a.aH, 400, 2);
    EXPECT_NEAR(a.aV, 100, 2);
    t->lib.calls.clear();
    // Panning, a new frame range, a scale or a repaint: the same inputs.
    cache.lines(t->ctx, 1, 2);
    EXPECT_EQ(cache.computeCount(), 1);
    EXPECT_TRUE(t->lib.calls.isEmpty()) << t->lib.calls.join(QLatin1Char(',')).toStdString();
    // A new window, new samples or another block size compute again.
    g().WindowBegin = 2;
    cache.lines(t->ctx, 1, 2);
    EXPECT_EQ(cache.computeCount(), 2);
    t->events.notifySamplesReplaced();
    cache.lines(t->ctx, 1, 2);
    EXPECT_EQ(cache.computeCount(), 3);
    g().BlockSizeFFT = 512;
    cache.lines(t->ctx, 1, 2);
    EXPECT_EQ(cache.computeCount(), 4);
}
