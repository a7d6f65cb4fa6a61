/*
 * Prepares the caption block printed above a copied view. CopyHeaderLines turns the record's
 * global state into a list of coloured text lines, and BuildCopyHeader draws that list on an image
 * it allocates itself, one row of fixed height per entry. The image height follows from the number
 * of entries, so adding a line needs no layout change.
 */
#include "model/modCopyHeader.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

#include "text/Text.h"

namespace modMain {

namespace {

// Red sits in the lowest byte, so 0x0000FF becomes red 255, green 0, blue 0.
QColor fromBgr(int32_t c)
{
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

}  // namespace

std::vector<HeaderLine> CopyHeaderLines(const GlobalState& g, const QString& name, const QString& extra)
{
    const QString gap = QStringLiteral("     ");
    std::vector<HeaderLine> lines;
    QString station = QStringLiteral("Станция: ") + g.StationName;
    if (g.UnitNumber != 0) station += gap + QStringLiteral("Гидроагрегат №") + vb::intText(g.UnitNumber);
    lines.push_back({station});
    lines.push_back({QStringLiteral("Режим: ") + g.ModeText});
    lines.push_back({QStringLiteral("Частота вращения: ") + g.FreqRotorText});
    lines.push_back({QStringLiteral("Дата и время: ") + vb::dateTimeText(g.DateTimeRecord)});
    // An empty entry still takes a full row and so acts as a spacer.
    lines.push_back({});

    // Every channel of the frame, 32 included.
    std::vector<int32_t> shown;
    // Collected once, so that both loops below list the same channels in the same order.
    for (int32_t c = 1; c <= ChannelsPerFrame; ++c)
        if (g.ChannelView[ChannelSlot(c)] == 1) shown.push_back(c);

    for (int32_t c : shown) {
        const size_t slot = ChannelSlot(c);
        const int32_t type = g.ChannelType[slot];
        const QString typeName =
            type >= 0 && type < g.ChannelTypeName.size() ? g.ChannelTypeName[type] : QStringLiteral("?");
        lines.push_back({QStringLiteral("Канал №") + vb::format(c, QStringLiteral("00")) + gap +
                             QStringLiteral("Тип измерения: ") + typeName + gap + QStringLiteral("Место: ") +
                             g.ChannelPlace[slot] + gap + QStringLiteral("Направление: ") +
                             g.ChannelDirection[slot],
                         g.ChannelColor[slot]});
    }
    // The same extra text is repeated for each shown channel, as a second group after all the
    // descriptions; only the colour ties a row to its channel.
    for (int32_t c : shown) lines.push_back({extra, g.ChannelColor[ChannelSlot(c)]});

    lines.push_back({});
    lines.push_back({QStringLiteral("Представление: ") + name});
    return lines;
}

int BuildCopyHeader(const GlobalState& g, QImage& canvas, int width, const QString& name,
                    const QString& extra, const QFont& font)
{
    const std::vector<HeaderLine> lines = CopyHeaderLines(g, name, extra);
    const QFontMetrics metrics(font);
    const int lineHeight = metrics.height();
    const int height = lineHeight * static_cast<int>(lines.size());

    // A QImage with a zero side is null and cannot be painted on, hence at least one pixel each
    // way.
    canvas = QImage(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
    canvas.fill(Qt::white);
    QPainter p(&canvas);
    p.setFont(font);
    int y = 0;
    for (const HeaderLine& line : lines) {
        p.setPen(fromBgr(line.color));
        // No wrap flag is given, so a text wider than the canvas is cut off at the edge of its
        // rectangle.
        p.drawText(QRect(0, y, canvas.width(), lineHeight), Qt::AlignLeft | Qt::AlignTop, line.text);
        y += lineHeight;
    }
    return height;
}

}  // namespace modMain
