/*
 * Turns a snapshot of the shared state into the panel texts, tooltips, copy text and published
 * values of one channel. ParameterLineSnapshot copies the inputs, ComputeParameterLine picks a
 * filling routine by channel type, and that routine appends panels and values through a Builder.
 * The Builder empties the result when it is constructed, and finish comes last because the width
 * and the copy text depend on how many panels were added. Numbers that may be NaN or infinite go
 * through helpers that turn them into "?", so the filling routines need no error paths of their
 * own.
 */
#include "parameters/ParameterLine.h"

#include <algorithm>
#include <cmath>

#include "model/ChannelTypes.h"
#include "text/Numbers.h"

namespace parameters {

namespace {

const QString kUnknown = QStringLiteral("?");
const QString kStandard = QStringLiteral("Standard");
const QString kWhole = QStringLiteral("### ##0");
const QString kFlow = QStringLiteral("0.000");
const QString kOneDecimal = QStringLiteral("#.0");
const QString kFiveBlanks = QStringLiteral("     ");

QString levelText(int32_t v)
{
    return vb::intText(v);
}

// A value of types 4 to 11 and 16 in the type's display form: whole units rounded down in
// "### ##0" for types 4 to 11 with no divisor (and type 16 with one), else "Standard".
QString signalValueText(double v, int32_t type, int32_t divisor)
{
    if (!std::isfinite(v)) return kUnknown;
    const bool whole = type == channeltype::Ap2035 ? divisor != 1 : divisor == 1;
    if (!whole) return vb::format(v, kStandard);
    // The sign goes before the digits, not before the pattern's blank.
    const double down = std::floor(v);
    // Rounding down moves a negative value away from zero: -12.3 becomes -13, is formatted as 13
    // and gets its minus back in the next line.
    const QString digits = vb::formatTrimmed(std::abs(down), kWhole);
    return down < 0 ? QStringLiteral("-") + digits : digits;
}

// The limit is strict and tests the unrounded amplitude: 1.0 is hidden, while 1.2 is shown
// although its rounded text is "1". NaN and infinities are hidden too.
bool harmonicShown(float a)
{
    return std::isfinite(a) && a > 1.0f;
}

// Appends to a ParameterLine owned by the caller, which must outlive the Builder. The filling
// routines must stay within the 5 panels and 10 published values of the result; displacement uses
// both in full, with 4 bands plus the harmonic making 5 panels and 4 x 2 + 2 = 10 values.
class Builder {
public:
    // noValues: the store holds no frames, so that every measured value reads "?".
    Builder(ParameterLine& out, bool noValues) : out_(out), noValues_(noValues)
    {
        // The result is reused, so the counts restart at 0. Old panels and values remain in the
        // arrays, but lie beyond shown and publishedN until they are overwritten.
        out_.shown = 0;
        out_.sized = false;
        out_.publishedN = 0;
        out_.copyText.clear();
    }
    bool noValues() const { return noValues_; }
    // A panel of a measured value: label, value and what follows it, or the label and "?" when
    // there is no value.
    void panel(const QString& label, const QString& value, const QString& after, const QString& toolTip)
    {
        // Without values the unit in after is dropped as well, so nothing follows the "?".
        fixedPanel(noValues_ ? label + kUnknown : label + value + after, toolTip);
    }
    // A panel that does not depend on the samples.
    void fixedPanel(const QString& text, const QString& toolTip)
    {
        LinePanel& p = out_.panels[static_cast<size_t>(out_.shown++)];
        p.text = text;
        p.toolTip = toolTip;
    }
    // A value passed with measured = false keeps its text even when the store holds no frames. The
    // keys are the k of the published names and need not be consecutive.
    void publish(int32_t key, const QString& value, bool measured = true)
    {
        PublishedValue& v = out_.published[static_cast<size_t>(out_.publishedN++)];
        v.key = key;
        v.value = noValues_ && measured ? kUnknown : value;
    }
    // Must follow the last panel: it divides the line's width by the number shown, so 1000 over 5
    // panels gives 200 each, and joins the texts for copying. With keepsCopy false the copy text
    // stays empty, as the constructor left it.
    void finish(int32_t lineWidth, bool keepsCopy)
    {
        out_.sized = out_.shown > 0;
        if (out_.sized) out_.width = vb::clngOr(static_cast<double>(lineWidth) / out_.shown, 0);
        if (!keepsCopy) return;
        for (int i = 0; i < out_.shown; ++i) {
            if (i > 0) out_.copyText += kFiveBlanks;
            out_.copyText += out_.panels[static_cast<size_t>(i)].text;
        }
    }

private:
    ParameterLine& out_;
    bool noValues_;
};

// "1 гарм.: " with amplitude and phase, or followed by "?" when the amplitude is 1 or less.
void harmonicPanel(Builder& b, const QString& amplitude, const QString& unit, float a, int32_t phase,
                   const QString& toolTip)
{
    const QString label = QStringLiteral("1 гарм.: ");
    // This branch takes the fixed form because its text is already complete; with no values the
    // normal branch would produce the same label and "?".
    if (!harmonicShown(a)) return b.fixedPanel(label + kUnknown, toolTip);
    b.panel(label, amplitude, unit + QStringLiteral(" / ") + vb::intText(phase) + QStringLiteral("° "), toolTip);
}

// Publishes keys 1 to 4 and fills three panels. The level is band 1 of the maxima, not band 0, and
// the option to show maximum and mean together has no effect here. The amplitude is published even
// when it is too small for its panel.
void runout(const ParameterLineInput& in, Builder& b)
{
    b.publish(1, levelText(in.max[1]));
    b.panel(QStringLiteral("ОУ (0-20Гц): "), levelText(in.max[1]), QStringLiteral(" мкм "),
            QStringLiteral("ОУ: максимальное значение (2А)"));
    const QString a = RoundedAmplitudeText(in.probeAmplitude);
    b.publish(2, a);
    b.publish(3, vb::intText(in.probePhase));
    harmonicPanel(b, a, QStringLiteral(" мкм"), in.probeAmplitude, in.probePhase,
                  QStringLiteral("Усредненная амплитуда 1 гармоники (2А)"));
    // A sensitivity of 0 makes ShaftOffset return NaN, which NumberText turns into "?" for both
    // the panel and the published value.
    const QString offset = NumberText(ShaftOffset(in.zero, in.gain, in.sens, in.beginPoint, in.accountOffset));
    b.publish(4, offset);
    b.panel(QStringLiteral("Смещение: "), offset, QStringLiteral(" мкм "), QStringLiteral("Смещение вала в сторону датчика"));
}

void displacement(const ParameterLineInput& in, Builder& b)
{
    static const char16_t* const labels[] = {u"ОУ (0-200Гц): ", u"0-1Гц: ", u"1-30Гц: ", u"30-200Гц: "};
    static const char16_t* const bands[] = {u"ОУ", u"НЧ", u"СЧ", u"ВЧ"};
    // Band k publishes its maximum under key 2k + 1 and its mean under 2k + 2, so band 0 takes
    // keys 1 and 2 and band 3 takes 7 and 8, leaving 9 and 10 for the harmonic. Both values are
    // published whichever of them the panel shows.
    for (int k = 0; k < 4; ++k) {
        const QString maxText = levelText(in.max[static_cast<size_t>(k)]);
        const QString meanText = levelText(in.mean[static_cast<size_t>(k)]);
        b.publish(2 * k + 1, maxText);
        b.publish(2 * k + 2, meanText);
        const QString label = QString::fromUtf16(labels[k]);
        const QString band = QString::fromUtf16(bands[k]);
        if (in.signalParameterMax)
            b.panel(label, maxText + QStringLiteral(" / ") + meanText, QStringLiteral(" мкм "),
                    band + QStringLiteral(": максимальное / среднее значение (2А)"));
        else
            b.panel(label, meanText, QStringLiteral(" мкм "), band + QStringLiteral(": среднее значение (2А)"));
    }
    const QString a = RoundedAmplitudeText(in.probeAmplitude);
    b.publish(9, a);
    b.publish(10, vb::intText(in.probePhase));
    harmonicPanel(b, a, QStringLiteral(" мкм"), in.probeAmplitude, in.probePhase,
                  QStringLiteral("1 гармоника: амплитуда (2А) / фаза"));
}

// Publishes keys 1 to 6 but shows only three panels; the begin and end frequencies and the two
// percentages appear only among the published values.
void marker(const ParameterLineInput& in, Builder& b)
{
    b.publish(1, NumberText(in.freqRotorBegin));
    b.publish(2, NumberText(in.freqRotorEnd));
    b.publish(3, vb::intText(in.freqRotorPercent1));
    b.publish(4, vb::intText(in.freqRotorPercent2));
    b.panel(QStringLiteral("Частота вращения: "), in.freqRotorText, QString(), QStringLiteral("Частота вращения"));
    // One whole revolution needs two marker pulses.
    const int64_t turns = static_cast<int64_t>(in.otmetchickN) - 1 >= 1 ? static_cast<int64_t>(in.otmetchickN) - 1
                                                                        : in.numberRotorRecord;
    // With fewer than two pulses the count falls back to numberRotorRecord. The subtraction above
    // is done in 64 bits, so it cannot overflow.
    b.publish(5, vb::intText(turns));
    b.panel(QStringLiteral("Количество оборотов: "), vb::intText(turns), QStringLiteral(" "),
            QStringLiteral("Количество оборотов"));
    // The nominal frequency is the unit's, not the samples'.
    b.publish(6, NumberText(in.freqHarmonic1), false);
    // A fixed panel, matching the measured = false above: the frequency stays readable when there
    // are no samples.
    b.fixedPanel(QStringLiteral("Номинальная частота 1 гармоники: ") + FormatNumber(in.freqHarmonic1, kStandard) +
                QStringLiteral(" Гц "),
            QStringLiteral("Частота 1 гармоники"));
}

// A sample's value in the channel's display unit.
double sampleValue(const ParameterLineInput& in, int32_t code, int32_t divisor)
{
    // NaN marks a value that cannot be computed; signalValueText and NumberText both show it as
    // "?". The test also keeps the division below from meeting a sensitivity of 0.
    if (!in.codesValid || in.sens == 0.0f) return std::nan("");
    // The channel's zero code is subtracted for types 4 and 5 only; the other types use the raw
    // code.
    const int32_t z = in.type == 4 || in.type == 5 ? in.zero : 0;
    // Each gain step divides by 4. With 1.25 mV per code, code 400, zero 0 and gain 1 give 400 x
    // 1.25 / 4 = 125 mV; an offset of 25, a sensitivity of 2 and a divisor of 1 then make it 50.
    const double mv = (static_cast<double>(code) - z) * modMain::MillivoltPerCode / std::pow(4.0, in.gain);
    return (mv - in.offset) / in.sens / divisor;
}

// Serves the types that show five signal values. The published order (first, last, maximum, mean,
// minimum) differs from the panel order, so the keys must not be derived from panel positions.
// Published values keep their fraction, while the panels may round down.
void levels(const ParameterLineInput& in, Builder& b)
{
    // A divisor of 0 counts as 1 here as well, so the function also works on a snapshot that did
    // not come through AccountParameterLine.
    const int32_t d = in.divisor == 0 ? 1 : in.divisor;
    const double first = sampleValue(in, in.firstCode, d);
    const double last = sampleValue(in, in.lastCode, d);
    // The three statistics only need the unit divisor, whereas sampleValue has already applied it
    // to the first and last values.
    const double maxV = static_cast<double>(in.signalValueMax) / d;
    const double meanV = static_cast<double>(in.signalValueMean) / d;
    const double minV = static_cast<double>(in.signalValueMin) / d;
    b.publish(1, NumberText(first));
    b.publish(2, NumberText(last));
    b.publish(3, NumberText(maxV));
    b.publish(4, NumberText(meanV));
    b.publish(5, NumberText(minV));
    const QString unit = QStringLiteral(" ") + in.unit;
    const auto show = [&](const char16_t* label, double v, const char16_t* tip) {
        b.panel(QString::fromUtf16(label), signalValueText(v, in.type, d), unit, QString::fromUtf16(tip));
    };
    show(u"Начальное: ", first, u"Начальное");
    show(u"Максимальное: ", maxV, u"Максимальное");
    show(u"Среднее: ", meanV, u"Среднее");
    show(u"Минимальное: ", minV, u"Минимальное");
    show(u"Конечное: ", last, u"Конечное");
}

void currentMeter(const ParameterLineInput& in, Builder& b)
{
    // Revolutions per minute to hertz: 90 becomes 1.5.
    const float hz = in.vertuschkaFreq / 60.0f;
    b.publish(1, NumberText(in.vertuschkaFreq));
    b.publish(2, NumberText(hz));
    b.publish(3, NumberText(in.vertuschkaFlow));
    // The opening bracket belongs to the value and the closing one to the text after it, so with
    // no values both vanish together and only the label and "?" remain.
    b.panel(QStringLiteral("Частота вращения: "),
            FormatNumber(in.vertuschkaFreq, kStandard) + QStringLiteral(" об/мин (") + FormatNumber(hz, kStandard),
            QStringLiteral(" Гц)"), QStringLiteral("Частота вращения"));
    b.panel(QStringLiteral("Расход: "), FormatNumber(in.vertuschkaFlow, kFlow), QStringLiteral(" м/с"),
            QStringLiteral("Расход"));
}

// Uses band 0 alone, hence one level panel and one harmonic panel. The harmonic keeps keys 9 and
// 10 as for displacement, so readers find it under the same names; keys 3 to 8 are not written.
void velocityOrAcceleration(const ParameterLineInput& in, Builder& b)
{
    const bool velocity = in.type == channeltype::Velocity;
    const QString unit = velocity ? QStringLiteral(" мм/с") : QStringLiteral(" м/с2");
    const QString kind = velocity ? QStringLiteral("(СКЗ)") : QStringLiteral("(Пик)");
    const QString maxText = levelText(in.max[0]);
    const QString meanText = levelText(in.mean[0]);
    b.publish(1, maxText);
    b.publish(2, meanText);
    const QString label = QStringLiteral("ОУ (0-200Гц): ");
    if (in.signalParameterMax)
        b.panel(label, maxText + QStringLiteral(" / ") + meanText, unit + QStringLiteral(" "),
                QStringLiteral("ОУ: максимальное / среднее значение ") + kind);
    else
        b.panel(label, meanText, unit + QStringLiteral(" "), QStringLiteral("ОУ: среднее значение ") + kind);
    // Unlike runout and displacement, the amplitude is not rounded to a whole number: one decimal
    // for velocity, the "Standard" format for acceleration.
    const QString a = FormatNumber(in.probeAmplitude, velocity ? kOneDecimal : kStandard);
    b.publish(9, a);
    b.publish(10, vb::intText(in.probePhase));
    harmonicPanel(b, a, unit, in.probeAmplitude, in.probePhase,
                  velocity ? QStringLiteral("1 гармоника: амплитуда (СКЗ) / фаза")
                           : QStringLiteral("1 гармоника (Пик): амплитуда / фаза"));
}

}  // namespace

// For a window of 100 to 200, a selection of 150 to 250 gives 150 to 200. A selection starting at
// 100 gives the whole window, because the start must lie strictly after the window's first frame.
FrameRange AnalysisRange(int32_t windowBegin, int32_t windowEnd, int32_t selectBegin, int32_t selectEnd)
{
    if (selectBegin > windowBegin) return {selectBegin, std::min(selectEnd, windowEnd)};
    return {windowBegin, windowEnd};
}

// The two forms round at different places. With zero 100, gain 1, sensitivity 2 and begin point 5,
// the first gives floor((25 - 5) x 1.25 / 2) = 12, the second floor(62.5) / 4 = 15.5. Only the
// second can therefore return a fraction.
double ShaftOffset(int32_t zero, int32_t gain, float sens, float beginPoint, bool accountOffset)
{
    if (sens == 0.0f) return std::nan("");
    const double range = std::pow(4.0, gain);
    if (accountOffset) return std::floor((zero / range - beginPoint) * modMain::MillivoltPerCode / sens);
    return std::floor(zero * modMain::MillivoltPerCode / sens) / range;
}

QString RoundedAmplitudeText(float amplitude)
{
    // Must precede the cast below, since converting NaN or an infinity to an integer is undefined.
    // Ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    if (!std::isfinite(amplitude)) return kUnknown;
    return vb::intText(static_cast<long long>(vb::roundHalfEven(amplitude)));
}

QString FormatNumber(double x, const QString& pattern)
{
    return std::isfinite(x) ? vb::format(x, pattern) : kUnknown;
}

QString NumberText(double x)
{
    return std::isfinite(x) ? vb::cstr(x) : kUnknown;
}

// Kept apart from the double overload so that the float reaches vb::cstr unwidened; as a double,
// 0.1f is about 0.10000000149.
QString NumberText(float x)
{
    return std::isfinite(x) ? vb::cstr(x) : kUnknown;
}

ParameterLineInput ParameterLineSnapshot(const modMain::GlobalState& g, int32_t ch, int32_t lineWidth)
{
    ParameterLineInput in;
    in.lineWidth = lineWidth;
    // The default type of -1 has no case in ComputeParameterLine, so a bad channel number ends as
    // a hidden line.
    if (!modMain::IsChannelNumber(ch)) return in;
    const size_t c = modMain::ChannelSlot(ch);
    in.type = g.ChannelType[c];
    in.max = g.ParameterMax[c];
    in.mean = g.ParameterMean[c];
    // The harmonic is read from slot 0, not from the channel's own slot.
    in.probeAmplitude = g.ProbeAmplitude[0];
    in.probePhase = g.ProbePhase[0];
    in.vertuschkaFreq = g.VertuschkaFreq[c];
    in.vertuschkaFlow = g.VertuschkaFlow[c];
    in.freqRotorText = g.FreqRotorText;
    in.freqRotorBegin = g.FreqRotorBegin;
    in.freqRotorEnd = g.FreqRotorEnd;
    in.freqRotorPercent1 = g.FreqRotorPercent1;
    in.freqRotorPercent2 = g.FreqRotorPercent2;
    in.otmetchickN = g.OtmetchickN;
    in.numberRotorRecord = g.NumberRotorRecord;
    in.freqHarmonic1 = g.FreqHarmonic1;
    // These three have no channel index either, so AccountParameterLine has them computed for this
    // channel before it takes the snapshot.
    in.signalValueMax = g.SignalValueMax;
    in.signalValueMin = g.SignalValueMin;
    in.signalValueMean = g.SignalValueMean;
    const FrameRange r = AnalysisRange(g.WindowBegin, g.WindowEnd, g.SelectBegin, g.SelectEnd);
    // Frames count from 1 to DataNGlobal. Both ends are checked before they index the sample
    // store; when either is outside, the codes stay 0 and sampleValue returns NaN.
    in.codesValid = r.first >= 1 && r.last >= 1 && r.first <= modMain::DataNGlobal && r.last <= modMain::DataNGlobal;
    if (in.codesValid) {
        in.firstCode = g.DataSignal[modMain::FrameSlot(r.first, ch)];
        in.lastCode = g.DataSignal[modMain::FrameSlot(r.last, ch)];
    }
    in.zero = g.ChannelZero[c];
    in.gain = g.ChannelGain[c];
    in.sens = g.ChannelSens[c];
    in.offset = g.ChannelOffset[c];
    in.beginPoint = g.ChannelBeginPoint[c];
    in.unit = g.NameValScaleY;
    in.divisor = g.DimensionDivisor;
    in.signalParameterMax = g.SignalParameterMax;
    in.accountOffset = g.AccountOffset;
    return in;
}

// Constructing the Builder resets out before the type is looked at, so the default case, which
// skips finish, still leaves no panels, no copy text and nothing to publish.
void ComputeParameterLine(const ParameterLineInput& in, ParameterLine& out)
{
    Builder b(out, !in.record);
    switch (in.type) {
        case channeltype::Runout:
            runout(in, b);
            return b.finish(in.lineWidth, true);
        case channeltype::Displacement:
            displacement(in, b);
            return b.finish(in.lineWidth, true);
        case channeltype::Marker:
            marker(in, b);
            return b.finish(in.lineWidth, true);
        case 4: case 5: case 6: case 7: case 8: case 9: case 10: case 11: case channeltype::Ap2035:
            levels(in, b);
            return b.finish(in.lineWidth, false);
        case channeltype::CurrentMeter:
            currentMeter(in, b);
            return b.finish(in.lineWidth, true);
        case channeltype::Velocity:
        case channeltype::Acceleration:
            velocityOrAcceleration(in, b);
            return b.finish(in.lineWidth, true);
        default:
            return;  // strain, derived parameters and unknown types: the whole line hidden
    }
}

}  // namespace parameters
