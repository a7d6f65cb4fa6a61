/*
 * Corrects the shown and active channels against those switched on, then publishes the result to
 * settings, menu, views, toolbar and status bar. Correction comes first because publishing only
 * reads the channel state. Clearing the stored samples is a separate step that
 * FollowRecordChannels does not perform.
 */
#include "mainwin/RecordChannels.h"

#include <QString>
#include <array>

#include "mainwin/MenuTable.h"
#include "model/AppContext.h"
#include "model/ProgramHost.h"
#include "model/StateEvents.h"
#include "settings/SettingsKeys.h"
#include "settings/SettingsStore.h"

namespace mainwin {

using modMain::ChannelSlot;
using modMain::ChannelsPerFrame;

namespace {

bool isOn(const modMain::ChannelModel& g, int32_t n)
{
    return modMain::IsChannelNumber(n) && g.ChannelOn[ChannelSlot(n)] == 1;
}

}  // namespace

bool KeepViewsToChannelsOn(modMain::ChannelModel& g, bool imposition)
{
    int32_t firstOn = 0, firstShown = 0;
    // Counting down leaves the lowest match in each variable: with 3, 5 and 9 on, and 5 and 9
    // shown, firstOn ends as 3 and firstShown as 5.
    for (int32_t n = ChannelsPerFrame; n >= 1; --n) {
        if (!isOn(g, n)) continue;
        firstOn = n;
        if (g.ChannelView[ChannelSlot(n)] == 1) firstShown = n;
    }
    if (firstOn == 0) return false;
    bool changed = false;
    for (int32_t n = 1; n <= ChannelsPerFrame; ++n) {
        auto& view = g.ChannelView[ChannelSlot(n)];
        if (!isOn(g, n) && view != 0) {
            view = 0;
            changed = true;
        }
    }
    // An active channel that is still on stays active, and its view flag is left as it was.
    if (isOn(g, g.ActiveChannel)) return changed;
    const int32_t active = firstShown != 0 ? firstShown : firstOn;
    if (!imposition) g.ChannelView.fill(0);
    g.ChannelView[ChannelSlot(active)] = 1;
    g.ActiveChannel = active;
    return true;
}

void ClearSlotsOff(modMain::GlobalState& g)
{
    std::array<bool, ChannelsPerFrame> off{};
    bool any = false;
    for (std::size_t s = 0; s < off.size(); ++s) {
        // Anything other than 1 counts as off, matching isOn.
        off[s] = g.ChannelOn[s] != 1;
        any = any || off[s];
    }
    if (!any) return;
    int16_t* frame = g.DataSignal.data();
    for (int32_t f = 0; f < modMain::DataNGlobal; ++f, frame += ChannelsPerFrame)
        for (std::size_t s = 0; s < off.size(); ++s)
            // Only codes are written: pages of the store never written stay unmapped zeros.
            if (off[s] && frame[s] != 0) frame[s] = 0;
}

void FollowRecordChannels(modMain::AppContext& c)
{
    // The result is ignored: the set of channels may be new even when nothing needed correcting.
    KeepViewsToChannelsOn(c.g, c.g.Imposition);
    ShowRecordChannels(c);
}

void ShowRecordChannels(modMain::AppContext& c)
{
    const modMain::GlobalState& g = c.g;
    for (int32_t n = 1; n <= ChannelsPerFrame; ++n) {
        const bool shown = g.ChannelView[ChannelSlot(n)] == 1;
        c.store.writeText(settingskeys::Channel, QStringLiteral("Active") + QString::number(n),
                          shown ? QStringLiteral("1") : QStringLiteral("0"));
        // The active channel is ticked even when its view flag is off; the setting above stores
        // the flag alone.
        c.host.SetMenuChecked(ChannelItem(n), shown || n == g.ActiveChannel);
    }
    c.store.writeText(settingskeys::Config, QStringLiteral("FirstChannelActive"),
                      QString::number(g.ActiveChannel));
    c.events.notifyChannelsChanged();
    c.host.RefreshToolbarChannels();
    c.host.RefreshStatusBar();
}

}  // namespace mainwin
