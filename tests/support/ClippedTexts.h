// Which controls of a window cut their own text: labels (all their wrapped lines), push
// buttons, check boxes and radio buttons, lists that do not open wide enough for their longest
// entry, and group box titles. Only controls the user can see when the window is shown count.
#pragma once

#include <QStringList>

class QWidget;

namespace testsupport {

// One line per cut control: its class, name and text, and the size it has against the size
// its text needs. Empty when every text is whole.
QStringList ClippedTexts(const QWidget* window);

}  // namespace testsupport
