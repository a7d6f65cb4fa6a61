// The cascade of spectra: its geometry (depth point, panels, axes, the decades of a block), the
// block spectra and M against numpy, the window's count buttons, depth point, cache, copy and
// guards, and the shared spectrum left as it was.
#include <QAction>
#include <QApplication>
#include <QTest>
#include <QLabel>
#include <cmath>

#include "SpectrFixture.h"
#include "analysis/CascadeGeometry.h"
#include "analysis/CascadePicture.h"
#include "analysis/SpectrGeometry.h"
#include "analysis/frmViewSpectrum.h"
#include "model/modDisplayState.h"
#include "model/Refresh.h"
#include "model/StateProcedures.h"
#include "model/modDisplayState.h"
#include "model/RunState.h"
#include "model/StateEvents.h"
#include "signal/PanelBar.h"
#include "signal/PictureBox.h"
#include "signal/frmCopy.h"

using namespace spectrtest;
using namespace cascadeview;

namespace {

constexpr double kTwoPi = 6.283185307179586;

std::vector<double> labelsOf(const std::vector<Tick>& ticks)
{
    std::vector<double> v;
    for (const Tick& t : ticks) v.push_back(t.label);
    return v;
}

}  // namespace

TEST(CascadeGeometry, DepthPointPanelsAndAxes)
{
    // The default ratios on 700 x 380.
    const QPoint d = DepthPoint(700, 380, DepthRatio(QStringLiteral("1,4"), kDefaultXc),
                                DepthRatio(QStringLiteral("1.9"), kDefaultYc));
    EXPECT_EQ(d, QPoint(500, 200));
    const CascadeFrame f{700, 380, 500, 200, 4};
    EXPECT_EQ(f.panelWidth(), 470);
    EXPECT_EQ(f.panelHeight(), 150);
    EXPECT_DOUBLE_EQ(f.dx(), 170.0 / 3);
    EXPECT_DOUBLE_EQ(f.dy(), 170.0 / 3);
    // Back panel at the top right, front panel at the bottom left.
    EXPECT_EQ(f.panel(0), QRect(QPoint(200, 30), QPoint(669, 179)));
    EXPECT_EQ(f.panel(3), QRect(QPoint(30, 200), QPoint(499, 349)));
    EXPECT_EQ(f.panel(1).topLeft(), QPoint(143, 87));  // 670 - 56.67 - 470, 30 + 56.67
    EXPECT_EQ(f.depthEdges()[0][0], QPoint(500, 350));
    EXPECT_EQ(f.depthEdges()[0][1], QPoint(670, 180));
    EXPECT_EQ(f.depthEdges()[3][1], QPoint(670, 30));
    EXPECT_EQ(f.blockLeft(3), 30);
    EXPECT_EQ(f.blockTop(0), 29);

    // Frequency labels with D = 28 end in 1000 at the front panel's right end, with 37 in 10000.
    const std::vector<Tick> t28 = FrequencyTicks(470, 28);
    ASSERT_EQ(t28.size(), 29u);
    EXPECT_EQ(labelsOf(t28)[9], 9);
    EXPECT_EQ(labelsOf(t28)[10], 10);
    EXPECT_EQ(labelsOf(t28)[19], 100);
    EXPECT_EQ(t28.back().label, 1000);
    EXPECT_DOUBLE_EQ(t28.back().at, 500.0);
    EXPECT_EQ(FrequencyTicks(470, 37).back().label, 10000);

    // The scale: 37 gives 50 with labels 50, 45 .. 5 and the "0" apart; 50 gives 100.
    std::array<int32_t, modMain::ScaleYTableN> ladder{};
    {
        auto g = std::make_unique<modMain::GlobalState>();
        modMain::InitData(*g);
        ladder = g->ScaleYTable;
    }
    EXPECT_EQ(spectrview::FullScale(ladder, 37, 0), 50);
    EXPECT_EQ(spectrview::FullScale(ladder, 50, 0), 100);
    EXPECT_EQ(spectrview::FullScale(ladder, 4 * 37, 1), 50);
    const std::vector<Tick> a = AmplitudeTicks(380, 150, 50);
    EXPECT_EQ(labelsOf(a), (std::vector<double>{50, 45, 40, 35, 30, 25, 20, 15, 10, 5}));
    EXPECT_DOUBLE_EQ(a.front().at, 200.0);
    EXPECT_DOUBLE_EQ(a.back().at, 335.0);

    EXPECT_EQ(CascadeCaption(32), QStringLiteral("Каскад спектров (Спектров: 32)"));
}

TEST(CascadeGeometry, DepthRatiosAndPointsOutOfRange)
{
    // Both separators; no number, not finite or not above 1: the default.
    const struct {
        const char* text;
        double ratio;
    } cases[] = {{"1,25", 1.25}, {"2.5", 2.5}, {"", 1.4}, {"abc", 1.4}, {"1", 1.4},
                 {"0,5", 1.4},   {"-3", 1.4},  {"inf", 1.4}, {"1e400", 1.4}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(DepthRatio(QString::fromUtf8(c.text), 1.4), c.ratio) << c.text;
    // A point that would fall on the margin is held inside it: the panels keep a size.
    EXPECT_EQ(DepthPoint(700, 380, 1.01, 1.01), QPoint(669, 349));
    EXPECT_EQ(DepthPoint(700, 380, 1000, 1000), QPoint(31, 31));
    EXPECT_TRUE(InsideInner(31, 31, 700, 380));
    EXPECT_FALSE(InsideInner(30, 100, 700, 380));
    EXPECT_FALSE(InsideInner(100, 350, 700, 380));
}

TEST(CascadeGeometry, LinesOfABlockByDecades)
{
    // 8,192-point blocks at 2,048 Hz: lines 0.25 Hz apart, 4,096 of them; D = 28 on 470 px.
    const DecadeLayout d = BlockDecades(470, 28, 0.25, 4096);
    EXPECT_EQ(d.c1, 40);
    EXPECT_EQ(d.c2Full, 399);
    EXPECT_EQ(d.c2, 399);
    EXPECT_EQ(d.c3Full, 4000);
    EXPECT_EQ(d.c3, 4000);
    const double w1 = 470 * 10.0 / 28, w2 = 470 * 9.0 / 28;
    EXPECT_DOUBLE_EQ(d.s1, w1 / 40);
    EXPECT_DOUBLE_EQ(d.s2, w2 / (399 - 40));
    EXPECT_DOUBLE_EQ(d.s3, w2 / (4000 - 399));
    std::vector<std::pair<int32_t, double>> seen;
    ForEachBlockLine(d, [&](int32_t i, double u) { seen.emplace_back(i, u); });
    ASSERT_EQ(seen.size(), 4000u);
    // Each decade ends where the next begins; the three decades fill the panel with D = 28.
    EXPECT_NEAR(seen[39].second, w1, 1e-9);           // line 40, the first of the second decade
    EXPECT_NEAR(seen[398].second, w1 + w2, 1e-9);     // line 399, the first of the third
    EXPECT_NEAR(seen.back().second, 470.0, 1e-9);     // line 4000 at the right end
    EXPECT_EQ(seen.back().first, 4000);

    // Few lines: the third decade stops at the last line (N - 1); lines 90 Hz or more apart
    // leave the second decade without a line and never reach line 0.
    const DecadeLayout few = BlockDecades(470, 28, 0.25, 1000);
    EXPECT_EQ(few.c3, 999);
    const DecadeLayout wide = BlockDecades(470, 28, 200, 8);
    EXPECT_EQ(wide.c1, 1);
    EXPECT_EQ(wide.s2, 0);
    int32_t lowest = 100;
    ForEachBlockLine(wide, [&](int32_t i, double) { lowest = std::min(lowest, i); });
    EXPECT_GE(lowest, 1);
    // No spacing: nothing.
    int none = 0;
    ForEachBlockLine(BlockDecades(470, 28, 0, 8), [&](int32_t, double) { ++none; });
    EXPECT_EQ(none, 0);
}

class CascadeWindow : public SpectrFixture {
protected:
    void SetUp() override
    {
        SpectrFixture::SetUp();
        g().ScaleSpectr = 2;
        modMain::OutScaleSpectr(g());
        g().SpectrumViewType = 0;
        g().ColorCarsetSpectrum = kHarmonic;
    }
    void TearDown() override
    {
        cascade.reset();
        SpectrFixture::TearDown();
    }
    // The window with a picture of w x h pixels (the status bar off).
    void openCascade(int w, int h)
    {
        cascade = std::make_unique<frmViewSpectrum>(t->ctx);
        cascade->resize(w, h + 24);
        cascade->FormResize();
        cascade->flushBuild();
    }
    QImage cascadePicture() const { return cascade->pctSpectrum().image(); }

    std::unique_ptr<frmViewSpectrum> cascade;
};

TEST_F(CascadeWindow, BlockSpectraAndTheirLargestMatchNumpy)
{
    // 32,768 frames at 2,048 Hz, a tone that grows block by block, on a range-1 channel.
    record(32768, 2048, {1}, [](int32_t f, int32_t) {
        const double t = (f - 1) / 2048.0;
        return static_cast<int16_t>(std::lround((200 + f / 40.0) * std::sin(kTwoPi * 30.3 * t) + 50 * std::cos(kTwoPi * 310 * t)));
    });
    g().ChannelSens[0] = 2.5f;
    g().BlockSizeFFT = 4096;  // only the first 4,096 frames of each block
    openCascade(700, 380);
    for (int32_t type : {1, 4, 14}) {
        g().ChannelType[0] = type;
        cascade->FindSpectrDataMax();
        const CascadeSpectra& s = cascade->spectra();
        const QString samples = WriteChannel(g(), 1, t->dir);
        const auto r = RunOracle(QStringLiteral("spectr_oracle.py"),
                                 {QStringLiteral("blocks"), samples, QStringLiteral("4"), QStringLiteral("4096"),
                                  QStringLiteral("2.5"), QString::number(type)});
        if (!r) GTEST_SKIP() << "python3 with numpy is not available";
        ASSERT_EQ(r->exitCode, 0) << r->output.toStdString();
        QStringList rows = r->output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        ASSERT_EQ(rows.size(), 5);
        const QStringList head = rows.takeFirst().split(QLatin1Char(' '));
        EXPECT_EQ(s.blockLength(), head[0].toInt());
        EXPECT_EQ(s.transformLength(), head[1].toInt());
        EXPECT_EQ(cascade->M(), head[2].toInt()) << "type " << type;
        EXPECT_DOUBLE_EQ(s.stepDesc(), 0.5);
        for (int32_t a = 0; a < 4; ++a) {
            const QStringList v = rows[a].split(QLatin1Char(' '));
            ASSERT_EQ(v.size(), s.lineN() - 1);
            double worst = 0;
            for (int32_t i = 1; i < s.lineN(); ++i)
                worst = std::max(worst, std::abs(s.amplitude(a)[i - 1] - v[i - 1].toDouble()));
            EXPECT_LT(worst, 1e-9 * std::max(1, head[2].toInt())) << "block " << a << " type " << type;
        }
    }
}

TEST_F(CascadeWindow, PlusMinusAndTheCaption)
{
    record(32768, 1024, {1}, [](int32_t f, int32_t) { return static_cast<int16_t>(f % 100); });
    openCascade(700, 380);
    EXPECT_EQ(cascade->count(), 4);
    EXPECT_EQ(cascade->windowTitle(), QStringLiteral("Каскад спектров (Спектров: 4)"));
    EXPECT_TRUE(g().ViewSpectrumOpen);
    EXPECT_EQ(cascade->spectra().blockLength(), 8192);
    for (int32_t n : {8, 16, 32}) {
        cascade->PlusClick();
        EXPECT_EQ(cascade->count(), n);
        EXPECT_TRUE(cascade->minusButton()->isEnabled());
    }
    EXPECT_FALSE(cascade->plusButton()->isEnabled());
    EXPECT_EQ(cascade->windowTitle(), QStringLiteral("Каскад спектров (Спектров: 32)"));
    cascade->PlusClick();
    EXPECT_EQ(cascade->count(), 32);
    for (int32_t n : {16, 8, 4, 2}) {
        cascade->MinusClick();
        EXPECT_EQ(cascade->count(), n);
        EXPECT_TRUE(cascade->plusButton()->isEnabled());
    }
    EXPECT_FALSE(cascade->minusButton()->isEnabled());
    cascade->MinusClick();
    EXPECT_EQ(cascade->count(), 2);
    cascade->flushBuild();
    EXPECT_EQ(cascade->spectra().blockLength(), 16384);
    cascade.reset();

    // At its design size the window is too low for the layout: the picture keeps the design's.
    cascade = std::make_unique<frmViewSpectrum>(t->ctx);
    cascade->FormResize();
    cascade->flushBuild();
    EXPECT_EQ(cascade->SpectrumWidth(), 354);
    EXPECT_EQ(cascade->SpectrumHeight(), 146);
    EXPECT_GT(CountColor(cascadePicture(), ChannelColor(1)), 0);
    cascade.reset();
    EXPECT_FALSE(g().ViewSpectrumOpen);
}

TEST_F(CascadeWindow, DepthPointStoredAndRestoredAfterAResize)
{
    record(8192, 1024, {1}, [](int32_t f, int32_t) { return static_cast<int16_t>(f % 50); });
    openCascade(700, 380);
    EXPECT_EQ(cascade->Xd(), 500);
    EXPECT_EQ(cascade->Yd(), 200);
    const int computes = cascade->computeCount();
    // A click inside the inner area moves the point and stores the ratios; outside it does not.
    cascade->MouseDepth(350.4, 95);
    EXPECT_EQ(cascade->Xd(), 350);
    EXPECT_EQ(cascade->Yd(), 95);
    EXPECT_EQ(t->store.readText(QStringLiteral("Traectoria"), QStringLiteral("Xc")), QStringLiteral("2"));
    EXPECT_EQ(t->store.readText(QStringLiteral("Traectoria"), QStringLiteral("Yc")), QStringLiteral("4"));
    for (auto [x, y] : {std::pair{30.0, 100.0}, std::pair{670.0, 100.0}, std::pair{100.0, 350.0}}) {
        cascade->MouseDepth(x, y);
        EXPECT_EQ(cascade->Xd(), 350) << x << " " << y;
    }
    cascade->flushBuild();
    // A resize keeps the point's place relative to the picture; drawing again needs no transform.
    cascade->resize(1000, 600 + 24);
    cascade->FormResize();
    cascade->flushBuild();
    EXPECT_EQ(cascade->SpectrumWidth(), 1000);
    EXPECT_EQ(cascade->Xd(), 500);
    EXPECT_EQ(cascade->Yd(), 150);
    EXPECT_EQ(cascade->computeCount(), computes);
    // New samples are transformed again.
    t->events.notifySamplesReplaced();
    cascade->BuildCascadeSpectrum();
    cascade->flushBuild();
    EXPECT_EQ(cascade->computeCount(), computes + 1);

    // Stored ratios that put the point out of reach are held inside the inner area.
    t->store.writeText(QStringLiteral("Traectoria"), QStringLiteral("Xc"), QStringLiteral("1"));
    t->store.writeText(QStringLiteral("Traectoria"), QStringLiteral("Yc"), QStringLiteral("1,0001"));
    cascade->FormResize();
    cascade->flushBuild();
    EXPECT_EQ(cascade->Xd(), 714);  // 1 is no ratio: 1,4
    EXPECT_EQ(cascade->Yd(), 569);
    EXPECT_GT(CountColor(cascadePicture(), kHarmonic), 0);
}

TEST_F(CascadeWindow, TheSharedSpectrumIsLeftAsItWas)
{
    record(16384, 1024, {1, 2}, [](int32_t f, int32_t n) {
        return static_cast<int16_t>(std::lround(500 * n * std::sin(kTwoPi * 20 * n * (f - 1) / 1024.0)));
    });
    open(370, 200);  // the spectrum window: the shared spectrum of channel 1
    modMain::RefreshAll(t->ctx, 0);
    const std::vector<double> data(g().SpectrData.begin(), g().SpectrData.begin() + 8193);
    const int32_t max = g().SpectrMax, lineN = g().SpectrLineN, dataN = g().DataN;
    const double step = g().StepDesc;
    openCascade(700, 380);
    cascade->PlusClick();
    cascade->flushBuild();
    modMain::RefreshAll(t->ctx, 0);
    QApplication::processEvents();
    EXPECT_TRUE(std::equal(data.begin(), data.end(), g().SpectrData.begin()));
    EXPECT_EQ(g().SpectrMax, max);
    EXPECT_EQ(g().SpectrLineN, lineN);
    EXPECT_EQ(g().DataN, dataN);
    EXPECT_EQ(g().StepDesc, step);
    EXPECT_EQ(cascade->spectra().lineN(), 1024);  // 2,048-frame blocks
}

TEST_F(CascadeWindow, TheFrontPanelShowsTheLastBlock)
{
    // A 20 Hz tone in the last quarter only: the front panel's bar at 20 Hz, none in the back.
    record(32768, 1024, {1}, [](int32_t f, int32_t) {
        return static_cast<int16_t>(f > 24576 ? std::lround(800 * std::sin(kTwoPi * 20 * (f - 1) / 1024.0)) : 0);
    });
    openCascade(700, 380);
    const CascadeSpectra& s = cascade->spectra();
    EXPECT_EQ(s.blockMax(0), 0);
    EXPECT_EQ(cascade->M(), s.blockMax(3));
    const CascadeFrame f{700, 380, 500, 200, 4};
    const DecadeLayout d = BlockDecades(470, 28, s.stepDesc(), s.lineN());
    const int32_t line = static_cast<int32_t>(std::lround(20 / s.stepDesc()));
    double u20 = 0;
    ForEachBlockLine(d, [&](int32_t i, double u) {
        if (i == line) u20 = u;
    });
    const int32_t x = static_cast<int32_t>(std::nearbyint(f.blockLeft(3) + u20));
    const int32_t full = *spectrview::FullScale(g().ScaleYTable, cascade->M(), g().ChannelGain[0]);
    const double k = static_cast<double>(full) / 150;
    const int32_t y = static_cast<int32_t>(std::nearbyint(150 - s.amplitude(3)[line - 1] / k + f.blockTop(3)));
    const QImage image = cascadePicture();
    EXPECT_EQ(TopRow(image, x, ChannelColor(1)), y + 1);
    // Graph: a polyline from the front panel's baseline.
    g().SpectrumViewType = 1;
    cascade->BuildCascadeSpectrum();
    cascade->flushBuild();
    EXPECT_TRUE(IsColor(cascadePicture(), f.blockLeft(3), 150 + f.blockTop(3), ChannelColor(1)));
    EXPECT_EQ(cascade->StatusBar1().panel(QStringLiteral("TypeDiagram"))->text(), QStringLiteral("G: График"));
    EXPECT_EQ(cascade->StatusBar1().panel(QStringLiteral("Dimension"))->text(), QStringLiteral("D: мм"));  // a scale of 5,000 µm
}

TEST_F(CascadeWindow, Guards)
{
    // A record of 5 frames: blocks of 1 frame give no line; frame and axes, M = 0.
    record(5, 1000, {1}, [](int32_t f, int32_t) { return static_cast<int16_t>(f * 100); });
    openCascade(700, 380);
    EXPECT_EQ(cascade->M(), 0);
    EXPECT_EQ(cascade->spectra().lineN(), 0);
    EXPECT_GT(CountColor(cascadePicture(), kHarmonic), 0);   // ticks, edges, panels
    EXPECT_EQ(CountColor(cascadePicture(), ChannelColor(1)), 0);
    EXPECT_TRUE(IsColor(cascadePicture(), 0, 100, kGrid));  // the frame

    // No FFT block: cleared, nothing drawn, M = 0.
    record(4096, 1000, {1}, [](int32_t f, int32_t) { return static_cast<int16_t>(f % 300); });
    g().BlockSizeFFT = 0;
    cascade->PlusClick();
    cascade->flushBuild();
    EXPECT_EQ(cascade->M(), 0);
    QImage cleared = cascadePicture();
    cascade->pctSpectrum().clearImage(cleared, true);
    EXPECT_EQ(cascadePicture(), cleared);

    // A marker channel or the overlay: the frame alone.
    g().BlockSizeFFT = 4096;
    g().ChannelType[0] = 3;
    cascade->BuildCascadeSpectrum();
    cascade->flushBuild();
    EXPECT_TRUE(IsColor(cascadePicture(), 0, 100, kGrid));
    EXPECT_EQ(CountColor(cascadePicture(), kHarmonic), 0);
}

TEST_F(CascadeWindow, TheRefreshSetsTheDisplayUnitOfItsScaleAndThePaintingWritesNothingShared)
{
    // A runout channel whose spectra peak near 2,000 µm: a full scale of 5,000 µm reads in mm.
    record(32768, 2048, {1}, [](int32_t f, int32_t) {
        return static_cast<int16_t>(std::lround(2000 * std::sin(kTwoPi * 30 * (f - 1) / 2048.0)));
    });
    g().BlockSizeFFT = 4096;
    openCascade(700, 380);
    ASSERT_GT(cascade->M(), 0);
    g().NameValScaleY = QStringLiteral("кВт");  // another view's unit
    g().DimensionDivisor = 1;
    cascade->BuildCascadeSpectrum();
    const QString unit = g().NameValScaleY;
    const int32_t divisor = g().DimensionDivisor;
    EXPECT_NE(unit, QStringLiteral("кВт"));
    EXPECT_EQ(unit, modMain::DimensionOf(g(), *spectrview::FullScale(g().ScaleYTable, cascade->M(), g().ChannelGain[0])).name);
    g().NameValScaleY = QStringLiteral("кВт");
    g().DimensionDivisor = 1;
    cascade->flushBuild();
    EXPECT_EQ(cascade->StatusBar1().panel(QStringLiteral("Dimension"))->text(), QStringLiteral("D: ") + unit);
    EXPECT_EQ(g().NameValScaleY, QStringLiteral("кВт"));
    EXPECT_EQ(g().DimensionDivisor, 1);
    EXPECT_EQ(divisor, modMain::DimensionOf(g(), *spectrview::FullScale(g().ScaleYTable, cascade->M(), g().ChannelGain[0])).divisor);
}

TEST_F(CascadeWindow, CopyOnWhitePaper)
{
    record(8192, 1024, {1}, [](int32_t f, int32_t) { return static_cast<int16_t>(std::lround(400 * std::sin(kTwoPi * 50 * (f - 1) / 1024.0))); });
    openCascade(700, 380);
    const QImage screen = cascadePicture();
    signalview::frmCopy canvas;
    cascade->CopyPicture(canvas);
    const int top = canvas.textHeight();
    ASSERT_GT(top, 0);
    EXPECT_EQ(canvas.image().height(), top + 380);
    const QImage paper = canvas.image().copy(0, top, 700, 380);
    EXPECT_TRUE(IsColor(paper, 0, 100, 0x000000));  // the frame in black
    EXPECT_EQ(paper.pixel(350, 10), 0xFFFFFFFFu);  // white paper
    EXPECT_GT(CountColor(paper, ChannelColor(1)), 0);
    EXPECT_EQ(cascadePicture(), screen);

    // The type panel's click asks the main window to toggle.
    t->host.calls.clear();
    cascade->StatusBarPanelClick(QStringLiteral("TypeDiagram"));
    cascade->StatusBarPanelClick(QStringLiteral("Dimension"));
    EXPECT_EQ(t->host.calls, QStringList{QStringLiteral("click mnuSpectrumViewType(0)")});
}

TEST_F(CascadeWindow, WhileMeasuringTheBlocksAreTransformedAtMostTwentyFiveTimesASecond)
{
    record(8192, 1024, {1}, [](int32_t f, int32_t) { return static_cast<int16_t>(f % 77); });
    openCascade(700, 380);
    t->run.setPhase(modMain::RunState::Phase::Measuring);
    const int computes = cascade->computeCount();
    cascade->BuildCascadeSpectrum();
    cascade->flushBuild();
    EXPECT_EQ(cascade->computeCount(), computes);  // no new frames: nothing to transform

    // New frames within the interval after the last transform: the kept spectra are drawn and
    // a later drawing picks the frames up.
    cascade->setLiveComputeInterval(60000);
    t->events.notifySamplesChanged({0, 1, 8192, 0});
    cascade->BuildCascadeSpectrum();
    cascade->flushBuild();
    EXPECT_EQ(cascade->computeCount(), computes);
    EXPECT_NE(cascade->spectra().inputs().generation, t->events.dataGeneration());
    cascade->setLiveComputeInterval(50);
    QTest::qWait(50);
    t->events.notifySamplesChanged({0, 1, 8192, 0});
    cascade->BuildCascadeSpectrum();
    cascade->flushBuild();
    EXPECT_EQ(cascade->computeCount(), computes + 1);
    t->events.notifySamplesChanged({0, 1, 8192, 0});
    cascade->BuildCascadeSpectrum();
    cascade->flushBuild();
    QTest::qWait(500);  // the interval runs out: the window draws again by itself
    EXPECT_EQ(cascade->spectra().inputs().generation, t->events.dataGeneration());
    EXPECT_EQ(cascade->computeCount(), computes + 2);

    // After the measurement every drawing takes the newest frames.
    t->run.setPhase(modMain::RunState::Phase::Idle);
    cascade->setLiveComputeInterval(60000);
    t->events.notifySamplesReplaced();
    cascade->BuildCascadeSpectrum();
    cascade->flushBuild();
    EXPECT_EQ(cascade->computeCount(), computes + 3);
}
