// The rotor-shape harmonic spectrum: harmonics 1 to 9 of one form's pole profile as cyan bars
// whose height is the amplitude relative to the largest harmonic amplitude of the computation
// (the top grid line, "100"), optionally labelled "amplitude/phase°". The window, its picture
// copy and qdl-render draw through it onto a persistent QImage that already shows its background.
#pragma once

#include <QImage>
#include <QString>
#include <array>
#include <cstdint>

#include "analysis/RotorDiagramPicture.h"

namespace rotorview {

// The harmonics a drawing shows, copied out of the rotor-shape results.
struct SpectrForm {
    std::array<double, 10> amplitude{};  // percent, harmonic h at [h]; [0] unused
    std::array<double, 10> phase{};      // degrees
    double largest = 0;                  // FormaSpectrMax: the full height of the chart

    // Form f of a window's copy of the results (0 the mean form); a form index outside 0..99
    // gives no harmonics.
    static SpectrForm Of(const RotorShape& shape, int32_t f);
};

struct SpectrOptions {
    bool values = false;   // "Значения": amplitude and phase above each bar
    int32_t colorGrid = 0; // ColorGrid
};

// The text above a bar: the amplitude with two decimals, "/", the phase rounded to whole
// degrees (halves to even, 360° read as 0°) and "°": 2.5 and 123.7 give "2,50/124°".
QString HarmonicText(double amplitude, double phase);

// Where things lie on a W x H picture whose margin (the width of "123456") is m.
struct SpectrGeometry {
    int32_t m = 0;       // margin
    int32_t right = 0;   // c: right side of the plot area
    int32_t bottom = 0;  // yB: bottom line
    int32_t base = 0;    // yb: the bars' base
    double slot = 0;     // s: a tenth of the plot area's width
    double scale = 0;    // k: pixels per percent of amplitude; 0 when there is no largest amplitude

    // The picture leaves no plot area, or the largest amplitude gives no scale: only the axes
    // are drawn.
    bool degenerate() const { return right <= m || bottom <= m || !(scale > 0); }
    // Row of the grid line i = 1..6 (labelled 0, 20, .. 100).
    int32_t gridRow(int32_t i) const;
    // Upper edge of the bar of an amplitude.
    int32_t top(double amplitude) const;
};

SpectrGeometry SpectrGeometryOf(int32_t width, int32_t height, int32_t m, double largest);

// Draws the chart of the form onto the image (which shows its background). False when the
// picture is below 50 pixels either way and nothing was drawn.
bool DrawRotorSpectr(QImage& image, const SpectrForm& form, const SpectrOptions& o);

}  // namespace rotorview
