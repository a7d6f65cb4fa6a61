// The signal window's mouse and information bar: the crosshair drawn and erased in invert mode
// without a drawing, the frame and the levels under it against the Python model, the
// selection of a drag (also when a drawing comes between the press and the move), the hand
// drag, the inertial scroll on an injected clock, the channel pick, the panels' texts and click
// cycles and the Signal menu's enabling.
#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include "SignalFixture.h"
#include "model/RunState.h"
#include "model/StateProcedures.h"
#include "settings/SettingsStore.h"
#include "signal/GdiPainter.h"
#include "signal/PanelBar.h"
#include "signal/SignalMenu.h"
#include "signal/SignalMouse.h"

using namespace signaltest;
using namespace signalview;

namespace {

// The cursor mode lives in the host's list of checked menu items rather than in a variable of its
// own. These two names stand for the free and the bound cursor; with neither of them checked the
// mode is the hand.
const QString kFree = QStringLiteral("mnuSignalCursor(0)");
const QString kBound = QStringLiteral("mnuSignalCursor(1)");

}  // namespace

// Adds a mouse to the signal window of the fixture. The helpers send events to the picture widget
// itself, so a test runs the same path as a user's pointer, and they return once the handler is
// done. A drawing that a handler puts off until later shows up after settle().
class SignalMouse : public SignalFixture {
protected:
    // Both names are removed before one is added, so the two are not checked together, and
    // CursorMode::Hand leaves the list without either. Nothing is redrawn here: a mode set after
    // open() takes effect with the next event, as the switch to Free in the bound cursor test
    // shows.
    void setMode(CursorMode m)
    {
        t->host.checked.removeAll(kFree);
        t->host.checked.removeAll(kBound);
        if (m == CursorMode::Free) t->host.checked << kFree;
        if (m == CursorMode::Bound) t->host.checked << kBound;
    }
    QWidget* pic() { return &view->pctSignal(); }
    // A move has no button that caused it, hence Qt::NoButton in that place; a held button goes
    // into the buttons argument instead. A drag therefore has to pass Qt::LeftButton on its moves,
    // or the window sees a plain hover.
    void move(QPoint at, Qt::MouseButtons buttons = Qt::NoButton, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QMouseEvent e(QEvent::MouseMove, QPointF(at), pic()->mapToGlobal(QPointF(at)), Qt::NoButton, buttons, mods);
        QApplication::sendEvent(pic(), &e);
    }
    void press(QPoint at, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::mousePress(pic(), b, mods, at);
    }
    void release(QPoint at, Qt::MouseButton b = Qt::LeftButton)
    {
        QTest::mouseRelease(pic(), b, Qt::NoModifier, at);
    }
    // Reads text(), the whole text the program wrote, and not the shortened form a narrow bar may
    // show, so the expectations do not depend on the font or on the window's width.
    QString panel(const char* key) { return view->StatusBar1().panel(QLatin1String(key))->text(); }
    bool panelEnabled(const char* key) { return view->StatusBar1().panel(QLatin1String(key))->isEnabled(); }
    // Runs the events queued so far. Drawings asked for by several moves are merged into one that
    // waits in the queue, so buildCount() is meaningful only after this call.
    void settle() { QApplication::processEvents(); }
};

// ---- Crosshair -------------------------------------------------------------------------------

TEST_F(SignalMouse, TheCrosshairIsErasedByteForByteAndNeverRedrawsThePicture)
{
    record(4096, {1, 2}, 1000, [](int32_t f, int32_t n) { return static_cast<int16_t>((f % 300) * n - 150); });
    setMode(CursorMode::Free);
    open(400, 300);
    settle();
    const QImage clean = picture();
    // Taken after settle(), so that a drawing still queued by open() is already counted and cannot
    // be mistaken for one caused by the moves.
    const int builds = view->buildCount();

    move({100, 80});
    EXPECT_NE(picture(), clean);
    EXPECT_EQ(view->CursorX, 100);
    EXPECT_EQ(view->CursorY, 80);
    move({250, 200});
    move({3, 2});  // the square runs over the picture's edge
    move({250, 200});
    settle();
    EXPECT_EQ(view->buildCount(), builds);

    // The crosshair drawn once more where it stands leaves exactly the clean picture.
    QImage after = picture();
    {
        // Inverting the same pixels twice restores them. Drawing the crosshair at its present
        // place on a copy must give back the clean picture, which also proves that the earlier
        // ones at (100, 80) and (3, 2) were erased without a trace.
        GdiPainter p(after);
        DrawCrosshair(p, 250, 200, 400, 300);
    }
    EXPECT_EQ(after, clean);

    // A drawing forgets the crosshair; the next move draws it again without erasing anything.
    draw();
    // -1 means that no crosshair stands on the picture. Were the old position kept, the next move
    // would invert it to erase a crosshair that the drawing has already wiped out, and so would
    // leave a stray one behind.
    EXPECT_EQ(view->CursorX, -1);
    const QImage redrawn = picture();
    move({120, 40});
    QImage again = picture();
    {
        GdiPainter p(again);
        DrawCrosshair(p, 120, 40, 400, 300);
    }
    EXPECT_EQ(again, redrawn);
}

TEST_F(SignalMouse, AMoveOverALargeViewOnlyRewritesTheBar)
{
    // 32 channels x 1,048,576 frames: a move costs two invert draws and the changed panels.
    std::vector<int32_t> all;
    for (int32_t n = 1; n <= 32; ++n) all.push_back(n);
    record(modMain::DataNGlobal, all, 25000);
    setMode(CursorMode::Bound);
    open(600, 400);
    settle();
    const int builds = view->buildCount();
    // Sixteen moves, x from 10 to 565. The row changes as well, though the bound cursor takes its
    // row from the curve.
    for (int x = 10; x < 600; x += 37) move({x, 50 + x / 4});
    settle();
    EXPECT_EQ(view->buildCount(), builds);
    EXPECT_TRUE(panel("Cursor").startsWith(QStringLiteral("Курсор: привязанный (")));
}

TEST_F(SignalMouse, CursorFrameAndLevelsAgreeWithThePythonModel)
{
    if (!HavePython()) GTEST_SKIP() << "no python3";
    auto g = std::make_unique<modMain::GlobalState>();
    QJsonArray cases;
    // One result of the C++ side, stored at the same index as its case in the JSON array. A frame
    // case puts the frame number in y and leaves value at 0, a free level fills value alone, and a
    // bound level fills both.
    struct Expect {
        double value;
        int32_t y;
    };
    std::vector<Expect> ours;
    // Frames: windows at several zooms and positions, the pointer over the whole width and
    // one past the right edge (the window's last frame, not the one after it).
    for (int32_t dataN : {1000, 65536, 1048576}) {
        for (int32_t s : {0, 3, 9}) {
            const ScrollRange r = ScrollRangeFor(dataN, s);
            for (int32_t pos : {1, 2, r.maximum / 2, r.maximum - 1}) {
                // In a short scroll range maximum / 2 and maximum - 1 can fall to 0, and 2 can
                // reach the maximum itself. Such positions are skipped, so the cases keep to
                // 1..maximum - 1.
                if (pos < 1 || pos >= r.maximum) continue;
                const FrameWindow w = WindowAtPosition(dataN, s, pos);
                const double ppf = PixelsPerFrame(s, 500, dataN);
                for (double x : {0.0, 0.4, 1.5, 137.25, 250.5, 499.0, 500.0, 503.0}) {
                    QJsonObject c{{"kind", "frame"}, {"x", x}, {"ppf", ppf}, {"position", pos}, {"step", r.step},
                                  {"windowBegin", w.begin}, {"windowEnd", w.end}, {"dataN", dataN}};
                    cases.append(c);
                    ours.push_back({0, CursorFrameAt(x, ppf, w.begin, w.end, dataN)});
                }
            }
        }
    }
    // Levels: free at several heights, bound on codes of every kind of channel.
    struct Channel {
        int32_t type, gain, zero;
        float sens, offset;
        int32_t divisor;
    };
    const Channel channels[] = {{0, 0, 0, 1.0f, 0.0f, 1}, {1, 2, 17, 0.8f, 3.5f, 1000}, {12, 1, -40, 2.0f, 1.0f, 1},
                                {5, 3, 5, 12.5f, -2.25f, 10000}};
    for (const Channel& ch : channels) {
        // Channel numbers count from 1 and the arrays from 0: slot 0 is the channel passed as 1 to
        // FreeLevel and BoundLevelAt below.
        g->ChannelType[0] = ch.type;
        g->ChannelGain[0] = ch.gain;
        g->ChannelZero[0] = ch.zero;
        g->ChannelSens[0] = ch.sens;
        g->ChannelOffset[0] = ch.offset;
        g->ChannelY[0] = 150;
        g->DimensionDivisor = ch.divisor;
        g->ActiveChannel = 1;
        const double scaleK = 150.0 / (RangeFactor(ch.gain) * 200);
        for (double y : {0.0, 37.5, 150.0, 299.0}) {
            cases.append(QJsonObject{{"kind", "free"}, {"channelY", 150}, {"y", y}, {"scaleK", scaleK}, {"gain", ch.gain},
                                     {"divisor", ch.divisor}});
            ours.push_back({FreeLevel(*g, 1, y, scaleK), 0});
        }
        for (int16_t code : {int16_t(0), int16_t(1), int16_t(-2048), int16_t(2047), int16_t(333)}) {
            // Every code goes into the same place, channel 1 at frame 7, so BoundLevelAt has to
            // read it before the next turn of the loop overwrites it.
            g->DataSignal[modMain::FrameSlot(7, 1)] = code;
            cases.append(QJsonObject{{"kind", "bound"}, {"code", code}, {"zero", ch.zero}, {"gain", ch.gain},
                                     {"offset", double(ch.offset)}, {"sens", double(ch.sens)}, {"type", ch.type},
                                     {"channelY", 150}, {"scaleK", scaleK}, {"divisor", ch.divisor}});
            const BoundLevel b = BoundLevelAt(*g, 1, 7, scaleK);
            ours.push_back({b.value, b.y});
        }
    }
    const auto out = RunOracle(QStringLiteral("mouse_model.py"), QJsonDocument(cases).toJson());
    // Stops the test here, because the result is dereferenced on the next line. The size check
    // after it matters as much: cases, our values and the model's answers are paired by index
    // alone.
    ASSERT_TRUE(out);
    const QJsonArray results = QJsonDocument::fromJson(*out).array();
    ASSERT_EQ(results.size(), cases.size());
    for (qsizetype i = 0; i < cases.size(); ++i) {
        const QString kind = cases[i].toObject()[QStringLiteral("kind")].toString();
        const Expect& e = ours[static_cast<size_t>(i)];
        if (kind == QLatin1String("frame")) {
            EXPECT_EQ(e.y, results[i].toInt()) << i;
        } else if (kind == QLatin1String("free")) {
            // The tolerance is relative for large values and absolute below 1: a level of 5000 may
            // differ by 0.000005, a level of 0 by 0.000000001. Frames and rows are whole numbers
            // and have to match exactly.
            EXPECT_NEAR(e.value, results[i].toDouble(), 1e-9 * std::max(1.0, std::abs(e.value))) << i;
        } else {
            const QJsonObject r = results[i].toObject();
            EXPECT_NEAR(e.value, r[QStringLiteral("value")].toDouble(), 1e-9 * std::max(1.0, std::abs(e.value))) << i;
            EXPECT_EQ(e.y, r[QStringLiteral("y")].toInt()) << i;
        }
    }
}

TEST_F(SignalMouse, TheBoundCursorSitsOnTheCurveAndReadsItsValue)
{
    record(1000, {1}, 1000, [](int32_t f, int32_t) { return static_cast<int16_t>(f < 500 ? 80 : -80); });
    setMode(CursorMode::Bound);
    open(400, 300);
    // Written straight into the state after open(), so the draw() below is needed to bring the
    // picture and its scale in line before the pointer moves.
    g().ChannelYm[0] = 200;
    g().ChannelY[0] = 150;
    draw();
    // The pointer's own row, 10, has no influence in this mode. The column gives the frame, 100 x
    // 1000 / 400 + 1 = 251, and the row follows from the level: 100 of 200 units is half of the
    // 150 rows, so 150 - 75 = 75.
    move({100, 10});
    // 1000 frames on 400 pixels: x 100 is frame 251, code 80: 100 units, 75 rows above the
    // zero line at 150.
    EXPECT_EQ(view->CursorFrame, 251);
    EXPECT_EQ(view->CursorY, 75);
    EXPECT_EQ(view->LevelText, QStringLiteral("100 мкм"));
    EXPECT_EQ(panel("Level"), QStringLiteral("V: 100 мкм "));
    // The right edge reads the window's last frame.
    move({400, 10});
    EXPECT_EQ(view->CursorFrame, 1000);
    setMode(CursorMode::Free);
    // The free cursor keeps the pointer's row and reads the level from it: row 120 lies 30 rows
    // above the zero line at 150, and 30 x 200 / 150 = 40.
    move({200, 120});
    EXPECT_EQ(view->CursorY, 120);
    EXPECT_EQ(view->LevelText, QStringLiteral("40 мкм"));
}

TEST_F(SignalMouse, TheReadOutIsInTheActiveChannelsUnitWhateverWasDrawnLast)
{
    record(1000, {1, 2}, 1000, [](int32_t, int32_t) { return static_cast<int16_t>(80); });
    setMode(CursorMode::Bound);
    open(400, 300);
    g().ChannelYm[0] = 20000;  // мм
    g().ChannelYm[1] = 200;    // мкм, drawn last
    draw();
    move({100, 10});
    // Both channels hold the same 100 мкм, so the unit alone tells them apart: the first channel's
    // range is in мм and gives 0,1, while a unit left over from the second would give 100.
    EXPECT_EQ(view->LevelText, QStringLiteral("0,1 мм"));
}

// ---- Selection -------------------------------------------------------------------------------

TEST_F(SignalMouse, SelectionFromADragIsOrderedAndLimitedToTheWindow)
{
    struct Case {
        double anchor, x;
        // The drag's ends may lie outside the window, the selection's ends may not. In each pair
        // the smaller frame comes first, whichever way the pointer went.
        int32_t dragBegin, dragEnd, selectBegin, selectEnd, centre;
    };
    // Window 101..300 on 400 pixels: two pixels per frame.
    const Case cases[] = {
        {100, 200, 151, 201, 151, 201, 176},
        {200, 100, 151, 201, 151, 201, 176},
        {100, 500, 151, 351, 151, 300, 226},  // past the right edge: clamped, the drag kept
        {0, 0, 101, 101, 101, 101, 101},
        {101, 102, 152, 152, 152, 152, 152},
    };
    // A pixel x falls on frame 101 + x / 2: 100 gives 151 and 200 gives 201, with the centre at
    // 176. Halves go to the higher frame here: pixel 101 gives 151.5 and so 152. The centre is
    // taken from the limited selection, (151 + 300) / 2 = 225.5 and so 226, not from the drag up
    // to 351.
    for (const Case& c : cases) {
        const DragSelection s = SelectionFromDrag(c.anchor, c.x, 400, 101, 300);
        EXPECT_EQ(s.dragBegin, c.dragBegin) << c.anchor << " " << c.x;
        EXPECT_EQ(s.dragEnd, c.dragEnd) << c.anchor << " " << c.x;
        EXPECT_EQ(s.selectBegin, c.selectBegin) << c.anchor << " " << c.x;
        EXPECT_EQ(s.selectEnd, c.selectEnd) << c.anchor << " " << c.x;
        // The centre is optional. No case expects -1, so a missing centre fails the comparison
        // instead of being read without a value.
        EXPECT_EQ(s.centre.value_or(-1), c.centre) << c.anchor << " " << c.x;
    }
    // Less than two pixels apart: a line; otherwise a rectangle.
    const SelectColumns narrow = SelectRegionColumns(151, 151, 101, 300, 400);
    EXPECT_EQ(narrow.xe - narrow.xb, 0);
    // With two pixels per frame the columns are (151 - 101) x 2 = 100 and (201 - 101) x 2 = 200.
    const SelectColumns wide = SelectRegionColumns(151, 201, 101, 300, 400);
    EXPECT_EQ(wide.xb, 100);
    EXPECT_EQ(wide.xe, 200);
}

TEST_F(SignalMouse, ADragSelectsFromThePressEvenWhenADrawingComesBetween)
{
    // 400 frames on 400 pixels make one frame per pixel, so a pointer at x stands on frame x + 1
    // in the expectations below.
    record(400, {1}, 1000, [](int32_t f, int32_t) { return static_cast<int16_t>(f % 50); });
    setMode(CursorMode::Free);
    open(400, 300);
    // A press alone selects nothing: SelectBegin stays 0, which means no selection because frames
    // count from 1.
    press({100, 50});
    EXPECT_EQ(g().SelectBegin, 0);
    // A measurement tick redraws between the press and the first move: the crosshair is gone.
    draw();
    EXPECT_EQ(view->CursorX, -1);
    // The selection starts at 101, the frame of the press at x 100. The anchor thus has to be kept
    // apart from the crosshair's position, which the drawing has just reset to -1.
    move({200, 60}, Qt::LeftButton);
    EXPECT_EQ(g().SelectBegin, 101);
    EXPECT_EQ(g().SelectEnd, 201);
    EXPECT_EQ(view->SelectCenter, 151);
    // Several moves in one turn give one drawing.
    settle();
    const int builds = view->buildCount();
    // Nine moves, each changing the selection. They are sent without running the queue in between,
    // so their requests for a drawing meet in one.
    for (int x = 210; x < 300; x += 10) move({x, 60}, Qt::LeftButton);
    settle();
    EXPECT_EQ(view->buildCount(), builds + 1);
    // Past the right edge the drag goes on to 501 while the selection stops at 400, the last frame
    // of the window.
    move({500, 60}, Qt::LeftButton);
    release({500, 60});
    settle();
    EXPECT_EQ(g().SelectBegin, 101);
    EXPECT_EQ(g().SelectEnd, 400);
    EXPECT_EQ(view->DragSelectEnd, 501);
    EXPECT_TRUE(panelEnabled("Select"));
    EXPECT_EQ(panel("SelectLen"), QStringLiteral("L: 0:00:00.400 "));
    // The selection is drawn inverted over the picture.
    QImage plain = picture();
    {
        GdiPainter p(plain);
        DrawSelectRegion(p, SelectRegionColumns(101, 400, 1, 400, 400), 300);
    }
    EXPECT_NE(plain, picture());

    // A click without a move clears it and disables the edit items.
    t->host.calls.clear();
    press({50, 50});
    release({50, 50});
    settle();
    EXPECT_EQ(g().SelectBegin, 0);
    EXPECT_EQ(panel("Select"), QStringLiteral("S: - "));
    EXPECT_EQ(panel("SelectLen"), QStringLiteral("L: - "));
    EXPECT_TRUE(t->host.calls.contains(QStringLiteral("SetMenuEnabled mnuSignalDelete 0")));
}

// ---- Hand drag and inertial scroll ---------------------------------------------------------

TEST_F(SignalMouse, HandDragMovesTheWindowWithinItsRange)
{
    // The arguments run: column of the press, column now, pixels per frame, frames per scroll
    // step, position at the press, and the range. 40 pixels are 80 frames or 40 steps, so 10
    // becomes 50. The next two would reach 130 and -30 and are held at the ends, 100 and 1.
    EXPECT_EQ(HandScrollPosition(100, 60, 0.5, 2, 10, 1, 100), 50);  // 40 px left: 80 frames later
    EXPECT_EQ(HandScrollPosition(100, 60, 0.5, 2, 90, 1, 100), 100);
    EXPECT_EQ(HandScrollPosition(60, 100, 0.5, 2, 10, 1, 100), 1);
    // The zero-line bar grows within -32768..32767 only.
    EXPECT_EQ(HandZeroLine(50, 40, {0, 300, 100})->position, 90);
    const auto grown = HandZeroLine(50, 300, {0, 300, 100});
    EXPECT_EQ(grown->maximum, 350);
    EXPECT_EQ(HandZeroLine(0, 10, {-32768, 32767, 32760}), std::nullopt);
    EXPECT_EQ(HandZeroLine(100, 50, {-32700, 32767, -32700})->minimum, -32750);
    EXPECT_EQ(HandZeroLine(100, 0, {-32700, 32767, -32700}), std::nullopt);
}

TEST_F(SignalMouse, HandDragInTheWindowFollowsThePointer)
{
    record(65536, {1}, 1000);
    setMode(CursorMode::Hand);
    open(400, 300);
    view->setSliderH(4);
    view->ConfigSliderH();
    // Set after the zoom, because the range of scroll positions depends on it. Position 2 leaves
    // room on both sides, so the drag to the left can show later frames.
    view->setHScrollPosition(2);
    settle();
    const int32_t begin = g().WindowBegin;
    const int32_t zero = Y(1);
    press({300, 100});
    move({200, 120}, Qt::LeftButton);  // left: later frames; down: the zero line follows
    EXPECT_GT(g().WindowBegin, begin);
    EXPECT_EQ(Y(1), zero + 20);
    // Dragged far to the right: the first position, not before it.
    release({399, 120});
    // One drag moves the window by no more than the picture's width, so several are made to run
    // into the start whatever the first drag added.
    for (int i = 0; i < 5; ++i) {
        press({0, 120});
        move({399, 120}, Qt::LeftButton);
        release({399, 120});
    }
    EXPECT_EQ(view->hScrollPosition(), 1);
    EXPECT_EQ(g().WindowBegin, 1);
}

TEST_F(SignalMouse, InertialScrollFollowsAShortHandPressAndStopsBeforeAnEnd)
{
    // The step is the column of the press less that of the release, 240 - 200 = 40, so a pull to
    // the left scrolls to later frames. It exists only in hand mode and after a short press: 250
    // ms still counts, 300 ms no longer does.
    EXPECT_EQ(InertialStep(true, 1000, 1250, 240, 200), 40);
    EXPECT_EQ(InertialStep(true, 1000, 1300, 240, 200), std::nullopt);
    EXPECT_EQ(InertialStep(false, 1000, 1100, 240, 200), std::nullopt);
    // A tick yields the next position, or nothing when the scroll has to end. 95 + 10 would pass
    // 100; 11 - 10 lands exactly on 1 and ends it too, so the scroll halts before an end and not
    // on it. The last argument, a running measurement, ends it at any position.
    EXPECT_EQ(InertialTick(95, 10, 1, 100, false), std::nullopt);
    EXPECT_EQ(InertialTick(85, 10, 1, 100, false), 95);
    EXPECT_EQ(InertialTick(11, -10, 1, 100, false), std::nullopt);
    EXPECT_EQ(InertialTick(50, 10, 1, 100, true), std::nullopt);

    record(65536, {1}, 1000);
    setMode(CursorMode::Hand);
    open(400, 300);
    view->setSliderH(6);
    view->ConfigSliderH();
    view->setHScrollPosition(10);
    int64_t clock = 5000;
    // The lambda holds clock by reference, so adding to the variable is all the time that passes
    // for the view. The limit between a short and a long press is thus tested without waiting.
    view->setClock([&clock] { return clock; });
    press({240, 100});
    clock += 250;
    release({200, 100});
    EXPECT_EQ(view->AutoScrollStep, 40);
    ASSERT_TRUE(view->TimerScroll()->isActive());
    const int32_t maximum = view->hScrollMaximum();
    // The timeouts are fired by hand, without real waiting. The bound of 10000 keeps a scroll that
    // fails to stop from hanging the test; the check after the loop then reports it.
    for (int i = 0; i < 10000 && view->TimerScroll()->isActive(); ++i) QMetaObject::invokeMethod(view->TimerScroll(), "timeout");
    EXPECT_FALSE(view->TimerScroll()->isActive());
    EXPECT_LT(view->hScrollPosition(), maximum);
    // One more step of 40 would have reached the maximum, so the scroll stopped at the last
    // position it could take and not somewhere earlier.
    EXPECT_GE(view->hScrollPosition() + 40, maximum);

    // A long press starts nothing; a new press stops a running scroll; so does a measurement.
    view->setHScrollPosition(10);
    press({240, 100});
    clock += 300;
    release({200, 100});
    EXPECT_FALSE(view->TimerScroll()->isActive());
    press({240, 100});
    clock += 10;
    release({200, 100});
    ASSERT_TRUE(view->TimerScroll()->isActive());
    press({100, 100});
    EXPECT_FALSE(view->TimerScroll()->isActive());
    clock += 10;
    // Released to the right of the press, this gives a step of 100 - 140 = -40, a scroll towards
    // the start.
    release({140, 100});
    ASSERT_TRUE(view->TimerScroll()->isActive());
    const int32_t at = view->hScrollPosition();
    t->run.setPhase(modMain::RunState::Phase::Measuring);
    // The phase is looked at when the timer fires: this tick stops the timer and leaves the
    // position alone, as InertialTick does for its last argument.
    QMetaObject::invokeMethod(view->TimerScroll(), "timeout");
    EXPECT_FALSE(view->TimerScroll()->isActive());
    EXPECT_EQ(view->hScrollPosition(), at);
}

// ---- Channel pick ----------------------------------------------------------------------------

TEST_F(SignalMouse, ThePickCountsTheSquareUnderThePointer)
{
    auto g = std::make_unique<modMain::GlobalState>();
    for (int32_t n = 1; n <= 32; ++n) {
        // The base colours repeat every five channels, 7 and 12 sharing one for example, so the
        // number given to CodedColor is what has to tell such channels apart.
        g->ChannelColor[modMain::ChannelSlot(n)] = CodedColor(0x102030 * (n % 5), n);
        g->ChannelView[modMain::ChannelSlot(n)] = 1;
    }
    g->ActiveChannel = 7;
    auto color = [&](int32_t n) { return ColorFromBgr(g->ChannelColor[modMain::ChannelSlot(n)]); };
    // The square for the pointer at (50, 50): columns 38..54, rows 36..52.
    struct Case {
        const char* what;
        std::vector<std::pair<QRect, int32_t>> blocks;
        // Channels count from 1, so 0 here hides none of them, and 0 as the expected result means
        // that no channel was picked.
        int32_t hidden;
        int32_t expected;
    };
    const Case cases[] = {
        {"majority", {{QRect(38, 36, 5, 4), 3}, {QRect(50, 50, 3, 3), 9}}, 0, 3},
        {"tie: the lower number", {{QRect(38, 36, 3, 3), 12}, {QRect(52, 50, 3, 3), 5}}, 0, 5},
        {"outside the square", {{QRect(55, 36, 20, 20), 4}, {QRect(38, 53, 20, 5), 4}, {QRect(54, 52, 1, 1), 2}}, 0, 2},
        {"nothing: the active one", {{QRect(0, 0, 20, 20), 4}}, 0, 7},
        {"nothing, active hidden: none", {}, 7, 0},
        {"found one hidden: none", {{QRect(40, 40, 4, 4), 11}}, 11, 0},
    };
    // The majority is counted in pixels: 5 x 4 = 20 against 3 x 3 = 9. In the third case two
    // blocks of channel 4 begin one column right of the square and one row below it, so the single
    // pixel at its corner (54, 52) decides for channel 2.
    for (const Case& c : cases) {
        QImage image(100, 100, QImage::Format_RGB32);
        image.fill(Qt::white);
        for (const auto& [rect, n] : c.blocks)
            for (int y = rect.top(); y <= rect.bottom(); ++y)
                for (int x = rect.left(); x <= rect.right(); ++x) image.setPixelColor(x, y, color(n));
        // Sets the flag of every channel anew, so that the one hidden by the case before is shown
        // again.
        for (int32_t n = 1; n <= 32; ++n) g->ChannelView[modMain::ChannelSlot(n)] = n == c.hidden ? 0 : 1;
        EXPECT_EQ(PickChannel(image, 50, 50, *g), c.expected) << c.what;
    }
}

TEST_F(SignalMouse, APressInOverlayPicksTheChannelAndKeepsTheActiveOneOnNone)
{
    record(1000, {1, 2}, 1000, [](int32_t, int32_t n) { return static_cast<int16_t>(n == 1 ? 400 : -400); });
    g().Imposition = true;
    setMode(CursorMode::Free);
    open(400, 300);
    g().ChannelYm[0] = g().ChannelYm[1] = 1000;
    g().ChannelY[0] = g().ChannelY[1] = 150;
    draw();
    // Channel 2 runs at 150 + 400 x 1.25 x 0.15 = 225.
    press({200, 224});
    release({200, 224});
    EXPECT_EQ(g().ActiveChannel, 2);
    // The active channel hidden and nothing under the pointer: it stays active.
    g().ChannelView[1] = 0;
    // Rows 6..22 hold no curve and the active channel is hidden, so the pick finds none. The press
    // must not store that 0, as ActiveChannel is used as a channel number elsewhere.
    press({200, 20});
    release({200, 20});
    EXPECT_EQ(g().ActiveChannel, 2);
}

// ---- Information bar and menu ----------------------------------------------------------------

TEST_F(SignalMouse, PanelTextsFollowTheModeSelectionAndChannel)
{
    record(3000, {1}, 1000);
    setMode(CursorMode::Hand);
    open(400, 300);
    // The values behind the texts: a range of 20000 is written as 20 мм, zoom 3 as 2 to the power
    // of 3 or 8:1, and the zero line at 150 of 300 rows is the middle, 0%. The begin point's code
    // 80 is 100 units, which the sensitivity of 2 halves to 50 мкм.
    g().ChannelYm[0] = 20000;
    g().ChannelY[0] = 150;
    g().ChannelType[0] = 0;
    g().ChannelBeginPoint[0] = 80;
    g().ChannelSens[0] = 2;
    view->setSliderH(3);
    view->ConfigSliderH();
    draw();
    EXPECT_EQ(panel("Dimension"), QStringLiteral("Размерность: 20 мм "));
    EXPECT_EQ(panel("Scale"), QStringLiteral("Масштаб: 8:1 "));
    EXPECT_EQ(panel("Cursor"), QStringLiteral("Курсор: отключен "));
    EXPECT_EQ(panel("Level"), QStringLiteral("V: - "));
    EXPECT_FALSE(panelEnabled("Level"));
    EXPECT_EQ(panel("Select"), QStringLiteral("S: - "));
    EXPECT_FALSE(panelEnabled("Select"));
    EXPECT_EQ(panel("Y0"), QStringLiteral("Y0: 0% "));
    EXPECT_EQ(panel("BeginPoint"), QStringLiteral("BP: 50 мкм "));
    EXPECT_TRUE(panelEnabled("BeginPoint"));
    EXPECT_EQ(panel("SignalDataN"), QStringLiteral("N: ") + QString::number(g().WindowEnd - g().WindowBegin + 1) + QLatin1Char(' '));
    // isVisibleTo asks about the panel within its bar, so the answer does not depend on whether
    // the window itself is on the screen.
    EXPECT_FALSE(view->StatusBar1().panel(QStringLiteral("Function"))->isVisibleTo(&view->StatusBar1()));

    // The begin point only for a runout channel without offset accounting or DC filter.
    g().AccountOffset = true;
    draw();
    EXPECT_EQ(panel("BeginPoint"), QStringLiteral("BP: - "));
    EXPECT_FALSE(panelEnabled("BeginPoint"));

    // A formula shows its panel, empty while no evaluator is given; with one, its value.
    ProgramFormulaEvaluator() = {};  // as before the main window registers its own
    g().ChannelFormula[0] = QStringLiteral("x*2");
    draw();
    EXPECT_TRUE(view->StatusBar1().panel(QStringLiteral("Function"))->isVisibleTo(&view->StatusBar1()));
    EXPECT_EQ(panel("Function"), QString());
    view->setFormulaEvaluator([](const QString&, double x) { return std::optional<double>(x * 2 + 0.5); });
    // Hand mode has no crosshair to set the frame, so it is given directly. The result of 0,5
    // shows that the evaluator received x = 0, since 0 x 2 + 0.5 = 0.5; the decimal comma comes
    // from the panel's number format.
    view->CursorFrame = 1;
    draw();
    EXPECT_EQ(panel("Function"), QStringLiteral("f: 0,5 "));
}

TEST_F(SignalMouse, MenuItemsFollowTheCursorModeSelectionAndBeginPoint)
{
    struct Case {
        CursorMode mode;
        int32_t selectBegin;
        bool beginPoint;
        // The three flags do not depend on one another: the first follows the bound cursor, the
        // second a selection that begins above 0, the third the begin point.
        SignalMenuEnabling expected;
    };
    const Case cases[] = {
        {CursorMode::Hand, 0, false, {false, false, false}},
        {CursorMode::Free, 0, false, {false, false, false}},
        {CursorMode::Bound, 0, true, {true, false, true}},
        {CursorMode::Free, 5, false, {false, true, false}},
    };
    for (const Case& c : cases) EXPECT_EQ(MenuEnabling(c.mode, c.selectBegin, c.beginPoint), c.expected);

    record(1000, {1}, 1000);
    setMode(CursorMode::Bound);
    open(400, 300);
    EXPECT_TRUE(t->host.calls.contains(QStringLiteral("SetMenuEnabled mnuSignalRemarkAdd 1")));
    EXPECT_TRUE(t->host.calls.contains(QStringLiteral("SetMenuEnabled mnuSignalPaste 0")));
    // The right button opens the Signal menu as the picture's context menu.
    press({10, 10}, Qt::RightButton);
    EXPECT_TRUE(t->host.calls.contains(QStringLiteral("popup mnuSignal")));
}

TEST_F(SignalMouse, PanelClicksCycleWithinTheirLimits)
{
    // The last argument is true for the left button, which goes down by one, and false for the
    // right, which goes up. At a limit there is no value, so a click there changes nothing.
    EXPECT_EQ(SliderClickValue(3, -1, 10, true), 2);
    EXPECT_EQ(SliderClickValue(-1, -1, 10, true), std::nullopt);
    EXPECT_EQ(SliderClickValue(10, -1, 10, false), std::nullopt);
    EXPECT_EQ(SliderClickValue(3, -1, 10, false), 4);
    // The second argument is the picture's height. The cycle runs middle, bottom, top, and the
    // middle of an odd height is rounded down: 301 / 2 gives 150. For the bevel, any start other
    // than 1 tested here leads to 1.
    EXPECT_EQ(NextZeroLine(150, 301), 301);
    EXPECT_EQ(NextZeroLine(301, 301), 0);
    EXPECT_EQ(NextZeroLine(0, 301), 150);
    EXPECT_EQ(NextBevel(1), 2);
    EXPECT_EQ(NextBevel(2), 1);
    EXPECT_EQ(NextBevel(0), 1);

    record(65536, {1, 2, 3}, 1000);
    setMode(CursorMode::Free);
    open(400, 300);
    PanelBar& bar = view->StatusBar1();
    // Clicks the panel's own widget, so the wiring from the bar to the view is tested and not just
    // the functions above.
    auto click = [&](const char* key, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QTest::mouseClick(bar.panel(QLatin1String(key)), b, m);
    };
    // Scale: left halves the zoom, right doubles it, not past the limits.
    view->setSliderH(2);
    click("Scale");
    EXPECT_EQ(view->sliderH(), 1);
    click("Scale", Qt::RightButton);
    click("Scale", Qt::RightButton);
    EXPECT_EQ(view->sliderH(), 3);
    view->setSliderH(0);
    click("Scale");
    EXPECT_EQ(view->sliderH(), 0);
    // Dimension on the Y slider: "Авто" (-1) is its lower end.
    view->setSliderV(-1);
    click("Dimension");
    EXPECT_EQ(view->sliderV(), -1);
    click("Dimension", Qt::RightButton);
    EXPECT_EQ(view->sliderV(), 0);

    // Cursor: free -> bound -> hand -> free.
    click("Cursor");
    EXPECT_EQ(view->cursorMode(), CursorMode::Bound);
    click("Cursor");
    EXPECT_EQ(view->cursorMode(), CursorMode::Hand);
    // The choice is stored with every click on this panel that is checked here: the hand as -1 and
    // the free cursor as 0.
    EXPECT_EQ(t->store.readText(QStringLiteral("Signal"), QStringLiteral("Cursor")), QStringLiteral("-1"));
    click("Cursor");
    EXPECT_EQ(view->cursorMode(), CursorMode::Free);
    EXPECT_EQ(t->store.readText(QStringLiteral("Signal"), QStringLiteral("Cursor")), QStringLiteral("0"));

    // Y0: middle -> bottom -> top -> middle; with Shift every shown channel follows.
    g().ChannelY[0] = 150;
    click("Y0");
    EXPECT_EQ(Y(1), 300);
    click("Y0");
    EXPECT_EQ(Y(1), 0);
    click("Y0");
    EXPECT_EQ(Y(1), 150);
    // Channel 2 starts from a row of its own to show that Shift gives the shown channels one
    // common row, the active channel's next one, instead of moving each along its own cycle.
    g().ChannelY[1] = 10;
    click("Y0", Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(Y(1), 300);
    EXPECT_EQ(Y(2), 300);
    EXPECT_EQ(Y(3), 300);

    // Center and BeginPoint switch their lines.
    click("Center");
    EXPECT_TRUE(t->host.checked.contains(QStringLiteral("mnuSignalLineCenter")));
    click("Center");
    EXPECT_FALSE(t->host.checked.contains(QStringLiteral("mnuSignalLineCenter")));

    // The parameter line's panels toggle their bevel, stored.
    QTest::mouseClick(view->StatusBarParameter().panel(2), Qt::LeftButton);
    EXPECT_EQ(view->StatusBarParameter().bevel(2), 2);
    // The key ends in the panel's index written with two digits, and the value is the bevel
    // itself.
    EXPECT_EQ(t->store.readText(QStringLiteral("Signal"), QStringLiteral("PanelSelect02")), QStringLiteral("2"));
    QTest::mouseClick(view->StatusBarParameter().panel(2), Qt::LeftButton);
    EXPECT_EQ(view->StatusBarParameter().bevel(2), 1);
}
