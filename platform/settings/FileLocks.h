// Locks on the settings file itself, that is on its inode: every name that reaches the file finds
// them, a hard link in another folder included, which a lock file beside one of the names would
// not. Each lock is one byte far past any real end of the file, held as a lock of the open file
// (F_OFD_SETLK): the kernel drops it with the last descriptor of that open file, however the
// process ends, and two descriptors of one process exclude each other as two processes do.
//
// - The copy byte: held by the running copy of the program for as long as it runs (SingleInstance).
//   When the store replaces the file by a new one (a write through a temporary file renamed over
//   it), the new file is locked before it takes the old one's place (CopyLockMove), so the file
//   under the settings path is always the locked one.
// - The content byte: held shared while the store reads the file and exclusively while it reads
//   and rewrites it, so that no copy reads a file that another one is rewriting in place (a
//   hard-linked file is rewritten in place, to stay one file under all its names).
// - The hand-over byte: held by a second copy from before it leaves its data file in the settings
//   until the hand-over is settled (SingleInstance::takeHandOverTurn), so that one hand-over runs
//   at a time and a start can tell a hand-over that a copy still waits on from one left over.
//
// A file system without such locks (the call is refused as unsupported) locks nothing: the
// program then runs as before, one copy per name.
#pragma once

#include <QString>

#include <sys/types.h>

namespace platform::filelocks {

inline constexpr off_t kCopyByte = off_t(1) << 62;
inline constexpr off_t kContentByte = kCopyByte + 1;
inline constexpr off_t kHandOverByte = kCopyByte + 2;

enum class Lock { Taken, Held, Unsupported };

// Locks the byte of the open file fd: F_WRLCK (fd open for writing) or F_RDLCK; waits while
// another holder has it, up to timeoutMs (0: one try). Held when it is still held then.
Lock lockByte(int fd, short type, off_t byte, int timeoutMs);

// The running copy's lock on the settings file at its canonical path `file`: Taken (this copy
// now holds it; also when the file is not made yet, and it is then locked when the store makes
// it), Held (another copy, or another hold of this process, has it) or Unsupported (a file
// that cannot be opened for writing or a file system without such locks: nothing is held).
Lock holdCopyLock(const QString& file);
void releaseCopyLock(const QString& file);

// The store is about to rename a new file, open for writing at newFd, over `file`. When this
// process holds the copy lock on `file`, the new file is locked as well; done() after the rename
// moves the hold to it, and without done() (the rename failed) the new lock is dropped.
class CopyLockMove {
public:
    CopyLockMove(const QString& file, int newFd);
    ~CopyLockMove();
    CopyLockMove(const CopyLockMove&) = delete;
    CopyLockMove& operator=(const CopyLockMove&) = delete;
    void done();

private:
    QString file_;
    int fd_ = -1;
};

}  // namespace platform::filelocks
