/*
 * Turns the computed results of one channel into pairs of key text and cell value for filling a
 * template. A channel first has to pass the check for being switched on and of a keyed type; then
 * a stem is built and a suffix added for each value. Current meters take a branch of their own,
 * while the other types share one path that leaves out values that are not there. Amplitudes and
 * phases are stored without a channel index, so the keys must be read before another channel is
 * computed.
 */
#include "reports/TemplateKeys.h"

#include "reports/ProtocolCells.h"
#include "text/Numbers.h"

namespace reports {

namespace {

using modMain::ChannelSlot;
using modMain::GlobalState;

using namespace channeltype;

// Check lines 1..7 have keys of their own besides the first harmonic (entry 0).
constexpr int kKeyedCheckLines = 7;

// Both kinds of stem begin with this text, so changing it would leave the keys already written in
// users' templates unmatched.
const QString kRoot = QStringLiteral("Quandrell/");

// A type outside the table gives an empty name, not a read out of range.
QString typeName(const GlobalState& g, int32_t type)
{
    return type >= 0 && type < g.ChannelTypeName.size() ? g.ChannelTypeName[type] : QString();
}

// An absent level stays absent, so that the key is dropped instead of being written as 0.
std::optional<CellValue> level(std::optional<int32_t> v)
{
    return v ? std::optional<CellValue>(*v) : std::nullopt;
}

// The amplitude of line i as the type writes it.
std::optional<CellValue> amplitude(const GlobalState& g, int32_t type, int i)
{
    const float a = g.ProbeAmplitude[static_cast<std::size_t>(i)];
    switch (type) {
        case Velocity: return CellValue{vb::format(a, QStringLiteral("#.0"))};
        case Acceleration: return CellValue{vb::format(a, QStringLiteral("Standard"))};
        default: return RoundedAmplitude(a);
    }
}

}  // namespace

// The channel number is not checked here; ChannelTemplateKeys calls this only after
// HasTemplateKeys has accepted it. The closing slash lets a suffix be joined directly.
QString PlaceKeyStem(const GlobalState& g, int32_t channel)
{
    const std::size_t s = ChannelSlot(channel);
    const QChar slash(u'/');
    return kRoot + g.ModeText.trimmed() + slash + typeName(g, g.ChannelType[s]) + slash +
           g.ChannelPlace[s].trimmed() + slash + g.ChannelDirection[s].trimmed() + slash;
}

// The number is written without padding, so channel 7 has "/7/" here although its caption shows
// "07".
QString MeterKeyStem(const GlobalState& g, int32_t channel)
{
    const QChar slash(u'/');
    return kRoot + g.ModeText.trimmed() + slash + QString::number(channel) + slash +
           typeName(g, g.ChannelType[ChannelSlot(channel)]) + slash;
}

bool HasTemplateKeys(const GlobalState& g, int32_t channel)
{
    // The range check stands first because the slot is used as an index right after it.
    if (!modMain::IsChannelNumber(channel) || g.ChannelOn[ChannelSlot(channel)] == 0) return false;
    const int32_t type = g.ChannelType[ChannelSlot(channel)];
    return type == Runout || type == Displacement || type == CurrentMeter || type == Velocity ||
           type == Acceleration;
}

std::vector<TemplateKey> ChannelTemplateKeys(const GlobalState& g, int32_t channel)
{
    std::vector<TemplateKey> keys;
    if (!HasTemplateKeys(g, channel)) return keys;
    const std::size_t s = ChannelSlot(channel);
    const int32_t type = g.ChannelType[s];

    if (type == CurrentMeter) {
        if (g.ChannelView[s] != 1) return keys;  // not counted: its entries are another run's
        const QString stem = MeterKeyStem(g, channel);
        const float rpm = g.VertuschkaFreq[s];
        keys.push_back({stem + QStringLiteral("И"), vb::format(g.VertuschkaImpulse[s], QStringLiteral("0.000"))});
        keys.push_back({stem + QStringLiteral("О"), vb::format(rpm, QStringLiteral("00.00"))});
        keys.push_back({stem + QStringLiteral("Р"), vb::format(g.VertuschkaFlow[s], QStringLiteral("0.000"))});
        // The same speed per second: 90 per minute gives 1.5.
        keys.push_back({stem + QStringLiteral("Ч"), vb::format(rpm / 60.0f, QStringLiteral("0.00"))});
        return keys;
    }

    const QString stem = PlaceKeyStem(g, channel);
    auto add = [&](const QString& suffix, const std::optional<CellValue>& v) {
        if (v) keys.push_back({stem + suffix, *v});
    };
    if (type == Runout) {
        add(QStringLiteral("ОУ"), level(LevelMax(g, channel, 2)));  // the runout peak-to-peak
    } else {
        // Displacement, velocity, acceleration: the four levels averaged per revolution, then
        // over the whole window.
        static const char16_t* const bands[4] = {u"ОУ", u"1Гц", u"30Гц", u"200Гц"};
        // Levels count from 1 and the names from 0, so k = 2 gives "1Гц/С". All four means come
        // before the four maxima, which keeps the search order.
        for (int k = 1; k <= 4; ++k) add(QString::fromUtf16(bands[k - 1]) + QStringLiteral("/С"), level(LevelMean(g, channel, k)));
        for (int k = 1; k <= 4; ++k) add(QString::fromUtf16(bands[k - 1]) + QStringLiteral("/М"), level(LevelMax(g, channel, k)));
    }
    add(QStringLiteral("А"), amplitude(g, type, 0));
    add(QStringLiteral("Ф"), CellValue{g.ProbePhase[0]});
    if (type == Runout) add(QStringLiteral("См"), OffsetValue(g, channel));
    for (int i = 1; i <= kKeyedCheckLines; ++i) {
        const QString digit = QString::number(i);
        add(digit + QStringLiteral("А"), amplitude(g, type, i));
        add(digit + QStringLiteral("Ф"), CellValue{g.ProbePhase[static_cast<std::size_t>(i)]});
    }
    return keys;
}

}  // namespace reports
