// Opening a record held in memory of 32 channels x 1,048,576 frames (64 MiB of samples) from the
// page cache, beside the yardstick of one plain read of the same file into memory. The open
// should take at most twice the plain read.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "files/modFile.h"
#include "model/GlobalState.h"
#include "settings/SettingsStore.h"

namespace {

struct BigRecord {
    BigRecord()
    {
        qputenv("QUANDRELL_SETTINGS", dir.filePath(QStringLiteral("Quandrell.ini")).toLocal8Bit());
        platform::resetSettings();
        auto g = std::make_unique<modMain::GlobalState>();
        g->ChannelOn.fill(1);
        g->DataN = modMain::DataNGlobal;
        g->ModeRec = 2;
        g->ActiveChannel = 1;
        g->BlockSizeFFT = g->BlockSizeFFTa = g->BlockSizeFFTr = modMain::DataNGlobal;
        g->FreqDesc = g->FreqDescR = 2677;
        for (std::size_t i = 0; i < g->DataSignal.size(); ++i)
            g->DataSignal[i] = static_cast<int16_t>((i * 2654435761u) >> 20);
        path = dir.filePath(QStringLiteral("big.qdl"));
        g->PathFileData = path;
        modFile::DataFileRecords f;
        if (!modFile::SaveDataFile(*g, f)) std::abort();
    }
    QTemporaryDir dir;
    QString path;
};

BigRecord& bigRecord()
{
    static BigRecord record;
    return record;
}

void BM_OpenDataFile(benchmark::State& state)
{
    BigRecord& r = bigRecord();
    auto g = std::make_unique<modMain::GlobalState>();
    modFile::DataFileRecords f;
    // One open before timing: the first open of a session also maps the sample store and the
    // sample buffer (128 MiB of fresh pages). Timed alone, that one cold open would be the whole
    // result, since it outlasts the minimum time by itself.
    g->PathFileData = r.path;
    if (!modFile::OpenDataFile(*g, f)) state.SkipWithError("refused");
    for (auto _ : state) {
        g->PathFileData = r.path;
        if (!modFile::OpenDataFile(*g, f)) state.SkipWithError("refused");
        benchmark::DoNotOptimize(g->DataSignal.data());
    }
    state.SetBytesProcessed(state.iterations() * QFile(r.path).size());
}
BENCHMARK(BM_OpenDataFile)->Unit(benchmark::kMillisecond)->UseRealTime();

// The yardstick: the whole file read into a fresh buffer with one read.
void BM_PlainReadOfTheSameFile(benchmark::State& state)
{
    BigRecord& r = bigRecord();
    const qint64 size = QFile(r.path).size();
    for (auto _ : state) {
        QFile file(r.path);
        if (!file.open(QIODevice::ReadOnly)) state.SkipWithError("cannot open");
        std::unique_ptr<char[]> buffer(new char[static_cast<std::size_t>(size)]);
        if (file.read(buffer.get(), size) != size) state.SkipWithError("short read");
        benchmark::DoNotOptimize(buffer.get());
    }
    state.SetBytesProcessed(state.iterations() * size);
}
BENCHMARK(BM_PlainReadOfTheSameFile)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same read into a buffer kept from one read to the next, as the open keeps its own.
void BM_PlainReadIntoAKeptBuffer(benchmark::State& state)
{
    BigRecord& r = bigRecord();
    const qint64 size = QFile(r.path).size();
    std::unique_ptr<char[]> buffer(new char[static_cast<std::size_t>(size)]);
    // Every page of the buffer is faulted in before the timing, as the open's own buffer is
    // after its first use: short runs would otherwise time the page faults, not the read.
    std::memset(buffer.get(), 0, static_cast<std::size_t>(size));
    benchmark::ClobberMemory();
    for (auto _ : state) {
        QFile file(r.path);
        if (!file.open(QIODevice::ReadOnly)) state.SkipWithError("cannot open");
        if (file.read(buffer.get(), size) != size) state.SkipWithError("short read");
        benchmark::DoNotOptimize(buffer.get());
    }
    state.SetBytesProcessed(state.iterations() * size);
}
BENCHMARK(BM_PlainReadIntoAKeptBuffer)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
