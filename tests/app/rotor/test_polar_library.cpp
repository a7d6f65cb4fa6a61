// The polar chart on the library's own rotor shape of a simulated 48-pole coil record whose rotor
// bulges by 9 % at pole 13 (to the right of pole 1): the library finds the poles and
// revolutions, the form's largest deviation lies at pole 13, and the first-harmonic cross stands
// where the library's FormaSpectrAmp/FormaSpectrPhase put it on the ring scale, which is the
// direction of the bulge, in the level colour of the amplitude. A screenshot of the chart is
// saved for review.
#include <QApplication>
#include <QDir>
#include <QScrollBar>
#include <cmath>

#include "RotorFixture.h"
#include "analysis/frmViewFormaRotor.h"
#include "model/Refresh.h"
#include "signal/PictureBox.h"

using namespace rotortest;
using namespace rotorview;

class PolarOnLibrary : public RotorFixture {
protected:
    void SetUp() override
    {
        RotorFixture::SetUp();
        t->lib.passThrough = true;
        g().OtmetchickLevel = -1;
        CoilRecord(g(), 48, 5, 40, 13, 0.09);
    }
    void TearDown() override
    {
        view.reset();
        RotorFixture::TearDown();
    }
    std::unique_ptr<frmViewFormaRotor> view;
};

TEST_F(PolarOnLibrary, TheFirstHarmonicCrossStandsWhereTheLibrarysHarmonicPutsIt)
{
    // As the View command does: compute, then open.
    ASSERT_EQ(t->lib.FormaRotorAccount(g()), 0);
    ASSERT_EQ(g().Polus, 48);
    ASSERT_EQ(g().FormaN, 5);
    view = std::make_unique<frmViewFormaRotor>(t->ctx);
    view->resize(520, 440);
    view->FormResize();
    view->flushBuild();

    // The mean form bulges by about 9 % at pole 13.
    int32_t largest = 1;
    for (int32_t k = 1; k <= 48; ++k)
        if (view->shape().data(0, k) > view->shape().data(0, largest)) largest = k;
    EXPECT_EQ(largest, 13);
    EXPECT_NEAR(view->shape().data(0, 13), 9, 0.5);

    const double amp = g().FormaSpectrAmp[modMain::FormaSlot(0, 1)];
    const double phase = g().FormaSpectrPhase[modMain::FormaSlot(0, 1)];
    EXPECT_NEAR(amp, 9, 0.5);
    const QImage& image = view->picture().image();
    const PolarFrame f = PolarFrameOf(image.width(), image.height(), PolarMargin(), view->ringStep());
    const QPoint c = FirstHarmonicPoint(f, amp, phase);
    // Its arms, in the level colour of 9 %: red.
    for (QPoint p : {QPoint(c.x() - 10, c.y()), QPoint(c.x() - 4, c.y()), QPoint(c.x(), c.y() - 10), QPoint(c.x(), c.y() + 9)})
        EXPECT_TRUE(IsColor(image, p.x(), p.y(), kRed)) << p.x() << "," << p.y();
    // On the ring scale (9 % is 9 d / s from the centre), in the direction of pole 13: to the
    // right, within the width of a pole.
    const double dx = c.x() - f.cx, dy = c.y() - f.cy;
    EXPECT_NEAR(std::hypot(dx, dy), amp * f.d / f.s, 1.0);
    const double clockwiseFromTop = std::atan2(dx, -dy) * 180 / M_PI;
    EXPECT_NEAR(clockwiseFromTop, 90, 360.0 / 48);

    // The same after a recompute with the window open.
    modMain::RefreshAll(t->ctx, 0);
    view->flushBuild();
    EXPECT_FALSE(view->errorState());
    EXPECT_TRUE(IsColor(view->picture().image(), c.x() - 10, c.y(), kRed));

    // Shown as the program shows it: the pending resize lays it out and it draws again.
    view->show();
    QApplication::processEvents();
    view->flushBuild();
    QDir().mkpath(QStringLiteral(ROTOR_SCREENSHOT_DIR));
    EXPECT_TRUE(view->grab().save(QStringLiteral(ROTOR_SCREENSHOT_DIR "/frmViewFormaRotor-48poles.png")));
}

TEST_F(PolarOnLibrary, AnotherChannelTypeGivesTheErrorStateAtTheNextRecompute)
{
    ASSERT_EQ(t->lib.FormaRotorAccount(g()), 0);
    view = std::make_unique<frmViewFormaRotor>(t->ctx);
    g().ChannelType[0] = 0;
    modMain::RefreshAll(t->ctx, 0);
    EXPECT_TRUE(view->errorState());
    EXPECT_FALSE(view->HScroll().isEnabled());
}
