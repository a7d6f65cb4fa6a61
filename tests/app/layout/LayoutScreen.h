// The screen the layout check runs on. A run of the check has one screen, of the size that
// QUANDRELL_LAYOUT_SCREEN names ("1366x768", the station engineer's laptop and the default;
// "1600x1000"; "1920x1080"), or of that size with a desktop panel of P pixels along its bottom
// edge ("1280x720-30": a smaller laptop whose panel leaves windows 690 pixels): CTest runs the
// check once at each. On the offscreen platform the screen is made that size before the
// application object exists; on a virtual X server (run_layout_screen.sh, which every run with a
// panel goes through) the server is started at that size, its work area without the panel.
// With it the pieces every check of the layout shares: letting the window system show what was
// opened, and the picture of a window saved for review in a folder of the run's screen.
#pragma once

#include <QRect>
#include <QSize>
#include <QString>

class QWidget;

namespace layoutcheck {

// The screen size this run asked for (an empty size when QUANDRELL_LAYOUT_SCREEN is no size).
QSize RequestedScreen();
// The height of the desktop panel along its bottom edge (0: none).
int RequestedPanel();
// Its name, "1366x768" (without the panel): the folder of this run's pictures.
QString ScreenName();
// The area windows may take on the screen (the screen less its panels).
QRect ScreenArea();

// True on a virtual X server, false offscreen.
bool OnScreen();
// Lets the window system show and paint what was opened.
void Settle();
// The window as it is drawn, saved for review in build/screenshots/layout/<screen>/ as
// name.png: from the screen with its frame on a virtual X server ("-xvfb" added), else as the
// window draws itself.
void SaveShot(QWidget* window, const QString& name);

}  // namespace layoutcheck
