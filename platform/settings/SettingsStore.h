// The program's per-user settings store: an INI file (the dialect of QSettings, IniDocument.h)
// in place of the registry tree "application -> section -> key -> text value".
//
// - Location: the file named by the environment variable QUANDRELL_SETTINGS when it is set
//   (tests point it at a temporary file), else $XDG_CONFIG_HOME/Quandrell/Quandrell.ini
//   ($HOME/.config when XDG_CONFIG_HOME is unset). Tests may also pass a path directly. The
//   store works on the file the path reaches (canonicalPath): reached through a symbolic link
//   to it or to a folder above it, it is still the one file, read, locked, written and set
//   aside where it lies.
// - A section name with a backslash names a nested section: "Plugin\Bassein" is the group
//   "Plugin/Bassein". Key names are case-sensitive and never contain '/' or '\'; build them with
//   the helpers of SettingsKeys.h. A write with such a key name is refused.
// - Every value is a text, written as given. The typed helpers write the program's own forms:
//   decimal comma without digit grouping ("83,3"), flags "True"/"False", integers as decimal
//   digits, doubles and singles as their shortest round-trip text. Reading is tolerant: blanks
//   around the text are ignored, ',' or '.' both work as decimal separator, flags read from
//   "True"/"False" in any case or from a number (non-zero = true); a missing key or a text that
//   does not convert gives the caller's default. A hand-edited line "Key=83,3" (no quotes)
//   reads as "83,3".
// - The file is read once; a write changes the store in memory, and the file is rewritten (in
//   one step, through a temporary file beside it) at sync(), from the event loop soon after a
//   change, and at the end; only when something changed. A write of the text a key already
//   holds, or of a number or flag its text already reads as, changes nothing. Lines of keys
//   nobody changed are written back byte for byte as they were read, hand-written forms,
//   comments and bytes that are no valid UTF-8 included.
// - A file with more than one name (hard links) is rewritten in place instead, so that it stays
//   one file under all its names: the part past its old end first, so that a full disk or a file
//   size limit is met before the old content is touched. Every read and rewrite holds a lock of
//   the file itself (FileLocks.h), so that no copy reads a file another one is rewriting.
// - A file larger than kLargestFile (no real one comes near it) is not read: it is renamed
//   aside (never over another file) and the program runs on the defaults; the reporter set
//   with setSizeLimitReporter is told, with the name it was set aside under. When it cannot be
//   renamed, the store keeps the run's values in memory and never writes that file.
// - Nor does the store take the file past kLargestFile. The changes not yet in the file are
//   written together or not at all: when they would take the file past the limit, none of them
//   is written, and none of the session's later changes either while the whole would not fit;
//   the file stays as it was before that write. The session's values stay readable for the run,
//   and the same reporter is told that this session's settings are not saved and what to do, and
//   which settings and which live keys (below) the session wrote before (they stay in the file),
//   or that it is unchanged. It hears of the size limit
//   once a run, whichever side met it first. When the whole fits again
//   (a reset, a smaller configuration loaded, keys deleted), it is written at once.
//   Keys of the run's live state (isLiveKey: the clean-exit marker, the measuring flag, the file
//   hand-over, the note of kept records, the published parameter values) are no settings of the
//   session: while the session is held back, their changes go into the file as it stands, on their own, so that a
//   clean end still leaves its marker and a second copy's hand-over still works.
// - Volatile keys (the live parameter values and the measuring flag, written many times a
//   second) go through writeVolatile: they are cached and reach the file at most every
//   ~250 ms (flushVolatile, a timer when an event loop runs, sync() and the destructor), so a
//   measurement does not rewrite the file per write. Reads see cached values at once. Deleting
//   keys or sections drops their cached values and writes the file at once.
// - The store is never cleared as a whole: only named keys and sections are deleted.
// - Only a regular file (or none yet) is opened: a folder, a pipe or a device in the file's
//   place is never read (reading a pipe would block the start), and the store then keeps its
//   values for this run only. When the file cannot be written (that case, a full disk, a
//   missing folder) the reporter set with setWriteFailureReporter is told once, with the
//   reason; the values stay readable for the run. When the file is there but the whole cannot
//   be written (a file-size limit, a full disk), the changes of live keys go into it on their
//   own, as while the session is held back.
// - The program's store (settings()) writes what is left and closes when the application object
//   ends, not among the objects of static duration at the end of the process.
// - A store opened on a file while another store of this process has it open first has that
//   one write its changes, so that it reads them.
// - Everything runs on the program's one user-interface thread.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "settings/IniDocument.h"

class QTimer;

namespace platform {

class SettingsStore {
public:
    // Opens (or creates on first write) the store at iniPath. An empty path means defaultPath().
    explicit SettingsStore(const QString& iniPath = QString());
    ~SettingsStore();  // flushes cached volatile values and syncs
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // The largest settings (or named configuration) file that is read: 4 MiB.
    static constexpr qint64 kLargestFile = 4 * 1024 * 1024;

    // QUANDRELL_SETTINGS, else $XDG_CONFIG_HOME/Quandrell/Quandrell.ini.
    static QString defaultPath();
    // The path as given (or defaultPath()).
    QString path() const;
    // The file the store works on: canonicalPath(path()).
    QString filePath() const { return m_file; }
    // The file a path reaches: absolute, every symbolic link on the way resolved, "." and ".."
    // taken out; also for a file (or folders) not made yet, and for a link whose target is not
    // made yet. Two paths reach the same file exactly when their canonical paths are equal.
    static QString canonicalPath(const QString& path);

    // ---- raw texts ----
    bool contains(const QString& section, const QString& key) const;
    // The stored text, or def when the key is missing.
    QString readText(const QString& section, const QString& key, const QString& def = QString()) const;
    // Stores the text as given. False (nothing written) for an empty section or key, or a key
    // containing '/' or '\'.
    bool writeText(const QString& section, const QString& key, const QString& value);

    // ---- typed reads (default when missing or not convertible) ----
    // Integers: the number text rounded half to even ("True"/"False" read as -1/0, as the
    // classic conversion of a flag gives); out of the type's range -> default.
    int16_t readInt16(const QString& section, const QString& key, int16_t def) const;
    int32_t readInt32(const QString& section, const QString& key, int32_t def) const;
    double readDouble(const QString& section, const QString& key, double def) const;
    float readSingle(const QString& section, const QString& key, float def) const;
    bool readBool(const QString& section, const QString& key, bool def) const;

    // ---- typed writes ----
    bool writeInt(const QString& section, const QString& key, long long value);
    // Shortest round-trip text with a decimal comma; NaN and infinities are refused (false).
    bool writeDouble(const QString& section, const QString& key, double value);
    bool writeSingle(const QString& section, const QString& key, float value);
    bool writeBool(const QString& section, const QString& key, bool value);  // "True"/"False"

    // ---- volatile keys ----
    // Caches the text; it reaches the file within ~250 ms (or at flushVolatile/sync).
    bool writeVolatile(const QString& section, const QString& key, const QString& value);
    // Caches several keys of one section as one batch: they reach the file together. Keys that
    // may not be stored are skipped; false when any was.
    bool writeVolatile(const QString& section, std::span<const std::pair<QString, QString>> values);
    // Writes every cached volatile value into the file now (one file write).
    void flushVolatile();
    // The shortest time between two flushes of volatile values (250 ms; tests change it).
    void setFlushInterval(int ms) { m_flushIntervalMs = ms; }

    // ---- deleting (never the whole store) ----
    // Deletes one key; a missing key is no error. The file is written at once.
    void deleteKey(const QString& section, const QString& key);
    // Deletes many keys of one section with a single file write.
    void deleteKeys(const QString& section, const QStringList& keys);
    // Deletes a section with its keys and its nested sections ("Plugin\Bassein" leaves
    // "Plugin" and its other children alone). The file is written at once.
    void deleteSection(const QString& section);
    // Deletes the listed sections, in order, with a single file write.
    void deleteSections(const QStringList& sections);

    // Writes pending changes (volatile cache included) to the file and picks up what another
    // process wrote. Call right after the clean-exit marker is set, after a save or reset, and
    // before reading a key another process writes.
    void sync();

    // The section names at the top level and the keys directly in a section, sorted (for tests
    // and the key-file operations).
    QStringList sections() const;
    QStringList keys(const QString& section) const;

    // Every key below a group ("Plugin/Bassein"; "" = the whole store) as full keys
    // ("Config/Station") with their texts, pending volatile values included.
    std::vector<std::pair<QString, QString>> entries(const QString& group) const;
    // Makes the group's keys ("" = the whole store) exactly the given full keys and texts, then
    // syncs: keys not given are deleted, keys that keep their text keep their lines. False, and
    // nothing changes, when the file would then be larger than kLargestFile.
    bool replaceGroup(const QString& group, const std::vector<std::pair<QString, QString>>& entries);

    // True when the last file access went wrong (unwritable folder, broken file).
    bool hasError() const;

    // True while the session's changes are kept out of the file because with them it would be
    // larger than kLargestFile.
    bool heldBack() const { return m_heldBack; }

    // Why the settings are not being saved (empty while they are).
    QString writeFailure() const;
    // Called once, with writeFailure(), when the store finds that it cannot save the settings;
    // at once when that is already known.
    void setWriteFailureReporter(std::function<void(const QString&)> reporter);

    // Why the settings file was not read (a file far too large, renamed aside), as the user is
    // told it; empty when it was read or did not exist. The settings of the last run are then
    // not in the store: its clean-exit marker says nothing about that run.
    QString loadFailure() const { return m_loadFailure; }
    // Called once a run, with the user's message, when the size limit is first met: the file
    // was not read (loadFailure(), told at once when already known), the session's changes
    // were held back, or a configuration was not restored (replaceGroup).
    void setSizeLimitReporter(std::function<void(const QString&)> reporter);

    // The group path of a section name ("Plugin\Bassein" -> "Plugin/Bassein").
    static QString groupOf(const QString& section);
    // True when a section name may be stored (not empty, no '/', no empty part between '\').
    static bool isValidSection(const QString& section);
    // True when a key name may be stored (not empty, no '/' or '\').
    static bool isValidKeyName(const QString& key);
    // True for a key of the run's live state rather than of its settings (a full key,
    // "Config/Record"): Config\GoodRun, Config\Record, Config\PathFileToOpen, the note of the
    // records kept at an end by the system Config\KeptRecords and the published parameter values
    // Channel\Ch<n>Parameter<k>.
    static bool isLiveKey(const QString& fullKey);

private:
    QString fullKey(const QString& section, const QString& key) const;
    void armFlushTimer();
    // Reports a failed save once (the file's status is checked after every write to it).
    void checkWrites();
    // The store's own changes, kept until they are in the file (to be laid over what another
    // process wrote meanwhile).
    struct Change {
        enum Kind { Set, Remove, RemoveGroup } kind;
        QString key;
        QString value;
    };
    void apply(const Change& change);  // to the document; remembered when it changed anything
    void reportSizeLimit(const QString& message);
    void applyVolatile();
    struct FileStamp;
    struct LockedFile;
    // Writes the pending changes into the file, first taking in what another process wrote.
    void commit();
    // Writes bytes as the file's content (the file as `current` tells it); false, with the
    // reason kept, when that failed.
    bool writeFile(const LockedFile& file, const FileStamp& current, const QByteArray& bytes);
    // The pending changes do not fit in the file: none is written, the user is told once, and
    // the changes of live keys go into the file as it stands.
    void holdBack(const LockedFile& file, const FileStamp& current);
    // The changes of live keys, on their own, into the file as it stands; they stay pending
    // when that fails.
    void writeLiveKeys(const LockedFile& file, const FileStamp& current);
    // The keys of the pending changes are in the file now (m_saved, m_liveSaved).
    void noteSaved();
    // What the user is told when the session's changes are held back.
    QString heldBackMessage() const;
    void armSync();
    void load();  // the first read of the file

    struct FlushClock;

    QString m_path;
    QString m_file;  // canonicalPath(m_path): every file operation works on it
    IniDocument m_doc;
    std::vector<Change> m_pending;
    std::unique_ptr<FileStamp> m_stamp;   // the file as last read or written
    bool m_heldBack = false;              // the pending changes would not fit in the file
    QStringList m_saved;                  // settings this session wrote into the file ("Config\Agregat")
    QStringList m_liveSaved;              // live keys this session wrote into the file ("Config\GoodRun")
    std::unique_ptr<IniDocument> m_fileDoc;     // while held back: the file as it stands
    std::unique_ptr<FileStamp> m_fileDocStamp;  // ... and its version
    bool m_error = false;                 // the last write failed
    QString m_writeReason;                // why, when the file could be opened
    bool m_memoryOnly = false;            // the file is never written (see m_notRegular)
    QHash<QString, QString> m_volatile;   // full key -> pending text
    std::unique_ptr<FlushClock> m_clock;  // time since the last flush of volatile values
    std::unique_ptr<QTimer> m_flushTimer;
    std::unique_ptr<QTimer> m_syncTimer;
    int m_flushIntervalMs = 250;
    QString m_notRegular;                 // why the named file is not used, if so
    QString m_loadFailure;
    QString m_sizeLimit;  // the first message about the size limit
    std::function<void(const QString&)> m_reporter;
    std::function<void(const QString&)> m_sizeLimitReporter;
    bool m_reported = false;
    bool m_sizeLimitReported = false;
};

// The store of the running program: created at first use at defaultPath(). Tests that want a
// store of their own build a SettingsStore with an explicit path instead, or call
// resetSettings() after pointing QUANDRELL_SETTINGS elsewhere.
SettingsStore& settings();
void resetSettings();

}  // namespace platform
