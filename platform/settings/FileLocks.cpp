#include "settings/FileLocks.h"

#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QThread>

#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::filelocks {

namespace {

// The copy locks this process holds: canonical path -> descriptor of the locked file (-1 while
// the file is not made yet). Never destroyed: a hold may be released after the statics are.
QHash<QString, int>& copyLocks()
{
    static auto* holds = new QHash<QString, int>;
    return *holds;
}

Lock tryOnce(int fd, short type, off_t byte)
{
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = byte;
    fl.l_len = 1;
    int rc = 0;
    do rc = ::fcntl(fd, F_OFD_SETLK, &fl);
    while (rc != 0 && errno == EINTR);
    if (rc == 0) return Lock::Taken;
    if (errno == EAGAIN || errno == EACCES) return Lock::Held;
    return Lock::Unsupported;
}

}  // namespace

Lock lockByte(int fd, short type, off_t byte, int timeoutMs)
{
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        const Lock got = tryOnce(fd, type, byte);
        if (got != Lock::Held || waited.elapsed() >= timeoutMs) return got;
        QThread::msleep(5);
    }
}

Lock holdCopyLock(const QString& file)
{
    if (copyLocks().contains(file)) return Lock::Held;
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        if (errno != ENOENT) return Lock::Unsupported;
        copyLocks().insert(file, -1);  // locked when the store makes the file
        return Lock::Taken;
    }
    struct stat st {};
    const Lock got = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? lockByte(fd, F_WRLCK, kCopyByte, 0)
                                                                  : Lock::Unsupported;
    if (got != Lock::Taken) {
        ::close(fd);
        return got;
    }
    copyLocks().insert(file, fd);
    return Lock::Taken;
}

void releaseCopyLock(const QString& file)
{
    const int fd = copyLocks().take(file);
    if (fd >= 0) ::close(fd);
}

CopyLockMove::CopyLockMove(const QString& file, int newFd) : file_(file)
{
    if (newFd < 0 || !copyLocks().contains(file)) return;
    // A descriptor of its own: the lock stays when the writer closes the new file.
    fd_ = ::fcntl(newFd, F_DUPFD_CLOEXEC, 0);
    if (fd_ >= 0 && lockByte(fd_, F_WRLCK, kCopyByte, 0) != Lock::Taken) {
        ::close(fd_);
        fd_ = -1;
    }
}

CopyLockMove::~CopyLockMove()
{
    if (fd_ >= 0) ::close(fd_);
}

void CopyLockMove::done()
{
    if (fd_ < 0) return;
    auto it = copyLocks().find(file_);
    if (it == copyLocks().end()) return;
    if (*it >= 0) ::close(*it);
    *it = std::exchange(fd_, -1);
}

}  // namespace platform::filelocks
