#include "shell/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QWidget>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <unistd.h>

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

}  // namespace

QString instanceLockPath(const QString& settingsPath)
{
    return SettingsStore::canonicalPath(settingsPath) + QStringLiteral(".instance");
}

QString instanceServerName(const QString& settingsPath)
{
    const QByteArray key = SettingsStore::canonicalPath(settingsPath).toUtf8();
    const QString hash =
        QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(32));
    return QStringLiteral("quandrell-%1-%2").arg(::getuid()).arg(hash);
}

SingleInstance::SingleInstance(const QString& settingsPath)
    : lockPath_(instanceLockPath(settingsPath)), serverName_(instanceServerName(settingsPath))
{
}

SingleInstance::~SingleInstance()
{
    if (server_) server_->close();
    if (lockFd_ >= 0) ::close(lockFd_);  // releases the lock
}

bool SingleInstance::acquire()
{
    if (lockFd_ >= 0) return true;
    QDir().mkpath(QFileInfo(lockPath_).absolutePath());
    // Not inherited by programs the copy starts: they must not hold the lock after it ends.
    const int fd = ::open(QFile::encodeName(lockPath_).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd < 0) return true;
    int rc = 0;
    do rc = ::flock(fd, LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        const bool held = errno == EWOULDBLOCK;
        ::close(fd);
        return !held;
    }
    lockFd_ = fd;
    // Who holds it, for a person who looks; nothing reads it.
    const QByteArray pid = QByteArray::number(static_cast<qlonglong>(::getpid())) + '\n';
    const bool noted = ::ftruncate(fd, 0) == 0 && ::pwrite(fd, pid.constData(), static_cast<size_t>(pid.size()), 0) == pid.size();
    (void)noted;
    return true;
}

bool SingleInstance::listen()
{
    if (server_) return server_->isListening();
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::AbstractNamespaceOption);
    if (!server_->listen(serverName_)) return false;
    connect(server_, &QLocalServer::newConnection, this, &SingleInstance::readRequests);
    return true;
}

void SingleInstance::readRequests()
{
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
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
    QLocalSocket socket;
    socket.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
    socket.connectToServer(serverName_);
    if (!socket.waitForConnected(timeoutMs)) return false;
    socket.write(kRaise);
    const bool sent = socket.waitForBytesWritten(timeoutMs);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(timeoutMs);
    return sent;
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
