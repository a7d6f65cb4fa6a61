// The frame of the rotor-shape windows on a small window of its own that paints one square in a
// colour taken from the form it draws: the results taken at InitData, the status panels, form
// selection, the error state and what a build draws after it, the recompute's two outcomes, the
// copy on white and the popup menu.
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>

#include "RotorFixture.h"
#include "analysis/RotorFrame.h"
#include "model/Refresh.h"
#include "signal/GdiPainter.h"
#include "signal/PanelBar.h"
#include "signal/PictureBox.h"
#include "signal/frmCopy.h"

using namespace rotortest;

namespace {

// Covers pixels 10 to 19 both ways, so the tests sample (12, 12) for the form's colour and (100,
// 100) for the background.
const QRect kSquare(10, 10, 10, 10);

// The kind and the open flag given here are the ones the load test reads back: the window is found
// in t->views under this kind, and the flag is set while it lives. The name of the popup menu
// comes back in the host's call list on a right click.
rotorview::RotorWindowSetup ProbeSetup(bool verticalScroll = true)
{
    rotorview::RotorWindowSetup s;
    s.name = QStringLiteral("frmRotorProbe");
    s.caption = QStringLiteral("Проба");
    s.tag = QStringLiteral("ViewRotorProbe");
    s.pictureName = QStringLiteral("pctProbe");
    s.popupMenu = QStringLiteral("mnuProbe");
    s.kind = modMain::ViewKind::FormaRotor;
    s.openFlag = &modMain::WindowOpenFlags::ViewFormaRotorOpen;
    s.backgroundMode = 2;
    s.verticalScroll = verticalScroll;
    return s;
}

// Paints a square in the colour that the deviation of pole 1 of the shown form holds.
class Probe : public rotorview::RotorFrame {
public:
    explicit Probe(modMain::AppContext& ctx, bool verticalScroll = true)
        : RotorFrame(ctx, ProbeSetup(verticalScroll))
    {
    }
    // Counts the calls of drawPicture, so a test can tell a build that drew nothing from one that
    // drew the same picture again.
    int draws = 0;
    int lastStep = 0;

protected:
    // The colour comes from the window's own shape() and not from g(), so one pixel tells which
    // form was drawn and from which set of results. Pen and fill share the colour, which leaves no
    // border of another colour to sample by mistake.
    void drawPicture(QImage& image) override
    {
        ++draws;
        lastStep = ringStep();
        signalview::GdiPainter p(image);
        const auto colour = static_cast<int32_t>(shape().data(form(), 1));
        p.setPen(colour);
        // QRect::right() and bottom() are the last pixels inside (19), so one is added to pass the
        // edge at 20.
        p.filledRectangle(kSquare.left(), kSquare.top(), kSquare.right() + 1, kSquare.bottom() + 1, colour);
    }
};

QString panel(Probe& v, const char* key)
{
    return v.StatusBar().panel(QLatin1String(key))->text();
}

}  // namespace

class RotorFrameTest : public RotorFixture {
protected:
    // The window goes first: it was built on t->ctx, and its destruction still clears the open
    // flag and its entry in t->views.
    void TearDown() override
    {
        view.reset();
        RotorFixture::TearDown();
    }
    // Form f's pole 1 holds the colour 0x100000 * (f + 1) + 0x40.
    void shapeOf(int32_t turns)
    {
        // The colour depends on the form alone, so all 4 poles hold it. Form 0, the mean form,
        // gets 0x100040 and form 12 gets 0xD00040. Up to form 14 the value stays within 24 bits;
        // beyond that it would no longer be a plain colour.
        FillShape(g(), 4, turns, [](int32_t f, int32_t) { return 0x100000 * (f + 1) + 0x40; });
        for (int32_t f = 0; f <= turns; ++f) {
            g().FormaPrPi[f] = 1.5 + f;
            // Chosen to need rounding at two decimals: 1499.996 must read 1 500,00, and form 12
            // with 1511.996 must read 1 512,00.
            g().FormaFreq[f] = 1499.996 + f;
        }
    }
    // Has to stay the same formula as the one in shapeOf.
    static int32_t colourOf(int32_t f) { return 0x100000 * (f + 1) + 0x40; }
    // The window is not shown, so the layout is asked for by calling FormResize, and flushBuild
    // carries out the pending build without waiting for the event loop. In a repeated call the new
    // window is constructed before the assignment destroys the old one.
    void open(int w = 400, int h = 300)
    {
        view = std::make_unique<Probe>(t->ctx);
        view->resize(w, h);
        view->FormResize();
        view->flushBuild();
    }
    std::unique_ptr<Probe> view;
};

TEST_F(RotorFrameTest, LoadShowsTheMeanFormWithItsFiguresAndSetsTheOpenFlag)
{
    shapeOf(12);
    open();
    EXPECT_TRUE(g().ViewFormaRotorOpen);
    EXPECT_EQ(t->views.get(modMain::ViewKind::FormaRotor), view.get());
    EXPECT_TRUE(view->HScroll().isEnabled());
    EXPECT_EQ(view->HScroll().value(), 0);
    EXPECT_EQ(view->HScroll().minimum(), 0);
    EXPECT_EQ(view->HScroll().maximum(), 12);
    ASSERT_NE(view->VScroll(), nullptr);
    EXPECT_EQ(view->VScroll()->minimum(), 1);
    EXPECT_EQ(view->VScroll()->maximum(), 20);
    EXPECT_EQ(view->VScroll()->pageStep(), 5);
    EXPECT_EQ(view->VScroll()->value(), 5);
    EXPECT_EQ(panel(*view, "Form"), QStringLiteral("Средняя форма"));
    EXPECT_EQ(panel(*view, "PrPi"), QStringLiteral("1,50%"));
    EXPECT_EQ(panel(*view, "NobForm"), QStringLiteral("1 500,00 об/мин"));
    EXPECT_TRUE(IsColor(view->picture().image(), 12, 12, colourOf(0)));
    view.reset();
    EXPECT_FALSE(g().ViewFormaRotorOpen);
    EXPECT_EQ(t->views.get(modMain::ViewKind::FormaRotor), nullptr);
}

TEST_F(RotorFrameTest, TheScrollBarsSelectTheFormAndTheRingStep)
{
    shapeOf(12);
    open();
    // The panels follow the scroll bar at once, before the build is flushed; only the picture
    // waits for it.
    view->HScroll().setValue(12);
    EXPECT_EQ(panel(*view, "Form"), QStringLiteral("Форма №12"));
    EXPECT_EQ(panel(*view, "PrPi"), QStringLiteral("13,50%"));
    EXPECT_EQ(panel(*view, "NobForm"), QStringLiteral("1 512,00 об/мин"));
    view->flushBuild();
    EXPECT_TRUE(IsColor(view->picture().image(), 12, 12, colourOf(12)));
    view->VScroll()->setValue(8);
    view->flushBuild();
    EXPECT_EQ(view->lastStep, 8);
}

TEST_F(RotorFrameTest, EveryRecomputeTakesTheNewResultsAndReturnsToTheMeanForm)
{
    shapeOf(5);
    open();
    view->HScroll().setValue(3);
    view->flushBuild();
    // The library writes new results; the window draws its own copy until the recompute.
    FillShape(g(), 4, 7, [](int32_t, int32_t) { return 0x00FF00; });
    // Moving from 3 to 2 asks for another build. It must give 0x300040 from the window's copy;
    // green would mean that the shared arrays were read.
    view->HScroll().setValue(2);
    view->flushBuild();
    EXPECT_TRUE(IsColor(view->picture().image(), 12, 12, colourOf(2)));

    modMain::RefreshAll(t->ctx, 0);
    view->flushBuild();
    EXPECT_TRUE(t->lib.calls.contains(QStringLiteral("FormaRotorAccount")));
    EXPECT_EQ(view->HScroll().value(), 0);
    EXPECT_EQ(view->HScroll().maximum(), 7);
    EXPECT_EQ(panel(*view, "Form"), QStringLiteral("Средняя форма"));
    EXPECT_TRUE(IsColor(view->picture().image(), 12, 12, 0x00FF00));
}

TEST_F(RotorFrameTest, AFailedRecomputeShowsTheErrorStateWithoutAPicture)
{
    shapeOf(5);
    colouredBackground();
    open();
    ASSERT_TRUE(IsColor(view->picture().image(), 12, 12, colourOf(0)));
    const int drawsBefore = view->draws;
    // Three different codes must lead to the same state: the PrPi panel reads №1 for each of them,
    // so it does not show the returned code.
    for (int32_t code : {1, 3, 7}) {
        t->lib.results[QStringLiteral("FormaRotorAccount")] = code;
        modMain::RefreshAll(t->ctx, 0);
        view->flushBuild();
        EXPECT_TRUE(view->errorState());
        EXPECT_FALSE(view->HScroll().isEnabled());
        EXPECT_FALSE(view->VScroll()->isEnabled());
        EXPECT_EQ(panel(*view, "Form"), QStringLiteral("Ошибка"));
        EXPECT_EQ(panel(*view, "PrPi"), QStringLiteral("№1"));
        EXPECT_EQ(panel(*view, "NobForm"), QStringLiteral("Не данные формы ротора"));
        // Only the background: the gradient where the square was.
        EXPECT_EQ(view->picture().image(), view->picture().background());
    }
    // The builds after an error restore the background without calling drawPicture at all.
    EXPECT_EQ(view->draws, drawsBefore);
}

TEST_F(RotorFrameTest, ABuildAskedForBeforeTheErrorDoesNotDrawAfterIt)
{
    shapeOf(5);
    open();
    view->HScroll().setValue(1);  // asks for a build
    // Without a pending build the rest of the test would pass while proving nothing.
    ASSERT_TRUE(view->buildPending());
    view->OutError(2);
    EXPECT_FALSE(view->buildPending());
    // Gives a build left in the event queue its chance to run; form 1's colour would then show up.
    QApplication::processEvents();
    EXPECT_EQ(CountColor(view->picture().image(), colourOf(1)), 0);
}

TEST_F(RotorFrameTest, AResizeAfterAnErrorDrawsTheLastSuccessfulResults)
{
    shapeOf(5);
    open();
    // The failed computation left other numbers in the shared arrays.
    FillShape(g(), 4, 5, [](int32_t, int32_t) { return 0x00FF00; });
    view->OutError(5);
    view->resize(420, 320);
    view->FormResize();
    view->flushBuild();
    // The resize draws from the window's copy, but the error state stays: the panel still says so
    // and the form cannot be chosen, while VScroll works again.
    EXPECT_TRUE(IsColor(view->picture().image(), 12, 12, colourOf(0)));
    EXPECT_EQ(CountColor(view->picture().image(), 0x00FF00), 0);
    EXPECT_TRUE(view->VScroll()->isEnabled());
    EXPECT_FALSE(view->HScroll().isEnabled());
    EXPECT_EQ(panel(*view, "Form"), QStringLiteral("Ошибка"));
    // The next successful recompute ends the error state.
    modMain::RefreshAll(t->ctx, 0);
    EXPECT_FALSE(view->errorState());
    EXPECT_TRUE(view->HScroll().isEnabled());
    EXPECT_EQ(panel(*view, "Form"), QStringLiteral("Средняя форма"));
}

TEST_F(RotorFrameTest, TheLayoutGivesThePictureTheRestOfTheWindow)
{
    shapeOf(1);
    open(400, 300);
    const int bar = rotorview::RotorFrame::kBarThickness;
    // The height loses two bars: one for HScroll and one for the strip below it.
    EXPECT_EQ(view->picture().geometry(), QRect(0, 0, 400 - bar, 300 - 2 * bar));
    EXPECT_EQ(view->VScroll()->geometry(), QRect(400 - bar, 0, bar, 300 - 2 * bar));
    EXPECT_EQ(view->HScroll().geometry(), QRect(0, 300 - 2 * bar, 400 - bar, bar));
    EXPECT_EQ(view->picture().image().size(), QSize(400 - bar, 300 - 2 * bar));
    // Without VScroll (the harmonic spectrum) the picture takes the whole width.
    view = std::make_unique<Probe>(t->ctx, false);
    view->resize(400, 300);
    view->FormResize();
    EXPECT_EQ(view->VScroll(), nullptr);
    EXPECT_EQ(view->picture().geometry(), QRect(0, 0, 400, 300 - 2 * bar));
    // With no scroll bar to read, the ring step is 5, the value at which VScroll starts.
    EXPECT_EQ(view->ringStep(), 5);
}

TEST_F(RotorFrameTest, APictureBelowFiftyPixelsGetsNothingDrawn)
{
    shapeOf(1);
    const int bar = rotorview::RotorFrame::kBarThickness;
    // One side of the picture is 49 pixels in each case, first the width, then the height; either
    // is enough to stop the drawing.
    for (QSize size : {QSize(49 + bar, 300), QSize(300, 49 + 2 * bar)}) {
        open(size.width(), size.height());
        EXPECT_EQ(view->draws, 0) << size.width() << "x" << size.height();
    }
    open(50 + bar, 50 + 2 * bar);
    // At exactly 50 x 50 the picture is drawn, and once only, although the window was both loaded
    // and resized.
    EXPECT_EQ(view->draws, 1);
}

TEST_F(RotorFrameTest, TheCopyIsTheHeaderAndThePictureOnPlainWhite)
{
    shapeOf(2);
    colouredBackground();
    open();
    signalview::frmCopy canvas;
    view->CopyPicture(canvas);
    const QImage& c = canvas.image();
    // The picture starts below the header, so its pixel (12, 12) lies at (12, top + 12) in the
    // copy.
    const int top = canvas.textHeight();
    ASSERT_GT(top, 0);
    EXPECT_EQ(c.width(), view->pictureWidth());
    EXPECT_EQ(c.height(), top + view->pictureHeight());
    EXPECT_TRUE(IsColor(c, 12, top + 12, colourOf(0)));
    // Plain white around the square, where the screen shows the gradient.
    EXPECT_TRUE(IsColor(c, 100, top + 100, 0xFFFFFF));
    EXPECT_FALSE(IsColor(view->picture().image(), 100, 100, 0xFFFFFF));
    // The copy is drawn even in the error state, from the window's results.
    view->OutError(1);
    signalview::frmCopy again;
    view->CopyPicture(again);
    EXPECT_TRUE(IsColor(again.image(), 12, again.textHeight() + 12, colourOf(0)));
}

TEST_F(RotorFrameTest, ARightClickShowsThePopupMenu)
{
    shapeOf(1);
    open();
    QTest::mouseClick(&view->picture(), Qt::LeftButton, {}, QPoint(30, 30));
    EXPECT_FALSE(t->host.calls.contains(QStringLiteral("popup mnuProbe")));
    // A press without a release is enough to bring up the menu.
    QTest::mousePress(&view->picture(), Qt::RightButton, {}, QPoint(30, 30));
    EXPECT_TRUE(t->host.calls.contains(QStringLiteral("popup mnuProbe")));
}

TEST_F(RotorFrameTest, StaleOrOutOfRangeCountsAreReadSafely)
{
    // A shape left with counts beyond the arrays: no form beyond 99, no pole beyond 199.
    g().FormaN = 100;
    g().Polus = 200;
    open();
    // The two counts are treated differently: 100 forms are cut to 99, but 200 poles leave no
    // poles at all. Reads outside the counts give 0.
    EXPECT_EQ(view->HScroll().maximum(), 99);
    EXPECT_EQ(view->shape().poles(), 0);
    EXPECT_EQ(view->shape().forms(), 99);
    EXPECT_EQ(view->shape().data(100, 1), 0.0);
    EXPECT_EQ(view->shape().data(1, 200), 0.0);
    g().Polus = 199;
    // A negative count leaves only position 0 on the scroll bar, while 199 poles, the largest
    // count, are taken in full.
    g().FormaN = -3;
    modMain::RefreshAll(t->ctx, 0);
    EXPECT_EQ(view->shape().poles(), 199);
    EXPECT_EQ(view->HScroll().maximum(), 0);
}
