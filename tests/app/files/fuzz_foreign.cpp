// Fuzz target of the foreign-file readers: the first byte picks the kind (.mmk, .ddi, WAVE), the
// other bytes are the file, read into one state that lives across inputs through the program's
// dispatch. The WAVE export of an accepted record (refused with a message only for rates that a
// WAVE header cannot carry or that the reader could not take back) must read back.
//
// With clang the build links it against libFuzzer (target fuzz_foreign); with any compiler the
// same entry point runs the checked-in corpus as a regression test (fuzz_foreign_corpus).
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
    const QString saved = scratch.path(QStringLiteral("-saved.wav"));
    platform::RecordingMessageSink sink;
    std::unique_ptr<modMain::GlobalState> g = std::make_unique<modMain::GlobalState>();
    // Made once the settings store is in place.
    testfiles::ToolContext tool{*g};
};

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
    if (!files::ReadDataFile(s.tool.ctx)) return 0;
    if (!modFileWave::SaveFile(*s.g, s.saved)) return 0;
    s.g->PathFileData = s.saved;
    if (!files::ReadDataFile(s.tool.ctx)) std::abort();
    return 0;
}
