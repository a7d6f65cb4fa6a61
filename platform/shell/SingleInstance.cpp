#include "shell/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QWidget>

#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

const QByteArray kRaise = QByteArrayLiteral("raise\n");

QString instanceBase(const QString& runtimeDir, const QString& settingsPath)
{
    const QByteArray key = QFileInfo(settingsPath).absoluteFilePath().toUtf8();
    const QString hash =
        QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex().left(12));
    return QDir(runtimeDir).filePath(QStringLiteral("quandrell-") + hash);
}

}  // namespace

QString runtimeFolder()
{
    const QString xdg = QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR"));
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg) && QFileInfo(xdg).isDir()) return xdg;
    const QString own = QDir::tempPath() + QStringLiteral("/quandrell-runtime-") + QString::number(::getuid());
    QDir().mkpath(own);
    ::chmod(QFile::encodeName(own).constData(), 0700);
    return own;
}

QString instanceLockPath(const QString& runtimeDir, const QString& settingsPath)
{
    return instanceBase(runtimeDir, settingsPath) + QStringLiteral(".lock");
}

QString instanceSocketPath(const QString& runtimeDir, const QString& settingsPath)
{
    return instanceBase(runtimeDir, settingsPath) + QStringLiteral(".sock");
}

SingleInstance::SingleInstance(const QString& settingsPath, const QString& runtimeDir)
{
    const QString dir = runtimeDir.isEmpty() ? runtimeFolder() : runtimeDir;
    lockPath_ = instanceLockPath(dir, settingsPath);
    socketPath_ = instanceSocketPath(dir, settingsPath);
}

SingleInstance::~SingleInstance()
{
    if (server_) server_->close();
}

bool SingleInstance::acquire()
{
    if (lock_ && lock_->isLocked()) return true;
    lock_ = std::make_unique<QLockFile>(lockPath_);
    // Only an ended owner makes a lock stale, never its age: a copy may run for weeks.
    lock_->setStaleLockTime(0);
    if (lock_->tryLock(0)) return true;
    return lock_->error() != QLockFile::LockFailedError;
}

bool SingleInstance::listen()
{
    if (server_) return server_->isListening();
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    // Holding the lock, any socket file of that name was left by an ended copy.
    QLocalServer::removeServer(socketPath_);
    if (!server_->listen(socketPath_)) return false;
    connect(server_, &QLocalServer::newConnection, this, &SingleInstance::readRequests);
    return true;
}

void SingleInstance::readRequests()
{
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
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
    socket.connectToServer(socketPath_);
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
