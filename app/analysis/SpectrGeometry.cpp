/*
 * Computes where things stand in a spectrum window and what its panels say; it draws nothing and
 * keeps no state between calls. FrequencyAxis maps hertz to pixels over up to four segments, each
 * linear inside, and the guide and limit lines are placed through it. SnapCursor goes the opposite
 * way, from a pixel to a narrow frequency band, using a pixel step per segment of the kind
 * LineSteps returns. ReadBoundCursor searches such a band for its strongest line, and CursorText
 * and LevelText word a reading.
 */
#include "analysis/SpectrGeometry.h"

#include <algorithm>
#include <cmath>

#include "signal/SignalGeometry.h"
#include "text/Numbers.h"

namespace spectrview {

namespace {

const QString kStandard = QStringLiteral("Standard");

// Guards values used as divisors or steps: zero, negatives, infinities and NaN all fail.
bool usable(double v)
{
    return std::isfinite(v) && v > 0.0;
}

}  // namespace

// ---- The frequency axis ----------------------------------------------------------------------

int FrequencyAxis::segments() const
{
    // The first segment takes 10 divisions and each further one 9, so the thresholds are the
    // running sums 19, 28 and 37.
    return divisions >= 37 ? 4 : divisions >= 28 ? 3 : divisions >= 19 ? 2 : 1;
}

double FrequencyAxis::segmentStart(int k) const
{
    const double d = divisions;
    switch (k) {
        case 0:
            return 0.0;
        case 1:
            return 10.0 * width / d;
        case 2:
            return 10.0 * width / d + 9.0 * width / d;
        default:
            return 10.0 * width / d + 2.0 * (9.0 * width / d);
    }
}

// The clamp keeps the table index valid for any k, but divisions must not be 0 here or in
// segmentStart.
double FrequencyAxis::segmentWidth(int k) const
{
    return kSegmentDivisions[static_cast<size_t>(std::clamp(k, 0, 3))] * static_cast<double>(width) /
           divisions;
}

double FrequencyAxis::xInSegment(int k, double f) const
{
    const double lower = k == 0 ? 0.0 : kSegmentUpperHz[static_cast<size_t>(k - 1)];
    return segmentStart(k) + segmentWidth(k) * (f - lower) / kSegmentSpanHz[static_cast<size_t>(k)];
}

// Gives no position for a negative or NaN frequency or one above the fourth segment, whatever
// number of segments the axis shows; with fewer divisions the result can therefore lie beyond
// width. With width 370 and 37 divisions, 55 Hz falls in the second segment: 100 + 90 * 45 / 90 =
// 145.
std::optional<double> FrequencyAxis::x(double f) const
{
    if (!(f >= 0.0) || f > kSegmentUpperHz[3]) return std::nullopt;
    int k = 0;
    while (f > kSegmentUpperHz[static_cast<size_t>(k)]) ++k;
    if (k == 0) return 10.0 * width / divisions * f / 10.0;
    return xInSegment(k, f);
}

std::vector<FrequencyGridLine> FrequencyGrid(const FrequencyAxis& axis)
{
    std::vector<FrequencyGridLine> lines;
    if (axis.divisions <= 0) return lines;
    int32_t label = 0, step = 1;
    for (int32_t k = 0; k <= axis.divisions; ++k) {
        lines.push_back({static_cast<double>(k) * axis.width / axis.divisions, label});
        label += step;
        if (label == 10 || label == 100 || label == 1000) step = label;
    }
    return lines;
}

// ---- Amplitude scale -------------------------------------------------------------------------

std::optional<int32_t> FullScale(const std::array<int32_t, modMain::ScaleYTableN>& ladder, int32_t spectrMax,
                                 int32_t gain)
{
    // The comparison is strict, so a maximum equal to an entry moves on to the next one. The first
    // match wins, which is the smallest fitting scale only while the ladder ascends; above the
    // last entry there is no scale.
    const double v = vb::roundHalfEven(spectrMax / signalview::RangeFactor(gain));
    for (int32_t entry : ladder)
        if (entry > v) return entry;
    return std::nullopt;
}

// Runs from the full scale downwards, each value taken from the rounded one before it: 200 gives
// 200, 180, .. 20, 0.
std::array<int32_t, 11> AmplitudeLabelValues(int32_t fullScale)
{
    std::array<int32_t, 11> values{};
    double v = fullScale;
    for (size_t k = 0; k < values.size(); ++k) {
        values[k] = static_cast<int32_t>(v);
        v = vb::roundHalfEven(v - fullScale / 10.0);
    }
    return values;
}

QString AmplitudeLabelText(int32_t value, int32_t divisor)
{
    return vb::cstr(static_cast<double>(value) / std::max(divisor, 1));
}

modMain::Dimension SpectrDimension(int32_t channelType, int32_t v, const QString& parameterDimension,
                                   int32_t parameterDivisor)
{
    return modMain::DimensionFor(channelType, v, parameterDimension, parameterDivisor);
}

// ---- Guide lines -----------------------------------------------------------------------------

std::vector<double> HarmonicLineXs(const FrequencyAxis& axis, int32_t n, double freqHarmonic1)
{
    std::vector<double> xs;
    for (int32_t i = 1; i <= n; ++i) {
        const std::optional<double> x = axis.x(i * freqHarmonic1);
        if (!x) break;
        xs.push_back(*x);
    }
    return xs;
}

std::vector<double> CheckLineXs(const FrequencyAxis& axis, const float* probeFreq64)
{
    std::vector<double> xs;
    for (int j = 0; j < modMain::ProbeFreqPerChannel; ++j) {
        const double f = probeFreq64[j];
        // Empty entries are passed over, while a frequency beyond the scale ends the scan and the
        // entries after it are not looked at.
        if (!(f > 0.0)) continue;
        const std::optional<double> x = axis.x(f);
        if (!x) break;
        xs.push_back(*x);
    }
    return xs;
}

// Each row's amplitudes pair by index with kLimitHz, so the two must change together. The lowest
// byte of a colour is red, as kRed shows.
const std::array<LimitRow, 4> kLimitRows = {{
    {0x0000FF, {171, 169, 167, 163, 159, 147, 137, 91, 77, 70, 55, 46, 40}},
    {0x00FFFF, {149, 147, 142, 138, 131, 119, 109, 73, 59, 52, 43, 37, 32}},
    {0xFF0000, {100, 99, 98, 95, 93, 85, 78, 46, 39, 37, 31, 24, 20}},
    {0x00FF00, {49, 48, 45, 42, 39, 32, 27, 7, 0, 0, 0, 0, 0}},
}};

// Amplitudes turn into rows counted from the top: at height 400 and 0.5 units per pixel, 180 lands
// on row 400 - 360 = 40. unitsPerPixel must not be 0.
std::vector<Polyline> LimitPolylines(const FrequencyAxis& axis, int32_t height, double unitsPerPixel)
{
    constexpr int32_t kRed = 0x0000FF;
    const double H = height;
    auto y = [&](double a) { return H - a / unitsPerPixel; };
    // The positions are dereferenced unchecked here and in the loop below, which holds only while
    // the frequencies stay within the range x() accepts.
    const double x1 = *axis.x(1.0);
    const double x30 = *axis.x(30.0);

    std::vector<Polyline> lines;
    lines.push_back({kRed, {QPointF(0, y(180)), QPointF(x1, y(180)), QPointF(x1, H)}});
    for (const LimitRow& row : kLimitRows) {
        // The curve begins at 1 Hz and ends at 30 Hz on the bottom line, so it stands as an
        // outline closed by the picture's lower edge.
        Polyline p{row.color, {QPointF(x1, H)}};
        for (size_t i = 0; i < kLimitHz.size(); ++i)
            p.points.emplace_back(*axis.x(kLimitHz[i]), y(row.amplitude[i]));
        p.points.emplace_back(x30, H);
        lines.push_back(std::move(p));
    }
    // Carries the red limit on from 30 Hz to the right edge, at the 40 where the red row ends.
    lines.push_back({kRed, {QPointF(x30, y(40)), QPointF(axis.width, y(40))}});
    return lines;
}

// ---- The curve, line by line ---------------------------------------------------------------

std::array<double, kSegments> LineSteps(const FrequencyAxis& axis, double stepDesc)
{
    std::array<double, kSegments> steps{};
    for (int k = 0; k < kSegments; ++k)
        steps[static_cast<size_t>(k)] =
            stepDesc * axis.segmentWidth(k) / kSegmentSpanHz[static_cast<size_t>(k)];
    return steps;
}

// The last line number of each segment, capped at lineN: 0.5 Hz per line and 1600 lines give 20,
// 200, 1600, 1600. An unusable stepDesc leaves all four at 0, a negative lineN counts as 0.
std::array<int64_t, kSegments> SegmentEndLines(double stepDesc, int32_t lineN)
{
    std::array<int64_t, kSegments> ends{};
    for (int k = 0; k < kSegments; ++k) {
        if (!usable(stepDesc)) continue;
        const double lines = std::floor(kSegmentUpperHz[static_cast<size_t>(k)] / stepDesc);
        const int64_t count = std::max<int64_t>(lineN, 0);
        // Compared as doubles before the cast, because a tiny stepDesc can give a quotient too
        // large for int64_t.
        ends[static_cast<size_t>(k)] =
            lines < static_cast<double>(count) ? static_cast<int64_t>(lines) : count;
    }
    return ends;
}

// ---- Cursor ----------------------------------------------------------------------------------

std::optional<CursorSnap> SnapCursor(double x, const FrequencyAxis& axis,
                                     const std::array<double, kSegments>& lineStep)
{
    const double W = axis.width;
    const double D = axis.divisions;
    const double b1 = vb::roundHalfEven(10.0 * W / D);
    const double b2 = vb::roundHalfEven(19.0 * W / D);
    const double b3 = vb::roundHalfEven(28.0 * W / D);

    CursorSnap s;
    // A position on a shared boundary belongs to the lower segment, as that is tested first. Left
    // of 1 or right of the picture the segment is not set here, and x passes through without
    // snapping or a band.
    if (x >= 1 && x <= b1)
        s.segment = 1;
    else if (x >= b1 && x <= b2)
        s.segment = 2;
    else if (x >= b2 && x <= b3)
        s.segment = 3;
    else if (x >= b3 && x <= W)
        s.segment = 4;
    s.x = x;
    if (s.segment > 0) {
        const double step = lineStep[static_cast<size_t>(s.segment - 1)];
        // Without a usable step there is nothing to snap to, and the division below would be
        // meaningless.
        if (!usable(step)) return std::nullopt;
        s.x = std::floor(x / step) * step;
        const double seg1 = 10.0 * W / D;
        const double seg = 9.0 * W / D;
        // The inverse of FrequencyAxis::x, but measured from the rounded boundaries b1 to b3, so
        // the two can differ by a fraction of a pixel.
        auto f = [&](double at) {
            switch (s.segment) {
                case 1:
                    return at * 10.0 / seg1;
                case 2:
                    return (at - b1) * 90.0 / seg + 10.0;
                case 3:
                    return (at - b2) * 900.0 / seg + 100.0;
                default:
                    return (at - b3) * 9000.0 / seg + 1000.0;
            }
        };
        s.f1 = f(s.x - 0.5);
        s.f2 = f(s.x + 0.5);
    }
    s.cursorX = static_cast<int32_t>(vb::roundHalfEven(s.x));
    return s;
}

// Phase in degrees, from 0 up to but not including 360. acos covers only 0 to 180, so the sign of
// im picks the half: (0, -1) gives 90 and (0, 1) gives 270. A zero or non-finite magnitude gives
// 0.
double LinePhase(double re, double im)
{
    const double magnitude = std::sqrt(re * re + im * im);
    if (!(magnitude > 0.0) || !std::isfinite(magnitude)) return 0.0;
    // Rounding can push the ratio just past 1, where acos would return NaN; the clamp prevents
    // that.
    double phase = std::acos(std::clamp(re / magnitude, -1.0, 1.0)) * 180.0 / modMain::Pi;
    if (im >= 0.0) phase = 360.0 - phase;
    if (phase >= 360.0) phase = 0.0;
    return phase;
}

BoundReading ReadBoundCursor(double f1, double f2, double stepDesc, int32_t lineN, const double* amplitude,
                             const double* re, const double* im)
{
    BoundReading r;
    if (!usable(stepDesc) || !std::isfinite(f1) || !std::isfinite(f2)) return r;
    // SnapCursor can give a slightly negative lower end when the cursor snaps to 0.
    if (f1 < 0) f1 = 0;
    for (double f = f1; f <= f2; f += stepDesc) {
        const double n = vb::roundHalfEven(f / stepDesc);
        // The line numbers only grow from here on.
        if (n >= lineN) break;
        if (n <= 0) continue;
        const auto line = static_cast<size_t>(n);
        if (amplitude[line - 1] > r.level) {
            r.level = amplitude[line - 1];
            r.frequency = f;
            r.phase = LinePhase(re[line], im[line]);
        }
    }
    return r;
}

QString CursorText(double frequency, double freqHarmonic1)
{
    const QString speed =
        QStringLiteral("- ") + vb::format(frequency * 60.0, kStandard) + QStringLiteral(" об/мин ");
    const QString hz = vb::format(frequency, kStandard);
    if (usable(freqHarmonic1)) {
        // The ratio is rounded to tenths and named a harmonic only if that is whole: 49.9 Hz over
        // 10 Hz gives 5, 49 Hz gives 4.9 and shows plain hertz.
        const double e = vb::roundHalfEven(frequency / freqHarmonic1 * 10.0) / 10.0;
        if (std::isfinite(e) && e > 0 && e == std::floor(e))
            return vb::cstr(e) + QStringLiteral(" гарм. (") + hz + QStringLiteral(" Гц) ") + speed;
    }
    return hz + QStringLiteral(" Гц ") + speed;
}

QString LevelText(double level, const modMain::Dimension& unit, bool bound, double phase)
{
    // A divisor below 1 counts as 1, which rules out division by zero. The phase is cut down, not
    // rounded: 123.7 shows as 123.
    QString text = vb::format(level / std::max(unit.divisor, 1), kStandard) + QStringLiteral(" ") + unit.name;
    if (bound)
        text += QStringLiteral(" / ") + vb::intText(static_cast<long long>(std::floor(phase))) +
                QStringLiteral("°");
    return text;
}

// ---- Status bar ------------------------------------------------------------------------------

QString DimensionPanelText(const QString& unit)
{
    return QStringLiteral("Размерность: ") + unit + QStringLiteral(" ");
}

QString CursorPanelText(CursorKind kind, const QString& cursorText)
{
    switch (kind) {
        case CursorKind::Free:
            return cursorText.isEmpty()
                       ? QStringLiteral("Курсор: свободный ")
                       : QStringLiteral("Курсор: свободный (") + cursorText + QStringLiteral(") ");
        case CursorKind::Bound:
            return cursorText.isEmpty()
                       ? QStringLiteral("Курсор: привязанный ")
                       : QStringLiteral("Курсор: привязанный (") + cursorText + QStringLiteral(") ");
        case CursorKind::None:
            break;
    }
    return QStringLiteral("Курсор: отключен ");
}

QString LevelPanelText(const QString& levelText)
{
    return QStringLiteral("Уровень: ") + levelText + QStringLiteral(" ");
}

QString TypeDiagramPanelText(bool histogram)
{
    return histogram ? QStringLiteral("G: Гистограмма ") : QStringLiteral("G: График ");
}

QString BlockSizePanelText(int32_t blockSize)
{
    return QStringLiteral("FFT: ") + vb::intText(blockSize) + QStringLiteral(" ");
}

bool BlockSizeWarning(int32_t dataN, int32_t blockSize)
{
    return dataN > 32768 && blockSize > 32768;
}

QString ScalePanelText(const QString& rangeText)
{
    return QStringLiteral("Диапазон: ") + rangeText + QStringLiteral(" ");
}

int32_t ScaleAfterClick(int32_t scaleSpectr, int button)
{
    // Button 1 steps up and button 2 down within 0..3; at either end, or for another button, the
    // scale stays.
    if (button == 1 && scaleSpectr < 3) return scaleSpectr + 1;
    if (button == 2 && scaleSpectr > 0) return scaleSpectr - 1;
    return scaleSpectr;
}

// ---- Parameter bar ---------------------------------------------------------------------------

namespace {

// j counts from 1. Only exactly -1 marks an empty entry, so a 0 counts as set here although
// CheckLineXs skips it.
bool isSet(const float* probeFreq64, int32_t j)
{
    return probeFreq64[j - 1] != -1.0f;
}

QString amplitudeText(double a, int32_t channelType)
{
    if (channelType == 0 || channelType == 1)
        return vb::intText(static_cast<long long>(vb::roundHalfEven(a)));
    if (channelType == 15) return vb::format(a, kStandard);
    return vb::format(a, QStringLiteral("#.0"));
}

}  // namespace

// Takes set frequencies from probeFirst onwards until the panels run out. Each panel keeps its j,
// since skipped entries make that differ from the panel's position.
std::vector<ParameterPanel> ParameterPanels(int32_t probeFirst, const float* probeFreq64,
                                            const ProbeResults& r, double freqHarmonic1, int32_t channelType,
                                            bool harmonicNumbers)
{
    std::vector<ParameterPanel> panels;
    const int maxPanels = kParameterPanelsLast - kParameterPanelsFirst + 1;
    for (int32_t j = std::max(probeFirst, 1);
         j <= modMain::ProbeFreqPerChannel && static_cast<int>(panels.size()) < maxPanels; ++j) {
        if (!isSet(probeFreq64, j)) continue;
        // found is indexed from 0, amplitude and phase from 1. A found value of 0 falls back to
        // the frequency asked for.
        const double found = r.found[static_cast<size_t>(j - 1)];
        const double fr = found != 0.0 ? found : static_cast<double>(probeFreq64[j - 1]);

        QString value = QStringLiteral("?");
        const double amplitude = r.amplitude[static_cast<size_t>(j)];
        if (amplitude > 1.0)
            value = amplitudeText(amplitude, channelType) + QStringLiteral(" ") +
                    modMain::OutDimensionBase(static_cast<int16_t>(channelType)) + QStringLiteral(" / ") +
                    vb::intText(r.phase[static_cast<size_t>(j)]) + QStringLiteral("° ");

        // Harmonic numbers need a rotation frequency; without one the panel shows the frequency.
        QString text;
        // Divided before freqHarmonic1 is checked: a zero gives infinity or NaN, which the next
        // condition keeps off the panel.
        double h = fr / freqHarmonic1;
        if (harmonicNumbers && usable(freqHarmonic1) && std::isfinite(h)) {
            if (h * 10.0 != std::floor(h * 10.0)) h = vb::val(vb::format(h, kStandard));
            text = vb::cstr(h) + QStringLiteral(" г. - ") + value;
        } else {
            text = vb::format(fr, kStandard) + QStringLiteral(" Гц - ") + value;
        }
        panels.push_back({j, text});
    }
    return panels;
}

QString JoinParameterTexts(const std::vector<ParameterPanel>& panels)
{
    QString text;
    for (const ParameterPanel& p : panels) {
        if (!text.isEmpty()) text += QStringLiteral("     ");
        text += p.text;
    }
    return text;
}

// Returns the next set entry, or the start unchanged if none follows, so the bar never scrolls to
// an empty position.
int32_t ProbeFirstForward(int32_t probeFirst, const float* probeFreq64)
{
    if (probeFirst > modMain::ProbeFreqPerChannel - 1) return probeFirst;
    for (int32_t j = probeFirst + 1; j <= modMain::ProbeFreqPerChannel; ++j)
        if (isSet(probeFreq64, j)) return j;
    return probeFirst;
}

int32_t ProbeFirstBack(int32_t probeFirst, const float* probeFreq64)
{
    if (probeFirst < 2) return probeFirst;
    // The clamp makes the search begin at the last entry at most, keeping a too large probeFirst
    // inside the array.
    for (int32_t j = std::min(probeFirst, modMain::ProbeFreqPerChannel + 1) - 1; j >= 1; --j)
        if (isSet(probeFreq64, j)) return j;
    return probeFirst;
}

// ---- Layout ----------------------------------------------------------------------------------

SpectrLayout LayoutSpectrWindow(QSize client, bool parameterBar, bool statusBar, int previousHeight)
{
    SpectrLayout l;
    const int w = client.width();
    int top = 0;
    int h = client.height();
    if (parameterBar) {
        top = kBarHeight + kBarGap;
        h -= top;
        l.parameterBar = QRect(0, 0, w, kBarHeight);
    }
    if (statusBar) {
        h -= kBarHeight;
        l.statusBar = QRect(0, client.height() - kBarHeight, w, kBarHeight);
    }
    l.picture = QRect(0, top, w, h > 0 ? h : previousHeight);
    return l;
}

}  // namespace spectrview
