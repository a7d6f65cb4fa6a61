// The polar chart of one rotor-shape form onto a picture: rings of equal deviation with their
// labels, pole lines and numbers, optional limit rings, the spokes, the form (stepped chords
// or a polygon through the pole centres) in level colours, the first-harmonic cross and the
// border. The picture is cleared by the caller (to its background or to white).
#pragma once

#include <QImage>
#include <cstdint>

#include "analysis/PolarGeometry.h"
#include "analysis/RotorFrame.h"

namespace rotorview {

struct PolarOptions {
    bool stepped = false;  // "Прямоугольная" (else "Линейная")
    bool mono = false;     // "Монотонная"
    bool limits = false;   // "Границы"
    bool values = false;   // "Значения"
    int32_t colorGrid = 0;
    Spokes spokes;
};

// Draws form f at the ring step s. Returns the frame it drew in (nothing is drawn when the
// picture is below 50 pixels either way or the frame is not drawable; with a pole count outside
// 1..199 only the rings, the limit rings and the border are drawn).
PolarFrame DrawFormaRotor(QImage& image, const RotorShape& shape, int32_t f, int32_t s, const PolarOptions& o);

// The margin o of the picture's font: the width of "123".
int32_t PolarMargin();

}  // namespace rotorview
