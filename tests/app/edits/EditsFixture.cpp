/*
 * Builds the state that sample edit tests work on and carries their data to and from the numpy
 * models. SetUp creates the context, routes message and input boxes to the fixture's own queues
 * and then creates the edit commands on that context. A test calls record to fill the signal, runs
 * an edit and compares codes with what Oracle returns, with the JSON helpers converting both ways.
 * Frames and channels count from 1, and FrameSlot and ChannelSlot turn them into indices.
 */
#include "EditsFixture.h"

#include <QCoreApplication>
#include <QEvent>
#include <QJsonDocument>

#include "OraclePython.h"
#include "QtTestApp.h"
#include "model/StateEvents.h"
#include "model/StateProcedures.h"

namespace editstest {

void EditsFixture::SetUp()
{
    testsupport::qtApp();
    t = std::make_unique<apptest::AppTestContext>();
    // The recompute's library calls are recorded, not run: the edits are what is checked.
    t->lib.passThrough = false;
    platform::setMessageSink(&boxes);
    platform::setInputSink(&inputs);
    edits = std::make_unique<mainwin::SignalEditCommands>(t->ctx);
}

void EditsFixture::TearDown()
{
    // Windows closed by the test (the wait window) go now, before the state they refer to.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The edit commands were built on t->ctx, so they go before the context. The sinks are members
    // of this fixture and must be detached before it is destroyed.
    edits.reset();
    t.reset();
    platform::setInputSink(nullptr);
    platform::setMessageSink(nullptr);
}

void EditsFixture::record(int32_t frames, const std::vector<int32_t>& on, int32_t rate,
                          const std::function<int16_t(int32_t, int32_t)>& f)
{
    modMain::GlobalState& s = g();
    s.DataN = frames;
    s.FreqDesc = s.FreqDescR = rate;
    s.WindowBegin = 1;
    s.WindowEnd = frames;
    s.DataSave = true;
    // Every channel is put back to neutral values first, so a second call in the same test
    // inherits nothing from the first.
    for (int32_t n = 1; n <= modMain::ChannelsPerFrame; ++n) {
        const size_t c = modMain::ChannelSlot(n);
        s.ChannelOn[c] = s.ChannelView[c] = 0;
        s.ChannelType[c] = 1;
        s.ChannelSens[c] = 1;
        s.ChannelGain[c] = 0;
        s.ChannelZero[c] = 0;
        s.ChannelOffset[c] = 0;
    }
    for (int32_t n : on) s.ChannelOn[modMain::ChannelSlot(n)] = s.ChannelView[modMain::ChannelSlot(n)] = 1;
    s.ActiveChannel = on.empty() ? 0 : on.front();
    // Runs after the switches are set, since it takes its count from them.
    modMain::AccountChannelOnN(s);
    for (int32_t fr = 1; fr <= frames; ++fr)
        for (int32_t n = 1; n <= modMain::ChannelsPerFrame; ++n)
            s.DataSignal[modMain::FrameSlot(fr, n)] = f ? f(fr, n) : 0;
    // The float copy is made from the finished integer samples, and listeners are told last, when
    // both agree.
    modMain::CopySignalFloat(s);
    t->events.notifySamplesReplaced();
}

std::vector<int> EditsFixture::codes(int32_t channel) const
{
    std::vector<int> v;
    for (int32_t f = 1; f <= g().DataN; ++f) v.push_back(g().DataSignal[modMain::FrameSlot(f, channel)]);
    return v;
}

// Changes the integer samples alone: unlike record, it neither renews the float copy nor notifies
// anyone.
void EditsFixture::setCodes(int32_t channel, const std::vector<int>& codes)
{
    for (size_t i = 0; i < codes.size(); ++i)
        g().DataSignal[modMain::FrameSlot(static_cast<int32_t>(i) + 1, channel)] = static_cast<int16_t>(codes[i]);
}

QJsonArray ToJson(const std::vector<int>& v)
{
    QJsonArray a;
    for (int x : v) a.append(x);
    return a;
}

QJsonArray ToJson(const std::vector<double>& v)
{
    QJsonArray a;
    for (double x : v) a.append(x);
    return a;
}

// A value that is not an array gives an empty vector, and an element that is not a whole number
// becomes 0.
std::vector<int> IntsOf(const QJsonValue& v)
{
    std::vector<int> out;
    for (const QJsonValue& x : v.toArray()) out.push_back(x.toInt());
    return out;
}

std::vector<double> DoublesOf(const QJsonValue& v)
{
    std::vector<double> out;
    for (const QJsonValue& x : v.toArray()) out.push_back(x.toDouble());
    return out;
}

namespace {

QString python()
{
    return testsupport::pythonWith(QStringLiteral("numpy"));
}

}  // namespace

std::optional<QJsonObject> Oracle(const QJsonObject& request)
{
    if (python().isEmpty()) return std::nullopt;
    const std::optional<QByteArray> out = testsupport::runOracleScript(
        python(), QStringLiteral(EDITS_ORACLE_DIR "/edits_oracle.py"), {},
        QJsonDocument(request).toJson(QJsonDocument::Compact));
    // An empty object rather than nothing, so the test goes on and fails instead of being skipped.
    if (!out) return QJsonObject();  // the failure is reported
    return QJsonDocument::fromJson(*out).object();
}

}  // namespace editstest
