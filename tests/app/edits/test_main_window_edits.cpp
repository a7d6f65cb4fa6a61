// The edits in the whole program: their menu items and toolbar buttons have commands, and
// "Масштабировать" zooms the open signal window in on the selection.
#include <gtest/gtest.h>

#include <cmath>

#include "EditsProgram.h"
#include "mainwin/MainMenus.h"
#include "signal/frmViewSignal.h"

TEST(MainWindowEdits, LaunchersHaveTheirCommandsAndScaleZoomsToTheSelection)
{
    editstest::EditsProgram p;
    for (const char* item : {"mnuSignalDelete", "mnuSignalSmoothly", "mnuSignalZero", "mnuSignalMemory", "mnuSignalPaste",
                             "mnuSignalShift", "mnuSignalMaxView", "mnuSignalParameters", "mnuSignalCopyData",
                             "mnuSetupMedium", "mnuSetupNoiseDown", "mnuSetupReAccount", "tbrMainS", "tbrMainV", "tbrMainA"}) {
        EXPECT_TRUE(p.w->registry().hasCommand(QLatin1String(item))) << item;
    }
    modMain::GlobalState& g = *p.g;
    g.ChannelSens[0] = 1;
    g.ChannelZero[0] = 0;
    g.ChannelGain[0] = 0;
    g.ChannelOffset[0] = 0;
    for (int32_t f = 1; f <= 65536; ++f) g.DataSignal[modMain::FrameSlot(f, 1)] = static_cast<int16_t>(f % 100);
    p.record(65536);
    for (const char* item : {"mnuSetupMedium", "mnuSetupNoiseDown", "mnuSignalShift", "mnuSignalCopyData"})
        EXPECT_TRUE(p.w->menus().isAvailable(QLatin1String(item))) << item;
    signalview::frmViewSignal* view = p.openSignalView();
    ASSERT_NE(view, nullptr);
    const int32_t before = view->sliderH();
    // A selection of about a thirteenth of the visible window: three factors of 2.
    const int32_t span = g.WindowEnd - g.WindowBegin;
    ASSERT_GT(span, 1000);
    g.SelectBegin = g.WindowBegin + span / 4;
    g.SelectEnd = g.SelectBegin + span / 13;
    const double r = std::nearbyint(static_cast<double>(span) / (g.SelectEnd - g.SelectBegin));
    ASSERT_EQ(std::floor(std::log2(r)), 3);
    p.w->Click(QStringLiteral("mnuSignalMaxView"));
    EXPECT_EQ(view->sliderH(), std::min(before + 3, view->sliderHMaximum()));
    EXPECT_GT(view->sliderH(), before);
    // The library's extremes of the active channel over the selection, in its units.
    EXPECT_FLOAT_EQ(g.SignalValueMax, 99 * 1.25f);
    EXPECT_FLOAT_EQ(g.SignalValueMin, 0.0f);
}
