/*
 * Keeps the set-up chosen for the next measurement apart from the globals while those still
 * describe an open record. A choice goes through HoldSetup, which writes it straight into the
 * globals when no record is open and otherwise parks it in NextSetup with SetupHeld as the flag.
 * SetupOf reads back whichever of the two applies, and TakeHeldSetup later moves the parked values
 * into the globals. RecordSetup and WriteSetup are the two directions of the copy between globals
 * and MeasurementSetup, so a field added to one is needed in the other.
 */
#include "model/NextSetup.h"

#include <QStringList>
#include <algorithm>

#include "model/Refresh.h"
#include "model/StateEvents.h"
#include "model/StateProcedures.h"
#include "text/Numbers.h"

namespace modMain {

namespace {

int32_t countOn(const PerChannel<int32_t>& on)
{
    // Only the value exactly 1 counts as on, the same test channelList makes, so the count and the
    // listed numbers agree.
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

// The rate the module's ADC runs at for a set-up: a recording to a file runs at FreqADC; a
// measurement into memory asks for FreqDescR on each of its channels.
int64_t adcRate(const MeasurementSetup& s)
{
    // Widened to 64 bits before multiplying. With ModeRec 1, FreqDescR 1000 and four channels on,
    // the result is 4000 and FreqADC plays no part.
    return s.ModeRec == 0 ? s.FreqADC : static_cast<int64_t>(s.FreqDescR) * countOn(s.ChannelOn);
}

QString quoted(const QString& text)
{
    return text.isEmpty() ? QStringLiteral("не указан") : u'"' + text + u'"';
}

QString decimal(double x)
{
    return vb::formatTrimmed(x, QStringLiteral("0.###"));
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
    // Any one of the three is enough: samples left in the store keep the record open after
    // MeasureOn has returned to 0.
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
    // Counted from ChannelOn rather than copied from the global, as HoldSetup does for its values,
    // so the two compare on equal terms.
    s.ChannelOnN = countOn(g.ChannelOn);
    s.ChannelDifferential = g.ChannelDifferential;
    s.StationName = g.StationName;
    s.UnitNumber = g.UnitNumber;
    s.ModeText = g.ModeText;
    s.RemarkText = g.RemarkText;
    s.Polus = g.Polus;
    s.FreqSety = g.FreqSety;
    s.NumberRotorRecord = g.NumberRotorRecord;
    s.FreqNominal = g.FreqNominal;
    s.FreqHarmonic1 = g.FreqHarmonic1;
    return s;
}

MeasurementSetup SetupOf(const GlobalState& g)
{
    return g.SetupHeld ? g.NextSetup : RecordSetup(g);
}

// Leaves SetupHeld and NextSetup alone; callers that end a hold clear them themselves.
void WriteSetup(GlobalState& g, const MeasurementSetup& values)
{
    g.ModeRec = values.ModeRec;
    g.FreqADC = values.FreqADC;
    g.FreqDesc = values.FreqDesc;
    g.FreqDescR = values.FreqDescR;
    g.DataN = values.DataN;
    g.ChannelOn = values.ChannelOn;
    g.ChannelDifferential = values.ChannelDifferential;
    // The ChannelOnN in values is not used; the count is renewed from the globals, so this must
    // come after ChannelOn is written.
    AccountChannelOnN(g);
    g.StationName = values.StationName;
    g.UnitNumber = values.UnitNumber;
    g.ModeText = values.ModeText;
    g.RemarkText = values.RemarkText;
    g.Polus = values.Polus;
    g.FreqSety = values.FreqSety;
    g.NumberRotorRecord = values.NumberRotorRecord;
    g.FreqNominal = values.FreqNominal;
    g.FreqHarmonic1 = values.FreqHarmonic1;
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
    // The choice replaces an earlier held one whole, without merging. If the record has DataN
    // 65536 and 32768 is held, choosing 65536 again with all else equal ends the hold.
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
    // The argument refers to NextSetup itself, so it may be reset only after this write.
    WriteSetup(g, g.NextSetup);
    g.SetupHeld = false;
    g.NextSetup = MeasurementSetup{};
    // Needs the new rate already in the globals, hence last.
    AccountBufferRefresh(g);
}

QString HeldSetupDifferences(const GlobalState& g)
{
    if (!g.SetupHeld) return QString();
    const MeasurementSetup r = RecordSetup(g);
    const MeasurementSetup& n = g.NextSetup;
    QStringList what;
    if (n.ModeRec != r.ModeRec) what << QStringLiteral("режим записи: ") + modeText(n.ModeRec);
    // Compares effective rates: outside mode 0, going from four to five channels at 1000 Hz names
    // 5000 here and the channels below.
    if (adcRate(n) != adcRate(r)) what << QStringLiteral("частота АЦП %1 Гц").arg(adcRate(n));
    if (n.FreqDescR != r.FreqDescR) what << QStringLiteral("частота дискретизации канала %1 Гц").arg(n.FreqDescR);
    if (n.DataN != r.DataN) what << QStringLiteral("число отсчётов %1").arg(n.DataN);
    if (n.ChannelOn != r.ChannelOn) what << QStringLiteral("каналы ") + channelList(n.ChannelOn);
    if (n.ChannelDifferential != r.ChannelDifferential)
        what << (n.ChannelDifferential == 1 ? QStringLiteral("дифференциальный режим")
                                            : QStringLiteral("недифференциальный режим"));
    if (n.StationName != r.StationName) what << QStringLiteral("станция ") + quoted(n.StationName);
    if (n.UnitNumber != r.UnitNumber)
        what << (n.UnitNumber == 0 ? QStringLiteral("гидроагрегат не указан")
                                   : QStringLiteral("гидроагрегат № %1").arg(n.UnitNumber));
    if (n.ModeText != r.ModeText) what << QStringLiteral("режим работы ") + quoted(n.ModeText);
    if (n.RemarkText != r.RemarkText) what << QStringLiteral("описание режима");
    if (n.Polus != r.Polus) what << QStringLiteral("число полюсов ротора %1").arg(n.Polus);
    if (n.FreqSety != r.FreqSety) what << QStringLiteral("частота сети %1 Гц").arg(n.FreqSety);
    if (n.NumberRotorRecord != r.NumberRotorRecord)
        what << QStringLiteral("число оборотов цикла записи %1").arg(n.NumberRotorRecord);
    if (n.FreqNominal != r.FreqNominal)
        what << QStringLiteral("номинальная частота вращения %1 об/мин").arg(decimal(n.FreqNominal));
    if (n.FreqHarmonic1 != r.FreqHarmonic1)
        what << QStringLiteral("частота первой гармоники %1 Гц").arg(decimal(n.FreqHarmonic1));
    return what.join(QStringLiteral(", "));
}

}  // namespace modMain
