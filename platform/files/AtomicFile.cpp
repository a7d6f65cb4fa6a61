#include "files/AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "files/SystemErrors.h"

namespace platform::files {

namespace {

constexpr std::string_view kMark = ".quandrell-";
constexpr size_t kRandom = 6;  // letters and digits that make the name one of its own
constexpr std::string_view kRandomLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// ".<name>.quandrell-XXXXXX" with letters and digits for the X.
bool isTemporaryName(std::string_view name)
{
    const size_t tail = kMark.size() + kRandom;
    if (name.size() < 2 + tail || name.front() != '.') return false;
    if (name.substr(name.size() - tail, kMark.size()) != kMark) return false;
    for (const char ch : name.substr(name.size() - kRandom))
        if (!((ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z'))) return false;
    return true;
}

// The part of the destination's name that its temporary name carries: the whole name, or as
// much of its start (whole characters) as keeps the temporary name within the file system's
// longest name. (The path's length does not count: the file is made and renamed within its
// folder, named relative to it.)
std::string nameForTemporary(int folder, const std::string& name)
{
    const long longestName = ::fpathconf(folder, _PC_NAME_MAX);
    const long added = long(1 + kMark.size() + kRandom);  // the dot before, the mark and the random part after
    const long room = std::max((longestName > 0 ? longestName : NAME_MAX) - added, 1L);
    if (long(name.size()) <= room) return name;
    size_t cut = size_t(room);
    while (cut > 1 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    return name.substr(0, cut);
}

// ".<name>.quandrell-" and kRandom letters and digits chosen at random.
std::string temporaryName(const std::string& part)
{
    std::string name = "." + part + std::string(kMark);
    for (size_t i = 0; i < kRandom; ++i)
        name += kRandomLetters[QRandomGenerator::global()->bounded(quint32(kRandomLetters.size()))];
    return name;
}

}  // namespace

QString writeError(const QString& path, int errorNumber)
{
    return QStringLiteral("Не удалось записать файл «%1»: %2.")
        .arg(QDir::toNativeSeparators(path), systemErrorText(errorNumber));
}

unsigned newFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

int renameWithoutReplacing(int fromFolder, const char* from, int toFolder, const char* to)
{
    if (::renameat2(fromFolder, from, toFolder, to, RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return errno;
    // A second name is refused where any entry has it.
    if (::linkat(fromFolder, from, toFolder, to, 0) == 0) {
        ::unlinkat(fromFolder, from, 0);  // a name left behind is a left-over temporary one
        return 0;
    }
    if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS) return errno;
    const int claim = ::openat(toFolder, to, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (claim < 0) return errno;
    ::close(claim);
    if (::renameat(fromFolder, from, toFolder, to) == 0) return 0;
    const int failure = errno;
    ::unlinkat(toFolder, to, 0);
    return failure;
}

int removeLeftOverTemporaries(const std::string& folder)
{
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return 0;
    const int at = ::dirfd(dir);
    int removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name(entry->d_name);
        if (!isTemporaryName(name)) continue;
        const int fd = ::openat(at, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat opened {}, named {};
        // Only a file of ours that no save holds, still under that name.
        if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_uid == ::geteuid() &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstatat(at, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            named.st_dev == opened.st_dev && named.st_ino == opened.st_ino && ::unlinkat(at, entry->d_name, 0) == 0)
            ++removed;
        ::close(fd);
    }
    ::closedir(dir);
    return removed;
}

AtomicFile::AtomicFile(const QString& destination) : destination_(destination) {}

AtomicFile::AtomicFile(NameRow names) : destination_(names ? names(1) : QString()), names_(std::move(names)) {}

AtomicFile::~AtomicFile()
{
    discard();
}

void AtomicFile::discard()
{
    if (!tempName_.empty()) ::unlinkat(folder_, tempName_.c_str(), 0);
    tempName_.clear();
    temp_.clear();
    if (fd_ >= 0) ::close(fd_);  // releases the lock
    fd_ = -1;
    if (folder_ >= 0) ::close(folder_);
    folder_ = -1;
}

bool AtomicFile::fail(QString* error, int errorNumber)
{
    return fail(error, writeError(destination_, errorNumber), errorNumber);
}

bool AtomicFile::fail(QString* error, const QString& message, int errorNumber)
{
    reason_ = systemErrorText(errorNumber);
    if (error) *error = message;
    return false;
}

bool AtomicFile::begin(QString* error)
{
    discard();
    reason_.clear();
    if (destination_.isEmpty()) return fail(error, QStringLiteral("Не задано имя файла для сохранения."), EINVAL);
    // A symbolic link is followed to the file it leads to (also one not made yet), which is then
    // replaced; the link stays a link. (A new file passes over the link's name.)
    QFileInfo info(destination_);
    for (int hops = 0; !names_ && info.isSymLink(); ++hops) {
        if (hops == 40) return fail(error, ELOOP);
        info.setFile(info.symLinkTarget());
    }
    const std::string target = QFile::encodeName(info.absoluteFilePath()).toStdString();
    struct stat st {};
    const bool exists = (names_ ? ::lstat(target.c_str(), &st) : ::stat(target.c_str(), &st)) == 0;
    // A name or path longer than the system takes is refused here, as it would be by any write.
    if (!exists && (errno == ENAMETOOLONG || target.size() >= size_t(PATH_MAX))) return fail(error, ENAMETOOLONG);
    if (exists && !names_) {
        if (S_ISDIR(st.st_mode))
            return fail(error,
                        QStringLiteral("«%1» — это папка, а не файл.").arg(QDir::toNativeSeparators(destination_)),
                        EISDIR);
        if ((st.st_mode & 0222) == 0 && !replaceReadOnly_)
            return fail(error,
                        QStringLiteral("Файл «%1» доступен только для чтения и не может быть заменён.")
                            .arg(QDir::toNativeSeparators(destination_)),
                        EACCES);
        mode_ = newFileMode_ ? newFileMode() : st.st_mode & 07777;
    } else {
        mode_ = newFileMode();
    }
    const std::string folder = QFile::encodeName(info.absolutePath()).toStdString();
    folder_ = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder_ < 0) return fail(error, errno);
    folderPath_ = folder;
    targetName_ = QFile::encodeName(info.fileName()).toStdString();
    removeLeftOverTemporaries(folder);
    const std::string part = nameForTemporary(folder_, targetName_);
    // Another save into this folder may take the new file for a left-over one in the moment
    // before it is locked, or have made a file of the same name: then it is made anew.
    for (int attempt = 0; attempt < 8; ++attempt) {
        const std::string name = temporaryName(part);
        const int fd = ::openat(folder_, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) {
            const int failure = errno;
            discard();
            return fail(error, failure);
        }
        // A file system without locks (some network shares) saves all the same; what such a save
        // leaves behind is never taken for left over.
        const bool held = ::flock(fd, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK;
        struct stat made {};
        if (held && ::fstat(fd, &made) == 0 && made.st_nlink > 0) {
            fd_ = fd;
            tempName_ = name;
            // Writers are given a path: the file's own where it fits the longest path, else the
            // system's name of the open file (a short destination name in a folder near the
            // longest path leaves no room for the longer temporary name).
            const std::string path = folder + "/" + name;
            temp_ = path.size() < size_t(PATH_MAX) ? path : "/proc/self/fd/" + std::to_string(fd);
            return true;
        }
        ::close(fd);
    }
    discard();
    return fail(error, EBUSY);
}

int AtomicFile::takeFreeName()
{
    for (int number = 1; number <= kMostNumbers; ++number) {
        const QString path = number == 1 ? destination_ : names_(number);
        const QFileInfo info(path);
        if (QFile::encodeName(info.absolutePath()).toStdString() != folderPath_) return EXDEV;  // one folder only
        const int refusal =
            renameWithoutReplacing(folder_, tempName_.c_str(), folder_, QFile::encodeName(info.fileName()).constData());
        if (refusal == 0) {
            destination_ = path;
            return 0;
        }
        if (refusal != EEXIST) return refusal;
    }
    return EEXIST;
}

bool AtomicFile::truncate(QString* error)
{
    if (fd_ >= 0 && ::ftruncate(fd_, 0) == 0) return true;
    return fail(error, fd_ >= 0 ? errno : ENOENT);
}

bool AtomicFile::writeAt(std::string_view bytes, long long offset, QString* error)
{
    while (!bytes.empty()) {
        const ssize_t n = ::pwrite(fd_, bytes.data(), bytes.size(), off_t(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return fail(error, n < 0 ? errno : EIO);
        bytes.remove_prefix(size_t(n));
        offset += n;
    }
    return true;
}

bool AtomicFile::rewriteWith(std::string_view bytes, QString* error)
{
    return truncate(error) && writeAt(bytes, 0, error);
}

bool AtomicFile::commit(QString* error)
{
    if (tempName_.empty() || fd_ < 0) return fail(error, ENOENT);
    int failure = 0;
    // EINVAL: a file that cannot be synced (a special file system), which is written all the same.
    if ((::fsync(fd_) != 0 && errno != EINVAL) || ::fchmod(fd_, mode_) != 0) failure = errno;
    if (!failure && names_) failure = takeFreeName();
    if (!failure && !names_ && ::renameat(folder_, tempName_.c_str(), folder_, targetName_.c_str()) != 0)
        failure = errno;
    if (failure) {
        discard();
        return fail(error, failure);
    }
    tempName_.clear();
    discard();
    return true;
}

QString companionPath(const QString& path, const QString& suffix)
{
    const QFileInfo info(path);
    const QByteArray name = QFile::encodeName(info.fileName());
    const QByteArray ending = QFile::encodeName(suffix);
    const long found = ::pathconf(QFile::encodeName(info.absolutePath()).constData(), _PC_NAME_MAX);
    const qsizetype longest = found > 0 ? qsizetype(found) : qsizetype(NAME_MAX);
    if (name.size() + ending.size() <= longest) return path + suffix;
    const QByteArray sum = QCryptographicHash::hash(name, QCryptographicHash::Sha256).toHex().left(16);
    qsizetype cut = std::max<qsizetype>(longest - ending.size() - 1 - sum.size(), 1);
    while (cut > 1 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    return info.absolutePath() + u'/' + QFile::decodeName(name.left(cut) + '~' + sum + ending);
}

namespace {

bool writeThrough(AtomicFile& file, std::string_view bytes, QString* reason)
{
    const bool ok = file.begin(nullptr) && file.rewriteWith(bytes, nullptr) && file.commit(nullptr);
    if (!ok && reason) *reason = file.reason();
    return ok;
}

}  // namespace

bool writeWholeFile(const QString& path, std::string_view bytes, QString* reason)
{
    AtomicFile file(path);
    return writeThrough(file, bytes, reason);
}

bool writeNewFile(const NameRow& names, std::string_view bytes, QString* saved, QString* reason)
{
    AtomicFile file(names);
    if (!writeThrough(file, bytes, reason)) return false;
    if (saved) *saved = file.path();
    return true;
}

}  // namespace platform::files
