// The parameter value window's texts without widgets: the main parameter of the active channel
// by its type (read from the state after the computations the window ran), the rotation text,
// the current meters' lines for the picture and for the clipboard, the clipboard's five lines,
// and the rule that picks the largest font size that fits the picture.
#pragma once

#include <QSizeF>
#include <QString>
#include <cstdint>
#include <functional>

#include "model/GlobalState.h"

namespace parameters {

// What the value window computes first for a channel type.
enum class ValueSource { Levels, SignalMax, Marker, CurrentMeter, None };
ValueSource ValueSourceOf(int32_t type);

// The value text of channel ch (1..32) from the state as the computations left it; clipboard
// selects the clipboard form of the current meters' text. "" for types without a value.
QString ParameterValueText(const modMain::GlobalState& g, int32_t ch, bool clipboard);

// The rotation text: "b-e об/мин (p1-p2%) " or, for equal speeds, "b об/мин (p1%) ".
QString RotationText(double begin, double end, int32_t percent1, int32_t percent2);

// The current meters' text: in overlay mode one aligned line per switched-on, shown current
// meter (joined by CR LF), otherwise the active channel's line.
QString CurrentMeterText(const modMain::GlobalState& g, bool clipboard);

// The clipboard text: date and time, station, unit, mode, then the value text, lines joined by
// CR LF, none after the last.
QString ValueClipboardText(const modMain::GlobalState& g, const QString& valueText);

// The largest point size from 200 down to 8 at which the measured text is strictly narrower and
// strictly lower than the picture; 8 when none fits. Found by a binary search (text grows with
// the size), then verified: the size found fits and the next one does not; where that fails (a
// font whose hinting measures a larger size smaller) the sizes are scanned from 200 down.
inline constexpr int kLargestFont = 200;
inline constexpr int kSmallestFont = 8;
int FitFontSize(const std::function<QSizeF(int pointSize)>& measure, QSizeF picture);

}  // namespace parameters
