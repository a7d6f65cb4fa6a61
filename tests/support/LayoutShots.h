// What the layout checks share: whether they run on a (virtual) X server, a pause for the window
// system to show and paint what was opened, and a window's picture saved for review.
#pragma once

#include <QString>

class QWidget;

namespace testsupport {

// On a virtual X server (the X platform), not offscreen.
bool onScreen();

// Lets the window system show and paint what was opened: on an X server, until every window
// shown on the screen has been exposed and the server has told all it knows of them.
void settle();

// The window as it is drawn, saved as dir/name.png ("-xvfb.png" on an X server): from the screen
// with its frame when it is a window on an X server, else as it draws itself. False when no
// picture was taken or written.
bool saveShot(QWidget* w, const QString& dir, const QString& name);

}  // namespace testsupport
