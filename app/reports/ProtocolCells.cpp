/*
 * Turns the computed state of one channel into cell values and lays them out through a CellSink,
 * so the layout knows nothing of the workbook. The value functions return nothing where a type has
 * no such result, and the writers then leave the cell empty. WriteChannelBlock serves the protocol
 * of a folder and MasterValue answers for one named parameter; both draw on the same value
 * functions. The check amplitudes and phases are held for one channel at a time, so these calls
 * must follow that channel's computation directly.
 */
#include "reports/ProtocolCells.h"

#include <cmath>
#include <limits>

#include "signal/SignalGeometry.h"
#include "text/Numbers.h"

namespace reports {

namespace {

using modMain::ChannelSlot;
using modMain::GlobalState;

constexpr int32_t kRunout = channeltype::Runout;
constexpr int32_t kDisplacement = channeltype::Displacement;
constexpr int32_t kMarker = channeltype::Marker;
constexpr int32_t kVelocity = channeltype::Velocity;
constexpr int32_t kAcceleration = channeltype::Acceleration;

int32_t typeOf(const GlobalState& g, int32_t channel)
{
    return g.ChannelType[ChannelSlot(channel)];
}

// Runout and marker are left out: they have block layouts of their own in WriteChannelBlock.
bool isVibration(int32_t type)
{
    return type == kDisplacement || type == kVelocity || type == kAcceleration;
}

// A text cell; an empty text leaves the cell empty.
void text(CellSink& sink, CellRef cell, const QString& t)
{
    if (!t.isEmpty()) sink.value(cell, t);
}

QString typeName(const GlobalState& g, int32_t type)
{
    // The type comes from a data file and may lie outside the name list; the empty text then
    // leaves the cell unwritten.
    return type >= 0 && type < g.ChannelTypeName.size() ? g.ChannelTypeName[type] : QString();
}

// A whole amplitude as digits (a value no integer holds keeps the plain number text).
QString wholeText(double x)
{
    // Halves go to the even neighbour: 12.5 gives 12 and 13.5 gives 14. The bound below keeps the
    // cast to long long defined, which it would not be for an infinity, a NaN or a huge value.
    const double r = vb::roundHalfEven(x);
    return std::isfinite(r) && std::fabs(r) < 1e15 ? vb::intText(static_cast<long long>(r)) : vb::cstr(r);
}

// The band rows of a vibration channel: label, note with the maximum, note of the mean alone.
struct BandRow {
    const char16_t* label;
    const char16_t* noteMaxMean;
    const char16_t* noteMean;
};
// The overall level's notes begin with a Latin "C", the others with a Cyrillic "С": the
// workbooks that users compare against were written so.
constexpr BandRow kBandRows[4] = {
    {u"ОУ", u"Максимальное/Cреднее", u"Cреднее"},
    {u"0-1 Гц", u"Максимальное/Среднее", u"Среднее"},
    {u"1-30 Гц", u"Максимальное/Среднее", u"Среднее"},
    {u"30-200 Гц", u"Максимальное/Среднее", u"Среднее"},
};

}  // namespace

std::optional<CellValue> RoundedAmplitude(double amplitude)
{
    // The narrower integer is tried first: 1200 fits it, while 40000 falls through to the 32-bit
    // attempt.
    if (const auto small = vb::cint(amplitude)) return CellValue{*small};
    if (const auto large = vb::clng(amplitude)) return CellValue{*large};
    return std::nullopt;
}

std::optional<CellValue> OffsetValue(const GlobalState& g, int32_t channel)
{
    const std::size_t s = ChannelSlot(channel);
    // With zero 1000, begin point 200 and sensitivity 8 the result is 800 × 1.25 / 8 = 125;
    // without AccountOffset it is 156.25, floored to 156. A negative quotient such as -15.625
    // becomes -16, not -15.
    const double zero = g.ChannelZero[s];
    const double level = g.AccountOffset ? zero - static_cast<double>(g.ChannelBeginPoint[s]) : zero;
    const double q = level * modMain::MillivoltPerCode / static_cast<double>(g.ChannelSens[s]);
    // The division is done in double, so a sensitivity of 0 yields an infinity or NaN that is
    // caught here instead of an integer fault.
    if (!std::isfinite(q)) return std::nullopt;
    return CellValue{std::floor(q)};
}

std::optional<int32_t> LevelMax(const GlobalState& g, int32_t channel, int k)
{
    const int32_t type = typeOf(g, channel);
    // Displacement passes for whatever k is given, so the range check below is what keeps k - 1
    // inside the array.
    const bool computed = (type == kRunout && k == 2) || type == kDisplacement ||
                          ((type == kVelocity || type == kAcceleration) && k == 1);
    if (!computed || k < 1 || k > 4) return std::nullopt;
    return g.ParameterMax[ChannelSlot(channel)][static_cast<std::size_t>(k - 1)];
}

std::optional<int32_t> LevelMean(const GlobalState& g, int32_t channel, int k)
{
    const int32_t type = typeOf(g, channel);
    // Runout is absent here although LevelMax knows it: that type has a maximum and no mean.
    const bool computed = type == kDisplacement || ((type == kVelocity || type == kAcceleration) && k == 1);
    if (!computed || k < 1 || k > 4) return std::nullopt;
    return g.ParameterMean[ChannelSlot(channel)][static_cast<std::size_t>(k - 1)];
}

QString CheckFrequencyLabel(const GlobalState& g, int32_t channel, int j)
{
    const std::size_t s = modMain::ProbeSlot(channel, j);
    // ReportSession::computeChannel sets the found frequency to 0 beforehand, so 0 here means that
    // the computation found none.
    const float found = g.ProbeFreqFound[s];
    const QString f = found != 0.0f ? vb::format(found, QStringLiteral("Standard")) : vb::cstr(g.ProbeFreq[s]);
    return f + QStringLiteral(" Гц");
}

QString CheckFrequencyValue(const GlobalState& g, int32_t channel, int j)
{
    // Indexed by j alone, not by channel: the array holds the channel computed last, and channel
    // serves merely to choose the format. Index 0 belongs to the first harmonic, so check
    // frequencies start at 1.
    const float amplitude = g.ProbeAmplitude[static_cast<std::size_t>(j)];
    // A zero amplitude has no meaningful phase, hence the dash in place of a number.
    if (amplitude == 0.0f) return QStringLiteral("0/-");
    QString a;
    switch (typeOf(g, channel)) {
        case kVelocity: a = vb::format(amplitude, QStringLiteral("#.0")); break;
        case kAcceleration: a = vb::format(amplitude, QStringLiteral("Standard")); break;
        // Displacement lands here: amplitude 12.5 with phase 90 reads "12/90".
        default: a = wholeText(amplitude); break;
    }
    return a + QLatin1Char('/') + vb::intText(g.ProbePhase[static_cast<std::size_t>(j)]);
}

QString RotationOfRecord(GlobalState& g)
{
    // Written as a negated comparison so that a NaN is set to 0 as well; a plain "< 0" would let
    // it through. The state itself is corrected, which is why g is not const.
    if (!(g.FreqRotorBegin >= 0)) g.FreqRotorBegin = 0;
    if (!(g.FreqRotorEnd >= 0)) g.FreqRotorEnd = 0;
    g.FreqRotorText = signalview::RotationText(g.FreqRotorBegin, g.FreqRotorEnd, g.FreqRotorPercent1, g.FreqRotorPercent2);
    return g.FreqRotorText;
}

int32_t TurnCount(const GlobalState& g)
{
    return g.CutTurnN >= 1 ? g.CutTurnN : g.NumberRotorRecord;
}

QString ChannelText(const GlobalState& g, int32_t channel)
{
    const std::size_t s = ChannelSlot(channel);
    return g.ChannelPlace[s] + QStringLiteral(" - ") + typeName(g, g.ChannelType[s]) + QStringLiteral(" - ") +
           g.ChannelDirection[s];
}

int32_t BlockRows(int32_t type)
{
    // Each count includes the first row with place, type and direction. Vibration adds four bands
    // and the check frequencies. These numbers must agree with the row offsets in
    // WriteChannelBlock, or blocks would overlap.
    if (type == kRunout) return 5;
    if (isVibration(type)) return 5 + modMain::ProbeFreqPerChannel;
    if (type == kMarker) return 3;
    return 1;
}

void WriteFileHeading(CellSink& sink, int32_t column, const QString& fileName, bool loaded, const QString& modeText)
{
    // The column is the file's value column, not its first one. The note is written for a refused
    // file too, so its name stays visible.
    const CellRef cell{1, column};
    text(sink, cell, loaded ? modeText : QStringLiteral("Файл не загружен"));
    sink.note(cell, QStringLiteral("Файл: ") + fileName);
}

int32_t WriteChannelBlock(CellSink& sink, GlobalState& g, int32_t channel, int32_t row, int32_t placeColumn)
{
    const std::size_t s = ChannelSlot(channel);
    const int32_t type = g.ChannelType[s];
    const int32_t label = placeColumn + 1;
    const int32_t value = placeColumn + 2;
    text(sink, {row, placeColumn}, g.ChannelPlace[s]);
    text(sink, {row, label}, typeName(g, type));
    text(sink, {row, value}, g.ChannelDirection[s]);

    // The label is written even when the value is missing, so the reader sees an empty value
    // beside a named parameter.
    auto put = [&](int32_t r, const QString& l, const std::optional<CellValue>& v) {
        text(sink, {r, label}, l);
        if (v) sink.value({r, value}, *v);
    };
    if (type == kRunout) {
        const auto level = LevelMax(g, channel, 2);
        put(row + 1, QStringLiteral("0-20Гц"), level ? std::optional<CellValue>(*level) : std::nullopt);
        put(row + 2, QStringLiteral("1 гарм.(А)"), RoundedAmplitude(g.ProbeAmplitude[0]));
        put(row + 3, QStringLiteral("1 гарм.(Ф)"), CellValue{g.ProbePhase[0]});
        put(row + 4, QStringLiteral("Смещение"), OffsetValue(g, channel));
    } else if (isVibration(type)) {
        for (int k = 1; k <= 4; ++k) {
            const BandRow& band = kBandRows[k - 1];
            const int32_t r = row + k;
            text(sink, {r, label}, QString::fromUtf16(band.label));
            const auto max = LevelMax(g, channel, k);
            const auto mean = LevelMean(g, channel, k);
            // For velocity and acceleration this leaves bands 2 to 4 with a label and no value, as
            // only level 1 is computed for them.
            if (!max || !mean) continue;  // a level this type's computation does not give
            // Both figures go in as one text, such as "15/9"; the mean alone goes in as a number.
            if (g.SignalParameterMax) {
                sink.value({r, value}, vb::intText(*max) + QLatin1Char('/') + vb::intText(*mean));
                sink.note({r, value}, QString::fromUtf16(band.noteMaxMean));
            } else {
                sink.value({r, value}, CellValue{*mean});
                sink.note({r, value}, QString::fromUtf16(band.noteMean));
            }
        }
        for (int j = 1; j <= modMain::ProbeFreqPerChannel; ++j) {
            // A frequency of -1 marks an unused entry. Its row stays blank, because r follows from
            // j and not from a running counter, so a given j keeps its place within the block.
            if (g.ProbeFreq[modMain::ProbeSlot(channel, j)] == -1.0f) continue;
            // For a block at row 10 the bands take rows 11 to 14 and check frequency 1 takes row
            // 15.
            const int32_t r = row + 4 + j;
            text(sink, {r, label}, CheckFrequencyLabel(g, channel, j));
            sink.value({r, value}, CheckFrequencyValue(g, channel, j));
            sink.note({r, value}, QStringLiteral("Амплитуда/Фаза"));
        }
    } else if (type == kMarker) {
        put(row + 1, QStringLiteral("n, об/мин"), CellValue{RotationOfRecord(g)});
        sink.note({row + 1, label}, QStringLiteral("Частота вращения"));
        put(row + 2, QStringLiteral("N"), CellValue{TurnCount(g)});
        sink.note({row + 2, label}, QStringLiteral("Количество оборотов"));
    }
    // The full height is returned however many cells were filled, so the next block starts at a
    // distance set by the type alone.
    return BlockRows(type);
}

// The parameter is compared as text, so a name must match exactly, spaces included: "0-20 Гц" is
// found, the folder protocol's label "0-20Гц" is not. A new wizard parameter needs its branch
// here, or its cells stay empty.
std::optional<CellValue> MasterValue(GlobalState& g, int32_t channel, const QString& parameter)
{
    auto level = [](std::optional<int32_t> v) { return v ? std::optional<CellValue>(*v) : std::nullopt; };
    static const QStringList bands{QStringLiteral("ОУ"), QStringLiteral("0-1 Гц"), QStringLiteral("1-30 Гц"),
                                   QStringLiteral("30-200 Гц")};
    // The position in the band list gives the level: "1-30 Гц (макс.)" matches at k = 3 and reads
    // LevelMax with 3.
    for (int k = 1; k <= 4; ++k) {
        if (parameter == bands[k - 1] + QStringLiteral(" (макс.)")) return level(LevelMax(g, channel, k));
        if (parameter == bands[k - 1] + QStringLiteral(" (сред.)")) return level(LevelMean(g, channel, k));
    }
    if (parameter == QStringLiteral("0-20 Гц")) return level(LevelMax(g, channel, 2));
    if (parameter == QStringLiteral("1 гармоника (Амплитуда)")) return RoundedAmplitude(g.ProbeAmplitude[0]);
    if (parameter == QStringLiteral("1 гармоника (Фаза)")) return CellValue{g.ProbePhase[0]};
    if (parameter == QStringLiteral("Смещение")) return OffsetValue(g, channel);
    if (parameter == QStringLiteral("Частота вращения")) return CellValue{RotationOfRecord(g)};
    if (parameter == QStringLiteral("Количество оборотов")) return CellValue{TurnCount(g)};
    return std::nullopt;
}

}  // namespace reports
