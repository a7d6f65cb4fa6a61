// "Копировать значения": the samples as a text table for the clipboard. Heading lines (product,
// station, unit, mode, record time, rotation; the type, place and direction of the channels),
// then one line per frame with the values of the shown channels (overlay) or of the active
// channel, TAB between columns, CR LF after every line, up to 15 significant digits and a
// decimal comma. Built block by block into one buffer, so that a long record can show progress
// and be cancelled.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "model/GlobalState.h"

namespace mainwin {

inline constexpr int32_t ValueCopyBlockFrames = 1024;

// The channels the table holds, in column order: the shown channels in ascending order in
// overlay mode, else the active one (none without an active channel).
std::vector<int32_t> ValueCopyChannels(const modMain::GlobalState& g);

// A channel's value of a code: ((code - zero) x 1.25 / 4^range - offset) / sensitivity, for a
// current meter (code - zero) x 1.25, for a derived channel also divided by its divisor.
double ChannelValue(const modMain::GlobalState& g, int32_t channel, int32_t code);

// The heading lines, each ending with CR LF (UTF-8).
std::string ValueCopyHeading(const modMain::GlobalState& g);

// The whole text (UTF-8). After each block of ValueCopyBlockFrames frames `afterBlock(b)` is
// called with the block's number (1..blocks); when it returns false the text ends with the
// blocks before block b (the first block is always kept).
std::string BuildValueCopy(const modMain::GlobalState& g, const std::function<bool(int32_t block)>& afterBlock = {});

// What the value copy says when the store holds no record (holdsRecord).
inline const QString NothingToCopyText = QStringLiteral("В памяти нет записи: копировать нечего.");

// The number of blocks of the record.
int32_t ValueCopyBlocks(const modMain::GlobalState& g);

}  // namespace mainwin
