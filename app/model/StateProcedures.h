// Procedures of modMain that fill the lookup tables and keep the channel model consistent.
// All work on the state passed to them; channel numbers are 1-based, and an argument outside
// the channel range is ignored (nothing changes, the result is "none").
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "model/GlobalState.h"

namespace modMain {

// Default colour kit of each channel type and default colour of each channel, as `InitData`
// puts them into `ColorTypeKitDefault` and `ChannelColorDefault` (the settings load uses them as
// the defaults of their keys).
const std::array<int32_t, ChannelTypeN>& ColorTypeKitDefaults();
const PerChannel<int32_t>& ChannelColorDefaults();

// Fills the lookup tables, `SolidBlockScale` := 1, `DataSave` := true and background schemes 1..4.
void InitData(GlobalState& g);

// Empties the object description and the channel model before a foreign file fills them:
// every channel off, hidden, type 0, no place/direction, sensitivity 0, colour = bare channel
// code, samples of frames 1..DataN zero, check frequencies and filter values -1, description
// fields "0", `ActiveChannel` := 0 (none), `DateTimeRecord` := now.
void ClearData(GlobalState& g);

// ClearData without the samples, on the state or on a working copy that carries the same
// members (a reader clears its copy and assigns it only once the file is accepted).
template <class State>
void ClearDescriptionAndChannels(State& g, double now);

// `ChannelOnN` := the number of channels whose `ChannelOn` is 1.
void AccountChannelOnN(ChannelModel& g);

// ---- The channel set of a continuous record -------------------------------------------------

// A continuous record is open: ModeRec 0 with the channel set it was recorded with.
bool ContinuousRecordOpen(const GlobalState& g);

// The record in memory is given up whole (its samples are about to be emptied): no continuous
// record stays open (no blocks to read or offer, no record channel set, SolidBlock 1 at 1:1),
// no data file is named as the data in memory (PathFileData empty), and the record's marker
// pulses and speed, its cut to whole revolutions and the selection go with it.
void CloseRecord(GlobalState& g);

// A change of the channel set in the channel set-up: g holds the set as set, `before`,
// `viewBefore` and `differentialBefore` what it was, `next` the next measurement's set-up before
// the change. With no record open the set is the globals' (nothing held). With a record open
// (a memory or a continuous record, or a measurement) the record keeps the set it was recorded
// with and its channels stay shown, and the set as set is held for the next measurement
// (HoldSetup): the channels and the differential mode whose change is held are returned. Channels
// of type 13 (derived, made in memory) stay as set in the record, and so does the switching off
// of a channel a continuous record lacks (one made in memory).
struct KeptChannels {
    std::vector<int32_t> channels;  // channel numbers whose change waits for the next measurement
    bool differential = false;      // the differential mode's change waits
    bool any() const { return differential || !channels.empty(); }
    // What the user is told; empty when nothing waits.
    QString message() const;
};
KeptChannels KeepRecordChannels(GlobalState& g, bool recordOpen, MeasurementSetup next,
                                const PerChannel<int32_t>& before, const PerChannel<int32_t>& viewBefore,
                                int32_t differentialBefore);

// Channels with `ChannelOn` = 1 and `ChannelView` non-zero.
int32_t AccountChannelViewN(const ChannelModel& g);

// Lowest switched-on channel of type 3 (marker), or 0.
int32_t DetectChannelOtmetchick(const ChannelModel& g);

// Makes sure a channel is active and shown: when no channel is both switched on and shown, or
// the active channel is not a valid channel number, the lowest suitable channel (switched on and
// shown, else switched on) is made active through `selectActiveChannel` (the main window's
// channel selection). Nothing happens when no channel is switched on.
void ControlActiveChannel(const ChannelModel& g, const std::function<void(int32_t)>& selectActiveChannel);

// Writes the six bits of channel number n into the two lowest bits of red, green and blue of
// `ChannelColor` of channel n, leaving every other bit.
void SetColorChannelCode(ChannelModel& g, int32_t n);
// The same rule on a bare colour value.
int32_t ColorWithChannelCode(int32_t color, int32_t n);

// Place, direction and sensor name of channel n from a foreign channel description: the first
// known place (table order) found in the text, else the whole text; the same for the direction;
// the sensor name is always the whole text.
void DetectPlaceDirect(GlobalState& g, const QString& text, int32_t n);
// The same with the place and direction tables given, into a channel model of its own.
void DetectPlaceDirect(const LookupTables& tables, ChannelModel& channels, const QString& text, int32_t n);

// Channels i and i + 1 form an orbit pair: i + 1 exists and is switched on, both runout (type 0)
// or both vibration displacement (type 1), same place, different directions.
bool IsOrbitPair(const ChannelModel& g, int32_t i);

// The store holds `frames` frames of the record from its first frame on (a block of a continuous
// record; DataN or more: all of them). DataValidN follows, and the visible window and the
// selection are kept within those frames: a window that showed every frame held before shows
// every frame held now, a selection that begins after them goes and one that runs past them is
// cut at the last.
void SetFramesHeld(GlobalState& g, int32_t frames);

// Copies the codes of frames 1..DataN of every switched-on channel into `DataSignalFloat`; the
// whole memory pages beyond frame DataN go back to the system (they read as zeros).
void CopySignalFloat(GlobalState& g);

template <class State>
void ClearDescriptionAndChannels(State& g, double now)
{
    g.Polus = 0;
    g.NumberRotorRecord = 0;
    g.StepDesc = 0;
    g.DurationRecord = 0;

    g.StationName.clear();
    g.ModeText.clear();
    g.UnitNumber = 0;

    g.DateTimeRecord = now;

    g.Imposition = false;
    g.ActiveChannel = 0;

    for (QString& field : g.RemarkText) field = QStringLiteral("0");

    for (int32_t c = 1; c <= ChannelsPerFrame; ++c) {
        const std::size_t s = ChannelSlot(c);
        g.ChannelOn[s] = 0;
        g.ChannelView[s] = 0;
        g.ChannelType[s] = 0;
        g.ChannelPlace[s].clear();
        g.ChannelDirection[s].clear();
        g.ChannelSens[s] = 0;
        g.ChannelColor[s] = 0;
        SetColorChannelCode(g, c);
        for (int32_t j = 1; j <= ProbeFreqPerChannel; ++j) g.ProbeFreq[ProbeSlot(c, j)] = -1;
        g.Filter[s].fill(-1);
    }
}

}  // namespace modMain
