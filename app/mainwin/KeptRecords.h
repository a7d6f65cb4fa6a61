// What an end of the program by the system (mainwin/EndRequests.h) keeps of the data in memory.
// Nobody may be there to answer the close's unsaved-data question, so the record it would have
// asked about is written, before the close, into a new data file of the program's data folder;
// the usage log names the file, and the next start tells the user once where it is.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include "model/GlobalState.h"

namespace mainwin {

// At an end by the system: when the close would ask about unsaved data (a record held in memory,
// not saved, the reminder on) and the record holds samples (a frame and a switched-on channel),
// writes it with the current writer into "Quandrell_<date>_<time>.qdl" of the data folder (a
// name no file has yet), logs it ("Save file" entry) and adds it to the list the next start
// tells of. Nothing else changes: not the state (the current file, the unsaved flag), not the
// recent files, not the settings. A file that cannot be written (a full disk) leaves no file,
// is logged with the reason and is told of at the next start as well; the end goes on.
// The path of the file written; an empty text when nothing was written.
QString KeepRecordAtEnd(const modMain::GlobalState& g, const QDateTime& now = QDateTime::currentDateTime());

// The start: the data files that ends by the system wrote (or could not write) since the last
// start are told of once, in one box, and the list is removed. Files the user has removed since
// are left out.
void TellRecordsKeptAtEnd();

// The box's text for the list's contents (lines written by KeepRecordAtEnd; others are passed
// over); an empty text when nothing is left to tell. Its icon is a warning when any file could
// not be written.
struct KeptRecordsNotice {
    QString text;
    bool failed = false;
};
KeptRecordsNotice KeptRecordsText(const QByteArray& list);

}  // namespace mainwin
