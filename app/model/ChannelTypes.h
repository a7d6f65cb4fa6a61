// The channel type codes (`ChannelType`) that the program's code tells apart by name. The other
// codes (pressure, power and the like) only pick texts and colours from the type tables.
#pragma once

#include <cstdint>

namespace channeltype {
constexpr int32_t Runout = 0;
constexpr int32_t Displacement = 1;
constexpr int32_t Marker = 3;
constexpr int32_t Temperature = 7;
constexpr int32_t CurrentMeter = 12;
constexpr int32_t Parameters = 13;  // a channel of derived values ("Параметры")
constexpr int32_t Velocity = 14;
constexpr int32_t Acceleration = 15;
constexpr int32_t Ap2035 = 16;
}  // namespace channeltype
