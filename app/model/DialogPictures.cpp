/*
 * Draws the dialogs' pictures with QPainter at run time, so no image files are needed. Nearly all
 * positions are fractions of the requested side, or of width and height, and the same code serves
 * different sizes. The lamp and the file icons start from a transparent canvas, and both icon
 * functions share one sheet drawing; the about picture paints its own full background. Later
 * shapes cover earlier ones, so the drawing order matters. As with any QPixmap, a running GUI
 * application is needed first.
 */
#include "model/DialogPictures.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <cmath>
#include <numbers>

namespace modMain {

namespace {

QPixmap blank(QSize size)
{
    QPixmap pm(size);
    // A new QPixmap has undefined pixels; without this fill, rubbish would show around the shapes.
    pm.fill(Qt::transparent);
    return pm;
}

// The sheet with its folded corner, in a square of the given side.
void drawSheet(QPainter& p, int side)
{
    // With side 100 the sheet runs from x 14 to 86 and y 6 to 94, and the fold cuts 24 off the top
    // right corner.
    const double m = side * 0.14, fold = side * 0.24;
    const double l = m, t = side * 0.06, r = side - m, b = side - side * 0.06;
    QPainterPath sheet;
    sheet.moveTo(l, t);
    sheet.lineTo(r - fold, t);
    sheet.lineTo(r, t + fold);
    sheet.lineTo(r, b);
    sheet.lineTo(l, b);
    sheet.closeSubpath();
    p.setPen(QPen(QColor(90, 90, 90), 1));
    p.setBrush(Qt::white);
    p.drawPath(sheet);
    p.setBrush(QColor(215, 215, 215));
    p.drawPolygon(QPolygonF({QPointF(r - fold, t), QPointF(r - fold, t + fold), QPointF(r, t + fold)}));
}

}  // namespace

QPixmap AdvicePicture(int side)
{
    QPixmap pm = blank(QSize(side, side));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const double cx = side / 2.0, r = side * 0.27;
    const double cy = side * 0.38;
    // Rays
    p.setPen(QPen(QColor(240, 190, 40), std::max(1.0, side / 40.0)));
    // Eight directions 45 degrees apart. Since y grows downwards, k = 2 (90 degrees) points
    // straight down, where the base goes.
    for (int k = 0; k < 8; ++k) {
        const double a = k * std::numbers::pi / 4;
        if (k == 2) continue;  // none through the base
        p.drawLine(QPointF(cx + std::cos(a) * r * 1.25, cy + std::sin(a) * r * 1.25),
                   QPointF(cx + std::cos(a) * r * 1.6, cy + std::sin(a) * r * 1.6));
    }
    // Glass
    QRadialGradient glow(cx - r * 0.3, cy - r * 0.3, r * 1.4);
    // The gradient's centre sits up and left of the glass centre, giving a highlight. The farthest
    // rim point is about 1.42 r from it, just past the gradient's 1.4 r, so the full yellow is
    // reached there.
    glow.setColorAt(0, QColor(255, 255, 220));
    glow.setColorAt(1, QColor(255, 215, 60));
    p.setBrush(glow);
    p.setPen(QPen(QColor(150, 110, 0), 1));
    p.drawEllipse(QPointF(cx, cy), r, r);
    // Base
    const double bw = r * 0.95, top = cy + r * 0.85;
    p.setBrush(QColor(140, 140, 150));
    p.setPen(QPen(QColor(70, 70, 80), 1));
    // The first band starts at 0.85 r below the glass centre, inside the glass, so base and glass
    // join without a gap.
    for (int k = 0; k < 3; ++k)
        p.drawRoundedRect(QRectF(cx - bw / 2, top + k * side * 0.06, bw, side * 0.06), 2, 2);
    p.setBrush(QColor(70, 70, 80));
    // Starts one pixel above the lower edge of the third band, so the tip touches it.
    p.drawEllipse(QRectF(cx - bw / 4, top + 3 * side * 0.06 - 1, bw / 2, side * 0.05));
    return pm;
}

QPixmap AboutPicture(QSize size)
{
    QPixmap pm(size);
    const int w = size.width(), h = size.height();
    QLinearGradient sky(0, 0, 0, h);
    sky.setColorAt(0, QColor(20, 60, 120));
    sky.setColorAt(1, QColor(10, 25, 55));
    QPainter p(&pm);
    // Covers every pixel, so this pixmap needs no transparent fill first.
    p.fillRect(pm.rect(), sky);
    p.setRenderHint(QPainter::Antialiasing);
    const double cx = w * 0.5;
    // Shaft
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(180, 185, 195));
    p.drawRect(QRectF(cx - w * 0.05, h * 0.08, w * 0.1, h * 0.84));
    // Rotor (generator) above, runner (turbine) below
    p.setBrush(QColor(200, 120, 40));
    p.drawRoundedRect(QRectF(cx - w * 0.32, h * 0.2, w * 0.64, h * 0.2), 4, 4);
    p.setBrush(QColor(90, 150, 200));
    // A trapezium narrowing downwards, from 0.56 w at the top to 0.32 w at the bottom.
    QPolygonF runner({QPointF(cx - w * 0.28, h * 0.72), QPointF(cx + w * 0.28, h * 0.72),
                      QPointF(cx + w * 0.16, h * 0.84), QPointF(cx - w * 0.16, h * 0.84)});
    p.drawPolygon(runner);
    // Sensor and the runout trace it reads
    p.setBrush(QColor(230, 230, 230));
    p.drawRect(QRectF(cx + w * 0.12, h * 0.52, w * 0.12, h * 0.04));
    p.setPen(QPen(QColor(90, 230, 120), std::max(1.0, w / 80.0)));
    QPainterPath trace;
    // 61 points span 0.08 w to 0.92 w. The main sine repeats every 20 points, giving three waves;
    // the small one repeats every 6.6, so it falls differently on each wave. Together they stay
    // within 0.065 h of the middle.
    for (int i = 0; i <= 60; ++i) {
        const double x = w * 0.08 + i * (w * 0.84) / 60.0;
        const double y = h * 0.5 + std::sin(i * std::numbers::pi / 10) * h * 0.05 +
                         std::sin(i * std::numbers::pi / 3.3) * h * 0.015;
        if (i == 0)
            trace.moveTo(x, y);
        else
            trace.lineTo(x, y);
    }
    // drawPath also fills an open path, so the brush left from the sensor must be cleared.
    p.setBrush(Qt::NoBrush);
    p.drawPath(trace);
    return pm;
}

QPixmap PlainFileIcon(int side)
{
    QPixmap pm = blank(QSize(side, side));
    QPainter p(&pm);
    drawSheet(p, side);
    return pm;
}

QPixmap FileKindIcon(DataFileKind kind, int side)
{
    struct Look {
        QColor band;
        const char* letters;
    };
    Look look{};
    // A new kind needs its own case here: without one, the letters stay null and no text is drawn.
    switch (kind) {
        case DataFileKind::Quandrell:
            look = {QColor(0, 110, 190), "QDL"};
            break;
        case DataFileKind::Gret:
            look = {QColor(0, 140, 70), "DDI"};
            break;
        case DataFileKind::Virs:
            look = {QColor(170, 70, 0), "MMK"};
            break;
        case DataFileKind::Wave:
            look = {QColor(130, 0, 150), "WAV"};
            break;
    }
    QPixmap pm = blank(QSize(side, side));
    QPainter p(&pm);
    drawSheet(p, side);
    // Wider than the sheet: 0.06 to 0.94 of the side against 0.14 to 0.86, so the band overhangs
    // both edges.
    const QRectF band(side * 0.06, side * 0.5, side * 0.88, side * 0.3);
    p.setPen(Qt::NoPen);
    p.setBrush(look.band);
    p.drawRect(band);
    QFont f = p.font();
    f.setBold(true);
    // Side 48 gives 10 pixels; side 16 would give 3, so the minimum of 6 applies.
    f.setPixelSize(std::max(6, static_cast<int>(side * 0.22)));
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(band, Qt::AlignCenter, QString::fromLatin1(look.letters));
    return pm;
}

}  // namespace modMain
