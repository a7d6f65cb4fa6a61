/*
 * Paints a scale button from a picture drawn afresh at each paint, chosen by the sign and by
 * whether the button is down.
 */
#include "signal/ScaleButton.h"

#include <QPainter>

namespace signalview {

ScaleButton::ScaleButton(Sign sign, const QString& toolTip, QWidget* parent) : QAbstractButton(parent), sign_(sign)
{
    setToolTip(toolTip);
    // A click leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
}

QPixmap ScaleButton::Picture(int index, int side)
{
    // Indices 3 and 4 carry the plus, and even ones are pressed.
    const bool plus = index >= 3;
    const bool pressed = index % 2 == 0;
    QPixmap pixmap(side, side);
    pixmap.fill(QColor(212, 208, 200));
    QPainter p(&pixmap);
    // The face: light upper left and dark lower right edges, swapped while pressed.
    const QColor light = pressed ? QColor(64, 64, 64) : Qt::white;
    const QColor dark = pressed ? Qt::white : QColor(64, 64, 64);
    p.setPen(light);
    p.drawLine(0, 0, side - 1, 0);
    p.drawLine(0, 0, 0, side - 1);
    p.setPen(dark);
    p.drawLine(side - 1, 0, side - 1, side - 1);
    p.drawLine(0, side - 1, side - 1, side - 1);
    // The sign, one pixel lower right while pressed.
    const int shift = pressed ? 1 : 0;
    // With side 16, unpressed, mid is 8 and arm 4: the bar covers columns 4 to 12 in rows 7 and 8.
    const int mid = side / 2 + shift, arm = side / 4;
    p.fillRect(mid - arm, mid - 1, 2 * arm + 1, 2, Qt::black);
    if (plus) p.fillRect(mid - 1, mid - arm, 2, 2 * arm + 1, Qt::black);
    return pixmap;
}

void ScaleButton::paintEvent(QPaintEvent*)
{
    // A plus held down gives 3 + 1 = 4.
    const int index = (sign_ == Plus ? 3 : 1) + (isDown() ? 1 : 0);
    QPainter p(this);
    p.drawPixmap(0, 0, Picture(index, std::min(width(), height())));
}

}  // namespace signalview
