/*
 * Carries the six marker settings between a store and MarkerFields, checks a request made from
 * them, and applies it to the global state. MarkerFieldsError changes nothing and gives the reason
 * for a refusal, while the two functions that write return silently on a bad channel number.
 * WriteMarkerPulses changes samples and ConfigureMarkerChannel changes channel settings; neither
 * calls the other, so a complete marker channel needs both calls.
 */
#include "services/ArtificialMarker.h"

#include <algorithm>

#include "model/ChannelTypes.h"
#include "model/StateProcedures.h"
#include "services/ServiceSamples.h"
#include "settings/SettingsKeys.h"
#include "settings/SettingsStore.h"
#include "text/Numbers.h"

namespace services {

namespace {

namespace sk = settingskeys;

}  // namespace

MarkerFields LoadMarkerFields(const platform::SettingsStore& s)
{
    MarkerFields f;
    f.ChannelO = s.readInt32(sk::Otmetchick, QStringLiteral("ChannelO"), f.ChannelO);
    f.PeriodN = s.readInt32(sk::Otmetchick, QStringLiteral("PeriodN"), f.PeriodN);
    f.OnZero = s.readInt32(sk::Otmetchick, QStringLiteral("OnZero"), f.OnZero);
    f.ChannelA = s.readInt32(sk::Otmetchick, QStringLiteral("ChannelA"), f.ChannelA);
    f.Front = s.readBool(sk::Otmetchick, QStringLiteral("Front"), f.Front);
    f.ShiftF = s.readInt32(sk::Otmetchick, QStringLiteral("ShiftF"), f.ShiftF);
    return f;
}

void SaveMarkerFields(platform::SettingsStore& s, const MarkerFields& f)
{
    s.writeInt(sk::Otmetchick, QStringLiteral("ChannelO"), f.ChannelO);
    s.writeInt(sk::Otmetchick, QStringLiteral("PeriodN"), f.PeriodN);
    s.writeInt(sk::Otmetchick, QStringLiteral("OnZero"), f.OnZero);
    s.writeInt(sk::Otmetchick, QStringLiteral("ChannelA"), f.ChannelA);
    s.writeBool(sk::Otmetchick, QStringLiteral("Front"), f.Front);
    s.writeInt(sk::Otmetchick, QStringLiteral("ShiftF"), f.ShiftF);
}

std::optional<QString> MarkerFieldsError(const MarkerFields& f, int32_t dataN)
{
    if (dataN < 1) return NoRecordText();
    if (!modMain::IsChannelNumber(f.ChannelO))
        return QStringLiteral("Номер канала отметчика должен быть от 1 до 32.");
    if (!modMain::IsChannelNumber(f.ChannelA))
        return QStringLiteral("Номер опорного канала должен быть от 1 до 32.");
    // The upper bound keeps a period at least one frame long, and the dataN check above ensures
    // that the range is not empty.
    if (f.PeriodN < 1 || f.PeriodN > dataN)
        return QStringLiteral("Количество периодов должно быть от 1 до числа отсчетов записи (") +
               QString::number(dataN) + QStringLiteral(").");
    if (f.ShiftF < 0) return QStringLiteral("Фазовый сдвиг не может быть отрицательным.");
    return std::nullopt;
}

void WriteMarkerPulses(modMain::GlobalState& g, int32_t channel, int32_t periodN, int32_t shiftF)
{
    // A periodN of 0 would spoil the division below, and a negative one would step the pulse
    // position backwards, away from the loop's end.
    if (!modMain::IsChannelNumber(channel) || periodN < 1) return;
    const int32_t frames = modMain::FramesHeld(g);
    for (int32_t i = 1; i <= frames; ++i) {
        const std::size_t k = modMain::FrameSlot(i, channel);
        g.DataSignal[k] = 0;
        g.DataSignalFloat[k] = 0;
    }
    // With 1000 frames and 16 periods a period is 62.5 frames; a shift of 90 degrees starts at 1 +
    // 15.625 = 16.625, so the pulses fall on frames 17, 79, 142 and so on.
    const double period = static_cast<double>(frames) / periodN;
    // The positions are added up period by period, as the frames of a counted loop would be.
    for (double e = 1 + period * shiftF / 360; e <= frames; e += period) {
        const auto frame = static_cast<int32_t>(vb::roundHalfEven(e));
        // A negative shift starts before frame 1; such positions are skipped while the sum goes
        // on.
        if (frame < 1 || frame > frames) continue;
        const std::size_t k = modMain::FrameSlot(frame, channel);
        g.DataSignal[k] = MarkerPulseCode;
        g.DataSignalFloat[k] = MarkerPulseCode;
    }
}

void ConfigureMarkerChannel(modMain::GlobalState& g, int32_t channel)
{
    if (!modMain::IsChannelNumber(channel)) return;
    const std::size_t s = modMain::ChannelSlot(channel);
    g.ChannelOn[s] = 1;
    g.ChannelType[s] = channeltype::Marker;
    g.ChannelPlace[s].clear();
    g.ChannelDirection[s].clear();
    g.SensorName[s] = QStringLiteral("Искусственный");
    modMain::AccountChannelOnN(g);
}

}  // namespace services
