/*
 * Replaces a file by way of a temporary one in the same folder. begin() checks the destination,
 * settles the final mode and creates the temporary file; the caller then writes to tempPath(), and
 * commit() renames the result into place. A non-empty temp_ marks a file still to be removed, so
 * discard() does nothing after a successful commit.
 */
#include "xlsx/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace platform::xlsx::detail {

QString writeError(const QString& path, int errorNumber)
{
    return QStringLiteral("Не удалось записать файл «%1»: %2.")
        .arg(QDir::toNativeSeparators(path), QString::fromLocal8Bit(std::strerror(errorNumber)));
}

AtomicFile::AtomicFile(const QString& destination) : destination_(destination) {}

AtomicFile::~AtomicFile()
{
    discard();
}

void AtomicFile::discard()
{
    if (!temp_.empty()) ::unlink(temp_.c_str());
    temp_.clear();
}

bool AtomicFile::begin(QString* error)
{
    discard();
    if (destination_.isEmpty()) {
        if (error) *error = QStringLiteral("Не задано имя файла для сохранения.");
        return false;
    }
    const QFileInfo info(destination_);
    target_ = QFile::encodeName(info.absoluteFilePath()).toStdString();
    struct stat st {};
    if (::stat(target_.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            if (error) *error = QStringLiteral("«%1» — это папка, а не файл.").arg(QDir::toNativeSeparators(destination_));
            return false;
        }
        // Renaming needs write permission on the folder only, so without this test a read-only
        // file would be replaced.
        if ((st.st_mode & 0222) == 0) {
            if (error)
                *error = QStringLiteral("Файл «%1» доступен только для чтения и не может быть заменён.")
                             .arg(QDir::toNativeSeparators(destination_));
            return false;
        }
        mode_ = st.st_mode & 07777;
    } else {
        // umask can be read only by setting it, so the old mask is put back at once; mask 022
        // gives mode 0644.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode_ = 0666 & ~mask;
    }
    // Same folder, because rename cannot cross file systems.
    const std::string pattern = QFile::encodeName(info.absolutePath()).toStdString() + "/." +
                                QFile::encodeName(info.fileName()).toStdString() + ".XXXXXX";
    // mkstemp overwrites the X's in place, so it needs a writable, null-terminated buffer.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0) {
        if (error) *error = writeError(destination_, errno);
        return false;
    }
    ::close(fd);
    temp_ = name.data();
    return true;
}

bool AtomicFile::commit(QString* error)
{
    if (temp_.empty()) {
        if (error) *error = writeError(destination_, ENOENT);
        return false;
    }
    int failure = 0;
    const int fd = ::open(temp_.c_str(), O_RDWR | O_CLOEXEC);
    // mkstemp creates the file as 0600, hence fchmod; errno is saved before close can change it.
    if (fd < 0 || ::fsync(fd) != 0 || ::fchmod(fd, mode_) != 0) failure = errno;
    if (fd >= 0) ::close(fd);
    if (!failure && std::rename(temp_.c_str(), target_.c_str()) != 0) failure = errno;
    if (failure) {
        if (error) *error = writeError(destination_, failure);
        discard();
        return false;
    }
    temp_.clear();
    return true;
}

}  // namespace platform::xlsx::detail
