// The spectrum window against independent Python models: the curve's column tops from a numpy
// spectrum of the same samples and a port of the column reduction, and the bound cursor's
// reading with its phase.
#include <QTextStream>
#include <cmath>

#include "SpectrFixture.h"
#include "analysis/SpectrGeometry.h"
#include "model/modDisplayState.h"
#include "text/Numbers.h"

using namespace spectrtest;

namespace {

constexpr double kTwoPi = 6.283185307179586;

}  // namespace

class SpectrOracle : public SpectrFixture {};

TEST_F(SpectrOracle, CurveMatchesAPortOfTheColumnReductionOnANumpySpectrum)
{
    // 16,384 frames at 1,000 Hz: lines 0.061 Hz apart, under a pixel each on 0-1 kHz at 400 px.
    uint32_t noise = 12345;
    record(16384, 1000, {1}, [&](int32_t f, int32_t) {
        noise = noise * 1103515245u + 12345u;
        const double t = (f - 1) / 1000.0;
        const double v = 100 + 800 * std::sin(kTwoPi * 5 * t) + 300 * std::sin(kTwoPi * 47 * t + 1) +
                         120 * std::sin(kTwoPi * 230 * t + 2) + static_cast<double>((noise >> 16) % 41) - 20;
        return static_cast<int16_t>(std::lround(v));
    });
    g().ScaleSpectr = 2;
    modMain::OutScaleSpectr(g());
    open(400, 300);
    const QString samples = WriteChannel(g(), 1, t->dir);
    const auto r =
        RunOracle(QStringLiteral("spectr_oracle.py"),
                  {QStringLiteral("columns"), samples, QStringLiteral("1000"), QStringLiteral("16384"),
                   QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("400"),
                   QStringLiteral("300"), QStringLiteral("28")});
    if (!r) GTEST_SKIP() << "python3 with numpy is not available";
    ASSERT_EQ(r->exitCode, 0) << r->output.toStdString();
    QStringList lines = r->output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 402) << r->output.left(400).toStdString();
    const QStringList head = lines.takeFirst().split(QLatin1Char(' '));
    EXPECT_NEAR(head[1].toDouble(), view->curve().stepDesc, 1e-12);
    EXPECT_NEAR(head[2].toInt(), view->curve().max, 1);

    const std::vector<int32_t>& mine = view->ColumnY();
    ASSERT_EQ(mine.size(), 401u);
    int exact = 0;
    for (int x = 0; x <= 400; ++x) {
        const int theirs = lines[x].toInt();
        EXPECT_NEAR(mine[static_cast<size_t>(x)], theirs, 1) << "column " << x;
        exact += mine[static_cast<size_t>(x)] == theirs;
    }
    // Rounding of the two transforms may move a row at a truncation edge, rarely.
    EXPECT_GE(exact, 395);
    // The picture shows those columns: a bar from the baseline to one row under the top.
    const QImage image = picture();
    for (int x = 1; x < 399; ++x) {
        const int theirs = lines[x].toInt();
        if (theirs < 297) {
            EXPECT_NEAR(TopRow(image, x, ChannelColor(1)), theirs + 1, 1) << "column " << x;
        }
    }
    // The three tones stand out: 5 Hz at x = 40 (one decade of ten 14.3 px divisions).
    EXPECT_LT(mine[static_cast<size_t>(std::lround(5 * 400.0 / 28))], 100);
}

TEST_F(SpectrOracle, BoundReadingAndPhaseMatchNumpy)
{
    // 20.1 Hz between the 0.25 Hz lines, so that the neighbouring lines carry real leakage.
    record(4096, 1024, {1}, [](int32_t f, int32_t) {
        return static_cast<int16_t>(std::lround(1500 * std::cos(kTwoPi * 20.1 * (f - 1) / 1024.0 + 0.65)));
    });
    t->host.checked << QStringLiteral("mnuSpectrCursor(1)");
    open(370, 200);
    for (double x : {110.0, 111.2, 300.0}) {
        view->MouseMoveSpectr(x, 50);
        const std::optional<spectrview::CursorSnap> snap =
            spectrview::SnapCursor(x, spectrview::FrequencyAxis{370, 37}, view->LineStep);
        ASSERT_TRUE(snap);
        const QString samples = WriteChannel(g(), 1, t->dir);
        const auto r = RunOracle(QStringLiteral("spectr_oracle.py"),
                                 {QStringLiteral("bound"), samples, QStringLiteral("1024"),
                                  QStringLiteral("4096"), QStringLiteral("1"), QStringLiteral("1"),
                                  QString::number(snap->f1, 'g', 17), QString::number(snap->f2, 'g', 17)});
        if (!r) GTEST_SKIP() << "python3 with numpy is not available";
        ASSERT_EQ(r->exitCode, 0) << r->output.toStdString();
        const QStringList v = r->output.trimmed().split(QLatin1Char(' '));
        ASSERT_EQ(v.size(), 3);
        const double level = v[0].toDouble(), frequency = v[1].toDouble(), phase = v[2].toDouble();
        // Away from a whole degree, so that the two transforms' last bits cannot move it; at
        // 3 kHz (beyond the record's 512 Hz) there is no line: level, frequency and phase 0.
        if (x < 200)
            ASSERT_GT(std::abs(phase - std::round(phase)), 1e-6);
        else
            ASSERT_EQ(level, 0);
        const modMain::Dimension unit = spectrview::SpectrDimension(1, vb::clngOr(level, 0), QString(), 1);
        EXPECT_EQ(view->LevelText, spectrview::LevelText(level, unit, true, phase)) << x;
        EXPECT_EQ(view->CursorText, spectrview::CursorText(frequency, 0)) << x;
        EXPECT_EQ(view->CursorY, static_cast<int32_t>(std::nearbyint(200 - level / view->UnitsPerPixel - 1)))
            << x;
    }
}
