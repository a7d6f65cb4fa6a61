/*
 * Flattens the state into one JSON object that tools can print and tests can compare before and
 * after an open. Scalars are copied as they are, arrays go through two small templates, and
 * samples are reduced to one checksum per channel. QJsonObject keeps its keys sorted, so the order
 * of the assignments does not show in the output.
 */
#include "StateDump.h"

#include <QJsonArray>

#include "settings/SettingsKeys.h"
#include "settings/SettingsStore.h"

namespace testfiles {
namespace {

// Goes through double, which holds 32-bit integers and floats exactly.
template <class Array>
QJsonArray numbers(const Array& a)
{
    QJsonArray out;
    for (const auto& v : a) out.append(static_cast<double>(v));
    return out;
}

template <class Array>
QJsonArray texts(const Array& a)
{
    QJsonArray out;
    for (const auto& v : a) out.append(v);
    return out;
}

// FNV-1a (64 bit) over the codes as little-endian int16.
QString checksum(const modMain::GlobalState& g, int channel)
{
    // With DataN 0 the loop does not run and this starting value is the checksum.
    uint64_t h = 0xCBF29CE484222325ull;
    for (int32_t f = 1; f <= g.DataN; ++f) {
        // Unsigned before the shift, so no sign bits come in: code -2 is 0xFFFE and is hashed as
        // 0xFE, then 0xFF.
        const auto v = static_cast<uint16_t>(g.DataSignal[modMain::FrameSlot(f, channel)]);
        for (uint8_t byte : {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)}) {
            h ^= byte;
            h *= 0x100000001B3ull;
        }
    }
    // Text of 16 digits with leading zeros, since a JSON number read as a double could not hold 64
    // bits exactly.
    return QStringLiteral("%1").arg(h, 16, 16, QLatin1Char('0'));
}

}  // namespace

// The key is the variable's own name.
#define PUT(name) o[QStringLiteral(#name)] = g.name
// These macros rely on locals named `o` and `g`. Renaming a state field also renames its key,
// which whoever reads the dump will notice.
#define PUT_NUMBERS(name) o[QStringLiteral(#name)] = numbers(g.name)
#define PUT_TEXTS(name) o[QStringLiteral(#name)] = texts(g.name)

// Tests compare two of these objects to show that a refused open changed nothing; a field not put
// here escapes that comparison.
QJsonObject dumpState(const modMain::GlobalState& g, const modFile::DataFileRecords& f)
{
    QJsonObject o;
    o["HeaderSize"] = f.HeaderSize;
    PUT(FileVersionMajor);
    PUT(FileVersionMinor);
    PUT(FileVersionRevision);
    PUT(Polus);
    PUT(FreqSety);
    PUT(NumberRotorRecord);
    PUT(CutTurnN);
    PUT(StepDesc);
    PUT(DurationRecord);
    PUT(FreqDesc);
    PUT(FreqDescR);
    PUT(FreqNominal);
    PUT(FreqHarmonic1);
    PUT(StationName);
    PUT(UnitNumber);
    PUT(ModeText);
    PUT(DateTimeRecord);
    PUT(ActiveChannel);
    PUT(Imposition);
    PUT(ViewScan);
    PUT(BlockSizeFFT);
    PUT(BlockSizeFFTa);
    PUT(BlockSizeFFTr);
    PUT_NUMBERS(ChannelOn);
    PUT_NUMBERS(ChannelView);
    PUT_NUMBERS(ChannelType);
    PUT_TEXTS(ChannelPlace);
    PUT_TEXTS(ChannelDirection);
    PUT_NUMBERS(ChannelSens);
    PUT_NUMBERS(ChannelOffset);
    PUT_TEXTS(ChannelFormula);
    PUT_NUMBERS(ChannelBeginPoint);
    PUT_NUMBERS(ChannelColor);
    PUT_NUMBERS(ChannelGain);
    PUT_TEXTS(SensorName);
    PUT_NUMBERS(ChannelY);
    PUT_NUMBERS(ChannelYm);
    PUT(ChannelDifferential);
    PUT_NUMBERS(ProbeFreq);
    QJsonArray filter;
    // One flat list, channel after channel, without marks between them.
    for (const auto& channel : g.Filter)
        for (float v : channel) filter.append(static_cast<double>(v));
    o["Filter"] = filter;
    PUT(DataN);
    PUT(InputMode);
    PUT(SynchroAdType);
    PUT(SynchroAdMode);
    PUT(SynchroAdChannel);
    PUT(SynchroAdPorog);
    PUT(ViewStyle);
    PUT(ModuleSerialNumber);
    PUT(ModeRec);
    PUT(RecTimeHour);
    PUT(RecTimeMin);
    PUT(RecTimeSec);
    PUT(RecTimeHourCycle);
    PUT(RecTimeMinCycle);
    PUT(RecTimeSecCycle);
    PUT(SolidFileName);
    PUT(FreqADC);
    PUT_TEXTS(RemarkText);
    PUT(MarkerN);
    PUT_NUMBERS(MarkerDate);
    PUT_TEXTS(MarkerRemark);
    PUT_NUMBERS(MarkerColor);
    PUT_NUMBERS(MarkerOn);
    PUT_NUMBERS(MarkerShift);
    PUT(ChannelOnN);
    PUT(WindowBegin);
    PUT(WindowEnd);
    PUT(SpectrLineN);
    PUT(SolidHeaderSize);
    PUT(SolidSampleN);
    PUT(SolidBlockN);
    PUT(SolidBlock);
    PUT(SolidBlockScale);
    // Read from the settings store, not from the state; the prefix keeps it apart from the state's
    // own ViewScan above.
    o["Config\\ViewScan"] = platform::settings().readText(settingskeys::Config, QStringLiteral("ViewScan"));
    QJsonArray samples;
    // Channels that are switched off are included too, so stray samples in their slots change the
    // dump.
    for (int c = 1; c <= modMain::ChannelsPerFrame; ++c)
        samples.append(QJsonObject{{"count", g.DataN}, {"checksum", checksum(g, c)}});
    o["Samples"] = samples;
    return o;
}

#undef PUT
#undef PUT_NUMBERS
#undef PUT_TEXTS

}  // namespace testfiles
