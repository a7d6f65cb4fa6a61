// The spectrum window's geometry and texts as plain functions of their inputs: the
// quasi-logarithmic frequency axis (segments 0-10 Hz, 10-100 Hz, 100-1000 Hz, 1-10 kHz), the full
// scale from the Y-scale ladder, the grid and its labels, the harmonic, check-frequency and limit
// lines, the per-line curve, the cursor's snapping and read-out, and the texts of the two status
// bars. No widget is involved; the window, the drawing, the tools and the tests all use these.
//
// Coordinates are pixels of the picture (origin top left, y downwards), kept as doubles until a
// figure is drawn; the drawing rounds them half to even.
#pragma once

#include <QPointF>
#include <QRect>
#include <QSize>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "model/GlobalState.h"
#include "model/modDisplay.h"

namespace spectrview {

// ---- The frequency axis ----------------------------------------------------------------------

inline constexpr int kSegments = 4;
// Upper frequency of each segment and its divisions of the picture's width.
inline constexpr std::array<double, kSegments> kSegmentUpperHz = {10.0, 100.0, 1000.0, 10000.0};
inline constexpr std::array<int32_t, kSegments> kSegmentDivisions = {10, 9, 9, 9};
// Frequency span of each segment.
inline constexpr std::array<double, kSegments> kSegmentSpanHz = {10.0, 90.0, 900.0, 9000.0};

// W pixels divided into D equal divisions (10, 19, 28 or 37: one to four segments).
struct FrequencyAxis {
    int32_t width = 0;
    int32_t divisions = 10;

    // Segments shown: 1 for D below 19, 2 below 28, 3 below 37, else 4.
    int segments() const;
    // Left edge and width of segment k (0..3) in pixels: 0, 10W/D, 19W/D, 28W/D and 10W/D, 9W/D.
    double segmentStart(int k) const;
    double segmentWidth(int k) const;
    // Position of frequency f (Hz); nothing for f outside 0..10000 (or not a number).
    std::optional<double> x(double f) const;
    // The same within segment k, by that segment's formula.
    double xInSegment(int k, double f) const;
};

// A vertical grid line and its label.
struct FrequencyGridLine {
    double x = 0;
    int32_t label = 0;
};
// Lines at x = k W/D for k = 0..D, labelled 0, 1, .. 10, 20, .. 100, 200, .. 1000, 2000, .. 10000.
std::vector<FrequencyGridLine> FrequencyGrid(const FrequencyAxis& axis);

// ---- Amplitude scale -------------------------------------------------------------------------

// The full scale: the first ladder entry (ascending) strictly above SpectrMax / 4^range rounded
// to a whole number; nothing when none is above it (the picture then shows its background only).
std::optional<int32_t> FullScale(const std::array<int32_t, modMain::ScaleYTableN>& ladder, int32_t spectrMax,
                                 int32_t gain);

// The 11 amplitude labels from the top (y = 0) down: the full scale, then each the previous minus
// a tenth of the full scale, rounded.
std::array<int32_t, 11> AmplitudeLabelValues(int32_t fullScale);
// A label's text: the value divided by the unit's divisor, shortest decimal text.
QString AmplitudeLabelText(int32_t value, int32_t divisor);

// The unit of the amplitude axis for a value v of a channel of this type (derived parameters take
// the channel's own unit and divisor).
modMain::Dimension SpectrDimension(int32_t channelType, int32_t v, const QString& parameterDimension,
                                   int32_t parameterDivisor);

// ---- Guide lines -----------------------------------------------------------------------------

// x of harmonics 1..n of the rotation frequency; the first harmonic without a position ends
// the list.
std::vector<double> HarmonicLineXs(const FrequencyAxis& axis, int32_t n, double freqHarmonic1);

// x of the channel's check frequencies in order: entries at or below 0 (-1 = not set) are
// skipped; the first entry above 10,000 Hz ends the list.
std::vector<double> CheckLineXs(const FrequencyAxis& axis, const float* probeFreq64);

// One coloured limit polyline (colour 0x00BBGGRR), points in drawing order.
struct Polyline {
    int32_t color = 0;
    std::vector<QPointF> points;
};
// The four limit rows of the vibration assessment of supporting structures, 1..30 Hz.
inline constexpr std::array<double, 13> kLimitHz = {1, 1.5, 2, 2.5, 3, 4, 5, 10, 13, 15, 20, 25, 30};
struct LimitRow {
    int32_t color;
    std::array<int32_t, 13> amplitude;
};
extern const std::array<LimitRow, 4> kLimitRows;  // red, yellow, blue, green
// The limit polylines in drawing order: the red 180 line down at 1 Hz, the four rows (each from
// the lower edge at 1 Hz through its points and down again at 30 Hz), the red 40 line from 30 Hz
// to the right edge. Amplitude A lies at y = H - A / unitsPerPixel, unitsPerPixel in the units
// of the amplitude labels (the channel's range).
std::vector<Polyline> LimitPolylines(const FrequencyAxis& axis, int32_t height, double unitsPerPixel);

// ---- The curve, line by line ---------------------------------------------------------------

// Pixels per spectral line in each segment: StepDesc x segment width / segment span.
std::array<double, kSegments> LineSteps(const FrequencyAxis& axis, double stepDesc);

// The last line of each segment: min(Int(upper / StepDesc), lineN) (nothing above a line count
// that fits no 32-bit number).
std::array<int64_t, kSegments> SegmentEndLines(double stepDesc, int32_t lineN);

// Calls f(line, x) for every line drawn one by one: segment by segment (only the segments of the
// range), each continuing the line numbers of the one before; the first line of a segment at
// x(line x StepDesc), each further one LineStep of its segment to the right.
template <class F>
void ForEachLine(const FrequencyAxis& axis, double stepDesc, int32_t lineN, F&& f)
{
    const std::array<double, kSegments> step = LineSteps(axis, stepDesc);
    const std::array<int64_t, kSegments> end = SegmentEndLines(stepDesc, lineN);
    int64_t line = 1;
    for (int k = 0; k < axis.segments(); ++k) {
        if (line > end[k]) continue;
        double x = axis.xInSegment(k, static_cast<double>(line) * stepDesc);
        for (; line <= end[k]; ++line) {
            f(line, x);
            x += step[k];
        }
    }
}

// ---- Cursor ----------------------------------------------------------------------------------

// Where the cursor snaps to and the frequency range of that pixel column.
struct CursorSnap {
    int segment = 0;  // 1..4; 0 for 0 < x < 1 (x kept, both frequencies 0)
    double x = 0;
    double f1 = 0, f2 = 0;  // frequencies at x - 0.5 and x + 0.5
    int32_t cursorX = 0;    // x rounded
};
// Nothing when the segment's line step is 0 or not a number (no spectrum drawn yet).
std::optional<CursorSnap> SnapCursor(double x, const FrequencyAxis& axis,
                                     const std::array<double, kSegments>& lineStep);

// The bound cursor's reading: the largest line (strictly) among the frequencies f1, f1 +
// StepDesc, .. up to f2 whose line number n is 0 < n < lineN; level 0, frequency 0 and phase 0
// when there is none. stepDesc must be above 0.
struct BoundReading {
    double level = 0;
    double frequency = 0;
    double phase = 0;
};
BoundReading ReadBoundCursor(double f1, double f2, double stepDesc, int32_t lineN, const double* amplitude,
                             const double* re, const double* im);

// Phase of a line in degrees, 0 <= phase < 360: arccos(re / |z|), 360 minus that for im >= 0.
double LinePhase(double re, double im);

// The cursor's frequency text: "3 гарм. (150,00 Гц) - 9 000,00 об/мин " when the frequency is
// within 0.05 of a whole multiple of the rotation frequency, else "12,50 Гц - 750,00 об/мин ".
// Without a usable rotation frequency there is no harmonic text.
QString CursorText(double frequency, double freqHarmonic1);
// The level text: "12,34 мкм", with the bound cursor " / 45°" appended.
QString LevelText(double level, const modMain::Dimension& unit, bool bound, double phase);

// ---- Status bar ------------------------------------------------------------------------------

// Cursor kinds of the Spectrum menu.
enum class CursorKind { None = -1, Free = 0, Bound = 1 };

QString DimensionPanelText(const QString& unit);
QString CursorPanelText(CursorKind kind, const QString& cursorText);
QString LevelPanelText(const QString& levelText);
QString TypeDiagramPanelText(bool histogram);
QString BlockSizePanelText(int32_t blockSize);
// The warning sign of the FFT panel: long records with long blocks.
bool BlockSizeWarning(int32_t dataN, int32_t blockSize);
QString ScalePanelText(const QString& rangeText);
// The range after a click on "Scale" with mouse button 1 (wider) or 2 (narrower).
int32_t ScaleAfterClick(int32_t scaleSpectr, int button);

// ---- Parameter bar ---------------------------------------------------------------------------

inline constexpr int kParameterPanelsFirst = 3;
inline constexpr int kParameterPanelsLast = 16;

// The check-frequency results of one channel: amplitude and phase 0 (rotation frequency) and
// 1..64, and the frequencies of the lines found (0 = none).
struct ProbeResults {
    std::array<float, modMain::ProbeFreqPerChannel + 1> amplitude{};
    std::array<int32_t, modMain::ProbeFreqPerChannel + 1> phase{};
    std::array<float, modMain::ProbeFreqPerChannel> found{};
};

struct ParameterPanel {
    int32_t probe = 0;  // the check frequency's number 1..64
    QString text;
};
// The filled panels (at most 14), from check frequency probeFirst on, skipping those not set.
// harmonicNumbers: "ProbeType" is "0" (harmonic numbers; frequencies otherwise).
std::vector<ParameterPanel> ParameterPanels(int32_t probeFirst, const float* probeFreq64,
                                            const ProbeResults& r, double freqHarmonic1, int32_t channelType,
                                            bool harmonicNumbers);
// The panels' texts joined by five blanks.
QString JoinParameterTexts(const std::vector<ParameterPanel>& panels);
// "<": the next set check frequency after probeFirst (probeFirst when none or at 64).
int32_t ProbeFirstForward(int32_t probeFirst, const float* probeFreq64);
// ">": the nearest set check frequency before probeFirst (probeFirst when none or at 1).
int32_t ProbeFirstBack(int32_t probeFirst, const float* probeFreq64);

// ---- Layout ----------------------------------------------------------------------------------

// Both bars are 255 twips high; the picture lies 15 twips below the parameter bar.
inline constexpr int kBarHeight = 17;
inline constexpr int kBarGap = 1;

// Where the bars and the picture go in the client area. The picture keeps its previous height
// (previousHeight) when the space left for it is not positive.
struct SpectrLayout {
    QRect parameterBar, picture, statusBar;
};
SpectrLayout LayoutSpectrWindow(QSize client, bool parameterBar, bool statusBar, int previousHeight);

}  // namespace spectrview
