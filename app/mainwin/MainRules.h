// The rules behind the main window's menu, toolbar and status-bar states, free of widgets: the
// per-type enabling of the view commands, the measuring lock, the channel buttons, the status
// texts, the shortened data path and the command-line path. The window applies what they give.
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>

#include "model/GlobalState.h"

namespace mainwin {

// Enabling of one view group: off, on, or on exactly for an orbit pair.
enum class Avail { Off, On, Pair };

// How the three conversion buttons "S", "V", "A" (and "SeparatorSVA") stand for a type.
enum class SvaMode {
    Hidden,          // invisible; enabled states untouched
    Shown,           // visible; `svaEnabled` gives "S", "V", "A"
    HiddenDisabled,  // invisible and all three disabled
};

// One row of the per-type table.
struct TypeRow {
    bool markerThreshold;
    bool spectrum;
    bool cascade;
    Avail orbit;
    bool rotorShape;  // the chart, its diagram and its harmonic spectrum
    bool parameters;  // the parameter window and the parameter table
    SvaMode sva;
    std::array<bool, 3> svaEnabled;  // "S", "V", "A" when shown
};

// The row of channel type t (0..16), or nothing for another type.
std::optional<TypeRow> TypeRowFor(int32_t type);

// Names of the actions that the measuring lock disables while measuring and enables otherwise
// (the menu items; their toolbar buttons share the actions), and the status-bar panels it
// greys.
const QStringList& MeasuringLockedActions();
const QStringList& MeasuringLockedPanels();

// The action groups of the per-type table, in the order they are set.
struct TypeActionNames {
    QString markerThreshold = QStringLiteral("mnuSignalOtmetchick");
    QString spectrum = QStringLiteral("mnuViewSpectr");
    QString cascade = QStringLiteral("mnuViewSpectrum");
    QString orbit = QStringLiteral("mnuViewTraectoia");
    std::array<QString, 3> rotorShape{QStringLiteral("mnuViewFormaRotor"),
                                      QStringLiteral("mnuViewFormaRotorDiagram"),
                                      QStringLiteral("mnuViewFormaRotorSpectr")};
    std::array<QString, 2> parameters{QStringLiteral("mnuViewParameters"), QStringLiteral("mnuViewTable")};
    std::array<QString, 3> sva{QStringLiteral("tbrMainS"), QStringLiteral("tbrMainV"),
                               QStringLiteral("tbrMainA")};
    QString svaSeparator = QStringLiteral("tbrMainSeparatorSVA");
};

// "Искуственный отметчик" is usable when nothing is measured and no switched-on channel is a
// marker channel.
bool ArtificialMarkerEnabled(const modMain::ChannelModel& g, bool measuring);

// Number (from 1) of the channel picture of channel n (1..32) drawn in colour kit k (1..64).
constexpr int ChannelImageIndex(int kit, int n)
{
    return (kit - 1) * 32 + n + 2;
}

// Colour kit of channel n: the kit in use for its type; 0 when the type is unknown.
int ChannelKit(const modMain::GlobalState& g, int32_t n);

// Tool tip of the button of channel n: type name, ": ", place, blank, direction for a channel
// that is switched on; empty otherwise.
QString ChannelToolTip(const modMain::GlobalState& g, int32_t n);

// Texts of the status-bar description panels; an empty text hides its panel.
struct StatusTexts {
    QString dateTime, station, agregat, mode, type, place, direction, volume, sensorName;
};
// dateTimeText writes a date value as the user's locale writes a general date.
StatusTexts StatusBarTexts(const modMain::GlobalState& g, const QString& dateTimeText);

// The path the command line names: blanks trimmed from both ends, then one pair of enclosing
// double quotes removed (a quote at one end only stays). Empty for a blank command line.
QString CommandLinePath(const QString& commandLine);

// The menu item whose check mark a configuration key stores ("Signal", "LineZero" ->
// "mnuSignalLineZero"), and the item family of a stored choice ("Config", "ColorBackKitSel" ->
// "mnuViewColorBack").
QString ConfigCheckItem(const QString& section, const QString& key);
QString ConfigChoiceFamily(const QString& section, const QString& key);

// The next switched-on channel after `from` in cyclic upward order (from + 1 .. 32, then
// 1 .. from - 1); `from` itself when no other is on; 0 when none is on at all.
int32_t NextChannelOn(const modMain::ChannelModel& g, int32_t from);
// The same downward: from - 1 .. 1, then 32 .. from + 1.
int32_t PreviousChannelOn(const modMain::ChannelModel& g, int32_t from);

// The channel a right click on the channel toolbar selects: in single mode the next
// switched-on channel above the active one (back: below it), cyclically; 0 (nothing happens)
// in overlay mode and when no other channel is switched on.
int32_t RightClickChannel(const modMain::ChannelModel& g, bool imposition, bool back);

// The shortest scan step in milliseconds.
inline constexpr int32_t MinScanTime = 100;

}  // namespace mainwin
