// Pixel checks for the rotor-shape diagram and harmonic spectrum pictures, besides those of
// RotorFixture.h: a white 96 dpi picture to draw on, pixels of other colours, and a text found
// where it should stand (every pixel that the text sets, drawn alone in the pictures' font,
// carries its colour).
#pragma once

#include <QImage>
#include <QRect>
#include <QString>
#include <cstdint>

#include "RotorFixture.h"

namespace rotortest {

// The level colours, cyan and the paper.
constexpr int32_t kGreen = 0x00FF00;
constexpr int32_t kYellow = 0x00FFFF;
constexpr int32_t kRed = 0x0000FF;
constexpr int32_t kCyan = 0xFFFF00;
constexpr int32_t kWhite = 0xFFFFFF;

QImage WhitePicture(int w, int h);
// Pixels of any colour other than white and `bgr`.
int CountOtherThan(const QImage& image, int32_t bgr);
// The text in the pictures' font with its top left corner at (x, y), in colour bgr.
bool HasText(const QImage& image, int x, int y, const QString& text, int32_t bgr);

}  // namespace rotortest
