// Callouts: insertion (the kind asked only over a selection, the 101st refused, the slot whole
// before it counts, closing the question cancels), the value and time texts in the callout's
// own channel's unit, the geometry of the three kinds, the drawing (hidden channels, samples
// past the record, far outside the picture), the appearance keys and the appearance dialog.
#include <QApplication>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include "SignalFixture.h"
#include "settings/SettingsStore.h"
#include "signal/Callouts.h"
#include "signal/GdiPainter.h"
#include "signal/SignalMouse.h"
#include "signal/frmSetupRemarks.h"
#include "signal/frmViewSignalRemarkPaste.h"

using namespace signaltest;
using namespace signalview;
using modMain::ChannelSlot;

namespace {

// Checks callouts from the stored arrays outward. The earlier tests write the fixture's global
// state and call the free functions for adding, text, shape, drawing and settings, and the last
// one sends real events through the signal window. Callouts are kept per channel: the first index
// is the zero-based channel slot, the second the callout's number counted from 1, and RemarkN
// holds how many are in use. Drawing and text read these same arrays, so a test may fill them by
// hand instead of inserting.
const QString kConfig = QStringLiteral("Config");

}  // namespace

// Adds a fixed drawing frame and a per-channel count to the shared fixture, so the free functions
// can be tested without opening a window.
class Callouts : public SignalFixture {
protected:
    RemarkFrame frame() const
    {
        // At 0.4 pixels a sample, the 400 pixel width covers 1000 samples, the whole length of the
        // records used with this frame.
        RemarkFrame f;
        f.width = 400;
        f.height = 300;
        f.windowBegin = 1;
        f.pixelsPerFrame = 0.4;
        return f;
    }
    // Takes a channel number counted from 1; ChannelSlot turns it into the array index, so channel
    // 1 reads RemarkN[0].
    int32_t count(int32_t n) const { return g().RemarkN[ChannelSlot(n)]; }
};

TEST_F(Callouts, InsertionAsksTheKindOnlyOverASelectionAndStopsAtOneHundred)
{
    record(1000, {1, 2}, 1000, [](int32_t f, int32_t) { return static_cast<int16_t>(f); });
    int asked = 0;
    // The lambda captures this by reference, so changing it later changes what the next question
    // returns.
    std::optional<int32_t> answer = 1;
    // Starts at -1, a value no count can have, so a question that was never asked cannot look like
    // a correct count.
    int32_t countWhileAsked = -1;
    auto choose = [&] {
        ++asked;
        countWhileAsked = count(1);
        return answer;
    };
    g().MouseSignal = {120, 40};

    // No selection, and a one-sample selection: a level value at the cursor's sample.
    EXPECT_EQ(AddRemark(g(), frame(), 251, choose), AddRemarkResult::Added);
    // Equal ends count as no range, so nothing is asked. The callout still lands on the cursor's
    // sample 252 and not on the selected sample 600.
    g().SelectBegin = g().SelectEnd = 600;
    EXPECT_EQ(AddRemark(g(), frame(), 252, choose), AddRemarkResult::Added);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(g().RemarkPoint[0][2].BeginSample, 252);
    EXPECT_EQ(g().RemarkPoint[0][2].EndSample, 252);
    // The box goes to the mouse: the shift is taken from the sample's anchor (x 100.4 -> 100).
    EXPECT_EQ(g().RemarkShift[0][1].X, 20);

    // A selection asks; the slot is filled before the count takes it.
    g().SelectBegin = 100;
    g().SelectEnd = 200;
    EXPECT_EQ(AddRemark(g(), frame(), 252, choose), AddRemarkResult::Added);
    EXPECT_EQ(asked, 1);
    // Two callouts existed when the question came up and the third was counted only after the
    // answer, so a cancelled question leaves no half-made callout in the count.
    EXPECT_EQ(countWhileAsked, 2);
    EXPECT_EQ(count(1), 3);
    EXPECT_EQ(KindOf(g(), 1, 3), RemarkKind::Time);
    // Closing the question cancels.
    answer = std::nullopt;
    EXPECT_EQ(AddRemark(g(), frame(), 252, choose), AddRemarkResult::Cancelled);
    EXPECT_EQ(count(1), 3);

    // The chooser still answers nothing at this point, so the selection must go first: with a
    // range selected, each insertion below would be cancelled. Three callouts exist already, so 97
    // more make 100.
    g().SelectBegin = g().SelectEnd = 0;
    for (int i = 3; i < 100; ++i) ASSERT_EQ(AddRemark(g(), frame(), 10, choose), AddRemarkResult::Added);
    EXPECT_EQ(count(1), 100);
    EXPECT_EQ(AddRemark(g(), frame(), 10, choose), AddRemarkResult::Full);
    EXPECT_EQ(count(1), 100);
    // Channel 1 is full, yet channel 2 takes its own hundred: the limit holds per channel, not for
    // the record.
    g().ActiveChannel = 2;
    for (int i = 0; i < 100; ++i) ASSERT_EQ(AddRemark(g(), frame(), 10, choose), AddRemarkResult::Added);
    EXPECT_EQ(count(2), 100);

    // Clears the active channel alone, which is 2 here; channel 1 keeps its hundred until
    // RemarkClearAll.
    RemarkClear(g());
    EXPECT_EQ(count(2), 0);
    EXPECT_EQ(count(1), 100);
    RemarkClearAll(g());
    EXPECT_EQ(count(1), 0);
}

// Each way of closing gets a fresh window, so an answer cannot carry over from the case before. An
// empty kind is distinct from 0, which is a real choice.
TEST_F(Callouts, TheKindWindowTakesEnterAsTimeAndItsCloseBoxAsNothing)
{
    {
        frmViewSignalRemarkPaste w;
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Выноска"));
        w.show();
        QTest::keyClick(&w, Qt::Key_Return);
        EXPECT_EQ(w.kind(), 1);
    }
    {
        frmViewSignalRemarkPaste w;
        w.show();
        QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("cmdVolume")), Qt::LeftButton);
        EXPECT_EQ(w.kind(), 0);
    }
    {
        frmViewSignalRemarkPaste w;
        w.show();
        w.close();
        EXPECT_EQ(w.kind(), std::nullopt);
    }
}

TEST_F(Callouts, ValueTextsUseTheCalloutsOwnChannel)
{
    record(100, {1, 2}, 1000);
    // Channel 1: runout, scale 200 (мкм, divisor 1); channel 2: runout at 20000 (мм, 1000);
    // channel 3: a voltage at 200 (мВ).
    g().ChannelYm[0] = 200;
    g().ChannelYm[1] = 20000;
    g().ChannelType[2] = 3;
    g().ChannelYm[2] = 200;
    // Values are rounded down, not toward zero and not to the nearest: -2.4 gives -3 and 12.7
    // gives 12.
    EXPECT_EQ(RemarkValueText(g(), 1, -2.4), QStringLiteral("-3 мкм"));
    EXPECT_EQ(RemarkValueText(g(), 1, 12.7), QStringLiteral("12 мкм"));
    // The stored value is divided by 1000 before formatting: 1234567 becomes 1234,567 with its
    // thousands grouped, and 1500 becomes 1,5 without trailing zeros.
    EXPECT_EQ(RemarkValueText(g(), 2, 1234567), QStringLiteral("1 234,567 мм"));
    EXPECT_EQ(RemarkValueText(g(), 2, 1500), QStringLiteral("1,5 мм"));
    EXPECT_EQ(RemarkValueText(g(), 3, 42), QStringLiteral("42 мВ"));

    // A time callout over two neighbouring samples: one sample's time, also in a later block of
    // a continuous record.
    g().RemarkPoint[0][1] = {10, 11};
    g().RemarkType[0][1] = 1;
    EXPECT_EQ(RemarkText(g(), 1, 1), QStringLiteral("0:00:00.001"));
    g().ModeRec = 0;
    g().SolidBlock = 3;
    g().FreqADC = 2000;
    EXPECT_EQ(RemarkText(g(), 1, 1), QStringLiteral("0:00:00.001"));
    // A level difference over a flat signal reads 0.
    g().RemarkType[0][1] = 0;
    EXPECT_EQ(RemarkText(g(), 1, 1), QStringLiteral("0 мкм"));
}

TEST_F(Callouts, GeometryOfTheThreeKinds)
{
    const RemarkAppearance look;
    const QSize picture(400, 300), text(40, 12);
    // The box corner is the rounded anchor plus the shift: 100 + 20 = 120 and 51 - 30 = 21. The
    // text size adds 40 + 4 across and 12 down, giving 164 and 33. The leader ends at half the
    // text size from the corner, 120 + 20 and 21 + 6.
    const RemarkShape level =
        ComposeRemarkShape(RemarkKind::Level, {100.4, 50.6}, {}, {20, -30}, text, 1, look, picture);
    EXPECT_EQ(level.path, (std::vector<QPoint>{{100, 51}, {140, 27}}));
    EXPECT_EQ(QRect(QPoint(level.left, level.top), QPoint(level.right, level.bottom)), QRect(QPoint(120, 21), QPoint(164, 33)));
    EXPECT_EQ(level.textAt, QPoint(122, 21));
    EXPECT_EQ(level.back, 14);

    // Only the horizontal shift counts: the upright stands at 10 + 30 = 40 and the 999 is ignored.
    // The box sits about the upright's middle, (40, 70), so its top is 70 - 6 = 64.
    const RemarkShape diff = ComposeRemarkShape(RemarkKind::Difference, {10, 100}, {60, 40}, {30, 999}, text, 1, look, picture);
    EXPECT_EQ(diff.path, (std::vector<QPoint>{{10, 100}, {40, 100}, {40, 40}, {60, 40}}));
    EXPECT_EQ(QRect(QPoint(diff.left, diff.top), QPoint(diff.right, diff.bottom)), QRect(QPoint(19, 64), QPoint(63, 77)));
    EXPECT_EQ(diff.textAt, QPoint(21, 65));
    EXPECT_EQ(diff.back, 15);

    // The mirror case: only the vertical shift counts, putting the crossbar at 100 - 50 = 50. The
    // box sits about the bar's middle, (35, 50).
    const RemarkShape time = ComposeRemarkShape(RemarkKind::Time, {10, 100}, {60, 40}, {999, -50}, text, 2, look, picture);
    EXPECT_EQ(time.path, (std::vector<QPoint>{{10, 100}, {10, 50}, {60, 50}, {60, 40}}));
    EXPECT_EQ(QRect(QPoint(time.left, time.top), QPoint(time.right, time.bottom)), QRect(QPoint(14, 44), QPoint(61, 57)));
    EXPECT_EQ(time.textAt, QPoint(17, 45));
    EXPECT_EQ(time.back, 11);

    // Far outside: limited before any integer conversion.
    const RemarkShape far = ComposeRemarkShape(RemarkKind::Level, {1e12, -1e12}, {}, {2147483647, 2147483647}, text, 1,
                                               look, picture);
    // The anchor is held to 32768 pixels beyond the picture, so 1e12 becomes 400 + 32768 across
    // and -1e12 becomes -32768 down. Without the limit the conversion to int would be undefined.
    EXPECT_EQ(far.path.front(), QPoint(400 + 32768, -32768));
}

TEST_F(Callouts, DrawingSkipsHiddenChannelsSamplesPastTheRecordAndFarAwayCallouts)
{
    record(1000, {1, 2}, 1000, [](int32_t f, int32_t) { return static_cast<int16_t>(f % 100); });
    g().ChannelY[1] = 150;
    g().ChannelYm[1] = 200;
    QImage clean(400, 300, QImage::Format_RGB32);
    clean.fill(Qt::white);
    SetPictureResolution(clean);
    auto drawn = [&] {
        // The copy shares its pixels until painted on, so the white reference image stays
        // unchanged for every comparison.
        QImage image = clean;
        GdiPainter p(image);
        BuildRemarks(p, g(), frame(), RemarkAppearance{});
        return image;
    };
    EXPECT_EQ(drawn(), clean);
    // Index 1 is channel 2's slot. Equal begin and end samples make this a level callout, whose
    // box uses palette entry 14.
    g().RemarkN[1] = 1;
    g().RemarkPoint[1][1] = {500, 500};
    g().RemarkShift[1][1] = {30, -40};
    const QImage one = drawn();
    EXPECT_NE(one, clean);
    EXPECT_GT(CountColor(one, RemarkPaletteBgr(14)), 20);  // the yellow box
    // Hidden: kept, not drawn; shown again: as before.
    g().ChannelView[1] = 0;
    EXPECT_EQ(drawn(), clean);
    g().ChannelView[1] = 1;
    EXPECT_EQ(drawn(), one);
    // A shorter record: the callout past its end is left out.
    g().DataN = 400;
    EXPECT_EQ(drawn(), clean);
    g().DataN = 1000;
    // A window far away: nothing to draw, nothing converted out of range.
    RemarkFrame away = frame();
    away.windowBegin = 1;
    // Sample 500 would fall near x = 5e11, far more than a 32-bit coordinate can hold.
    away.pixelsPerFrame = 1e9;
    QImage image = clean;
    {
        // The inner block ends the painter before the image is compared.
        GdiPainter p(image);
        BuildRemarks(p, g(), away, RemarkAppearance{});
    }
    EXPECT_EQ(image, clean);
}

TEST_F(Callouts, AppearanceKeysAreReadWithinTheirRanges)
{
    t->store.writeText(kConfig, QStringLiteral("RemarkLineColor"), QStringLiteral("99"));
    t->store.writeText(kConfig, QStringLiteral("RemarkLineWidth"), QStringLiteral("0"));
    t->store.writeText(kConfig, QStringLiteral("RemarkFontSize"), QStringLiteral("abc"));
    t->store.writeText(kConfig, QStringLiteral("RemarkBackColor3"), QStringLiteral("7"));
    // Bad text does not spoil the other keys: 99 reads as 15, a width of 0 as 1 and "abc" as size
    // 8, while the valid 7 is kept and the unwritten first back colour gives its default, 14.
    const RemarkAppearance a = ReadRemarkAppearance(t->store);
    EXPECT_EQ(a.lineColor, 15);
    EXPECT_EQ(a.lineWidth, 1);
    EXPECT_EQ(a.fontSize, 8);
    EXPECT_EQ(a.backColor3, 7);
    EXPECT_EQ(a.backColor1, 14);
    // Palette values hold blue in the high byte and red in the low one, so 0x00FFFF is full green
    // and red.
    EXPECT_EQ(RemarkPaletteBgr(14), 0x00FFFF);  // yellow
    EXPECT_EQ(RemarkPaletteBgr(11), 0xFFFF00);  // cyan
    EXPECT_EQ(RemarkPaletteBgr(1), 0x800000);   // dark blue
}

TEST_F(Callouts, TheDialogWritesOnlyOnApplyAndResetChangesNothingByItself)
{
    const QStringList keys = {QStringLiteral("RemarkBackColor1"), QStringLiteral("RemarkBackColor2"),
                              QStringLiteral("RemarkLineColor"), QStringLiteral("RemarkLineWidth"),
                              QStringLiteral("RemarkFontSize")};
    const QStringList stored = {QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("9"), QStringLiteral("2"),
                                QStringLiteral("10")};
    for (int i = 0; i < keys.size(); ++i) t->store.writeText(kConfig, keys[i], stored[i]);
    auto storedNow = [&] {
        QStringList out;
        for (const QString& k : keys) out << t->store.readText(kConfig, k);
        return out;
    };
    {
        frmSetupRemarks d(t->ctx);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Настройка вида выносок"));
        EXPECT_EQ(d.slider(QStringLiteral("SliderLineColor"))->value(), 9);
        const QImage before = d.preview();
        QTest::mouseClick(d.button(QStringLiteral("cmdReset")), Qt::LeftButton);
        // Reset loads the built-in defaults into the dialog and its preview; the stored keys are
        // compared after Cancel to show they kept their values.
        EXPECT_EQ(d.values(), RemarkAppearance{});
        EXPECT_NE(d.preview(), before);
        QTest::mouseClick(d.button(QStringLiteral("cmdCancel")), Qt::LeftButton);
        EXPECT_EQ(d.result(), QDialog::Rejected);
    }
    EXPECT_EQ(storedNow(), stored);
    {
        frmSetupRemarks d(t->ctx);
        d.slider(QStringLiteral("SliderBackColor1"))->setValue(5);
        d.slider(QStringLiteral("SliderFontSize"))->setValue(12);
        QTest::mouseClick(d.button(QStringLiteral("cmdApply")), Qt::LeftButton);
    }
    // The three settings not touched come back as 4, 9 and 2, so the dialog must load the stored
    // values first; otherwise Apply would overwrite them with defaults.
    EXPECT_EQ(storedNow(), (QStringList{QStringLiteral("5"), QStringLiteral("4"), QStringLiteral("9"), QStringLiteral("2"),
                                        QStringLiteral("12")}));
    EXPECT_EQ(t->store.readText(kConfig, QStringLiteral("RemarkBackColor3")), QString());
}

TEST_F(Callouts, TheWindowInsertsAtTheLastMousePositionAndRemoves)
{
    record(1000, {1}, 1000, [](int32_t f, int32_t) { return static_cast<int16_t>(f % 100); });
    // Set before the window opens, so that the cursor mode is already in force when the mouse move
    // arrives.
    t->host.checked << QStringLiteral("mnuSignalCursor(1)");
    open(400, 300);
    QMouseEvent moveEvent(QEvent::MouseMove, QPointF(200, 100), QPointF(200, 100), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    // sendEvent delivers at once, so the mouse position is already recorded on the next line.
    QApplication::sendEvent(&view->pctSignal(), &moveEvent);
    EXPECT_EQ(g().MouseSignal[0], 200);
    int asked = 0;
    view->setRemarkKindChooser([&] {
        ++asked;
        return std::optional<int32_t>(0);
    });
    const int builds = view->buildCount();
    view->AddRemark();
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(count(1), 1);
    // The sample comes from the view's cursor; the mouse position serves to place the box.
    EXPECT_EQ(g().RemarkPoint[0][1].BeginSample, view->CursorFrame);
    EXPECT_TRUE(t->host.calls.contains(QStringLiteral("SetMenuEnabled mnuSignalRemarkClear 1")));
    view->flushBuild();
    // Inserting only requests a redraw; flushBuild carries it out, and exactly one build must
    // result.
    EXPECT_EQ(view->buildCount(), builds + 1);
    EXPECT_GT(CountColor(picture(), RemarkPaletteBgr(14)), 20);
    view->RemarkClear();
    EXPECT_EQ(count(1), 0);
    EXPECT_TRUE(t->host.calls.contains(QStringLiteral("SetMenuEnabled mnuSignalRemarkClear 0")));
    view->flushBuild();
    // Zero also shows that nothing else in the picture uses this yellow, so the count above came
    // from the callout's box.
    EXPECT_EQ(CountColor(picture(), RemarkPaletteBgr(14)), 0);
}
