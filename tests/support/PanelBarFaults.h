// The bars of panels of a window as the user reads them: every panel on show holds its text within
// its room, a text shortened for want of room ends (or, a path, is broken) in "…" with the rest of
// it untouched and the whole text in the panel's tooltip, and every panel lies within its bar.
#pragma once

#include <QStringList>

class QWidget;

namespace signalview {
class PanelBar;
}

namespace testsupport {

// One line per fault, "window: bar/panel "shown text": what is wrong". Empty when every bar of
// the window reads whole or shortened with its mark.
QStringList PanelBarFaults(const QWidget* window);

// The faults of one bar, named after `name`.
QStringList PanelBarFaults(const signalview::PanelBar& bar, const QString& name);

// Whether `shown` is `whole`, or `whole` with one part of it replaced by "…": what is left of the
// text is its start and its end, never a piece cut mid-letter without the mark.
bool ShortenedWithMark(const QString& shown, const QString& whole);

}  // namespace testsupport
