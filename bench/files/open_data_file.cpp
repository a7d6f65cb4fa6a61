// Opening files from the page cache, each beside the yardstick of a plain read of the same file:
// - a record held in memory of 32 channels x 1,048,576 frames (64 MiB of samples): the open
//   should take at most 1.5 times the read into a kept buffer;
// - a 16-bit stereo WAVE file of 3,000,000 frames, resampled to the store's 1,048,576 frames:
//   the open should take at most twice a plain read of the file.
// Run with --benchmark_min_time=2.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "files/modFile.h"
#include "files/modFileWave.h"
#include "model/AnalysisLibrary.h"
#include "model/AppContext.h"
#include "model/GlobalState.h"
#include "model/OpenViews.h"
#include "model/RunState.h"
#include "model/StateEvents.h"
#include "settings/SettingsStore.h"
#include "ui/MessageBox.h"
#include "ViewBench.h"

namespace {

struct Files {
    Files()
    {
        qputenv("QUANDRELL_SETTINGS", dir.filePath(QStringLiteral("Quandrell.ini")).toLocal8Bit());
        platform::resetSettings();
        writeRecord();
        writeWave();
    }

    void writeRecord()
    {
        auto g = std::make_unique<modMain::GlobalState>();
        g->ChannelOn.fill(1);
        g->DataN = modMain::DataNGlobal;
        g->ModeRec = 2;
        g->ActiveChannel = 1;
        g->BlockSizeFFT = g->BlockSizeFFTa = g->BlockSizeFFTr = modMain::DataNGlobal;
        g->FreqDesc = g->FreqDescR = 2677;
        for (std::size_t i = 0; i < g->DataSignal.size(); ++i)
            g->DataSignal[i] = static_cast<int16_t>((i * 2654435761u) >> 20);
        record = dir.filePath(QStringLiteral("big.qdl"));
        g->PathFileData = record;
        modFile::DataFileRecords f;
        if (!modFile::SaveDataFile(*g, f)) std::abort();
    }

    void writeWave()
    {
        constexpr std::int64_t frames = 3000000;
        std::vector<std::int16_t> samples(2 * frames);
        for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<int16_t>((i * 40503u) >> 3);
        const auto dataSize = static_cast<std::uint32_t>(2 * samples.size());
        QByteArray header(44, '\0');
        const auto put32 = [&header](int at, std::uint32_t v) { std::memcpy(header.data() + at, &v, 4); };
        const auto put16 = [&header](int at, std::uint16_t v) { std::memcpy(header.data() + at, &v, 2); };
        std::memcpy(header.data(), "RIFF", 4);
        put32(4, 36 + dataSize);
        std::memcpy(header.data() + 8, "WAVEfmt ", 8);
        put32(16, 16);
        put16(20, 1);
        put16(22, 2);
        put32(24, 44100);
        put32(28, 44100 * 4);
        put16(32, 4);
        put16(34, 16);
        std::memcpy(header.data() + 36, "data", 4);
        put32(40, dataSize);
        wave = dir.filePath(QStringLiteral("big.wav"));
        QFile out(wave);
        if (!out.open(QIODevice::WriteOnly)) std::abort();
        out.write(header);
        out.write(reinterpret_cast<const char*>(samples.data()), dataSize);
    }

    QTemporaryDir dir;
    QString record;
    QString wave;
};

Files& files()
{
    static Files f;
    return f;
}

// A plain read of the file, into a buffer of its own each time or into one kept from read to
// read (faulted in before the timing, as an open's own store is after its first use).
void plainRead(benchmark::State& state, const QString& path, bool kept)
{
    const qint64 size = QFile(path).size();
    std::unique_ptr<char[]> keptBuffer(new char[static_cast<std::size_t>(size)]);
    std::memset(keptBuffer.get(), 0, static_cast<std::size_t>(size));
    benchmark::ClobberMemory();
    for (auto _ : state) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) state.SkipWithError("cannot open");
        std::unique_ptr<char[]> fresh(kept ? nullptr : new char[static_cast<std::size_t>(size)]);
        char* buffer = kept ? keptBuffer.get() : fresh.get();
        if (file.read(buffer, size) != size) state.SkipWithError("short read");
        benchmark::DoNotOptimize(buffer);
    }
    state.SetBytesProcessed(state.iterations() * size);
}

void BM_OpenDataFile(benchmark::State& state)
{
    Files& r = files();
    auto g = std::make_unique<modMain::GlobalState>();
    modFile::DataFileRecords f;
    // One open before timing: the first open of a session also maps the sample store (64 MiB of
    // fresh pages). Timed alone, that one cold open would be the whole result.
    g->PathFileData = r.record;
    if (!modFile::OpenDataFile(*g, f)) state.SkipWithError("refused");
    for (auto _ : state) {
        g->PathFileData = r.record;
        if (!modFile::OpenDataFile(*g, f)) state.SkipWithError("refused");
        benchmark::DoNotOptimize(g->DataSignal.data());
    }
    state.SetBytesProcessed(state.iterations() * QFile(r.record).size());
}
BENCHMARK(BM_OpenDataFile)->Unit(benchmark::kMillisecond)->UseRealTime();

// The yardsticks: the whole file read with one read.
void BM_PlainReadOfTheSameFile(benchmark::State& state)
{
    plainRead(state, files().record, false);
}
BENCHMARK(BM_PlainReadOfTheSameFile)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlainReadIntoAKeptBuffer(benchmark::State& state)
{
    plainRead(state, files().record, true);
}
BENCHMARK(BM_PlainReadIntoAKeptBuffer)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenWave(benchmark::State& state)
{
    Files& r = files();
    auto g = std::make_unique<modMain::GlobalState>();
    modMain::StateEvents events;
    modMain::RunState run;
    modMain::ViewSet views;
    viewbench::BenchHost host;  // none of the main window's services are needed by the reads
    modMain::AppContext c{*g, platform::settings(), events, run, views, host, modMain::Library()};
    // The file is longer than the store: the read says so in a box, answered here.
    platform::RecordingMessageSink boxes;
    platform::setMessageSink(&boxes);
    g->PathFileData = r.wave;
    if (!modFileWave::ReadFile(c)) state.SkipWithError("refused");
    for (auto _ : state) {
        g->PathFileData = r.wave;
        if (!modFileWave::ReadFile(c)) state.SkipWithError("refused");
        benchmark::DoNotOptimize(g->DataSignal.data());
    }
    boxes.shown.clear();
    platform::setMessageSink(nullptr);
    state.SetBytesProcessed(state.iterations() * QFile(r.wave).size());
}
BENCHMARK(BM_OpenWave)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlainReadOfTheWaveFile(benchmark::State& state)
{
    plainRead(state, files().wave, false);
}
BENCHMARK(BM_PlainReadOfTheWaveFile)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlainReadOfTheWaveFileIntoAKeptBuffer(benchmark::State& state)
{
    plainRead(state, files().wave, true);
}
BENCHMARK(BM_PlainReadOfTheWaveFileIntoAKeptBuffer)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
