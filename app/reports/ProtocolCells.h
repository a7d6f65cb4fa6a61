// What the protocols write into their cells, free of widgets and of the workbook file: the
// values of one channel as the reports show them, and the cells of the protocol of a folder (a
// block per channel) and of the protocol master (a row per chosen parameter). Every value is
// read from the state right after the channel's computation (ReportRun.h).
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

#include "model/ChannelTypes.h"
#include "model/GlobalState.h"
#include "xlsx/CellValue.h"

namespace reports {

using platform::xlsx::CellRef;
using platform::xlsx::CellValue;

// Where the cells go: the workbook of a run, or a recording in tests. Every cell is a text cell
// ("@") in the workbook.
class CellSink {
public:
    virtual ~CellSink() = default;
    virtual void value(CellRef cell, const CellValue& v) = 0;
    virtual void note(CellRef cell, const QString& text) = 0;
};

// The channel types whose values the reports write.
namespace channeltype = ::channeltype;

// ---- Values of one channel ------------------------------------------------------------------

// An amplitude rounded to a whole number (halves to even) as a 16-bit integer; one beyond that
// range as a 32-bit integer; nothing when even that cannot hold it.
std::optional<CellValue> RoundedAmplitude(double amplitude);

// The offset of a channel: Int(z × 1.25 / s), with the begin point b taken off the DC level z
// ((z − b) × 1.25 / s) when AccountOffset is set; Int rounds towards minus infinity. Nothing for a
// sensitivity of 0 (or any value that gives no finite number).
std::optional<CellValue> OffsetValue(const modMain::GlobalState& g, int32_t channel);

// Level k (1..4) of the channel's records, or nothing where the computation leaves the level
// untouched for the channel's type (runout: only level 2 of the maxima; velocity and
// acceleration: only level 1), so that no earlier value is shown as this file's.
std::optional<int32_t> LevelMax(const modMain::GlobalState& g, int32_t channel, int k);
std::optional<int32_t> LevelMean(const modMain::GlobalState& g, int32_t channel, int k);

// The label of check frequency j of a channel: the frequency found ("Standard"), or the set
// frequency when none was found, followed by " Гц".
QString CheckFrequencyLabel(const modMain::GlobalState& g, int32_t channel, int j);
// Its value: "0/-" for amplitude 0, else the amplitude (whole for displacement, "#.0" for
// velocity, "Standard" for acceleration), "/" and the phase in degrees.
QString CheckFrequencyValue(const modMain::GlobalState& g, int32_t channel, int j);

// The rotation text of the record in memory, from its marker detection (negative speeds count
// as 0); it also becomes FreqRotorText, as when a window draws it.
QString RotationOfRecord(modMain::GlobalState& g);

// The number of revolutions: CutTurnN when at least 1, else NumberRotorRecord.
int32_t TurnCount(const modMain::GlobalState& g);

// "place - type name - direction" of a channel.
QString ChannelText(const modMain::GlobalState& g, int32_t channel);

// ---- Protocol of a folder -------------------------------------------------------------------

// Rows of a channel's block: runout 5, vibration 69, marker 3, the others 1.
int32_t BlockRows(int32_t type);

// Row 1 of a file's value column: its operating mode with the note "Файл: <name>", or, for a
// file the readers refused, "Файл не загружен" with that note.
void WriteFileHeading(CellSink& sink, int32_t column, const QString& fileName, bool loaded, const QString& modeText);

// The block of channel n from row `row` in the file's columns placeColumn (place), +1 (label)
// and +2 (value), from the channel's results in the state. Returns the rows it takes.
int32_t WriteChannelBlock(CellSink& sink, modMain::GlobalState& g, int32_t channel, int32_t row, int32_t placeColumn);

// ---- Protocol master ------------------------------------------------------------------------

// The value of a parameter chosen in the wizard for channel n, or nothing when it has none.
std::optional<CellValue> MasterValue(modMain::GlobalState& g, int32_t channel, const QString& parameter);

}  // namespace reports
