// The live checks' texts and the bubble they drive, and the sampling-rate warnings.
#include <gtest/gtest.h>

#include "AppTestContext.h"
#include "QtPrinters.h"
#include "model/LiveChecks.h"
#include "ui/MessageBox.h"

using namespace modMain;

namespace {

// Reads the literal as UTF-8, so the Cyrillic texts of the case tables compare equal with the
// QStrings that the checks build.
QString S(const char* s)
{
    return QString::fromUtf8(s);
}

// Each case scripts the library's findings and compares all three lines. The channel lists are
// given unsorted and the text puts them in ascending order: touch {5, 3} reads "№3, 5".
TEST(LiveChecks, TextsFromTheFindingsInTheirOrder)
{
    struct Case {
        const char* name;
        int overload;
        QList<int> touch, range, disconnected;
        int connect;
        const char* line1;
        const char* line2;
        const char* line3;
        // The connection is asked about only when the signal checks left all three lines empty;
        // its text then takes the first line, which the overload text uses too.
        bool connectionChecked;
    } cases[] = {
        {"nothing", 0, {}, {}, {}, 0, "", "", "", true},
        {"overload and touch", 1, {5, 3}, {}, {}, 0, "ПЕРЕГРУЗКА !!!",
         "В канале №3, 5 возможно задевание датчика о вал!", "", false},
        {"range only", 0, {}, {12}, {}, 0, "", "", "В канале №12 возможно вал находится вне измеряемого диапазона!",
         false},
        {"no connection", 0, {}, {}, {2, 30, 7}, 1, "К каналу №2, 7, 30 нет подключений.", "", "", true},
        {"connection result 0 ignores the flags", 0, {}, {}, {2}, 0, "", "", "", true},
    };
    for (const Case& c : cases) {
        // A new context for each case, so a call recorded for one case cannot satisfy the check of
        // the calls in the next.
        apptest::AppTestContext t;
        t.lib.passThrough = false;
        t.g.ReminderOverload = t.g.ReminderClearenceMin = t.g.ReminderClearenceMax = true;
        t.g.ReminderChannelConnect = true;
        t.lib.results[S("ControlClearance")] = c.overload;
        t.lib.results[S("AccountChannelConnect")] = c.connect;
        t.lib.touchChannels = c.touch;
        t.lib.rangeChannels = c.range;
        t.lib.disconnectedChannels = c.disconnected;
        const auto texts = LiveCheckTexts(t.ctx);
        EXPECT_EQ(texts[0], S(c.line1)) << c.name;
        EXPECT_EQ(texts[1], S(c.line2)) << c.name;
        EXPECT_EQ(texts[2], S(c.line3)) << c.name;
        EXPECT_EQ(t.lib.calls.contains(S("AccountChannelConnect")), c.connectionChecked) << c.name;
    }
}

TEST(LiveChecks, TheRemindersSwitchEachWarningOff)
{
    apptest::AppTestContext t;
    t.lib.passThrough = false;
    t.lib.results[S("ControlClearance")] = 1;
    t.lib.results[S("AccountChannelConnect")] = 1;
    t.lib.touchChannels = {1};
    t.lib.disconnectedChannels = {4};
    // Every reminder off: no text, so the connection is checked, and its text is off too.
    auto texts = LiveCheckTexts(t.ctx);
    EXPECT_TRUE(texts[0].isEmpty() && texts[1].isEmpty() && texts[2].isEmpty());
    EXPECT_TRUE(t.lib.calls.contains(S("AccountChannelConnect")));
    // The overload and the touch are still found, but with their reminders off they leave the
    // lines empty, so the connection text can appear.
    t.g.ReminderChannelConnect = true;
    texts = LiveCheckTexts(t.ctx);
    EXPECT_EQ(texts[0], S("К каналу №4 нет подключений."));
}

// ControlSignal runs three times on one context: a text with no bubble shows it, no text with a
// bubble unloads it, and no text with no bubble does nothing.
TEST(LiveChecks, TheBubbleIsShownUpdatedAndUnloaded)
{
    apptest::AppTestContext t;
    t.lib.passThrough = false;
    t.g.ReminderOverload = true;
    t.lib.results[S("ControlClearance")] = 1;
    ControlSignal(t.ctx);
    EXPECT_TRUE(t.g.WarningOpen);
    // The bubble gets all three lines, the empty ones included, so each text keeps its place.
    EXPECT_EQ(t.host.warning, (QStringList{S("ПЕРЕГРУЗКА !!!"), QString(), QString()}));
    t.lib.results[S("ControlClearance")] = 0;
    ControlSignal(t.ctx);
    EXPECT_FALSE(t.g.WarningOpen);
    EXPECT_EQ(t.host.calls, (QStringList{S("showWarning"), S("unloadWarning")}));
    // Nothing found and no bubble: nothing to unload.
    ControlSignal(t.ctx);
    EXPECT_EQ(t.host.calls.size(), 2);
}

// The checks on real samples through the library: the code thresholds of touch, range and
// overload, and a marker channel that may sit at 8000.
TEST(LiveChecks, CodeThresholdsOnRealSamples)
{
    // Low codes 1 and 399 give the touch text; 0, -5 and 400 do not. High codes 3601 and 7999 are
    // out of range, 3600 is not, and 8000 gives the overload instead of the range text. Type 3 at
    // 8000 gives neither.
    struct Case {
        int type;
        int16_t low, high;
        const char* line1;
        bool touch, range;
    } cases[] = {
        {0, 399, 1000, "", true, false},   {0, 400, 1000, "", false, false}, {0, 0, 1000, "", false, false},
        {0, -5, 1000, "", false, false},   {0, 1, 1000, "", true, false},    {0, 500, 3601, "", false, true},
        {0, 500, 3600, "", false, false},  {0, 500, 7999, "", false, true},
        {0, 500, 8000, "ПЕРЕГРУЗКА !!!", false, false}, {3, 500, 8000, "", false, false},
    };
    for (const Case& c : cases) {
        apptest::AppTestContext t;
        t.g.ReminderOverload = t.g.ReminderClearenceMin = t.g.ReminderClearenceMax = true;
        t.g.ChannelOn[0] = 1;
        t.g.ChannelType[0] = c.type;
        t.g.DataN = 4;
        // Only frame 2 holds the high code, the other three the low one, so a single frame is
        // enough for the range and overload texts.
        for (int f = 1; f <= 4; ++f) t.g.DataSignal[FrameSlot(f, 1)] = f == 2 ? c.high : c.low;
        const auto texts = LiveCheckTexts(t.ctx);
        EXPECT_EQ(texts[0], S(c.line1)) << c.type << " " << c.low << " " << c.high;
        EXPECT_EQ(!texts[1].isEmpty(), c.touch) << c.low;
        EXPECT_EQ(!texts[2].isEmpty(), c.range) << c.high;
    }
}

// A warning comes when FreqDescR is below the good rate of a kind in use: 1000 < 2000 and 1000 <
// 5000 warn, 1000 against 1000 does not, which leaves two.
TEST(LiveChecks, SamplingRateWarnings)
{
    auto g = std::make_unique<GlobalState>();
    g->FreqDescR = 1000;
    g->FreqDescGoodBienie = 2000;
    g->FreqDescGoodVibro = 1000;  // equal: good enough
    g->FreqDescGoodVitok = 5000;
    const int on[] = {1, 2, 3};
    const int types[] = {14, 4, 0};
    for (int i = 0; i < 3; ++i) {
        g->ChannelOn[ChannelSlot(on[i])] = 1;
        g->ChannelType[ChannelSlot(on[i])] = types[i];
    }
    g->ChannelType[ChannelSlot(9)] = 0;  // switched off: not counted
    const QStringList w = FreqDescWarnings(*g);
    ASSERT_EQ(w.size(), 2);
    EXPECT_EQ(w[0], S("Частота дискретизации канала - 1000 Гц, мала для качественной обработки сигнала канала биения. "
                      "Частота дискретизации канала должна быть не ниже - 2000 Гц. Увеличьте частоту дискретизации."));
    EXPECT_EQ(w[1], S("Частота дискретизации канала - 1000 Гц, мала для качественной обработки сигнала канала витка. "
                      "Частота дискретизации канала должна быть не ниже - 5000 Гц. Увеличьте частоту дискретизации."));

    platform::RecordingMessageSink boxes;
    platform::setMessageSink(&boxes);
    ControlFreqDesc(*g);
    // The sink is taken out before the assertions: a failing ASSERT_EQ returns from the test at
    // once, and the registered pointer would then outlive the local object.
    platform::setMessageSink(nullptr);
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[0].title, S("Внимание"));
    EXPECT_EQ(boxes.shown[0].icon(), platform::MbExclamation);
}

}  // namespace
