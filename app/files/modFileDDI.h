// The reader of .ddi files of the portable vibration system ГРЕТ-6: a 557-byte head (rotation
// data, mode, check frequencies, marker positions), up to 7 channel blocks of 1024 one-byte
// samples, and a trailer with the station, the channel types and the sensitivities. The record
// becomes an ordinary record in memory of 1024 frames, cut to the whole revolutions between its
// first and last marker pulse.
#pragma once

#include <QString>

#include <cstdint>

#include "model/AppContext.h"

namespace modFileDDI {

inline constexpr int HeadSize = 557;
inline constexpr int FirstBlock = 556;
inline constexpr int BlockSize = 1885;
inline constexpr int MaxBlocks = 7;
inline constexpr int TrailerSize = 116;
inline constexpr int32_t Frames = 1024;

// Reads the .ddi file at PathFileData into the state. A file that cannot be read, has no
// channel block, a short block or no trailer, a channel divisor of 0, a nominal speed or line
// spacing of 0, or rotation data that give no usable sampling rate is refused with a message;
// the state and the settings store are then unchanged. True when the file was loaded.
bool ReadFile(modMain::AppContext& c);

// The characters of a fixed text field up to its first zero byte (all of them without one).
QString ReadModeText(const std::uint8_t* text, int width);

}  // namespace modFileDDI
