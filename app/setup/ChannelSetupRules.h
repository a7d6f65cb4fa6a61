// The rules of the channel set-up dialog, free of widgets: the row layout by channel type, the
// defaults a row gets when its type changes, the colour sets, the dialog's edits as a form
// with the checks and the write-back of Apply, the synchronisation lists, the runout
// calibration arithmetic and the lines of the printed channel table.
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "model/GlobalState.h"

namespace modMain {
struct AppContext;
}

namespace setup {

// ---- Row layout ---------------------------------------------------------------------------

// How a row's Ku box, its "..." buttons, its zero box and its formula box stand for a type
// (widths in twips). `keep`: type 13, whose Ku tooltip, zero box and zero button keep what
// the previous type gave them.
struct RowLayout {
    bool keep = false;
    int kuWidth = 795;
    QString kuTip;
    bool setKuShown = false;
    bool zeroShown = false;
    int zeroWidth = 0;
    QString zeroTip;
    bool setK0Shown = false;
    bool formulaShown = false;
};
RowLayout RowLayoutFor(int32_t type);

// The tooltips a row's boxes get when the dialog loads, before the row rules run.
QString LoadKuTip(int32_t type);
QString LoadZeroTip(int32_t type);

// ---- Type defaults ------------------------------------------------------------------------

// The texts a row's Ku and zero boxes get when the user picks a type (nothing: unchanged).
struct TypeDefaults {
    std::optional<QString> ku;
    std::optional<QString> zero;
};
TypeDefaults TypeDefaultsFor(int32_t type, int32_t clearanceBegin, int32_t clearanceEnd);

// ---- Colours ------------------------------------------------------------------------------

struct ColorSet {
    QString key;
    QString text;
};
// The eight colour sets, items 1..8 at indices 0..7.
const std::array<ColorSet, 8>& ColorSets();
constexpr int ColorSetBlack = 1, ColorSetWhite = 5, ColorSetPalette = 6, ColorSetRandom = 7, ColorSetType = 8;

// The one colour of sets 1..5; nothing for the others.
std::optional<int32_t> FixedSetColor(int set);
// A random colour from a uniform number u in [0, 1): u x 16777216 rounded down, so that it
// stays a 24-bit colour.
int32_t RandomSetColor(double u);
// The colour of a channel type: its colour kit's entry of the colour table (0 for a type or
// kit outside the tables).
int32_t TypeColor(const modMain::GlobalState& g, int32_t type);

// ---- The dialog's edits -------------------------------------------------------------------

struct ChannelRowForm {
    bool on = false;
    int32_t swatch = 0;  // the colour the row's swatch shows
    int32_t type = 0;    // -1: none selected
    QString place, direction;
    int32_t gain = 0;  // -1: none selected
    QString sensor;
    QString ku, zero, formula;
};

struct SynchroForm {
    int mode = -1;  // indices of the lists; -1: none selected
    int type = -1;
    int subMode = -1;
    int channel = -1;
    QString porog;
};

struct ChannelSetupForm {
    std::array<ChannelRowForm, modMain::ChannelsPerFrame> rows;  // channel n at n - 1
    bool differential = false;
    SynchroForm synchro;
    int colorSet = 0;  // 1..8; 0: none selected
};

// Apply's checks, in the order they are reported.
struct ApplyChecks {
    bool allOff = false;   // no row ticked
    bool zeroKu = false;   // a ticked row's Ku text is empty, zero or no number
    bool markers = false;  // more than one ticked marker row (type 3)
    // Passed, but an open record kept its own channel set and the one set waits for the next
    // measurement: what the user is told.
    QString recordChannelsKept;
    bool passed() const { return !allOff && !zeroKu && !markers; }
    // The message of the first failing check; empty when all pass.
    QString message() const;
};
ApplyChecks CheckForm(const ChannelSetupForm& f);

// A number typed into one of the dialog's boxes ("12,5", "-1000", also "0.5" or "1E-05"); the
// empty text and anything else give nothing.
std::optional<double> NumberText(const QString& text);
// The same as a 32-bit float; nothing when the value does not fit one.
std::optional<float> SingleText(const QString& text);

// Writes the form into the channel and synchronisation globals (Apply's write-back): every
// row, the differential mode and the synchronisation values. A text that is no number leaves
// the global it feeds unchanged; free texts are cut to what their data-file fields hold. A
// runout row's begin point whose box still reads as it was shown, with type and Ku unchanged,
// keeps its stored value (the box shows it floored to whole micrometres).
// Call only when CheckForm passed.
void CommitForm(const ChannelSetupForm& f, modMain::GlobalState& g);

// Apply as a whole: the checks (nothing is written when one fails; the checks are returned),
// then the write-back (an open record keeping the channel set it was recorded with and the set
// held for the next measurement, KeepRecordChannels), the active channel, the rate warnings,
// Config\ColorCombo, the save of the configuration, the main window's refreshes and the
// recompute. The record in memory is marked unsaved only when the Apply changed it
// (modFile::RecordDescription), not when the change is only held for the next measurement.
ApplyChecks ApplyChannelSetup(modMain::AppContext& c, const ChannelSetupForm& f);

// ---- Synchronisation ----------------------------------------------------------------------

const QStringList& InputModeItems();
const QStringList& SynchroAdTypeItems();
// The two sub-modes of an analogue type: by level for type 0, by transition otherwise.
const QStringList& SynchroAdModeItems(int type);
// The explanation of a mode; empty for none.
QString SynchroInfoText(int mode);
// The threshold text as a 16-bit code, rounded half to even; nothing for a text that is no
// number or lies outside -32768..32767.
std::optional<int16_t> PorogText(const QString& text);

// ---- Runout calibration -------------------------------------------------------------------

// Sensitivity in mV per um from the mean codes at the initial and the final gap, cut to two
// decimals; nothing when the final gap is not above the initial one.
std::optional<double> RunoutKu(double m1, double m2, int32_t clearanceBegin, int32_t clearanceEnd);
constexpr double RunoutKuMin = 0.1;
// The begin point (codes) shown in um through the sensitivity, rounded down; "0" when the
// sensitivity is 0 or the value is no finite number.
QString BeginPointText(float beginPoint, float sens);
// The zero of channel n from the samples in memory: the mean code of its DataN frames in mV on
// the channel's input range, rounded down; nothing without samples.
std::optional<QString> ZeroFromSamplesText(const modMain::GlobalState& g, int32_t n);

// ---- The printed channel table ------------------------------------------------------------

struct PrintLine {
    QString text;
    bool bold = false;
};
// What the synchronisation block prints: the texts of the dialog's controls.
struct SynchroPrint {
    QString mode, info, type, subMode, channel, porog;
};
// The lines of the channel table: the heading, the differential mark, one line per switched-on
// channel of the applied configuration (fields padded to their column's width), then the
// synchronisation block unless the mode is "Отключена".
std::vector<PrintLine> ChannelTableLines(const modMain::GlobalState& g, bool differential,
                                         const SynchroPrint& synchro);

}  // namespace setup
