/*
 * Prepares a running main window for measurement tests and gives them short steps to drive it. A
 * test sets up the simulated module and the channels in the shared state g, starts a measurement,
 * then alternates between feeding words to the worker and firing the record timer. Results are
 * checked outside the program: the sample store or the settings go to a file, and a Python script
 * compares them. Its exit code 0 becomes an empty string, anything else the text of the
 * disagreement.
 */
#include "RunFixture.h"

#include <QAction>
#include <QFile>
#include <QProcess>

#include "E140Simulator.h"
#include "Modules.h"
#include "Names.h"
#include "QtTestApp.h"
#include "TestSupport.h"
#include "files/modFile.h"

#include "mainwin/StatusPanels.h"
#include "model/ConfigStore.h"
#include "model/modCopyHeader.h"
#include "model/StateProcedures.h"
#include "model/modStart.h"
#include "shell/DataFolder.h"

namespace runtest {

// The order matters: the window must exist before its state can be changed, and the test's own
// values come after the settings load so that the load cannot replace them.
void RunTest::SetUp()
{
    start();
    // The signal view's removal of the callouts, counted.
    w->registry().registerCommand(names::RemarkClearAll, [this](int) { ++remarkClears; });
    w->UpdateAvailability();
    // As the program's start: nothing is in memory when the settings load.
    w->events().markStoreEmpty();
    modMain::LoadConfigReg(*g, *store, *w);
    g->IconTrayN = 2;
    g->DataSave = true;  // no unsaved-data question unless a test asks for one
    w->RefreshToolbarMainMenu();
    run = w->findChild<mainwin::MeasurementRun*>();
    // A fatal failure here keeps the test body from running, so tests may use run without checking
    // it.
    ASSERT_NE(run, nullptr);
    run->setRefreshInterval(0);
}

// The clock is released before the window goes, since a worker still waiting for the module's time
// would hold up the stop.
void RunTest::TearDown()
{
    // A measurement a failed test left running is stopped by the run when the window goes.
    E140SimSetClock(E140ClockInstant);
    stop();
}

void RunTest::module(const std::string& scenario)
{
    ASSERT_EQ(E140SimConfigure(scenario.c_str()), 1) << E140SimLastError();
}

// The list must not be empty, because its first entry becomes the active channel. That is the
// first one given, not the lowest: {5, 2} makes channel 5 active.
void RunTest::channels(std::initializer_list<int> numbers, int type)
{
    for (int n = 1; n <= modMain::ChannelsPerFrame; ++n) g->ChannelOn[modMain::ChannelSlot(n)] = 0;
    for (int n : numbers) {
        const auto s = modMain::ChannelSlot(n);
        g->ChannelOn[s] = 1;
        g->ChannelType[s] = type;
        g->ChannelGain[s] = 0;
    }
    // The count of channels switched on is derived from the flags, so it is renewed after the last
    // of them is set.
    modMain::AccountChannelOnN(*g);
    g->ActiveChannel = *numbers.begin();
}

void RunTest::streaming(std::initializer_list<int> numbers, int32_t frames, int32_t block)
{
    channels(numbers);
    g->ModeRec = 1;
    g->DataN = frames;
    g->BufferRefreshN = block;
}

// Call it after streaming(): the window's end is copied from DataN as it stands now and does not
// follow a later change.
void RunTest::analysed(int32_t rate)
{
    g->FreqDescR = rate;
    g->WindowBegin = 1;
    g->WindowEnd = g->DataN;
    g->OtmetchickAuto = 1;
    g->StatusFilterConst = true;
}

void RunTest::recording(std::initializer_list<int> numbers, int32_t freqADC, const QString& name)
{
    channels(numbers);
    g->ModeRec = 0;
    g->FreqADC = freqADC;
    g->InitDirOpen = dir;
    g->SolidFileName = name;
    g->PathFileData = QStringLiteral("/data/earlier.qdl");
}

// The timer is fired by hand three times, so a test decides when the program polls and does not
// depend on real time.
void RunTest::tick()
{
    // A spectrum still being computed from the store holds the copy back: the cycle waits for it.
    w->context().lib.finishReading();
    for (int step = 0; step < 3; ++step) w->TimerRecord->fire();
}

// The first wait makes sure the worker has used up earlier words, the second that it has taken
// these. On return it is blocked again, so the test can look at the state without racing it.
void RunTest::feed(uint64_t words)
{
    ASSERT_EQ(E140SimWaitBlocked(300000), 1) << "the worker does not wait for the module";
    E140SimAdvanceWords(words);
    ASSERT_EQ(E140SimWaitBlocked(300000), 1) << "the worker did not come back for more words";
}

void RunTest::instantClock()
{
    E140SimSetClock(E140ClockInstant);
}

RunTest::Oracle RunTest::oracle(const QStringList& arguments)
{
    return oracle(QStringLiteral(RUN_ORACLE), arguments);
}

// A script that cannot be started or does not end within five minutes leaves code at -1 with a
// message in err, so it never passes for agreement.
RunTest::Oracle RunTest::oracle(const QString& script, const QStringList& arguments)
{
    QProcess p;
    p.start(QStringLiteral(RUN_PYTHON3), QStringList{script} + arguments);
    Oracle o;
    if (!p.waitForFinished(300000)) {
        o.err = "the oracle did not finish";
        return o;
    }
    // The exit code means nothing after a crash, so a crash is reported as -1 too.
    o.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    o.out = p.readAllStandardOutput().toStdString();
    o.err = p.readAllStandardError().toStdString();
    return o;
}

// Codes are gathered and written in chunks of at most 65536 frames, which bounds the memory for
// long records. 150000 frames go out as 65536, 65536 and 18928.
void RunTest::appendFrames(const QString& path, int64_t frames,
                           const std::function<void(int64_t n, std::vector<int16_t>& codes)>& frameCodes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::Append));
    std::vector<int16_t> chunk;
    for (int64_t n = 0; n < frames;) {
        chunk.clear();
        // n advances here and not in the outer loop, so frame numbers run on across chunks.
        for (int k = 0; k < 65536 && n < frames; ++k, ++n) frameCodes(n, chunk);
        const auto bytes = static_cast<qint64>(chunk.size() * 2);
        ASSERT_EQ(f.write(reinterpret_cast<const char*>(chunk.data()), bytes), bytes);
    }
}

// The channels and the mode are set in g first because the header is built from g. Codes follow in
// the order of numbers, and tail must not exceed their count.
void RunTest::writeContinuousRecord(const QString& path, std::initializer_list<int> numbers, int32_t freqADC,
                                    int64_t frames, int tail, const std::function<int16_t(int, int64_t)>& code)
{
    channels(numbers);
    g->ModeRec = 0;
    g->FreqADC = freqADC;
    modFile::BuildHeader(*g, modFile::Records());
    ASSERT_TRUE(modFile::SaveHeader(modFile::Records(), path));
    const std::vector<int> indices(numbers.begin(), numbers.end());
    appendFrames(path, frames, [&](int64_t n, std::vector<int16_t>& codes) {
        for (int c : indices) codes.push_back(code(c - 1, n));
    });
    std::vector<int16_t> cut;
    // The cut frame carries the number after the last whole one. With channels {1, 3, 4}, 1000
    // frames and a tail of 2, it adds code(0, 1000) and code(2, 1000).
    for (int k = 0; k < tail; ++k) cut.push_back(code(indices[static_cast<size_t>(k)] - 1, frames));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::Append));
    const auto bytes = static_cast<qint64>(cut.size() * 2);
    ASSERT_EQ(f.write(reinterpret_cast<const char*>(cut.data()), bytes), bytes);
}

// All 32 slots of a frame are written, also those of channels switched off: 1000 frames make 64000
// bytes. A short write counts as no dump.
QString RunTest::storeDump(const QString& name)
{
    const QString path = dir + u'/' + name;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return QString();
    const qint64 bytes = static_cast<qint64>(g->DataN) * modMain::ChannelsPerFrame * 2;
    return f.write(reinterpret_cast<const char*>(g->DataSignal.data()), bytes) == bytes ? path : QString();
}

// The copy's text is cut after its 18-character label and compared with the panel's. If they
// agree, the part before the first space is returned, so "3000 об/мин; ..." gives "3000". A hidden
// panel yields both texts, which no expected number matches.
QString RunTest::speedShown() const
{
    const QString status = w->panels().isShown(QStringLiteral("FreqRotor"))
                               ? w->panels().panel(QStringLiteral("FreqRotor"))->text()
                               : QStringLiteral("(hidden)");
    QString copy;
    for (const modMain::HeaderLine& l : modMain::CopyHeaderLines(*g, QStringLiteral("Спектр"), QString()))
        if (l.text.startsWith(QStringLiteral("Частота вращения: "))) copy = l.text.mid(18);
    return status.trimmed() == copy.trimmed() && copy.contains(QStringLiteral(" об/мин; "))
               ? copy.section(u' ', 0, 0)
               : status + QStringLiteral(" | ") + copy;
}

std::string RunTest::settingsCheck(const QStringList& checks)
{
    // The Python reader opens the file itself, so pending changes must be written out first.
    store->sync();
    const Oracle o = oracle(QStringList{QStringLiteral("settings"), store->path()} + checks);
    return o.code == 0 ? std::string() : o.err + o.out;
}

bool RunTest::checked(const char* item) const
{
    return w->menus().isChecked(QString::fromLatin1(item));
}

bool RunTest::enabled(const char* item) const
{
    return w->menus().isEnabled(QString::fromLatin1(item));
}


std::string RunTest::shownBlockAgrees(const QString& record, int block, int scale, const QString& channelIndices)
{
    const QString dump = storeDump(QStringLiteral("shown.i16"));
    if (dump.isEmpty()) return "no dump";
    const Oracle o = oracle({QStringLiteral("block"), record, dump, QString::number(g->DataN), QString::number(block),
                             QString::number(scale), channelIndices});
    // The dump is removed whatever the result, so the next comparison cannot read an old one.
    QFile::remove(dump);
    return o.code == 0 ? std::string() : o.err + o.out;
}

}  // namespace runtest
