// The reader of .mmk files of the multichannel measuring system ВИРС-12: a 1417-byte head
// (station, mode, rotation data, check frequencies, marker positions) followed by channel blocks
// of one-byte samples. The record becomes an ordinary record in memory: channel 32 holds the
// marker pulses, the samples are scaled to ADC codes, and the record is cut to the whole
// revolutions between its first and last marker pulse.
#pragma once

#include <cstdint>

#include "model/AppContext.h"

namespace modFileMMK {

// Length of the head record; the first channel block starts at its last byte.
inline constexpr int HeadSize = 1417;
inline constexpr int FirstBlock = 1416;
// Bytes of a channel block besides its n samples.
inline constexpr int BlockOverhead = 669;
// Frames kept of a record: a longer one is squeezed into this many.
inline constexpr int32_t KeptFrames = 32768;

// Reads the .mmk file at PathFileData into the state. A file that cannot be read, is shorter
// than its head and blocks say, names a channel outside 1..32, has no channel or no sample, or
// whose rotation data give no usable sampling rate is refused with a message; the state and the
// settings store are then unchanged. True when the file was loaded.
bool ReadFile(modMain::AppContext& c);

}  // namespace modFileMMK
