#include "model/NextSetup.h"

#include <QStringList>
#include <algorithm>

#include "model/Refresh.h"
#include "model/StateEvents.h"
#include "model/StateProcedures.h"

namespace modMain {

namespace {

int32_t countOn(const PerChannel<int32_t>& on)
{
    return static_cast<int32_t>(std::count(on.begin(), on.end(), 1));
}

// The recording set-up's tab of a mode.
QString modeText(int32_t mode)
{
    switch (mode) {
        case 0:
            return QStringLiteral("непрерывный сбор");
        case 1:
            return QStringLiteral("циклический сбор");
        default:
            return QStringLiteral("привязанный сбор");
    }
}

QString channelList(const PerChannel<int32_t>& on)
{
    QStringList numbers;
    for (int32_t n = 1; n <= ChannelsPerFrame; ++n)
        if (on[ChannelSlot(n)] == 1) numbers << QString::number(n);
    return numbers.isEmpty() ? QStringLiteral("нет") : numbers.join(QStringLiteral(", "));
}

}  // namespace

bool RecordOpen(const GlobalState& g, const StateEvents& events)
{
    return g.MeasureOn != 0 || !events.storeEmpty() || ContinuousRecordOpen(g);
}

MeasurementSetup RecordSetup(const GlobalState& g)
{
    MeasurementSetup s;
    s.ModeRec = g.ModeRec;
    s.FreqADC = g.FreqADC;
    s.FreqDesc = g.FreqDesc;
    s.FreqDescR = g.FreqDescR;
    s.DataN = g.DataN;
    s.ChannelOn = g.ChannelOn;
    s.ChannelOnN = countOn(g.ChannelOn);
    s.ChannelDifferential = g.ChannelDifferential;
    return s;
}

MeasurementSetup SetupOf(const GlobalState& g)
{
    return g.SetupHeld ? g.NextSetup : RecordSetup(g);
}

void WriteSetup(GlobalState& g, const MeasurementSetup& values)
{
    g.ModeRec = values.ModeRec;
    g.FreqADC = values.FreqADC;
    g.FreqDesc = values.FreqDesc;
    g.FreqDescR = values.FreqDescR;
    g.DataN = values.DataN;
    g.ChannelOn = values.ChannelOn;
    g.ChannelDifferential = values.ChannelDifferential;
    AccountChannelOnN(g);
}

void HoldSetup(GlobalState& g, bool recordOpen, MeasurementSetup values)
{
    values.ChannelOnN = countOn(values.ChannelOn);
    if (!recordOpen) {
        WriteSetup(g, values);
        g.SetupHeld = false;
        g.NextSetup = MeasurementSetup{};
        return;
    }
    g.SetupHeld = !(values == RecordSetup(g));
    g.NextSetup = g.SetupHeld ? values : MeasurementSetup{};
}

void HoldSetup(GlobalState& g, const StateEvents& events, const MeasurementSetup& values)
{
    HoldSetup(g, RecordOpen(g, events), values);
}

void TakeHeldSetup(GlobalState& g)
{
    if (!g.SetupHeld) return;
    WriteSetup(g, g.NextSetup);
    g.SetupHeld = false;
    g.NextSetup = MeasurementSetup{};
    AccountBufferRefresh(g);
}

QString HeldSetupDifferences(const GlobalState& g)
{
    if (!g.SetupHeld) return QString();
    const MeasurementSetup r = RecordSetup(g);
    const MeasurementSetup& n = g.NextSetup;
    QStringList what;
    if (n.ModeRec != r.ModeRec) what << QStringLiteral("режим записи: ") + modeText(n.ModeRec);
    if (n.FreqADC != r.FreqADC) what << QStringLiteral("частота АЦП %1 Гц").arg(n.FreqADC);
    if (n.FreqDescR != r.FreqDescR) what << QStringLiteral("частота дискретизации канала %1 Гц").arg(n.FreqDescR);
    if (n.DataN != r.DataN) what << QStringLiteral("число отсчётов %1").arg(n.DataN);
    if (n.ChannelOn != r.ChannelOn) what << QStringLiteral("каналы ") + channelList(n.ChannelOn);
    if (n.ChannelDifferential != r.ChannelDifferential)
        what << (n.ChannelDifferential == 1 ? QStringLiteral("дифференциальный режим")
                                            : QStringLiteral("недифференциальный режим"));
    return what.join(QStringLiteral(", "));
}

}  // namespace modMain
