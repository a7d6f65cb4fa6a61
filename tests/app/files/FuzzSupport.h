// What the fuzz targets share: the scratch files of one fuzz process and the writing of one
// input as a file.
//
// An input costs what its open costs: the input is written with plain system calls to the same
// file every time, and the settings store of the process lives in the scratch folder for the
// whole run and is removed with the other files at its end.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <fcntl.h>
#include <map>
#include <sys/types.h>
#include <unistd.h>

#include "settings/SettingsStore.h"

namespace testfiles {

class FuzzScratch {
public:
    // Files named <folder>/quandrell-<name>-<pid><ending>, in a memory-backed folder where there
    // is one; the program's settings store is the one with the ending ".ini".
    explicit FuzzScratch(const QString& name)
    {
        const QString base =
            QFile::exists(QStringLiteral("/dev/shm")) ? QStringLiteral("/dev/shm") : QStringLiteral("/tmp");
        stem_ = base + "/quandrell-" + name + "-" + QString::number(::getpid());
        qputenv("QUANDRELL_SETTINGS", QFile::encodeName(stem_ + QStringLiteral(".ini")));
        platform::resetSettings();
    }
    ~FuzzScratch()
    {
        // The store writes its file when it closes: closed first, so that nothing is left behind.
        platform::resetSettings();
        for (const auto& [ending, file] : files_) ::unlink(file.constData());
        QFile::remove(stem_ + QStringLiteral(".ini"));
        QFile::remove(stem_ + QStringLiteral(".ini.lock"));
    }
    FuzzScratch(const FuzzScratch&) = delete;
    FuzzScratch& operator=(const FuzzScratch&) = delete;

    // The scratch file with this ending; it is removed at the end of the run.
    QString path(const QString& ending) { return QFile::decodeName(fileName(ending)); }

    // Makes the file with this ending hold exactly the given bytes; false when it cannot.
    bool write(const QString& ending, const uint8_t* data, std::size_t size)
    {
        const int fd = ::open(fileName(ending).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0) return false;
        std::size_t done = 0;
        while (done < size) {
            const ssize_t wrote = ::write(fd, data + done, size - done);
            if (wrote <= 0) break;
            done += static_cast<std::size_t>(wrote);
        }
        return ::close(fd) == 0 && done == size;
    }

private:
    const QByteArray& fileName(const QString& ending)
    {
        auto it = files_.find(ending);
        if (it == files_.end()) it = files_.emplace(ending, QFile::encodeName(stem_ + ending)).first;
        return it->second;
    }

    QString stem_;
    std::map<QString, QByteArray> files_;  // ending -> file name, for every file handed out
};

}  // namespace testfiles
