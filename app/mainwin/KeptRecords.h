// What an end of the program by the system (mainwin/EndRequests.h) keeps of the data in memory.
// Nobody may be there to answer the close's unsaved-data question, and nobody chose to drop the
// data, so the record is written, before the close, into a new data file: in the program's data
// folder, or where that cannot take it (removed, read-only, full) in the next folder of the
// user's that can (platform::keptRecordFolders). The usage log names the file, and the next
// start tells the user once where it is, or why it could not be written.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include "model/GlobalState.h"

namespace platform {
class SettingsStore;
}

namespace mainwin {

// At an end by the system: a record held in memory (not a continuous record, which is on disk
// already), not saved and holding samples (a frame and a switched-on channel) is written with
// the current writer into "Quandrell_<date>_<time>.qdl" (a name no file has yet) of the first of
// platform::keptRecordFolders(the store's file) that takes it, the user's data folder made when
// missing. This holds whether or not "Напоминать о сохранении" is on: the reminder only spares
// the user the question. Each attempt is logged ("Save file" or "Save file failed" with the
// reason), and the file, or the failure with the reason of every attempt, goes into the list the
// next start tells of: "Quandrell.kept" of the folder written (a failure: of the first folder
// that takes the list), else the settings key Config\KeptRecords, which is saved at once. Where
// no folder takes the file, the reasons also go to standard error, and so does the note when not
// even the settings file takes it. A user's data folder that cannot be made gives the system's
// reason (a read-only disk, no permission).
// Nothing else changes: not the state (the current file, the unsaved flag), not the recent files.
// A file that cannot be written leaves no part of itself; the end goes on.
// `again`: the file an earlier call of this run wrote (the session manager's request before the
// end itself): the record is written into it once more, as it is now, and not listed a second
// time; where it cannot be, the file stays as it was.
// The path of the file written; an empty text when nothing was written. `noted`, when given,
// receives the path the note for the next start names (the file written, or the first one tried
// when none took it); an empty text when no note was added.
QString KeepRecordAtEnd(const modMain::GlobalState& g, platform::SettingsStore& store,
                        const QDateTime& now = QDateTime::currentDateTime(), const QString& again = QString(),
                        QString* noted = nullptr);

// The program ends after all by the user's own close (the session's end that kept the record was
// cancelled, or its session manager went away): the notes of the given paths are taken out of
// every list the next start reads (the lists of platform::keptRecordListFolders and the settings
// key), so that the next start tells of no end by the system. The files stay where they are.
void WithdrawRecordsKeptAtEnd(platform::SettingsStore& store, const QStringList& noted);

// The start: the data files that ends by the system wrote (or could not write) since the last
// start are told of once, in one box; the lists of every folder an end may have used
// (platform::keptRecordListFolders) and the settings key are removed first. Files the user has
// removed since are left out.
void TellRecordsKeptAtEnd(platform::SettingsStore& store);

// The box's text for the lists' contents (lines written by KeepRecordAtEnd; others are passed
// over); an empty text when nothing is left to tell. Its icon is a warning when any file could
// not be written.
struct KeptRecordsNotice {
    QString text;
    bool failed = false;
};
KeptRecordsNotice KeptRecordsText(const QByteArray& list);

}  // namespace mainwin
