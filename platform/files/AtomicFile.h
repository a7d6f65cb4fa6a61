// Saving a file so that the destination holds either its old content or the whole new one:
// the file is written under a temporary name beside the destination and renamed over it once
// complete. Every writer of the program that replaces a file whole goes through it (data files,
// WAVE files, protocols and reports, the settings, the named configurations and the files the
// shell registers), so that any name that fits the file system saves: the temporary name never
// takes more than the longest name. A destination that is a symbolic link is written where the
// link leads, and the link stays.
//
// A new file (a report, a record kept at the end) is given a row of names instead: it takes the
// first name of the row that no entry of the folder has at the moment it is complete, and never
// replaces anything, also not a file that another copy of the program, or another program, put
// under that name while this one was written.
//
// A failed save removes its temporary file. One left by a save that was killed is removed by
// the next save into that folder: the temporary name marks the file as this program's
// (".<name>.quandrell-XXXXXX", the name shortened where the whole one would make the temporary
// name too long), and the file is locked while its save runs, so a temporary file
// whose lock nobody holds is left over. (Where the file system has no locks, nothing is taken for
// left over.)
#pragma once

#include <QString>
#include <functional>
#include <string>
#include <string_view>

namespace platform::files {

// The names a new file may take, in turn: the path for number 1 (the name as it is), 2, 3, and so
// on, all in one folder.
using NameRow = std::function<QString(int number)>;

class AtomicFile {
public:
    // Replaces the file at destination, or makes it.
    explicit AtomicFile(const QString& destination);
    // Makes a new file under the first free name of the row (names(1), names(2), ...).
    explicit AtomicFile(NameRow names);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Checks the destination, removes left-over temporary files from its folder and creates the
    // empty temporary file, locked. Refused with a reason: no path, a folder, an existing file
    // without write permission (a read-only file is not replaced unless replaceReadOnly() was
    // called), a folder where no file can be created. (For a new file, names that entries have
    // are no refusal: commit() passes over them.)
    bool begin(QString* error);
    // A read-only destination is replaced as any other (and the new file is read-only as well).
    void replaceReadOnly() { replaceReadOnly_ = true; }
    // The new file gets a new file's mode (newFileMode), not that of the file it replaces.
    void giveNewFileMode() { newFileMode_ = true; }

    // The temporary file's path in the file system's encoding, for a writer that takes a path (one
    // that names the open file through /proc where the file's own would be too long).
    const std::string& tempPath() const { return temp_; }

    // Replaces the temporary file's content with bytes given in pieces: each call of next puts
    // up to the size asked into the buffer and returns the count, 0 at the end, -1 on failure
    // (its reason already in error).
    template <typename Next>
    bool rewrite(Next&& next, QString* error);
    // Replaces the temporary file's content with these bytes.
    bool rewriteWith(std::string_view bytes, QString* error);

    // Flushes the temporary file to disk, gives it the mode of the file it replaces (or that
    // of a new file) and renames it over the destination. A new file is renamed to the first
    // name of its row that no entry has (a file, a folder, a link, also one made meanwhile),
    // never over one; where all of the first kMostNumbers are taken it is not saved.
    bool commit(QString* error);

    // The file's path: the destination; for a new file the first name of its row, after the
    // commit the name it took.
    const QString& path() const { return destination_; }

    // Removes the temporary file (also done on destruction unless committed).
    void discard();

    // The reason of the last refusal or failure alone ("нет места на диске"), in the words of
    // systemErrorText; the message that begin() and commit() give names the file as well.
    const QString& reason() const { return reason_; }
    // The open temporary file between begin() and commit(), -1 otherwise.
    int descriptor() const { return fd_; }

private:
    bool truncate(QString* error);
    bool writeAt(std::string_view bytes, long long offset, QString* error);
    // Notes the failure's reason and gives the message; false.
    bool fail(QString* error, int errorNumber);
    bool fail(QString* error, const QString& message, int errorNumber);
    // Renames the temporary file to the first free name of the row: 0, or the system's reason.
    int takeFreeName();

    QString destination_;
    NameRow names_;           // of a new file; empty for a destination that is replaced
    std::string folderPath_;  // the destination's folder in the file system's encoding
    QString reason_;
    std::string targetName_;  // the destination's name in its folder
    std::string tempName_;    // the temporary file's name in that folder
    std::string temp_;        // tempPath()
    int folder_ = -1;         // the destination's folder, which both names are relative to
    int fd_ = -1;             // of the temporary file, holding its lock
    unsigned mode_ = 0;
    bool replaceReadOnly_ = false;
    bool newFileMode_ = false;
};

// How many names of its row a new file tries.
inline constexpr int kMostNumbers = 10000;

// Renames `from` in fromFolder to `to` in toFolder (descriptors of folders, or AT_FDCWD) only where
// no entry has that name: 0, or the system's reason (EEXIST where the name is taken). A file
// system that cannot refuse to replace in a rename (a network share) gives the file the second
// name as a hard link and removes the first; one without hard links either has the name claimed
// by an empty file made only where none has it, which the file then replaces.
int renameWithoutReplacing(int fromFolder, const char* from, int toFolder, const char* to);

// Removes this program's temporary files in a folder that no save holds any more; the count
// removed.
int removeLeftOverTemporaries(const std::string& folder);

// The message for a file that could not be written, with the system's reason.
QString writeError(const QString& path, int errorNumber);

// The mode a file the user makes gets: 0666 less the umask (a temporary file is made for the
// owner alone and is given this before it takes a file's place).
unsigned newFileMode();

template <typename Next>
bool AtomicFile::rewrite(Next&& next, QString* error)
{
    if (!truncate(error)) return false;
    static constexpr size_t kPiece = size_t(1) << 20;
    std::string buffer(kPiece, '\0');
    long long at = 0;
    for (;;) {
        const long long n = next(buffer.data(), buffer.size());
        if (n < 0) return false;
        if (n == 0) return true;
        if (!writeAt(std::string_view(buffer.data(), size_t(n)), at, error)) return false;
        at += n;
    }
}

// The path of a file that goes with the file at `path` and lies beside it, named as that file with
// `suffix` (".lock"). Where that name would be longer than the folder's file system takes, the
// start of the file's name (whole characters), "~" and a checksum of its whole name come before
// the suffix: every copy of the program finds the same companion for one file, another file
// another one.
QString companionPath(const QString& path, const QString& suffix);

// Replaces the file at path with bytes through an AtomicFile. False, with the reason alone (see
// AtomicFile::reason) in *reason, when it could not: the old file is then as it was and no
// temporary file is left.
bool writeWholeFile(const QString& path, std::string_view bytes, QString* reason);

// Writes bytes into a new file under the first free name of the row (see AtomicFile), its path
// in *saved. False, with the reason alone in *reason, when it could not: nothing is then left.
bool writeNewFile(const NameRow& names, std::string_view bytes, QString* saved, QString* reason);

}  // namespace platform::files
