// BM_RestoreCommaKeys: a named configuration of 20,000 keys whose values hold a comma (387 KB)
// restored into a settings store; target under 1 s.
// BM_WriteOneKey: one key written and synced in a store of a full configuration (about 3,000
// keys); the file is rewritten once.
// BM_SyncUnchanged: a sync with nothing changed; the file is not touched.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include "settings/KeyFile.h"
#include "settings/SettingsStore.h"

namespace {

// Builds the text of a key file in memory: a fixed header, then a single section with one line per
// key. Key 12 gives "Comma12=12,2", so names are unique and every value holds exactly one comma.
QByteArray commaKeysSet(int keys)
{
    QByteArray text = "[QuandrellKeyFile]\nKey=\nVersion=1\n\n[Channel]\n";
    for (int i = 0; i < keys; ++i)
        text += "Comma" + QByteArray::number(i) + '=' + QByteArray::number(i) + ',' + QByteArray::number(i % 10) + '\n';
    return text;
}

// Ends the process on a failed open or a short write, so no benchmark runs on a partial set. The
// file is closed when f leaves scope, so its bytes are flushed before the caller goes on to read
// it.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size()) std::abort();
}

// Writes 10 + 64 + 4 = 78 keys for each of 32 channels, 2,496 in all.
void fillConfiguration(platform::SettingsStore& store)
{
    for (int n = 1; n <= 32; ++n) {
        for (const char* key : {"Channel", "Active", "Type", "Place", "Direct", "Ku", "Zero", "F", "KS", "Volume"})
            store.writeText(QStringLiteral("Channel"), QString::fromLatin1(key) + QString::number(n), QStringLiteral("7,5"));
        for (int j = 1; j <= 64; ++j)
            store.writeText(QStringLiteral("ProbeFreq"), QStringLiteral("ProbeFreq%1N%2").arg(j).arg(n), QStringLiteral("-1"));
        for (int j = 1; j <= 4; ++j)
            store.writeText(QStringLiteral("Filter"), QStringLiteral("Filter%1N%2").arg(j).arg(n), QStringLiteral("-1"));
    }
    // Synced here so that the first timed sync doesn't carry the fill's own writes.
    store.sync();
}

void BM_RestoreCommaKeys(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString set = dir.filePath(QStringLiteral("set"));
    writeFile(set, commaKeysSet(20000));
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A new name each round (q0.ini, q1.ini, ...) keeps a restore from meeting the keys of the
        // round before.
        const QString ini = dir.filePath(QStringLiteral("q%1.ini").arg(round++));
        state.ResumeTiming();
        // Constructed and destroyed inside the timed part, so both count towards the result.
        platform::SettingsStore store(ini);
        if (!platform::restoreKey(store, QString(), set)) state.SkipWithError("the set was refused");
        benchmark::DoNotOptimize(store.readText(QStringLiteral("Channel"), QStringLiteral("Comma19999")));
    }
    state.SetItemsProcessed(state.iterations() * 20000);
}
BENCHMARK(BM_RestoreCommaKeys)->Unit(benchmark::kMillisecond);

void BM_WriteOneKey(benchmark::State& state)
{
    QTemporaryDir dir;
    platform::SettingsStore store(dir.filePath(QStringLiteral("q.ini")));
    fillConfiguration(store);
    int value = 0;
    for (auto _ : state) {
        // The value rises each time, so every sync has a real change to write.
        store.writeInt(QStringLiteral("Config"), QStringLiteral("Counter"), ++value);
        store.sync();
    }
}
BENCHMARK(BM_WriteOneKey)->Unit(benchmark::kMicrosecond);

void BM_SyncUnchanged(benchmark::State& state)
{
    QTemporaryDir dir;
    platform::SettingsStore store(dir.filePath(QStringLiteral("q.ini")));
    fillConfiguration(store);
    for (auto _ : state) {
        // Must repeat the value fillConfiguration gave Ku1; a different text would make the first
        // sync a real write.
        store.writeText(QStringLiteral("Channel"), QStringLiteral("Ku1"), QStringLiteral("7,5"));
        store.sync();
    }
}
BENCHMARK(BM_SyncUnchanged)->Unit(benchmark::kMicrosecond);

}  // namespace
