/*
 * Computes the colours, texts and positions of the colour tools from plain numbers and the channel
 * model. LineCellColor defines the cell colours, and FramedLineCell searches through it, so the
 * two cannot disagree. For the legend, LegendChannels gives the rows, LegendRowText their texts
 * and LayoutLegend their heights, while LegendRowAt turns a height back into a row with the same
 * 1.5e spacing.
 */
#include "signal/ColorTools.h"

#include <algorithm>

#include "text/Numbers.h"

namespace signalview {

namespace {

int component(int step)
{
    return std::min(64 * step, 255);
}

}  // namespace

int32_t LineCellColor(int k)
{
    if (k < 0 || k >= LineCellCount) return 0;
    // Cell 37 is 1 x 25 + 2 x 5 + 2, which gives red 64, green 128 and blue 128.
    return component(k / 25) | (component((k % 25) / 5) << 8) | (component(k % 5) << 16);
}

int FramedLineCell(int32_t color)
{
    // The five component values differ from one another, so at most one cell can match.
    for (int k = 0; k < LineCellCount; ++k)
        if (LineCellColor(k) == color) return k;
    return -1;
}

QString ColorCodeText(int32_t color)
{
    return vb::intText(color) + QStringLiteral(" - H") +
           QStringLiteral("%1").arg(static_cast<uint32_t>(color) & 0xFFFFFFu, 6, 16, QLatin1Char('0')).toUpper();
}

LegendStyle LegendStyleOf(int style)
{
    static const std::array<LegendStyle, LegendStyleCount> styles = {{
        {128, 103 | (111 << 8) | (131 << 16)},
        {255, 103 | (111 << 8) | (131 << 16)},
        {128, 0x808080},
        {255, 0x808080},
        {128, 0xFFFFFF},
        {255, 0xFFFFFF},
        {128, 0},
        {255, 0},
    }};
    return style >= 0 && style < LegendStyleCount ? styles[static_cast<std::size_t>(style)] : styles[0];
}

int EffectiveLegendStyle(int stored, const modMain::ChannelModel& g)
{
    int style = stored >= 0 && stored < LegendStyleCount ? stored : 0;
    auto shownWith = [&](int32_t color) {
        for (std::size_t s = 0; s < g.ChannelView.size(); ++s)
            if (g.ChannelView[s] != 0 && g.ChannelColor[s] == color) return true;
        return false;
    };
    // The order matters: with a white and a black channel shown, style 4 first becomes 6 and then
    // 0.
    if (shownWith(0xFFFFFF) && (style == 4 || style == 5)) style = 6;
    if (shownWith(0) && (style == 6 || style == 7)) style = 0;
    return style;
}

std::vector<int32_t> LegendChannels(const modMain::ChannelModel& g)
{
    std::vector<int32_t> out;
    for (int32_t n = 1; n <= modMain::ChannelsPerFrame; ++n)
        if (g.ChannelView[modMain::ChannelSlot(n)] != 0 && g.ChannelOn[modMain::ChannelSlot(n)] != 0) out.push_back(n);
    return out;
}

QString LegendRowText(const modMain::GlobalState& g, int32_t n)
{
    const std::size_t s = modMain::ChannelSlot(n);
    const int32_t type = g.ChannelType[s];
    QString text = QStringLiteral("Канал №") + QString::number(n) + u' ' +
                   (type >= 0 && type < g.ChannelTypeName.size() ? g.ChannelTypeName[type] : QString());
    if (!g.ChannelPlace[s].isEmpty()) text += u' ' + g.ChannelPlace[s];
    if (!g.ChannelDirection[s].isEmpty()) text += u' ' + g.ChannelDirection[s];
    return text;
}

LegendLayout LayoutLegend(int rows, int e, int widestText, int widestValue)
{
    LegendLayout l;
    double y = 2.0 * e;
    for (int i = 0; i < rows; ++i) {
        l.rowY.push_back(static_cast<int>(y));
        // Rounding after each step feeds into the next row: e = 15 gives 30, then 52.5 -> 52, then
        // 74.5 -> 74.
        y = vb::roundHalfEven(y + 1.5 * e);
    }
    const int next = rows == 0 ? 2 * e : static_cast<int>(y);
    l.height = next + 1;
    l.width = 5 * e + widestText + widestValue + 100;
    return l;
}

int LegendRowAt(double y, int e)
{
    if (e <= 0) return 0;
    // With e = 15, height 30 gives row 1 and height 52 gives row 2. The result is not limited to
    // the existing rows, and heights near the top give 0.
    return static_cast<int>(vb::roundHalfEven((y - e / 2.0) / (1.5 * e)));
}

}  // namespace signalview
