// One running copy of the program per settings store (per user, as the store is the user's):
// a lock file and a local socket in the user's runtime folder.
//
// - Runtime folder: $XDG_RUNTIME_DIR when it names an existing folder, else a folder of the
//   user's own below the temporary folder (created with mode 0700).
// - Names: "quandrell-<hash>.lock" and "quandrell-<hash>.sock", the hash taken from the settings
//   file's absolute path, so that copies working on different settings files (tests) do not
//   see each other, while a user's copies, which share the store, do.
// - The lock is a QLockFile holding the owner's process id. A lock whose process has ended
//   (a crash, a kill) is stale and is cleared by the next copy; a live owner keeps it however
//   long it runs.
// - The first copy listens on the socket; a second copy connects and asks it to raise its main
//   window. Nothing else passes over the socket: the file hand-over goes through the settings
//   store.
#pragma once

#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;
class QLockFile;
class QWidget;

namespace platform {

// The user's runtime folder as described above (created when it is the fallback).
QString runtimeFolder();

// The lock and socket paths for a settings file, in runtimeDir.
QString instanceLockPath(const QString& runtimeDir, const QString& settingsPath);
QString instanceSocketPath(const QString& runtimeDir, const QString& settingsPath);

class SingleInstance : public QObject {
    Q_OBJECT
public:
    // Works in runtimeDir (runtimeFolder() when empty) for the copy of settingsPath.
    explicit SingleInstance(const QString& settingsPath, const QString& runtimeDir = QString());
    ~SingleInstance() override;

    // Takes the lock. False only when another live copy holds it; a lock that cannot be made
    // at all (no runtime folder) lets this copy run as the only one.
    bool acquire();

    // The first copy: listens for raise requests (call once an event loop will run). A socket
    // file left by an ended copy is removed first. False when the socket cannot be opened; the
    // copy then runs without being raised by others.
    bool listen();

    // A second copy: asks the running copy to raise its window. False when no copy answers
    // within timeoutMs (none listening yet, or none at all).
    bool requestRaise(int timeoutMs = 2000) const;

    QString lockPath() const { return lockPath_; }
    QString socketPath() const { return socketPath_; }

signals:
    // A second copy asked the running one to come to the front.
    void raiseRequested();

private:
    void readRequests();

    QString lockPath_;
    QString socketPath_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer* server_ = nullptr;
};

// Brings a window to the front as far as the window manager allows: a minimised window is
// restored to its former state (a maximised one stays maximised), shown, raised and activated.
void raiseWindow(QWidget* window);

}  // namespace platform
