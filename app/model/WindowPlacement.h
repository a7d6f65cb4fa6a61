// Where a window of its own opens: within the area of its screen that windows may take (the
// screen less the desktop's panels), frame and all, and no larger than that area. A window whose
// contents need more room than the area has (a fixed-size dialog designed for a taller screen)
// is made as large as the area allows and its contents scroll, keeping their arrangement, order
// and texts. One rule for every window: the main window keeps it for every window the program
// shows, and the windows that centre themselves go through it too.
#pragma once

#include <QMargins>
#include <QRect>

class QObject;
class QWidget;

namespace modMain {

// The area of the window's screen that windows may take: its own screen once it has one, else
// the primary screen.
QRect WindowArea(const QWidget* window);

// The window system's frame around the window: its own once it is shown with one; before that,
// the frame the other windows of the program wear (none where no frame is known yet, and none
// for a window without a frame).
QMargins WindowFrame(const QWidget* window);

// Makes the window no larger than its area, frame included (its contents put in a scroll area
// where they cannot shrink that far), and moves it so that its frame lies within the area; with
// `centre`, in the middle of it. A maximised or full-screen window is left to the window system.
void PlaceInArea(QWidget* window, bool centre);

// For as long as `owner` lives, every window of its own the application shows (dialogs, tools,
// message boxes, but not menus, lists and tool tips, which Qt keeps on the screen itself) is
// placed by PlaceInArea as it appears, without centring: a window that lies within its area
// stays where it is. The main window installs it for the whole program.
void KeepWindowsInArea(QObject* owner);

}  // namespace modMain
