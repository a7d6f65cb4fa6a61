// A folder on a disk mounted read-only, for the span of a scope: a small file system in memory
// (tmpfs) mounted over the folder in a mount namespace of the test's own thread, with the given
// folders and files made in it before it turns read-only. Writes there fail as on a read-only
// disk (EROFS), whoever asks. Only where the test may mount (as root or with the capability):
// made() tells, and a test skips without it.
#pragma once

#include <sched.h>
#include <sys/mount.h>

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

namespace testsupport {

class ReadOnlyDisk {
public:
    // `folders` and `files` are relative to `folder`.
    explicit ReadOnlyDisk(const QString& folder, const QStringList& folders = {}, const QStringList& files = {})
        : folder_(QFile::encodeName(folder))
    {
        if (!QDir().mkpath(folder) || !ownMounts()) return;
        if (::mount("tmpfs", folder_.constData(), "tmpfs", 0, "size=1m,mode=0755") != 0) return;
        mounted_ = true;
        for (const QString& sub : folders) QDir().mkpath(folder + u'/' + sub);
        for (const QString& name : files) QFile(folder + u'/' + name).open(QIODevice::WriteOnly);
        made_ = ::mount(nullptr, folder_.constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }
    ~ReadOnlyDisk()
    {
        if (mounted_) ::umount2(folder_.constData(), MNT_DETACH);
    }
    ReadOnlyDisk(const ReadOnlyDisk&) = delete;
    ReadOnlyDisk& operator=(const ReadOnlyDisk&) = delete;

    bool made() const { return made_; }

private:
    // Mounts of this thread's own, which nobody else sees and which end with the test program.
    static bool ownMounts()
    {
        static const bool own = ::unshare(CLONE_NEWNS) == 0 &&
                                ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
        return own;
    }

    QByteArray folder_;
    bool mounted_ = false;
    bool made_ = false;
};

}  // namespace testsupport
