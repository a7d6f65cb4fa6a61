// Fuzz target of the foreign-file readers: the first byte picks the kind (.mmk, .ddi, WAVE), the
// other bytes are the file, read into one state that lives across inputs through the program's
// dispatch. The WAVE export of an accepted record (refused with a message only for rates a WAVE
// header cannot carry) must read back.
//
// With clang the build links it against libFuzzer (target fuzz_foreign); with any compiler the
// same entry point runs the checked-in corpus as a regression test (fuzz_foreign_corpus).
#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "FuzzSupport.h"
#include "ToolContext.h"
#include "files/FileKinds.h"
#include "files/modFileWave.h"
#include "model/GlobalState.h"
#include "model/StateProcedures.h"
#include "settings/SettingsStore.h"
#include "ui/MessageBox.h"

namespace {

struct Session {
    Session()
    {
        stem = testfiles::fuzzScratchStem(QStringLiteral("fuzz-foreign"));
        qputenv("QUANDRELL_SETTINGS", (stem + ".ini").toLocal8Bit());
        platform::resetSettings();
        platform::setMessageSink(&sink);
        tool = std::make_unique<testfiles::ToolContext>(*g);
        modMain::InitData(*g);
        g->OtmetchickAuto = 1;
        g->OtmetchickNoise = 100;
        g->OtmetchickDrebezg = 10;
    }
    ~Session()
    {
        for (const char* ending : {".mmk", ".ddi", ".wav", "-saved.wav", ".ini"}) QFile::remove(stem + ending);
    }
    QString stem;
    platform::RecordingMessageSink sink;
    std::unique_ptr<modMain::GlobalState> g = std::make_unique<modMain::GlobalState>();
    std::unique_ptr<testfiles::ToolContext> tool;  // made once the settings store is in place
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Session s;
    if (size < 1) return 0;
    s.sink.shown.clear();
    static const char* const endings[] = {".mmk", ".ddi", ".wav"};
    const QString input = s.stem + endings[data[0] % 3];
    if (!testfiles::writeFuzzInput(input, data + 1, size - 1)) return 0;
    s.g->PathFileData = input;
    if (!files::ReadDataFile(s.tool->ctx)) return 0;
    const QString saved = s.stem + "-saved.wav";
    if (!modFileWave::SaveFile(*s.g, saved)) return 0;
    s.g->PathFileData = saved;
    if (!files::ReadDataFile(s.tool->ctx)) std::abort();
    return 0;
}
