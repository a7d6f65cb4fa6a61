// The record's channel set and what follows it. A change of the record - a measurement started
// with the set-up held for it, the recording set-up's Apply, the stationary mode, an open - may
// bring another channel set: the channels the record lacks are no longer shown, the active channel
// is one of its own, and the settings, the channel menu and toolbar and the status bar say so.
#pragma once

namespace modMain {
struct AppContext;
struct ChannelModel;
struct GlobalState;
}  // namespace modMain

namespace mainwin {

// The shown channels and the active channel brought within the channels switched on: a channel
// that is off is not shown; an active channel that is off gives way to the lowest shown channel
// that is on, else to the first channel that is on; it is shown (alone outside overlay mode).
// Nothing changes when no channel is on. True when anything changed.
bool KeepViewsToChannelsOn(modMain::ChannelModel& g, bool imposition);

// The store's slots of the channels that are off, in every frame, cleared: a record's frames hold
// no codes of another record's channels.
void ClearSlotsOff(modMain::GlobalState& g);

// After the record's channel set has changed: KeepViewsToChannelsOn, then ShowRecordChannels.
void FollowRecordChannels(modMain::AppContext& c);

// The shown keys and Config\FirstChannelActive in the settings, the channel menu items, the
// channel toolbar, the status bar and the views' channel lists follow the state's channels.
void ShowRecordChannels(modMain::AppContext& c);

}  // namespace mainwin
