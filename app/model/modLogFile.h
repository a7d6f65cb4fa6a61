// The usage log Quandrell.log: one quoted record per entry, CR LF after each, only appended.
#pragma once

#include <QDateTime>
#include <QString>

#include <vector>

namespace modLogFile {

// One channel's line of the channel set-up entries.
struct SetupChannelRow {
    int channel = 0;
    QString place;
    QString direction;
    float sens = 0;
};

// Entry texts; each begins with the date and the time of `now`.
QString Stamp(const QDateTime& now);
QString EntryOn(const QDateTime& now);
QString EntryOff(const QDateTime& now);
QString EntryOpenFile(const QDateTime& now, const QString& PathFileData);
QString EntrySaveFile(const QDateTime& now, const QString& PathFileData);
// A data file that could not be written, with the reason.
QString EntrySaveFileFailed(const QDateTime& now, const QString& path, const QString& why);
// A report cut short after `complete` of `total` data files: saved incomplete at path, or left out
// (the path it would have had).
QString EntryReportCutShort(const QDateTime& now, const QString& path, int complete, int total, bool saved);
// The settings that cannot be saved, with the reason.
QString EntrySettingsNotSaved(const QDateTime& now, const QString& why);
QString EntryRecord(const QDateTime& now, const QString& StationName, int UnitNumber, const QString& ModeText);
// The listed rows are the switched-on runout channels in channel order; the columns of their
// lines are padded so that each field starts in the same column.
QString EntrySetupChannels(const QDateTime& now, const std::vector<SetupChannelRow>& rows);
QString EntrySetupChannel(const QDateTime& now, const SetupChannelRow& row);

// The record as it is written: the text in double quotes, then CR LF (UTF-8).
QByteArray Record(const QString& text);

// Appends one entry to the log at `logPath`, creating the file when missing. Returns false
// when the file cannot be opened for appending or the entry cut short; the program's work does
// not depend on it.
bool WriteLog(const QString& logPath, const QString& text);

// Appends the bytes whole to the file at `path`, creating it when missing; a write cut short (a
// full disk, the file-size limit) leaves no part of them for the next entry to run on from, and
// returns false, as a file that cannot be opened for appending does.
bool AppendWhole(const QString& path, const QByteArray& bytes);

}  // namespace modLogFile
