// One running copy of the program per settings file, whatever name reaches that file (a
// symbolic link to it or to a folder above it, a hard link to it) and from whatever session of
// the machine (another login, a terminal without the desktop's runtime folder).
//
// - Keys: the settings file's canonical path (SettingsStore::canonicalPath), and the file
//   itself (its device and inode), which every hard link to it shares. A copy writes a
//   hard-linked file in place, so it stays that one file (SettingsStore.h).
// - Locks: the file "<settings file>.instance" beside the settings file itself (named as
//   files::companionPath names it where the settings file's name leaves no room), where every
//   copy that works on that file by that name finds it, held with flock() while the copy runs;
//   and the copy byte of the settings file itself (FileLocks.h), which a copy reaching the file
//   by another name finds. The kernel releases both when the process ends, however it ends (a
//   crash, a kill): a lock is never stale, and the file stays for the next copy. A copy whose
//   lock file cannot be made at all (a settings folder without write access) runs as the only
//   one.
// - Raise requests: a local socket of the abstract namespace (no file; the kernel drops the
//   name with the process), named from the user and the canonical path, so that every session
//   of the user finds it, and a second one named from the user and the settings file itself
//   (device, inode, the time it was made) as it is when the copy starts, which a copy reaching
//   the file by another name finds. Requests of other users are not heard. Nothing else passes
//   over the sockets: the file hand-over goes through the settings store, which writes that
//   same file.
// - Hand-over turns: a second copy that leaves a data file for the running copy holds the file
//   "<settings file>.handover" (named as the ".instance" file is where the name leaves no room)
//   with flock() and the hand-over byte of the settings file itself (FileLocks.h) from before it
//   writes the key until the hand-over is settled. Copies with a file thus hand over one after
//   another, and a start that finds the key set while nobody holds the turn knows it for a
//   hand-over left over by a copy that is gone. The byte alone does not keep the turns: the
//   store replaces the file it writes by a new one, which carries no byte lock. A turn whose
//   lock file cannot be made is therefore not taken, and the caller hears why.
#pragma once

#include <QObject>
#include <QString>

class QLocalServer;
class QWidget;

namespace platform {

// The lock file of the copy that works on the settings file at settingsPath.
QString instanceLockPath(const QString& settingsPath);
// The lock file of the hand-over turns for that settings file.
QString handOverLockPath(const QString& settingsPath);
// The name of the running copy's socket for that settings file.
QString instanceServerName(const QString& settingsPath);
// The name of its socket for the file itself (device, inode and the time it was made); empty
// when there is no file.
QString instanceFileServerName(const QString& settingsPath);

class SingleInstance : public QObject {
    Q_OBJECT
public:
    // For the copy that works on the settings file at settingsPath (any path that reaches it).
    explicit SingleInstance(const QString& settingsPath);
    ~SingleInstance() override;

    // Takes the lock. False only when another live copy holds it (this process included, for
    // another SingleInstance); a lock file that cannot be made lets this copy run as the only
    // one.
    bool acquire();

    // The first copy: listens for raise requests (call once an event loop will run). False when
    // the socket cannot be opened; the copy then runs without being raised by others.
    bool listen();

    // A second copy: asks the running copy to raise its window. False when no copy answers
    // within timeoutMs (none listening yet, or none at all).
    bool requestRaise(int timeoutMs = 2000) const;

    // A second copy's turn at the hand-over of a file (see above): Taken once this copy holds
    // it; Held when another copy has it (with wait, it waits while another copy has it instead);
    // Unavailable when its lock cannot be taken at all (a settings folder without write access),
    // with the reason in turnFailure(). Held until releaseHandOverTurn or the end of the process.
    enum class Turn { Taken, Held, Unavailable };
    Turn takeHandOverTurn(bool wait);
    void releaseHandOverTurn();
    // Why the last turn was Unavailable: the lock file and the system's reason.
    QString turnFailure() const { return turnFailure_; }

    QString lockPath() const { return lockPath_; }
    QString serverName() const { return serverName_; }
    QString fileServerName() const { return fileServerName_; }

signals:
    // A second copy asked the running one to come to the front.
    void raiseRequested();

private:
    void readRequests(QLocalServer* server);

    bool listenOn(QLocalServer*& server, const QString& name);

    QString settingsFile_;  // canonical path
    QString lockPath_;
    QString turnPath_;
    QString turnFailure_;
    QString serverName_;
    QString fileServerName_;
    int lockFd_ = -1;
    bool holdsFile_ = false;  // the copy byte of the settings file
    int turnFd_ = -1;         // the hand-over turn's lock file
    int turnByteFd_ = -1;     // the settings file, holding its hand-over byte
    QLocalServer* server_ = nullptr;
    QLocalServer* fileServer_ = nullptr;
};

// Brings a window to the front as far as the window manager allows: a minimised window is
// restored to its former state (a maximised one stays maximised), shown, raised and activated.
void raiseWindow(QWidget* window);

}  // namespace platform
