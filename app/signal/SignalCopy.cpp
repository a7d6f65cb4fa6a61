/*
 * Turns the record's state into coloured text blocks for the copy: first a black header, then a
 * block in the channel's colour for each slot whose ChannelView is 1, last the view's name. It
 * only reads the state, so FreqRotorText must already be current; UpdateRotationText is what
 * refreshes it. The order of the returned vector is the order of the text.
 */
#include "signal/SignalCopy.h"

#include "model/StateProcedures.h"
#include "text/Text.h"

namespace signalview {

std::vector<modMain::HeaderLine> SignalCopyBlocks(const modMain::GlobalState& g,
                                                  const std::array<QString, modMain::ChannelsPerFrame>& parameterLineText,
                                                  bool parameterLineShown)
{
    const QString crlf = QStringLiteral("\r\n");
    const QString gap = QStringLiteral("     ");
    constexpr int32_t black = 0;
    std::vector<modMain::HeaderLine> blocks;

    QString header;
    if (!g.StationName.isEmpty()) header += QStringLiteral("Станция: ") + g.StationName;
    if (g.UnitNumber != 0) header += gap + QStringLiteral("Гидроагрегат №") + vb::intText(g.UnitNumber);
    // The line break follows only when something was written, so a record with neither station nor
    // unit does not start with an empty line.
    if (!header.isEmpty()) header += crlf;
    if (!g.ModeText.isEmpty()) header += QStringLiteral("Режим: ") + g.ModeText + crlf;
    if (modMain::DetectChannelOtmetchick(g) != 0) header += QStringLiteral("Частота вращения: ") + g.FreqRotorText + crlf;
    header += QStringLiteral("Дата и время: ") + vb::dateTimeText(g.DateTimeRecord) + crlf;
    blocks.push_back({header, black});

    for (int32_t n = 1; n <= modMain::ChannelsPerFrame; ++n) {
        const size_t c = modMain::ChannelSlot(n);
        if (g.ChannelView[c] != 1) continue;
        // A type outside the name table, negative included, leaves the name empty, and the block
        // is still written.
        const int32_t type = g.ChannelType[c];
        QString block = QStringLiteral("Канал №") + vb::format(n, QStringLiteral("00")) + gap +
                        QStringLiteral("Тип измерения: ") +
                        (type >= 0 && type < g.ChannelTypeName.size() ? g.ChannelTypeName[type] : QString());
        if (!g.ChannelPlace[c].isEmpty()) block += gap + QStringLiteral("Место: ") + g.ChannelPlace[c];
        if (!g.ChannelDirection[c].isEmpty()) block += gap + QStringLiteral("Направление: ") + g.ChannelDirection[c];
        if (!parameterLineText[c].isEmpty() && parameterLineShown) block += crlf + parameterLineText[c] + crlf;
        blocks.push_back({block, g.ChannelColor[c]});
    }
    blocks.push_back({QStringLiteral("Представление: Сигнал"), black});
    return blocks;
}

}  // namespace signalview
