/*
 * Turns the state of the channels into Russian warning texts and shows them to the operator, along
 * two separate paths. ControlSignal keeps the host's warning in step with LiveCheckTexts, while
 * ControlFreqDesc opens a message box for each text from FreqDescWarnings. The functions that
 * build texts display nothing themselves.
 */
#include "model/LiveChecks.h"

#include <QStringList>

#include "model/AnalysisLibrary.h"
#include "model/ProgramHost.h"
#include "ui/MessageBox.h"

namespace modMain {

namespace {

// "В канале №3, 5" style list of the channels whose flag is 1, ascending.
QString channelList(const PerChannel<int32_t>& flags)
{
    QStringList numbers;
    // Channel numbers start at 1, and ChannelSlot converts them to array positions. Flags other
    // than 1 are ignored.
    for (int32_t n = 1; n <= ChannelsPerFrame; ++n)
        if (flags[ChannelSlot(n)] == 1) numbers << QString::number(n);
    return numbers.join(QStringLiteral(", "));
}

// Uses the same test as channelList, so a warning is built only when there is a flag of 1 to
// report.
bool any(const PerChannel<int32_t>& flags)
{
    for (int32_t f : flags)
        if (f == 1) return true;
    return false;
}

}  // namespace

// An empty text means nothing to show, either because the check passed or because its reminder is
// switched off.
std::array<QString, 3> LiveCheckTexts(AppContext& c)
{
    GlobalState& g = c.g;
    std::array<QString, 3> t;
    // Both arrays start zeroed and are handed over as raw pointers for ControlClearance to mark
    // channels in.
    PerChannel<int32_t> touch{};
    PerChannel<int32_t> range{};
    const int32_t overload = c.lib.ControlClearance(g, touch.data(), range.data());
    if (overload == 1 && g.ReminderOverload) t[0] = QStringLiteral("ПЕРЕГРУЗКА !!!");
    if (g.ReminderClearenceMin && any(touch))
        t[1] = QStringLiteral("В канале №") + channelList(touch) + QStringLiteral(" возможно задевание датчика о вал!");
    if (g.ReminderClearenceMax && any(range))
        t[2] = QStringLiteral("В канале №") + channelList(range) +
               QStringLiteral(" возможно вал находится вне измеряемого диапазона!");
    // Missing connections are looked for only when no other text was produced, so the message can
    // reuse slot 0.
    if (t[0].isEmpty() && t[1].isEmpty() && t[2].isEmpty()) {
        // The call stands before the reminder flag, so it runs even with that reminder off;
        // swapping the operands would skip it. ChannelDisconnect is read only afterwards.
        if (c.lib.AccountChannelConnect(g) == 1 && g.ReminderChannelConnect)
            t[0] = QStringLiteral("К каналу №") + channelList(g.ChannelDisconnect) + QStringLiteral(" нет подключений.");
    }
    return t;
}

void ControlSignal(AppContext& c)
{
    const std::array<QString, 3> t = LiveCheckTexts(c);
    if (!t[0].isEmpty() || !t[1].isEmpty() || !t[2].isEmpty())
        c.host.showWarning(t[0], t[1], t[2]);
    else if (c.g.WarningOpen)
        c.host.unloadWarning();
}

// Gives at most one message per signal group, however many channels belong to it. Channels that
// are off do not count.
QStringList FreqDescWarnings(const GlobalState& g)
{
    bool runout = false, vibration = false, turn = false;
    for (int32_t n = 1; n <= ChannelsPerFrame; ++n) {
        const auto s = ChannelSlot(n);
        if (g.ChannelOn[s] == 0) continue;
        const int32_t type = g.ChannelType[s];
        runout = runout || type == 0;
        // Displacement, velocity and acceleration (1, 14 and 15 in kChannelTypeName) share one
        // required rate.
        vibration = vibration || type == 1 || type == 14 || type == 15;
        turn = turn || type == 4;
    }
    const QString head = QStringLiteral("Частота дискретизации канала - ") + QString::number(g.FreqDescR);
    const QString what = QStringLiteral(" Гц, мала для качественной обработки сигнала канала ");
    const QString need = QStringLiteral(". Частота дискретизации канала должна быть не ниже - ");
    const QString tail = QStringLiteral(" Гц. Увеличьте частоту дискретизации.");
    QStringList out;
    auto check = [&](bool present, int32_t good, const QString& kind) {
        // The comparison is strict: with 1000 Hz required, a rate of 1000 passes and 999 is
        // reported.
        if (present && good > g.FreqDescR) out << head + what + kind + need + QString::number(good) + tail;
    };
    check(runout, g.FreqDescGoodBienie, QStringLiteral("биения"));
    check(vibration, g.FreqDescGoodVibro, QStringLiteral("вибрации"));
    check(turn, g.FreqDescGoodVitok, QStringLiteral("витка"));
    return out;
}

void ControlFreqDesc(const GlobalState& g)
{
    for (const QString& text : FreqDescWarnings(g))
        platform::MsgBox(text, platform::MbExclamation | platform::MbOkOnly, QStringLiteral("Внимание"));
}

}  // namespace modMain
