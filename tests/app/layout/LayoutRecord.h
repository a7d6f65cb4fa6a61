// The record the layout check opens (make_layout_record.py: a station's 32-channel set-up with its
// long texts, runout pairs, a measuring coil over a 48-pole rotor, a vibration sensor and the
// marker) and what the user does first so that a view has something to show on it.
#pragma once

#include <QString>
#include <QStringList>

class frmMain;

namespace layoutcheck {

// The record's channels the views are shown on: a runout probe (with its pair, for the orbit),
// the measuring coil of the rotor shape.
constexpr int kRunoutChannel = 1;
constexpr int kCoilChannel = 30;

// One channel shown and active, as the user picks it on the channel bar.
void ShowOneChannel(frmMain& w, int channel);

// What the user does first so that a window has something to show: the rotor-shape views and
// their console read the coil; the amplitude-phase response compares two overlaid channels;
// every other window is opened on one runout probe. The console opens with the rotor shape's
// report, from a rotor-shape view's "Консоль".
void PrepareFor(frmMain& w, const QString& window);
// The same for a window layout's windows: the first that needs channels of its own (a
// rotor-shape view, the amplitude-phase response) has them, else one runout probe is shown.
void PrepareForLayout(frmMain& w, const QStringList& windows);

}  // namespace layoutcheck
