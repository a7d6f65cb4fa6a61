// Gradient backgrounds of the drawing areas. A view keeps a persistent picture (QImage) that
// its drawing goes onto; BuildBackground gives that picture the background of the chosen
// scheme. Painted gradients are cached per size, mode and scheme, so a redraw of a view whose
// size and scheme did not change costs a shared copy of the image.
#pragma once

#include <QColor>
#include <QImage>
#include <QSize>
#include <array>
#include <cstdint>

#include "model/GlobalState.h"

namespace modMain {

// The six numbers of one background scheme: start red, green, blue, then the change of red,
// green and blue spread over the picture.
using BackgroundScheme = std::array<int32_t, 6>;

// Scheme s (1..5) out of the 30 values of the ColorBackKit table (value v of scheme s at
// v * 5 + s - 1); all zero for another s.
BackgroundScheme SchemeFromKit(const int32_t* colorBackKit, int scheme);

// The gradient itself, painted anew (no cache): mode 0 mirrored from the top and bottom
// edges, 1 top to bottom, 2 concentric rectangles from the border inwards; any other mode
// leaves the back colour. Size must exceed MinSizeWindow in both directions.
QImage PaintGradient(QSize size, int mode, const BackgroundScheme& scheme, QColor back = Qt::white);

// Gives the picture the background of the selected scheme (ColorBackKitSel): 0 or an unknown
// number clears it to the back colour; an area of MinSizeWindow pixels or less in either
// direction is cleared and shows "Окно мало!" at its top left; else the gradient, served from
// the cache when this size, mode and scheme were painted before (the picture then shares the
// cached image until something draws on it).
void BuildBackground(QImage& picture, QSize size, int mode, int colorBackKitSel,
                     const BackgroundScheme& scheme, QColor back = Qt::white);

}  // namespace modMain
