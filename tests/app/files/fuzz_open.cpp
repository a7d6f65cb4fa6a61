// Fuzz target of the data-file open: any bytes, written as a file and opened into one state that
// lives across inputs. An accepted file is saved in the current layout and opened again, which
// must succeed: whatever the open accepts, the program can write and read back (a continuous
// record by rewriting its header in place). A refused file leaves the samples of the record in
// memory as they were.
//
// With clang the build links it against libFuzzer (target fuzz_open); with any compiler the same
// entry point runs the checked-in corpus as a regression test (fuzz_open_corpus).
#include <QString>

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "FuzzSupport.h"
#include "RecordWitness.h"
#include "SolidBlockStandIn.h"
#include "files/FileHooks.h"
#include "files/modFile.h"
#include "model/GlobalState.h"
#include "ui/MessageBox.h"

namespace {

struct Session {
    Session()
    {
        platform::setMessageSink(&sink);
        files::setSolidBlockReader(testfiles::readSolidBlockStandIn);
    }
    testfiles::FuzzScratch scratch{QStringLiteral("fuzz")};  // first made, last removed
    const QString input = scratch.path(QStringLiteral(".qdl"));
    const QString saved = scratch.path(QStringLiteral("-saved.qdl"));
    platform::RecordingMessageSink sink;
    std::unique_ptr<modMain::GlobalState> g = std::make_unique<modMain::GlobalState>();
    modFile::DataFileRecords f;
    testfiles::RecordWitness record;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Session s;
    s.sink.shown.clear();
    if (!s.scratch.write(QStringLiteral(".qdl"), data, size)) return 0;
    s.g->PathFileData = s.input;
    if (!modFile::OpenDataFile(*s.g, s.f)) {
        if (!s.record.unchanged(*s.g)) std::abort();
        return 0;
    }
    if (s.g->ModeRec == 0) {
        // A continuous record is saved by rewriting its own header in place (refused for the
        // older layouts); a rewritten record must open again.
        if (modFile::SaveDataFile(*s.g, s.f) && !modFile::OpenDataFile(*s.g, s.f)) std::abort();
        s.record.keep(*s.g);
        return 0;
    }
    s.g->PathFileData = s.saved;
    if (!modFile::SaveDataFile(*s.g, s.f)) std::abort();
    if (!modFile::OpenDataFile(*s.g, s.f)) std::abort();
    s.record.keep(*s.g);
    return 0;
}
