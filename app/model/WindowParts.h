// Pieces shared by the small floating windows: the close picture, the rounded window region,
// dragging by the window body, placing controls in twips, and the frame and first place of the
// common dialogs.
#pragma once

#include <QLabel>
#include <QPointer>
#include <QRect>
#include <type_traits>

class QMouseEvent;
class QWidget;

namespace modMain {

// A 240 x 240 twips close picture with the tool tip "Закрыть"; a click closes its window.
class CloseImage : public QLabel {
    Q_OBJECT
public:
    CloseImage(QWidget* window, const QColor& color);
    // Draws the cross in another colour.
    void setColor(const QColor& color);
    // The cross's colour that stands out on a background: black on light, white on dark.
    static QColor ContrastTo(const QColor& background);

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

// Twips per pixel of the screen, rounded to a whole number (15 at 96 dpi).
int TwipsPerPixel(const QWidget* widget);

// Gives the window its rounded region: a rectangle from (100 div t, 100 div t) to
// (widthTwips div t, heightTwips div t) in window pixels, t = TwipsPerPixel, with 30 x 30
// pixel corner ellipses. Returns the region's rectangle.
QRect CreateCoolRegion(QWidget* window, int widthTwips, int heightTwips);

// "ОК" of a set-up window: Apply, then close the window when Apply accepted (returns true or
// nothing) and the window is still there; a box of the Apply may have let another window
// unload it meanwhile.
template <class Apply>
void ApplyThenClose(QWidget* window, Apply&& apply)
{
    const QPointer<QWidget> self(window);
    bool accepted = true;
    if constexpr (std::is_same_v<decltype(apply()), bool>)
        accepted = apply();
    else
        apply();
    if (accepted && self) window->close();
}

// Moves the window with the window system while the left button is held down over it.
void DragWindow(QWidget* window, QMouseEvent* event);

// Places a child at x, y with width w and height h, all in twips.
void PlaceTwips(QWidget* child, int x, int y, int w, int h);

// Sizes placed in twips are least sizes: this makes every label, button, check box, combo,
// group box, tab page and text box of the window at least as large as its text needs at this
// platform's font (a list as wide as its widest entry, within half the screen), moves what
// stands to the right of or below a grown control just far enough to keep clear of it (controls
// that shared a left edge or a top edge keep sharing it), and grows the window by what its
// contents grew. Nothing shrinks. Children managed by a layout are left to it. Call once the
// window's controls are placed and filled.
void FitToContents(QWidget* window);

// The frame of the common dialogs: a title and a close button, without minimise and maximise.
Qt::WindowFlags DialogFrameFlags();

// Puts the window in the middle of its screen's area (the primary screen's before it is shown),
// no larger than the area (WindowPlacement.h).
void CentreOnScreen(QWidget* window);

}  // namespace modMain
