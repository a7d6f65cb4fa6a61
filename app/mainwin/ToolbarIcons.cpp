/*
 * Draws the button pictures on a grid of 24 x 24 units and wraps them in icons. ToolbarIcon
 * answers from its cache or has paint() draw the key: a pictogram put together from the small
 * helpers, or a short text from a table of labels. ProgramIcon uses the same paint() at several
 * sizes and goes past the cache. The helpers leave their pen and brush set on the painter, so the
 * order of the calls inside a picture matters.
 */
#include "mainwin/ToolbarIcons.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <cmath>

namespace mainwin {

namespace {

constexpr int kSize = 24;

using Draw = void (*)(QPainter&);

// The half-unit coordinates put the one-unit pen exactly over a row of pixels at 24 x 24, which
// keeps the straight edges sharp under antialiasing. The grey pen stays set afterwards, and the
// "Save" picture draws its two white rectangles with it.
void frame(QPainter& p, const QColor& fill)
{
    p.setPen(QPen(QColor(70, 70, 70), 1));
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(1.5, 2.5, 21, 19), 3, 3);
}

void label(QPainter& p, const QString& text, const QColor& fill = QColor(235, 240, 248))
{
    frame(p, fill);
    QFont f = p.font();
    // Three characters need the smaller type to fit the frame: "max" is set at 8 units, "Hz" at
    // 11. A pixel size, unlike a point size, follows the grid and not the screen's resolution.
    f.setPixelSize(text.size() > 2 ? 8 : 11);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(20, 40, 90));
    p.drawText(QRect(1, 2, 22, 20), Qt::AlignCenter, text);
}

void wave(QPainter& p, double cycles, const QColor& colour)
{
    QPainterPath path;
    for (int x = 3; x <= 21; ++x) {
        // The 18 steps from x = 3 to 21 span all the cycles, and the minus sign turns the first
        // half-wave upwards, since y grows downwards. The curve stays within 6..18. With 2 cycles
        // a period is 9 units, so it is back on the middle line y = 12 at x = 12 and x = 21.
        const double y = 12 - 6 * std::sin((x - 3) / 18.0 * cycles * 2 * 3.14159265358979);
        if (x == 3)
            path.moveTo(x, y);
        else
            path.lineTo(x, y);
    }
    p.setPen(QPen(colour, 1.6));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

void bars(QPainter& p, int offset, const QColor& colour)
{
    const int heights[] = {4, 12, 7, 15, 5, 9};
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    // The bars stand on y = 19, two units wide and three apart; a positive offset moves the set
    // left and up, a negative one right and down. The bar of height 15 (i = 3) starts at (13, 4)
    // with offset 0 and at (15, 6) with offset -2.
    for (int i = 0; i < 6; ++i) p.drawRect(4 + i * 3 - offset, 19 - heights[i] - offset, 2, heights[i]);
}

// Kind 0 is the cascade, 1 two windows one above the other, 2 two side by side; any other value
// gives the red cross for closing. The rectangles are filled, so in the cascade each later one
// covers part of the one before.
void arrangement(QPainter& p, int kind)
{
    frame(p, Qt::white);
    p.setPen(QPen(QColor(30, 60, 140), 1.2));
    p.setBrush(QColor(190, 205, 235));
    switch (kind) {
        case 0:
            for (int i = 0; i < 3; ++i) p.drawRect(4 + 3 * i, 5 + 3 * i, 10, 8);
            break;
        case 1:
            p.drawRect(4, 5, 16, 6);
            p.drawRect(4, 13, 16, 6);
            break;
        case 2:
            p.drawRect(4, 5, 7, 14);
            p.drawRect(13, 5, 7, 14);
            break;
        default:
            p.setPen(QPen(QColor(170, 30, 30), 2.2));
            p.drawLine(7, 7, 17, 17);
            p.drawLine(17, 7, 7, 17);
            break;
    }
}

// The picture drawn on a grid of kSize x kSize, scaled to side x side pixels.
QPixmap paint(const QString& key, int side = kSize)
{
    QPixmap pixmap(side, side);
    // A new pixmap's content is undefined until it is filled; the transparent ground also lets the
    // button show around the picture.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Scaling the painter scales pen widths and type sizes with the shapes: at side 48 the factor
    // is 2 and a pen of 1.6 draws 3.2 pixels wide.
    p.scale(static_cast<double>(side) / kSize, static_cast<double>(side) / kSize);
    const QColor blue(30, 70, 170);
    if (key == QLatin1String("Record")) {
        p.setPen(QPen(QColor(110, 0, 0), 1));
        p.setBrush(QColor(220, 30, 30));
        p.drawEllipse(QRectF(4, 4, 16, 16));
    } else if (key == QLatin1String("Open")) {
        p.setPen(QPen(QColor(120, 90, 20), 1));
        p.setBrush(QColor(240, 200, 90));
        p.drawPolygon(QPolygonF(
            {QPointF(2, 7), QPointF(9, 7), QPointF(11, 9), QPointF(21, 9), QPointF(21, 20), QPointF(2, 20)}));
    } else if (key == QLatin1String("Save")) {
        frame(p, QColor(70, 100, 170));
        p.setBrush(Qt::white);
        p.drawRect(6, 4, 12, 7);
        p.drawRect(7, 14, 10, 6);
    } else if (key == QLatin1String("Copy")) {
        p.setPen(QPen(QColor(60, 60, 60), 1));
        p.setBrush(Qt::white);
        p.drawRect(3, 3, 12, 14);
        p.drawRect(9, 8, 12, 14);
    } else if (key == QLatin1String("Signal")) {
        frame(p, Qt::white);
        wave(p, 2, blue);
    } else if (key == QLatin1String("Spectr")) {
        frame(p, Qt::white);
        bars(p, 0, blue);
    } else if (key == QLatin1String("Spectrum")) {
        frame(p, Qt::white);
        // The pale set goes first, so that the blue one lies in front of it.
        bars(p, -2, QColor(150, 170, 220));
        bars(p, 0, blue);
    } else if (key == QLatin1String("Traectoria")) {
        frame(p, Qt::white);
        p.setPen(QPen(blue, 1.6));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(5, 7, 14, 10));
        p.drawPoint(12, 12);
    } else if (key == QLatin1String("FormaRotor")) {
        frame(p, Qt::white);
        p.setPen(QPen(QColor(0, 130, 60), 1.6));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(5, 5, 14, 14));
        p.setPen(QPen(QColor(180, 180, 180), 1));
        p.drawLine(12, 5, 12, 19);
        p.drawLine(5, 12, 19, 12);
    } else if (key == QLatin1String("FormaRotorDiagram")) {
        frame(p, Qt::white);
        bars(p, 0, QColor(0, 130, 60));
    } else if (key == QLatin1String("FormaRotorSpectr")) {
        frame(p, Qt::white);
        wave(p, 1, QColor(0, 130, 60));
        // The alpha of 120 lets the wave drawn before show through the bars.
        bars(p, 0, QColor(0, 130, 60, 120));
    } else if (key == QLatin1String("WinCascade")) {
        arrangement(p, 0);
    } else if (key == QLatin1String("WinHorizont")) {
        arrangement(p, 1);
    } else if (key == QLatin1String("WinVertical")) {
        arrangement(p, 2);
    } else if (key == QLatin1String("WinClose")) {
        arrangement(p, 3);
    } else {
        static const QHash<QString, QString> labels{
            {QStringLiteral("BlockFirst"), QStringLiteral("|◀")},
            {QStringLiteral("BlockPrevious"), QStringLiteral("◀")},
            {QStringLiteral("BlockNext"), QStringLiteral("▶")},
            {QStringLiteral("BlockLast"), QStringLiteral("▶|")},
            {QStringLiteral("BlockMin"), QStringLiteral("1:1")},
            {QStringLiteral("BlockMinus"), QStringLiteral("−")},
            {QStringLiteral("BlockPlus"), QStringLiteral("+")},
            {QStringLiteral("BlockMax"), QStringLiteral("max")},
            {QStringLiteral("Parameters"), QStringLiteral("P")},
            {QStringLiteral("Table"), QStringLiteral("▦")},
            {QStringLiteral("S"), QStringLiteral("S")},
            {QStringLiteral("V"), QStringLiteral("V")},
            {QStringLiteral("A"), QStringLiteral("A")},
            {QStringLiteral("Object"), QStringLiteral("i")},
            {QStringLiteral("SetupRecord"), QStringLiteral("Rec")},
            {QStringLiteral("ProbeFreq"), QStringLiteral("Hz")},
            {QStringLiteral("Filtr"), QStringLiteral("F")},
            {QStringLiteral("ADC"), QStringLiteral("ADC")},
            {QStringLiteral("Setup"), QStringLiteral("⚙")},
            {QStringLiteral("Imposition"), QStringLiteral("≡")},
            {QStringLiteral("Scan"), QStringLiteral("↻")},
        };
        const auto it = labels.constFind(key);
        // The null pixmap is how an unknown key is reported; ToolbarIcon makes a null icon of it.
        if (it == labels.constEnd()) return QPixmap();
        label(p, *it);
    }
    return pixmap;
}

}  // namespace

QIcon ProgramIcon()
{
    QIcon icon;
    // Each size is drawn from the shapes instead of being scaled from one bitmap, so small and
    // large icons both have clean lines.
    for (const int side : {16, 24, 32, 48, 64, 128, 256}) icon.addPixmap(paint(QStringLiteral("Signal"), side));
    return icon;
}

QIcon ToolbarIcon(const QString& key)
{
    // The cache has no lock, and QPixmap belongs to the GUI thread: call this from that thread
    // only.
    static QHash<QString, QIcon> cache;
    if (auto it = cache.constFind(key); it != cache.constEnd()) return *it;
    const QPixmap pixmap = paint(key);
    const QIcon icon = pixmap.isNull() ? QIcon() : QIcon(pixmap);
    // A null icon is stored as well, so an unknown key goes through paint() only once.
    cache.insert(key, icon);
    return icon;
}

}  // namespace mainwin
