// The keys of the report by template, free of widgets and of the workbook file. A user writes a
// key into the note of each cell that is to receive a value:
//   place key (runout, displacement, velocity, acceleration channels):
//     "Quandrell/" + operating mode + "/" + type name + "/" + place + "/" + direction + "/" + suffix
//   meter key (current meters):
//     "Quandrell/" + operating mode + "/" + channel number + "/" + type name + "/" + letter
// A place key names no channel number and no file: channels of one type, place and direction,
// and files of one mode, share their keys (the run lets the later ones overwrite).
#pragma once

#include <QString>

#include <cstdint>
#include <vector>

#include "model/GlobalState.h"
#include "xlsx/CellValue.h"

namespace reports {

using platform::xlsx::CellValue;

// A key of a channel and the value its cell receives.
struct TemplateKey {
    QString key;
    CellValue value;
    friend bool operator==(const TemplateKey&, const TemplateKey&) = default;
};

// The stems of channel n's keys, up to the suffix or letter: the mode of the record in memory, the
// channel's type name, place and direction (surrounding blanks dropped).
QString PlaceKeyStem(const modMain::GlobalState& g, int32_t channel);
QString MeterKeyStem(const modMain::GlobalState& g, int32_t channel);

// True for a switched-on channel whose type has keys (runout 0, displacement 1, current meter 12,
// velocity 14, acceleration 15).
bool HasTemplateKeys(const modMain::GlobalState& g, int32_t channel);

// Channel n's keys with their values, in the order the run searches them, read from the state
// right after the channel's computation (levels and check lines for the place keys, the current
// meter's count for the meter keys). A key whose value the computation does not give for the
// channel is left out, so that its cell keeps what it holds rather than another channel's value:
// the band levels of velocity and acceleration other than the overall one, an amplitude or offset
// no cell form holds, and every key of a current meter that is not shown (the count covers only
// shown meters).
//
// Value forms: whole amplitudes of runout and displacement as 16-bit integers (halves to even;
// beyond that range as 32-bit integers), levels and phases as 32-bit integers, the offset as a
// whole number rounded down, and the amplitudes of velocity ("#.0") and acceleration
// ("Standard") and the meter's values as formatted texts.
std::vector<TemplateKey> ChannelTemplateKeys(const modMain::GlobalState& g, int32_t channel);

}  // namespace reports
