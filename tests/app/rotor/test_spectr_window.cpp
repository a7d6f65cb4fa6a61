// The harmonic spectrum's window: what it is called, no vertical scroll bar, and the chart of the
// selected form with the values when its popup menu's mark asks for them.
#include <QScrollBar>
#include <QTest>

#include "Names.h"
#include "RotorViewsFixture.h"
#include "analysis/frmViewFormaRotorSpectr.h"
#include "signal/PictureBox.h"

using namespace rotortest;
using rotorview::frmViewFormaRotorSpectr;
using rotorview::SpectrForm;

// The view lives in the fixture and not in the test body, so an assertion that ends a test early
// still leaves it to TearDown.
class RotorSpectrWindowTest : public RotorFixture {
protected:
    void TearDown() override
    {
        // The view was built on the fixture's context, so it is destroyed while that still exists,
        // before the base class takes it down.
        view.reset();
        RotorFixture::TearDown();
    }
    std::unique_ptr<frmViewFormaRotorSpectr> view;
};

TEST_F(RotorSpectrWindowTest, ItDrawsTheHarmonicsOfTheSelectedFormWithoutAScaleBar)
{
    FillShape(g(), 8, 2, [](int32_t, int32_t k) { return k % 2 ? 1.0 : -1.0; });
    for (int32_t f = 0; f <= 2; ++f)
        for (int32_t h = 1; h <= 9; ++h) {
            // Every form gets its own heights on one common scale: harmonic 9 is 2.25 in form 0
            // and 6.75 in form 2, which is the FormaSpectrMax set below.
            g().FormaSpectrAmp[modMain::FormaSlot(f, h)] = (f + 1) * h * 0.25;
            g().FormaSpectrPhase[modMain::FormaSlot(f, h)] = 40.0 * h;
        }
    g().FormaSpectrMax = 3 * 9 * 0.25;
    view = std::make_unique<frmViewFormaRotorSpectr>(t->ctx);
    view->resize(420, 320);
    view->FormResize();
    view->flushBuild();
    EXPECT_EQ(view->objectName(), names::frmViewFormaRotorSpectr);
    EXPECT_EQ(view->windowTitle(), QStringLiteral("Спектр формы ротора"));
    EXPECT_EQ(view->picture().objectName(), QStringLiteral("pctSpectrForms"));
    EXPECT_EQ(view->VScroll(), nullptr);
    EXPECT_TRUE(g().ViewFormaRotorSpectrOpen);

    // Reads the view's shape, options and background at the moment of the call, so the same form
    // gives another picture once the popup menu's mark has changed.
    auto expected = [&](int32_t f) {
        QImage image = view->picture().background().copy();
        rotorview::DrawRotorSpectr(image, SpectrForm::Of(view->shape(), f), view->options());
        return image;
    };
    EXPECT_FALSE(view->options().values);
    EXPECT_TRUE(view->picture().image() == expected(0));
    EXPECT_GT(CountColor(view->picture().image(), kCyan), 0);

    QTest::mousePress(&view->picture(), Qt::RightButton, {}, QPoint(30, 30));
    EXPECT_TRUE(t->host.calls.contains(QStringLiteral("popup mnuFormaRotorSpectrs")));

    t->host.checked << QStringLiteral("mnuSpectrFormsValue");
    EXPECT_TRUE(view->options().values);
    view->HScroll().setValue(2);
    view->flushBuild();
    // Kept while the mark is set. After the mark is cleared the same form is drawn again, and the
    // difference shows that the value texts really reach the picture.
    const QImage withValues = expected(2);
    EXPECT_TRUE(view->picture().image() == withValues);
    t->host.checked.clear();
    EXPECT_FALSE(withValues == expected(2));
}
