// The artificial marker without its dialog: the dialog's six stored fields, the checks of a
// request, and the pulse train written into the marker channel of the record in memory.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>

#include "model/GlobalState.h"

namespace platform {
class SettingsStore;
}

namespace services {

struct MarkerFields {
    int32_t ChannelO = 32;  // channel of the artificial marker
    int32_t PeriodN = 16;   // periods (revolutions) in the record
    int32_t OnZero = 1;     // marker on the zero crossing of the reference channel
    int32_t ChannelA = 1;   // reference channel
    bool Front = true;      // rising edge (else falling)
    int32_t ShiftF = 0;     // phase shift of the first pulse, degrees of a period
};

// Section "Otmetchick" with the defaults above; a stored text that is no number keeps the default.
MarkerFields LoadMarkerFields(const platform::SettingsStore& store);
void SaveMarkerFields(platform::SettingsStore& store, const MarkerFields& f);

// The pulse height in codes (above the overload level; marker channels are exempt from it).
inline constexpr int16_t MarkerPulseCode = 8190;

// Why a request cannot be carried out, as the message the user sees: no record in memory, a
// marker or reference
// channel outside 1..32, fewer than one period or more periods than frames, a negative shift.
// Nothing when it can.
std::optional<QString> MarkerFieldsError(const MarkerFields& f, int32_t dataN);

// Clears channel `channel` over frames 1..DataN and writes one pulse of 8190 codes per period
// of DataN / periodN frames, the first shiftF degrees of a period after the record's start
// (frame positions added up period by period, each rounded half to even), into DataSignal and
// its working copy alike. Call with fields that MarkerFieldsError accepts.
void WriteMarkerPulses(modMain::GlobalState& g, int32_t channel, int32_t periodN, int32_t shiftF);

// Makes the channel the record's marker channel: switched on, type 3, no place or direction,
// sensor "Искусственный" (and the count of switched-on channels follows).
void ConfigureMarkerChannel(modMain::GlobalState& g, int32_t channel);

}  // namespace services
