// The ADC-rate sliders of the recording set-up stand with the highest rate at the top, and every
// way of moving a handle up raises the rate: a click above the handle, the Up and Page Up keys,
// the wheel turned away from the user; the opposite ways lower it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QSlider>
#include <QTabWidget>
#include <QTest>
#include <QWheelEvent>

#include "DialogTest.h"
#include "E140Simulator.h"
#include "QtPrinters.h"
#include "setup/frmSetupRec.h"

namespace {

// Drives both rate sliders of a real frmSetupRec with synthetic input and checks the result in the
// widget and in the staged settings. The fixture configures the simulator after the base set-up,
// before a test creates its dialog. The move helper turns one Move value into a Qt event for the
// slider, and the test repeats eight such moves on each of two tabs. Every move starts from the
// same slider position, so the cases don't depend on each other.
class RateSlider : public measuresetup::DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        // A fatal failure in SetUp makes gtest skip the test body, while TearDown still runs.
        ASSERT_EQ(E140SimConfigure("revision = B"), 1);
    }
    void TearDown() override
    {
        DialogTest::TearDown();
        E140SimConfigure("");
    }
};

enum class Move { ClickAbove, ClickBelow, KeyUp, KeyDown, PageUp, PageDown, WheelUp, WheelDown };

void move(QSlider* s, Move m)
{
    const int x = s->width() / 2;
    switch (m) {
        case Move::ClickAbove:
            QTest::mouseClick(s, Qt::LeftButton, {}, QPoint(x, 2));
            break;
        case Move::ClickBelow:
            // The bottom pixel row is height - 1, so height - 3 lies two pixels inside the lower
            // edge, mirroring y = 2 at the top.
            QTest::mouseClick(s, Qt::LeftButton, {}, QPoint(x, s->height() - 3));
            break;
        case Move::KeyUp:
            QTest::keyClick(s, Qt::Key_Up);
            break;
        case Move::KeyDown:
            QTest::keyClick(s, Qt::Key_Down);
            break;
        case Move::PageUp:
            QTest::keyClick(s, Qt::Key_PageUp);
            break;
        case Move::PageDown:
            QTest::keyClick(s, Qt::Key_PageDown);
            break;
        case Move::WheelUp:
        case Move::WheelDown: {
            // Qt counts wheel angles in eighths of a degree: 120 is one 15-degree notch, positive
            // when turned away from the user.
            const int delta = m == Move::WheelUp ? 120 : -120;
            const QPointF at(x, s->height() / 2);
            QWheelEvent wheel(at, s->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            // sendEvent delivers synchronously, so the stack-allocated event outlives its handling
            // and the caller can read the new value at once.
            QApplication::sendEvent(s, &wheel);
            break;
        }
    }
}

}  // namespace

TEST_F(RateSlider, MovingTheHandleUpRaisesTheRateOnBothTabs)
{
    frmSetupRec w(t.ctx);
    w.resize(w.sizeHint().expandedTo(QSize(600, 500)));
    w.show();
    const struct {
        Move move;
        const char* name;
        int step;  // change of the slider position: -1 is one rate higher
    } cases[] = {
        {Move::ClickAbove, "click above the handle", -1},
        {Move::ClickBelow, "click below the handle", 1},
        {Move::KeyUp, "Up", -1},
        {Move::KeyDown, "Down", 1},
        {Move::PageUp, "Page Up", -1},
        {Move::PageDown, "Page Down", 1},
        {Move::WheelUp, "wheel away", -1},
        {Move::WheelDown, "wheel back", 1},
    };
    for (const auto& [tab, slider] : {std::pair{0, w.sldFreqSolid}, std::pair{1, w.sldFreqCycle}}) {
        w.SSTab->setCurrentIndex(tab);
        QApplication::processEvents();
        ASSERT_TRUE(slider->isVisible());
        slider->setFocus();
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " on tab " + std::to_string(tab));
            // Starting at 15 leaves room in both directions: a step of -1 must give 14, and +1
            // must give 16. The rate is read only after this reset, so it belongs to position 15.
            slider->setValue(15);
            const int before = w.stage().FreqADC;
            move(slider, c.move);
            EXPECT_EQ(slider->value(), 15 + c.step);
            if (c.step < 0)
                EXPECT_GT(w.stage().FreqADC, before);
            else
                EXPECT_LT(w.stage().FreqADC, before);
        }
    }
}
