/*
 * Chooses a reader from the path's ending and runs it on the program's state. Only the qdl reader
 * fills the record set passed in; the others get the context alone. After a successful read the
 * continuous-record channel count is settled, then the views are told.
 */
#include "files/FileKinds.h"

#include "files/modFileDDI.h"
#include "files/modFileMMK.h"
#include "files/modFileWave.h"
#include "model/StateEvents.h"
#include "model/modStart.h"
#include "ui/MessageBox.h"

namespace files {

FileKind FileKindOf(const QString& path)
{
    if (path.size() < 3) return FileKind::Unknown;
    // No dot is looked for, only the last three characters: "a.Wav" gives "wav", and so does
    // "awav".
    const QString ending = path.right(3).toLower();
    if (ending == QLatin1String("qdl")) return FileKind::Qdl;
    if (ending == QLatin1String("mmk")) return FileKind::Mmk;
    if (ending == QLatin1String("ddi")) return FileKind::Ddi;
    if (ending == QLatin1String("wav")) return FileKind::Wav;
    return FileKind::Unknown;
}

bool ReadDataFile(modMain::AppContext& c)
{
    return ReadDataFile(c, modFile::Records());
}

namespace {

bool readByKind(modMain::AppContext& c, modFile::DataFileRecords& f)
{
    switch (FileKindOf(c.g.PathFileData)) {
        case FileKind::Qdl:
            return modFile::OpenDataFile(c.g, f);
        case FileKind::Mmk:
            return modFileMMK::ReadFile(c);
        case FileKind::Ddi:
            return modFileDDI::ReadFile(c);
        case FileKind::Wav:
            return modFileWave::ReadFile(c);
        // The known kinds return their reader's result directly, so only an unknown kind reaches
        // the message below.
        case FileKind::Unknown:
            break;
    }
    platform::MsgBox(modText::TextMessage(42), platform::MbOkOnly | platform::MbExclamation, modText::TextMessage(5));
    return false;
}

}  // namespace

bool ReadDataFile(modMain::AppContext& c, modFile::DataFileRecords& f)
{
    if (!readByKind(c, f)) return false;
    // A record held in memory is no continuous record, whatever kind of file it came from.
    if (c.g.ModeRec != 0) c.g.SolidChannelOnN = 0;
    // Comes last, so listeners find SolidChannelOnN already settled; a refused file returned
    // earlier and notifies nobody from here.
    c.events.notifySamplesReplaced();
    return true;
}

}  // namespace files
