#include "shell/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QWidget>

#include <cerrno>
#include <limits>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files/AtomicFile.h"
#include "files/SystemErrors.h"
#include "settings/FileLocks.h"
#include "settings/SettingsStore.h"

namespace platform {

namespace {

const QByteArray kRaise = QByteArrayLiteral("raise\n");

// True when the peer of a connected local socket runs as this user.
bool sameUser(int fd)
{
    ucred peer{};
    socklen_t size = sizeof peer;
    return fd >= 0 && ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::getuid();
}

// The socket name of the user's running copy for a key.
QString serverNameOf(const QByteArray& key)
{
    const QString hash =
        QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(32));
    return QStringLiteral("quandrell-%1-%2").arg(::getuid()).arg(hash);
}

// Locks the lock file at path (made when missing) with flock(); with wait, waits while another
// holder has it. False when another holder has it (without wait); true otherwise, with fd the
// locked file, or -1 when the file cannot be made or locked at all (error: the system's error
// number). Not inherited by programs the copy starts: they must not hold the lock after it ends.
bool lockFile(const QString& path, bool wait, int& fd, int& error)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd < 0) {
        error = errno;
        return true;
    }
    int rc = 0;
    do rc = ::flock(fd, LOCK_EX | (wait ? 0 : LOCK_NB));
    while (rc != 0 && errno == EINTR);
    if (rc == 0) return true;
    error = errno;
    const bool held = error == EWOULDBLOCK;
    ::close(std::exchange(fd, -1));
    return !held;
}

}  // namespace

QString instanceLockPath(const QString& settingsPath)
{
    return files::companionPath(SettingsStore::canonicalPath(settingsPath), QStringLiteral(".instance"));
}

QString handOverLockPath(const QString& settingsPath)
{
    return files::companionPath(SettingsStore::canonicalPath(settingsPath), QStringLiteral(".handover"));
}

QString instanceServerName(const QString& settingsPath)
{
    return serverNameOf(SettingsStore::canonicalPath(settingsPath).toUtf8());
}

QString instanceFileServerName(const QString& settingsPath)
{
    // The time the file was made goes into the name too: an inode number freed by a file that
    // was replaced may be given to another settings file later.
    struct statx st {};
    const QByteArray path = QFile::encodeName(SettingsStore::canonicalPath(settingsPath));
    if (::statx(AT_FDCWD, path.constData(), 0, STATX_INO | STATX_BTIME, &st) != 0) return {};
    QByteArray key = "file:" + QByteArray::number(st.stx_dev_major) + ':' +
                     QByteArray::number(st.stx_dev_minor) + ':' +
                     QByteArray::number(static_cast<qulonglong>(st.stx_ino));
    if (st.stx_mask & STATX_BTIME)
        key += ':' + QByteArray::number(static_cast<qlonglong>(st.stx_btime.tv_sec)) + '.' +
               QByteArray::number(st.stx_btime.tv_nsec);
    return serverNameOf(key);
}

SingleInstance::SingleInstance(const QString& settingsPath)
    : settingsFile_(SettingsStore::canonicalPath(settingsPath)),
      lockPath_(instanceLockPath(settingsPath)),
      turnPath_(handOverLockPath(settingsPath)),
      serverName_(instanceServerName(settingsPath)),
      fileServerName_(instanceFileServerName(settingsPath))
{
}

SingleInstance::~SingleInstance()
{
    releaseHandOverTurn();
    if (server_) server_->close();
    if (fileServer_) fileServer_->close();
    if (lockFd_ >= 0) ::close(lockFd_);  // releases the lock
    if (holdsFile_) filelocks::releaseCopyLock(settingsFile_);
}

bool SingleInstance::acquire()
{
    if (lockFd_ >= 0 || holdsFile_) return true;
    int error = 0;
    if (!lockFile(lockPath_, false, lockFd_, error)) return false;
    // The settings file itself: a copy that reaches it by another name (a hard link) holds this.
    const filelocks::Lock file = filelocks::holdCopyLock(settingsFile_);
    if (file == filelocks::Lock::Held) {
        if (lockFd_ >= 0) ::close(std::exchange(lockFd_, -1));
        return false;
    }
    holdsFile_ = file == filelocks::Lock::Taken;
    if (lockFd_ >= 0) {
        // Who holds it, for a person who looks; nothing reads it.
        const QByteArray pid = QByteArray::number(static_cast<qlonglong>(::getpid())) + '\n';
        const bool noted =
            ::ftruncate(lockFd_, 0) == 0 &&
            ::pwrite(lockFd_, pid.constData(), static_cast<size_t>(pid.size()), 0) == pid.size();
        (void)noted;
    }
    return true;
}

SingleInstance::Turn SingleInstance::takeHandOverTurn(bool wait)
{
    if (turnFd_ >= 0) return Turn::Taken;
    int error = 0;
    if (!lockFile(turnPath_, wait, turnFd_, error)) return Turn::Held;
    if (turnFd_ < 0) {
        turnFailure_ = turnPath_ + QStringLiteral(": ") + files::systemErrorText(error);
        return Turn::Unavailable;
    }
    // The settings file itself: a copy that reaches it by another name (a hard link) holds this.
    // No file yet (or one that cannot be locked so): the lock file alone keeps the turns.
    const int file = ::open(QFile::encodeName(settingsFile_).constData(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (file < 0) return Turn::Taken;
    struct stat st {};
    const filelocks::Lock got =
        ::fstat(file, &st) == 0 && S_ISREG(st.st_mode)
            ? filelocks::lockByte(file, F_WRLCK, filelocks::kHandOverByte, wait ? std::numeric_limits<int>::max() : 0)
            : filelocks::Lock::Unsupported;
    if (got == filelocks::Lock::Taken) {
        turnByteFd_ = file;
        return Turn::Taken;
    }
    ::close(file);
    if (got != filelocks::Lock::Held) return Turn::Taken;
    releaseHandOverTurn();
    return Turn::Held;
}

void SingleInstance::releaseHandOverTurn()
{
    if (turnByteFd_ >= 0) ::close(std::exchange(turnByteFd_, -1));
    if (turnFd_ >= 0) ::close(std::exchange(turnFd_, -1));
}

bool SingleInstance::listenOn(QLocalServer*& server, const QString& name)
{
    server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::AbstractNamespaceOption);
    if (!server->listen(name)) return false;
    connect(server, &QLocalServer::newConnection, this, [this, server] { readRequests(server); });
    return true;
}

bool SingleInstance::listen()
{
    if (server_) return server_->isListening();
    const bool listening = listenOn(server_, serverName_);
    if (!fileServerName_.isEmpty() && fileServerName_ != serverName_) listenOn(fileServer_, fileServerName_);
    return listening;
}

void SingleInstance::readRequests(QLocalServer* server)
{
    while (QLocalSocket* socket = server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!sameUser(static_cast<int>(socket->socketDescriptor()))) {
            socket->abort();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // One short line per request; anything else is ignored.
            while (socket->canReadLine())
                if (socket->readLine(64) == kRaise) emit raiseRequested();
            if (socket->bytesAvailable() > 64) socket->abort();
        });
    }
}

bool SingleInstance::requestRaise(int timeoutMs) const
{
    // The name of the file itself first: it also finds a copy that reaches the file by another
    // name (a hard link).
    for (const QString& name : {fileServerName_, serverName_}) {
        if (name.isEmpty()) continue;
        QLocalSocket socket;
        socket.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
        socket.connectToServer(name);
        if (!socket.waitForConnected(timeoutMs)) continue;
        socket.write(kRaise);
        const bool sent = socket.waitForBytesWritten(timeoutMs);
        socket.disconnectFromServer();
        if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(timeoutMs);
        return sent;
    }
    return false;
}

void raiseWindow(QWidget* window)
{
    if (!window) return;
    if (window->isMinimized()) window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}

}  // namespace platform
