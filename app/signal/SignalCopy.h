// The text blocks of the signal window's copy, composed from the state alone: the header (the
// station and unit, the mode, the rotation speed when a marker channel is on, the record's
// date and time), one block per shown channel in its colour (with its parameter line when that
// line is shown and has a text) and the view's name. Blocks are printed one under the other on
// the copy canvas; a block ending with CR LF leaves an empty line.
#pragma once

#include <QString>
#include <array>
#include <vector>

#include "model/GlobalState.h"
#include "model/modCopyHeader.h"

namespace signalview {

std::vector<modMain::HeaderLine> SignalCopyBlocks(const modMain::GlobalState& g,
                                                  const std::array<QString, modMain::ChannelsPerFrame>& parameterLineText,
                                                  bool parameterLineShown);

}  // namespace signalview
