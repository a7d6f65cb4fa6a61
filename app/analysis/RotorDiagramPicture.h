// The rotor-shape diagram: one form laid out pole by pole from left to right, the deviation in
// percent on a vertical axis from -s % to +s % with a grid line at every percent, as bars or as
// points joined by a line; for the mean form optionally each pole's range over the revolutions.
// The window, its picture copy and qdl-render draw through it onto a persistent QImage that
// already shows its background.
#pragma once

#include <QImage>
#include <QString>
#include <cstdint>
#include <vector>

#include "analysis/RotorFrame.h"

namespace signalview {
class GdiPainter;
}

namespace rotorview {

// The form a drawing shows, copied out of the rotor-shape results.
struct DiagramForm {
    int32_t poles = 0;           // P; 0 when the results hold no usable pole count
    bool mean = true;            // the mean form (index 0): the ranges over the revolutions exist
    std::vector<double> value;   // deviation of pole k at [k - 1], percent
    std::vector<double> lowest;  // smallest deviation of pole k over the revolutions, at [k - 1]
    std::vector<double> highest; // largest one

    // Form f of a window's copy of the results (0 the mean form). A pole count outside 1..199
    // or a form index outside 0..99, which the tables cannot hold, gives a form without poles.
    static DiagramForm Of(const RotorShape& shape, int32_t f);
};

// The check marks of the diagram's menu.
struct DiagramOptions {
    int32_t viewType = 1;    // 1 "Гистограмма" (bars), 2 "Диаграмма" (points)
    int32_t view = 1;        // 1 "Стандартная", 2 "Расширенная"
    bool monotone = false;   // "Монотонная": cyan instead of the level colours
    bool limits = false;     // "Границы": lines at +-3 % and +-8 %
    bool values = false;     // "Значения": the deviation written at each pole
    int32_t colorGrid = 0;   // ColorGrid
};

// Where things lie on a W x H picture whose margin (the width of "12345") is x0, with the full
// scale s percent and P poles.
struct DiagramGeometry {
    int32_t x0 = 0, x1 = 0;  // left and right axis
    int32_t y0 = 0;          // zero line
    int32_t s = 1;           // full scale, percent
    double m = 0;            // pixels per percent
    int32_t o = 0;           // half axis, pixels
    double slot = 0;         // A: slot width of one pole

    // Too small a picture for a scale: the half height does not exceed the margin, or the
    // margins leave no room between the axes. Only the axes are drawn then.
    bool degenerate() const { return !(m > 0) || x1 <= x0; }
    // Left edge of pole k's slot (its bar spans half a slot from here) and its centre line.
    double slotBegin(int32_t k) const { return x0 + slot / 2 + (k - 1) * slot; }
    double centre(int32_t k) const { return slotBegin(k) + slot / 4; }
    // Row of the grid line of i percent.
    int32_t gridRow(int32_t i) const;
    // Row of a deviation, kept on the axis (values beyond +-s % lie at its ends).
    int32_t level(double v) const;
};

DiagramGeometry DiagramGeometryOf(int32_t width, int32_t height, int32_t x0, int32_t s, int32_t poles);

// Size of a text in the rotor pictures' font on a 96 dpi picture (the margins are the widths
// of "12345" and "123456").
QSize PictureTextSize(const QString& text);

// The pictures' font, a one-pixel pen and the text in the grid colour.
void StartPicture(signalview::GdiPainter& p, int32_t colorGrid);

// The frame round the whole picture, on its outermost pixels, with the painter's pen.
void DrawPictureBorder(signalview::GdiPainter& p);

// The level colour of a deviation, or cyan in the monotone display.
int32_t DiagramColor(double v, bool monotone);

// Draws the diagram of the form at full scale s onto the image (which shows its background).
// False when the picture is below 50 pixels either way and nothing was drawn.
bool DrawRotorDiagram(QImage& image, const DiagramForm& form, int32_t s, const DiagramOptions& o);

}  // namespace rotorview
