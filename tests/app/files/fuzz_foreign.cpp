// Fuzz target of the foreign-file readers: the first byte picks the kind (.mmk, .ddi, WAVE), the
// other bytes are the file, read into one state that lives across inputs through the program's
// dispatch. The WAVE export of an accepted record (refused only for rates that a WAVE header
// cannot carry or that the reader could not take back) must hold the record's samples and read
// back with them: each frame of the record read back is the exported frame that the reader's
// spread onto the next power of two picks. A refused file leaves the samples of the record in
// memory as they were.
//
// The export is made in memory and written to its scratch file as the input is: what the export
// writes is checked here, how the program replaces a file on disk by the tests of the export.
//
// With clang the build links it against libFuzzer (target fuzz_foreign); with any compiler the
// same entry point runs the checked-in corpus as a regression test (fuzz_foreign_corpus).
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "FuzzSupport.h"
#include "RecordWitness.h"
#include "ToolContext.h"
#include "files/FileKinds.h"
#include "files/modFileWave.h"
#include "model/GlobalState.h"
#include "model/StateProcedures.h"
#include "ui/MessageBox.h"

namespace {

struct Session {
    Session()
    {
        platform::setMessageSink(&sink);
        modMain::InitData(*g);
        g->OtmetchickAuto = 1;
        g->OtmetchickNoise = 100;
        g->OtmetchickDrebezg = 10;
    }
    testfiles::FuzzScratch scratch{QStringLiteral("fuzz-foreign")};  // first made, last removed
    const QString savedEnding = QStringLiteral("-saved.wav");
    const QString saved = scratch.path(savedEnding);
    platform::RecordingMessageSink sink;
    std::unique_ptr<modMain::GlobalState> g = std::make_unique<modMain::GlobalState>();
    // Made once the settings store is in place.
    testfiles::ToolContext tool{*g};
    std::vector<uint8_t> exported;  // kept between inputs with its memory
    QString refusal;
    testfiles::RecordWitness record;
};

int16_t sampleAt(const std::vector<uint8_t>& wave, std::size_t k)
{
    const std::size_t at = modFileWave::HeaderSize + 2 * k;
    return static_cast<int16_t>(static_cast<uint16_t>(wave[at] | (wave[at + 1] << 8)));
}

// The exported file holds frames 1..DataN of the switched-on channels, in ascending order.
bool exportHoldsTheRecord(const modMain::GlobalState& g, const std::vector<uint8_t>& wave)
{
    int on[modMain::ChannelsPerFrame];
    int channels = 0;
    for (int c = 1; c <= modMain::ChannelsPerFrame; ++c)
        if (g.ChannelOn[modMain::ChannelSlot(c)] == 1) on[channels++] = c;
    if (modFileWave::HeaderSize + 2 * static_cast<std::size_t>(channels) * g.DataN != wave.size()) return false;
    std::size_t k = 0;
    for (int32_t f = 1; f <= g.DataN; ++f)
        for (int t = 0; t < channels; ++t)
            if (sampleAt(wave, k++) != g.DataSignal[modMain::FrameSlot(f, on[t])]) return false;
    return true;
}

// The record read back from the file: one channel per file channel, frame j taking file frame
// round(frames / DataN x (j - 1)) (halves to even), the last one at most.
bool recordHoldsTheExport(const modMain::GlobalState& g, const std::vector<uint8_t>& wave, int channels)
{
    const auto frames = static_cast<int64_t>((wave.size() - modFileWave::HeaderSize) / (2 * channels));
    if (g.ChannelOnN != channels || g.DataN < frames) return false;
    const double ratio = static_cast<double>(frames) / g.DataN;
    for (int32_t j = 1; j <= g.DataN; ++j) {
        const auto from = std::min(static_cast<int64_t>(std::nearbyint(ratio * (j - 1))), frames - 1);
        for (int t = 1; t <= channels; ++t)
            if (g.DataSignal[modMain::FrameSlot(j, t)] !=
                sampleAt(wave, static_cast<std::size_t>(from * channels + t - 1)))
                return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Session s;
    if (size < 1) return 0;
    s.sink.shown.clear();
    static const QString endings[] = {QStringLiteral(".mmk"), QStringLiteral(".ddi"), QStringLiteral(".wav")};
    const QString& ending = endings[data[0] % 3];
    if (!s.scratch.write(ending, data + 1, size - 1)) return 0;
    s.g->PathFileData = s.scratch.path(ending);
    if (!files::ReadDataFile(s.tool.ctx)) {
        if (!s.record.unchanged(*s.g)) std::abort();
        return 0;
    }
    s.record.keep(*s.g);
    if (!modFileWave::ExportBytes(*s.g, s.exported, s.refusal)) return 0;
    if (!exportHoldsTheRecord(*s.g, s.exported)) std::abort();
    if (!s.scratch.write(s.savedEnding, s.exported.data(), s.exported.size())) return 0;
    const int channels = s.exported[22] | (s.exported[23] << 8);
    s.g->PathFileData = s.saved;
    if (!files::ReadDataFile(s.tool.ctx)) std::abort();
    if (!recordHoldsTheExport(*s.g, s.exported, channels)) std::abort();
    s.record.keep(*s.g);
    return 0;
}
