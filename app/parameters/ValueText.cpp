/*
 * Turns the analysis state into the texts of the value window and its clipboard copy, and finds
 * the font size that fits them. ValueSourceOf groups the channel types by the computation they
 * depend on; once that has run, ParameterValueText reads its results and passes type 12 on to
 * CurrentMeterText. Nothing here computes a measurement or changes the state, so a text is as
 * fresh as the last computation. ValueClipboardText puts the record's header lines before such a
 * text, and FitFontSize knows the text solely through the measuring function it is given.
 */
#include "parameters/ValueText.h"

#include <algorithm>
#include <cmath>

#include "model/ChannelTypes.h"
#include "parameters/ParameterLine.h"
#include "text/DateTime.h"
#include "text/Numbers.h"

namespace parameters {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kStandard = QStringLiteral("Standard");
const QString kTwoDecimals = QStringLiteral("0.00");
const QString kFlow = QStringLiteral("0.000");

// Padding for the aligned lines; a count of zero or less gives an empty string.
QString blanks(qsizetype n)
{
    return QString(std::max<qsizetype>(n, 0), u' ');
}

QString standard(double x)
{
    return FormatNumber(x, kStandard);
}

// A value of the signal types from a code deviation: (x x 1.25 / 4^g - o) / s / d.
QString signalValue(const modMain::GlobalState& g, size_t c, int32_t x)
{
    const float s = g.ChannelSens[c];
    // Zero sensitivity would mean dividing by zero, so a bare question mark without a unit stands
    // for the value.
    if (s == 0.0f) return QStringLiteral("?");
    const int32_t d = g.DimensionDivisor == 0 ? 1 : g.DimensionDivisor;
    // The offset is subtracted after the gain is taken out and before the sensitivity applies.
    // With 160 mV, gain 2, offset 2, sensitivity 4 and divisor 1: 160 / 16 = 10, less 2 is 8, and
    // 8 / 4 gives 2.
    const double v = (x * modMain::MillivoltPerCode / std::pow(4.0, g.ChannelGain[c]) - g.ChannelOffset[c]) / s / d;
    return standard(v) + QStringLiteral(" ") + g.NameValScaleY;
}

// Both passes of CurrentMeterText use this test; the widths must be measured over the same
// channels that are then written.
bool isCurrentMeter(const modMain::GlobalState& g, size_t c)
{
    return g.ChannelOn[c] == 1 && g.ChannelView[c] == 1 && g.ChannelType[c] == channeltype::CurrentMeter;
}

struct MeterTexts {
    QString impulses, rpm, hz, flow;
};

// VertuschkaFreq is treated as revolutions per minute, and the frequency is derived from it: 90
// rpm gives 1.5 Hz.
MeterTexts meterTexts(const modMain::GlobalState& g, size_t c)
{
    const float rpm = g.VertuschkaFreq[c];
    return {vb::intText(g.VertuschkaImpulse[c]), FormatNumber(rpm, kTwoDecimals), FormatNumber(rpm / 60.0f, kTwoDecimals),
            FormatNumber(g.VertuschkaFlow[c], kFlow)};
}

}  // namespace

// Types not listed, such as 13 and 16, have no value: the window computes nothing for them and
// ParameterValueText returns an empty string.
ValueSource ValueSourceOf(int32_t type)
{
    switch (type) {
        case 0: case 1: case 14: case 15:
            return ValueSource::Levels;
        case 2: case 4: case 5: case 6: case 7: case 8: case 9: case 10: case 11:
            return ValueSource::SignalMax;
        case 3:
            return ValueSource::Marker;
        case 12:
            return ValueSource::CurrentMeter;
        default:
            return ValueSource::None;
    }
}

// The speeds are compared unrounded, so two that print alike can still give the range form. In the
// single form percent2 is ignored. The closing blank belongs to the text.
QString RotationText(double begin, double end, int32_t percent1, int32_t percent2)
{
    if (begin != end)
        return standard(begin) + QStringLiteral("-") + standard(end) + QStringLiteral(" об/мин (") + vb::intText(percent1) +
               QStringLiteral("-") + vb::intText(percent2) + QStringLiteral("%) ");
    return standard(begin) + QStringLiteral(" об/мин (") + vb::intText(percent1) + QStringLiteral("%) ");
}

QString CurrentMeterText(const modMain::GlobalState& g, bool clipboard)
{
    // Without overlay the active channel is written, with no check here of its type or switches;
    // no active channel gives an empty text. The speed takes the Standard format in this form,
    // while the aligned lines below use two fixed decimals.
    if (!g.Imposition) {
        const int32_t ch = modMain::ActiveChannelOrNone(g);
        if (!ch) return QString();
        const size_t c = modMain::ChannelSlot(ch);
        const MeterTexts t = meterTexts(g, c);
        const QString rpm = standard(g.VertuschkaFreq[c]);
        if (clipboard)
            return t.impulses + QStringLiteral("\timp\t") + rpm + QStringLiteral("\trpm (") + t.hz +
                   QStringLiteral(" Hz) - \t") + t.flow + QStringLiteral("\tm/s");
        return t.impulses + QStringLiteral(" имп - ") + rpm + QStringLiteral(" об/мин - (") + t.hz +
               QStringLiteral(" Гц) - ") + t.flow + QStringLiteral(" м/с");
    }
    // Column widths: the longest text of each number over the listed channels, at least 1.
    qsizetype wi = 1, wr = 1, wh = 1, wf = 1;
    // First pass: measure. With impulse texts "7" and "120", wi becomes 3, and the second pass
    // puts two blanks before the "7" so that both numbers end in the same column.
    for (int32_t n = 1; n <= modMain::ChannelsPerFrame; ++n) {
        const size_t c = modMain::ChannelSlot(n);
        if (!isCurrentMeter(g, c)) continue;
        const MeterTexts t = meterTexts(g, c);
        wi = std::max(wi, t.impulses.size());
        wr = std::max(wr, t.rpm.size());
        wh = std::max(wh, t.hz.size());
        wf = std::max(wf, t.flow.size());
    }
    QString out;
    for (int32_t n = 1; n <= modMain::ChannelsPerFrame; ++n) {
        const size_t c = modMain::ChannelSlot(n);
        if (!isCurrentMeter(g, c)) continue;
        const MeterTexts t = meterTexts(g, c);
        const QString number = vb::format(n, QStringLiteral("00"));
        if (!out.isEmpty()) out += kCrLf;
        // The clipboard form asks for one blank more before impulses, speed and flow because its
        // literals end without a separating blank. The frequency follows a bracket and needs none.
        if (clipboard)
            out += QStringLiteral("Channel N") + number + blanks(wi - t.impulses.size() + 1) + t.impulses +
                   QStringLiteral(" imp") + blanks(wr - t.rpm.size() + 1) + t.rpm + QStringLiteral(" rpm (") +
                   blanks(wh - t.hz.size()) + t.hz + QStringLiteral(" Hz) -") + blanks(wf - t.flow.size() + 1) + t.flow +
                   QStringLiteral(" m/s");
        else
            out += QStringLiteral("Канал №") + number + QStringLiteral(" - ") + blanks(wi - t.impulses.size()) +
                   t.impulses + QStringLiteral(" имп - ") + blanks(wr - t.rpm.size()) + t.rpm +
                   QStringLiteral(" об/мин (") + blanks(wh - t.hz.size()) + t.hz + QStringLiteral(" Гц) - ") +
                   blanks(wf - t.flow.size()) + t.flow + QStringLiteral(" м/с");
    }
    return out;
}

// A number outside the channel range gives an empty text before any array is indexed. Type 0 reads
// the maximum, while types 1, 14 and 15 read the mean.
QString ParameterValueText(const modMain::GlobalState& g, int32_t ch, bool clipboard)
{
    if (!modMain::IsChannelNumber(ch)) return QString();
    const size_t c = modMain::ChannelSlot(ch);
    switch (const int32_t type = g.ChannelType[c]) {
        case 0:
            return vb::intText(g.ParameterMax[c][1]) + QStringLiteral(" мкм");
        case 1:
            return vb::intText(g.ParameterMean[c][0]) + QStringLiteral(" мкм");
        case 14:
            return vb::intText(g.ParameterMean[c][0]) + QStringLiteral(" мм/с");
        case 15:
            return vb::intText(g.ParameterMean[c][0]) + QStringLiteral(" м/с2");
        case 3:
            return g.FreqRotorText;
        case 12:
            // From here ch no longer matters: CurrentMeterText picks the active channel or, in
            // overlay mode, goes through the whole frame itself.
            return CurrentMeterText(g, clipboard);
        default:
            // Of the signal types, type 4 shows its maximum and the others their last value.
            if (ValueSourceOf(type) == ValueSource::SignalMax)
                return signalValue(g, c, type == 4 ? g.ChannelMax[c] : g.ChannelLast[c]);
            return QString();
    }
}

// The value text may hold several lines of its own in overlay mode. When it is empty, the result
// ends with the CR LF after the mode line.
QString ValueClipboardText(const modMain::GlobalState& g, const QString& valueText)
{
    return QStringLiteral("Дата, время: ") + vb::dateTimeText(g.DateTimeRecord) + kCrLf + QStringLiteral("Станция: ") +
           g.StationName + kCrLf + QStringLiteral("г/а ст. №") + vb::intText(g.UnitNumber) + kCrLf +
           QStringLiteral("Режим: ") + g.ModeText + kCrLf + valueText;
}

int FitFontSize(const std::function<QSizeF(int)>& measure, QSizeF picture)
{
    const auto fits = [&](int s) {
        const QSizeF m = measure(s);
        return picture.width() > m.width() && picture.height() > m.height();
    };
    // The largest fitting size, assuming larger sizes measure larger.
    int lo = kSmallestFont, hi = kLargestFont, best = 0;
    // If 20 is the largest size that fits, the probes are 104, 55, 31, 19, 25, 22, 20 and 21. A
    // best of 0 means that no probe fitted, which cannot be mistaken for a size because the range
    // starts at 8.
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        if (fits(mid)) {
            best = mid;
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    const bool verified = best == 0 ? !fits(kSmallestFont) : fits(best) && (best == kLargestFont || !fits(best + 1));
    if (verified) return best == 0 ? kSmallestFont : best;
    for (int s = kLargestFont; s > kSmallestFont; --s)
        if (fits(s)) return s;
    return kSmallestFont;
}

}  // namespace parameters
