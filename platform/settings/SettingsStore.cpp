#include "settings/SettingsStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSet>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files/AtomicFile.h"
#include "files/SystemErrors.h"
#include "settings/FileLocks.h"
#include "shell/DataFolder.h"
#include "text/Numbers.h"

namespace platform {

struct SettingsStore::FlushClock {
    QElapsedTimer sinceFlush;
};

// What tells one version of the file from another: a write by another process changes it.
struct SettingsStore::FileStamp {
    bool exists = false;
    bool regular = true;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    nlink_t links = 1;  // names of the file (hard links); not part of its version
    timespec mtime{};

    static FileStamp of(const struct stat& sb)
    {
        FileStamp st;
        st.exists = true;
        st.regular = S_ISREG(sb.st_mode);
        st.dev = sb.st_dev;
        st.ino = sb.st_ino;
        st.size = sb.st_size;
        st.links = sb.st_nlink;
        st.mtime = sb.st_mtim;
        return st;
    }
    static FileStamp of(const QString& path)
    {
        struct stat sb {};
        if (::stat(QFile::encodeName(path).constData(), &sb) != 0) return {};
        return of(sb);
    }
    static FileStamp of(int fd)
    {
        struct stat sb {};
        if (::fstat(fd, &sb) != 0) return {};
        return of(sb);
    }
    bool operator==(const FileStamp& o) const
    {
        return exists == o.exists && dev == o.dev && ino == o.ino && size == o.size &&
               mtime.tv_sec == o.mtime.tv_sec && mtime.tv_nsec == o.mtime.tv_nsec;
    }
};

// The settings file opened for one read or one rewrite, its content byte locked (FileLocks.h):
// exclusively when it is to be written and can be, else shared.
struct SettingsStore::LockedFile {
    int fd = -1;
    int openError = 0;      // errno of the open when fd < 0 (ENOENT: no file yet)
    bool writable = false;  // open for writing
    bool lockTimedOut = false;

    LockedFile(const QString& path, bool forWrite)
    {
        const QByteArray name = QFile::encodeName(path);
        // O_NONBLOCK: a pipe put in the file's place never blocks the open.
        const int flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
        if (forWrite) fd = ::open(name.constData(), O_RDWR | flags);
        writable = fd >= 0;
        if (fd < 0) fd = ::open(name.constData(), O_RDONLY | flags);
        if (fd < 0) {
            openError = errno;
            return;
        }
        lockTimedOut = filelocks::lockByte(fd, writable ? F_WRLCK : F_RDLCK, filelocks::kContentByte,
                                           10000) == filelocks::Lock::Held;
    }
    ~LockedFile()
    {
        if (fd >= 0) ::close(fd);
    }
    LockedFile(const LockedFile&) = delete;
    LockedFile& operator=(const LockedFile&) = delete;
};

namespace {

// Why the settings file at path cannot be opened as a regular file; empty when it can (or
// does not exist yet). Nothing here opens the file, so a pipe never blocks.
QString notRegularFile(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists() || info.isFile()) return QString();
    if (info.isDir()) return QStringLiteral("на месте файла настроек находится папка (%1)").arg(path);
    return QStringLiteral("файл настроек %1 не является обычным файлом").arg(path);
}

// The bytes of an open file from its start, at most limit + 1 of them; nothing when it cannot
// be read.
std::optional<QByteArray> readFd(int fd, qint64 limit)
{
    QByteArray out;
    char buffer[64 * 1024];
    while (out.size() <= limit) {
        const ssize_t got = ::pread(fd, buffer, sizeof buffer, out.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return std::nullopt;
        if (got == 0) break;
        out.append(buffer, got);
    }
    return out;
}

bool pwriteAll(int fd, const char* data, qint64 size, qint64 at)
{
    while (size > 0) {
        const ssize_t put = ::pwrite(fd, data, static_cast<size_t>(size), at);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) {
            if (put == 0) errno = EIO;
            return false;
        }
        data += put;
        size -= put;
        at += put;
    }
    return true;
}

// Why the settings file at path could not be written: the folder, then a probe write beside
// the file that tells a full disk from other failures.
QString writeFailureReason(const QString& path)
{
    const QFileInfo info(path);
    if (info.isDir()) return QStringLiteral("на месте файла настроек находится папка (%1)").arg(path);
    const QFileInfo folder(info.absolutePath());
    if (!folder.isDir()) return QStringLiteral("нет папки %1").arg(folder.filePath());
    QByteArray probe = QFile::encodeName(folder.filePath() + QStringLiteral("/.quandrell-probe-XXXXXX"));
    const int fd = ::mkostemp(probe.data(), O_CLOEXEC);
    if (fd < 0) {
        // A disk mounted read-only refuses the file whatever the folder's permissions say.
        if (errno == EROFS)
            return QStringLiteral("%1 (%2)").arg(platform::files::systemErrorText(EROFS), folder.filePath());
        if (errno == EACCES || errno == EPERM)
            return QStringLiteral("нет доступа на запись в папку %1").arg(folder.filePath());
        return QStringLiteral("ошибка записи в папку %1: %2")
            .arg(folder.filePath(), platform::files::systemErrorText(errno));
    }
    const QByteArray block(64 * 1024, '\0');
    const bool written = pwriteAll(fd, block.constData(), block.size(), 0);
    const int error = errno;
    ::close(fd);
    ::unlink(probe.constData());
    if (!written) {
        if (error == ENOSPC || error == EDQUOT) return QStringLiteral("диск заполнен (%1)").arg(folder.filePath());
        return QStringLiteral("ошибка записи в папку %1: %2")
            .arg(folder.filePath(), platform::files::systemErrorText(error));
    }
    return QStringLiteral("ошибка записи файла %1").arg(path);
}

// Writes bytes into a new file beside path and renames it over path (AtomicFile), so that the
// file holds either its old content or the whole new one (a write cut short by a full disk or a
// file size limit is seen, not renamed into place). The new file gets the old one's mode, or that
// of a new file, and the running copy's lock (FileLocks.h) before it takes the old one's place.
// A read-only file is replaced as any other. False when a step failed, with the reason in *why
// when the new file was made (the folder tells the rest: writeFailureReason); the new file is then
// removed.
bool replaceFile(const QString& path, const QByteArray& bytes, QString* why)
{
    files::AtomicFile file(path);
    file.replaceReadOnly();
    if (!file.begin(nullptr)) return false;
    filelocks::CopyLockMove copyLock(path, file.descriptor());
    if (!file.rewriteWith(std::string_view(bytes.constData(), size_t(bytes.size())), nullptr) ||
        !file.commit(nullptr)) {
        *why = file.reason();
        return false;
    }
    copyLock.done();
    return true;
}

// Rewrites the open file with bytes, keeping it the same file, so that every hard link to it
// reads the new content: first the part past its present end, where a full disk or a file size
// limit shows before a byte of the old content is changed, then the rest, then the length.
// False, with errno, when a write failed; the old content is then put back as far as it can be.
bool rewriteInPlace(int fd, const QByteArray& bytes, qint64 oldSize)
{
    const qint64 newSize = bytes.size();
    if (newSize > oldSize && !pwriteAll(fd, bytes.constData() + oldSize, newSize - oldSize, oldSize)) {
        const int error = errno;
        (void)::ftruncate(fd, oldSize);
        errno = error;
        return false;
    }
    const auto old = readFd(fd, oldSize);
    if (!pwriteAll(fd, bytes.constData(), std::min(newSize, oldSize), 0) ||
        (newSize < oldSize && ::ftruncate(fd, newSize) != 0)) {
        const int error = errno;
        if (old) (void)pwriteAll(fd, old->constData(), std::min<qint64>(old->size(), oldSize), 0);
        (void)::ftruncate(fd, oldSize);
        errno = error;
        return false;
    }
    return ::fdatasync(fd) == 0 || errno == EINVAL;  // EINVAL: a file that cannot be synced
}

// Renames the file to a free name beside it ("<name>.too-large", "<name>.too-large-2", ...),
// never over another file. The new name, or an empty text with the reason in *why.
QString renameAside(const QString& path, QString* why)
{
    const QByteArray from = QFile::encodeName(path);
    for (int n = 1; n <= 100; ++n) {
        const QString to = path + QStringLiteral(".too-large") + (n == 1 ? QString() : u'-' + QString::number(n));
        const QByteArray target = QFile::encodeName(to);
        const int refusal =
            platform::files::renameWithoutReplacing(AT_FDCWD, from.constData(), AT_FDCWD, target.constData());
        if (refusal == 0) return to;
        if (refusal == EEXIST) continue;
        *why = platform::files::systemErrorText(refusal);
        return QString();
    }
    *why = QStringLiteral("все запасные имена заняты");
    return QString();
}

QString megabytes(qint64 bytes)
{
    return QString::number((bytes + 512 * 1024) / (1024 * 1024));
}

const QString kGetBack = QStringLiteral(
    " Прежние настройки можно вернуть, загрузив сохранённую конфигурацию (Настройка → Конфигурации)");

// The kernel's own resolution of an existing path (every link, "." and ".." resolved), or
// nothing when the path does not lead to an existing file or folder.
std::optional<QString> realPath(const QString& path)
{
    char* real = ::realpath(QFile::encodeName(path).constData(), nullptr);
    if (!real) return std::nullopt;
    QString out = QFile::decodeName(real);
    std::free(real);
    return out;
}

// A folder's canonical path, also when it (or folders above it) is not made yet: the longest
// part that exists as the kernel resolves it, the names below it appended. folder is absolute.
QString canonicalFolder(const QString& folder)
{
    if (auto real = realPath(folder)) return *real;
    const qsizetype slash = folder.lastIndexOf(u'/');
    if (slash < 0) return folder;
    const QString parent = slash == 0 ? QStringLiteral("/") : canonicalFolder(folder.left(slash));
    // Nothing below the part that exists is a link: the rest is plain names.
    return QDir::cleanPath(parent + u'/' + folder.mid(slash + 1));
}

}  // namespace

QString SettingsStore::canonicalPath(const QString& path)
{
    if (path.isEmpty()) return QString();
    QString p = QDir::isAbsolutePath(path) ? path : QDir::currentPath() + u'/' + path;
    for (int hops = 0; hops < 40; ++hops) {
        if (auto real = realPath(p)) return *real;
        // The file is not made yet, or p is a link to a file not made yet: the folder as it
        // resolves, then the link's target, relative to the folder the link lies in.
        const qsizetype slash = p.lastIndexOf(u'/');
        const QString name = p.mid(slash + 1);
        const QString folder = slash == 0 ? QStringLiteral("/") : canonicalFolder(p.left(slash));
        p = QDir::cleanPath(folder + u'/' + name);
        if (name.isEmpty() || name == u"." || name == u"..") return p;
        const QByteArray target = QFile::encodeName(p);
        char link[PATH_MAX];
        const ssize_t size = ::readlink(target.constData(), link, sizeof link);
        if (size <= 0 || size >= static_cast<ssize_t>(sizeof link)) return p;
        const QString to = QFile::decodeName(QByteArray(link, size));
        p = QDir::isAbsolutePath(to) ? to : folder + u'/' + to;
    }
    return p;
}

namespace {
// The stores of this process: a store opened on a file sees what the others changed in it.
// Never destroyed, so that a store that outlives the statics (the program's own, closed at
// exit) can still take itself off the list.
std::vector<SettingsStore*>& liveStores()
{
    static auto* stores = new std::vector<SettingsStore*>;
    return *stores;
}
}  // namespace

SettingsStore::SettingsStore(const QString& iniPath)
    : m_stamp(std::make_unique<FileStamp>()),
      m_fileDocStamp(std::make_unique<FileStamp>()),
      m_clock(std::make_unique<FlushClock>())
{
    m_path = iniPath.isEmpty() ? defaultPath() : iniPath;
    m_file = canonicalPath(m_path);
    for (SettingsStore* other : liveStores())
        if (other->m_file == m_file) other->sync();
    liveStores().push_back(this);
    m_notRegular = notRegularFile(m_file);
    m_memoryOnly = !m_notRegular.isEmpty();
    if (!m_memoryOnly) load();
    m_clock->sinceFlush.start();
}

void SettingsStore::load()
{
    const LockedFile file(m_file, false);
    if (file.fd < 0) {
        if (file.openError != ENOENT) m_error = true;  // there, but not to be read
        return;
    }
    const FileStamp st = FileStamp::of(file.fd);
    if (st.exists && st.size > kLargestFile) {
        QString why;
        const QString aside = renameAside(m_file, &why);
        const QString head = QStringLiteral("Файл настроек %1 слишком велик (%2 МБ) и не загружен")
                                 .arg(QDir::toNativeSeparators(m_file), megabytes(st.size));
        if (!aside.isEmpty()) {
            m_loadFailure = head + QStringLiteral(": он сохранён без изменений под именем %1.\r\n"
                                                  "Программа работает с настройками по умолчанию.")
                                       .arg(QDir::toNativeSeparators(aside)) +
                            kGetBack + QStringLiteral(" или перенеся нужные строки из файла %1 при закрытой программе.")
                                           .arg(QFileInfo(aside).fileName());
        } else {
            // The file stays where it is, untouched: this run keeps its settings in memory.
            m_memoryOnly = true;
            m_reported = true;  // the user hears of it once, from the load report
            m_notRegular = head + QStringLiteral(" (%1)").arg(why);
            m_loadFailure = head + QStringLiteral(" и не может быть переименован (%1).\r\n"
                                                  "Программа работает с настройками по умолчанию, "
                                                  "изменения настроек не сохраняются.")
                                       .arg(why) +
                            kGetBack + QStringLiteral(" или уменьшив файл %1 при закрытой программе.")
                                           .arg(QFileInfo(m_file).fileName());
        }
        reportSizeLimit(m_loadFailure);
        return;
    }
    const auto bytes = readFd(file.fd, kLargestFile);
    if (!bytes || !st.regular) {
        m_error = true;
        return;
    }
    m_doc = IniDocument(*bytes);
    *m_stamp = st;
}

SettingsStore::~SettingsStore()
{
    sync();
    std::erase(liveStores(), this);
}

QString SettingsStore::defaultPath()
{
    const QString overridden = QString::fromLocal8Bit(qgetenv("QUANDRELL_SETTINGS"));
    if (!overridden.isEmpty()) return overridden;
    return xdgBaseFolder("XDG_CONFIG_HOME", ".config") + QStringLiteral("/Quandrell/Quandrell.ini");
}

QString SettingsStore::path() const
{
    return m_path;
}

QString SettingsStore::groupOf(const QString& section)
{
    QString g = section;
    g.replace(u'\\', u'/');
    return g;
}

bool SettingsStore::isValidKeyName(const QString& key)
{
    return !key.isEmpty() && !key.contains(u'/') && !key.contains(u'\\');
}

bool SettingsStore::isValidSection(const QString& section)
{
    if (section.isEmpty() || section.contains(u'/')) return false;
    for (const QString& part : section.split(u'\\'))
        if (part.isEmpty()) return false;
    return true;
}

QString SettingsStore::fullKey(const QString& section, const QString& key) const
{
    return groupOf(section) + u'/' + key;
}

// ---- raw texts ----

bool SettingsStore::contains(const QString& section, const QString& key) const
{
    const QString fk = fullKey(section, key);
    return m_volatile.contains(fk) || m_doc.contains(fk);
}

QString SettingsStore::readText(const QString& section, const QString& key, const QString& def) const
{
    const QString fk = fullKey(section, key);
    if (auto it = m_volatile.constFind(fk); it != m_volatile.cend()) return *it;
    return m_doc.value(fk).value_or(def);
}

bool SettingsStore::writeText(const QString& section, const QString& key, const QString& value)
{
    if (!isValidSection(section) || !isValidKeyName(key)) return false;
    const QString fk = fullKey(section, key);
    m_volatile.remove(fk);
    apply({Change::Set, fk, value});
    return true;
}

void SettingsStore::reportSizeLimit(const QString& message)
{
    if (m_sizeLimit.isEmpty()) m_sizeLimit = message;
    if (m_sizeLimitReported || !m_sizeLimitReporter) return;
    m_sizeLimitReported = true;  // before the report: a message box runs events that write settings
    m_sizeLimitReporter(m_sizeLimit);
}

void SettingsStore::apply(const Change& change)
{
    bool changed = false;
    switch (change.kind) {
    case Change::Set: changed = m_doc.setValue(change.key, change.value); break;
    case Change::Remove: changed = m_doc.remove(change.key); break;
    case Change::RemoveGroup: changed = m_doc.removeGroup(change.key); break;
    }
    if (!changed) return;
    m_pending.push_back(change);
    armSync();
}

void SettingsStore::armSync()
{
    // The file follows soon after a change, from the event loop.
    if (!QCoreApplication::instance()) return;  // no event loop: sync() or the end writes it
    if (!m_syncTimer) {
        m_syncTimer = std::make_unique<QTimer>();
        m_syncTimer->setSingleShot(true);
        m_syncTimer->callOnTimeout([this] { commit(); });
    }
    if (!m_syncTimer->isActive()) m_syncTimer->start(0);
}

// ---- typed reads ----

namespace {
// A stored number: the number text, or a flag word (True = -1, False = 0, as the classic
// conversion of a flag to a number gives).
std::optional<double> numberOf(const QString& text)
{
    if (auto v = vb::parseDouble(text)) return v;
    const QString t = text.trimmed();
    if (t.compare(u"True", Qt::CaseInsensitive) == 0) return -1.0;
    if (t.compare(u"False", Qt::CaseInsensitive) == 0) return 0.0;
    return std::nullopt;
}
}  // namespace

int16_t SettingsStore::readInt16(const QString& section, const QString& key, int16_t def) const
{
    const auto v = numberOf(readText(section, key));
    return v ? vb::cintOr(*v, def) : def;
}

int32_t SettingsStore::readInt32(const QString& section, const QString& key, int32_t def) const
{
    const auto v = numberOf(readText(section, key));
    return v ? vb::clngOr(*v, def) : def;
}

double SettingsStore::readDouble(const QString& section, const QString& key, double def) const
{
    return vb::parseDouble(readText(section, key)).value_or(def);
}

float SettingsStore::readSingle(const QString& section, const QString& key, float def) const
{
    const auto v = vb::parseDouble(readText(section, key));
    if (!v || std::fabs(*v) > FLT_MAX) return def;
    return static_cast<float>(*v);
}

bool SettingsStore::readBool(const QString& section, const QString& key, bool def) const
{
    return vb::parseBool(readText(section, key)).value_or(def);
}

// ---- typed writes ----
// A typed write leaves a key alone whose text already reads as the value written, so that a
// hand-written form ("83.30", "1" for a flag) stays as the user wrote it.

bool SettingsStore::writeInt(const QString& section, const QString& key, long long value)
{
    const auto now = contains(section, key) ? vb::parseDouble(readText(section, key)) : std::nullopt;
    if (now && *now == static_cast<double>(value)) return isValidSection(section) && isValidKeyName(key);
    return writeText(section, key, vb::intText(value));
}

bool SettingsStore::writeDouble(const QString& section, const QString& key, double value)
{
    if (!std::isfinite(value)) return false;
    const auto now = contains(section, key) ? vb::parseDouble(readText(section, key)) : std::nullopt;
    if (now && *now == value) return isValidSection(section) && isValidKeyName(key);
    return writeText(section, key, vb::shortest(value));
}

bool SettingsStore::writeSingle(const QString& section, const QString& key, float value)
{
    if (!std::isfinite(value)) return false;
    if (contains(section, key) && readSingle(section, key, std::nanf("")) == value)
        return isValidSection(section) && isValidKeyName(key);
    return writeText(section, key, vb::shortest(value));
}

bool SettingsStore::writeBool(const QString& section, const QString& key, bool value)
{
    if (contains(section, key) && vb::parseBool(readText(section, key)) == value)
        return isValidSection(section) && isValidKeyName(key);
    return writeText(section, key, vb::boolText(value));
}

// ---- volatile keys ----

bool SettingsStore::writeVolatile(const QString& section, const QString& key, const QString& value)
{
    if (!isValidSection(section) || !isValidKeyName(key)) return false;
    m_volatile.insert(fullKey(section, key), value);
    if (m_clock->sinceFlush.elapsed() >= m_flushIntervalMs)
        flushVolatile();
    else
        armFlushTimer();
    return true;
}

bool SettingsStore::writeVolatile(const QString& section, std::span<const std::pair<QString, QString>> values)
{
    if (!isValidSection(section)) return false;
    bool all = true;
    for (const auto& [key, value] : values) {
        if (!isValidKeyName(key)) {
            all = false;
            continue;
        }
        m_volatile.insert(fullKey(section, key), value);
    }
    if (m_clock->sinceFlush.elapsed() >= m_flushIntervalMs)
        flushVolatile();
    else
        armFlushTimer();
    return all;
}

void SettingsStore::armFlushTimer()
{
    if (!QCoreApplication::instance()) return;  // no event loop: the next write or sync() flushes
    if (!m_flushTimer) {
        m_flushTimer = std::make_unique<QTimer>();
        m_flushTimer->setSingleShot(true);
        m_flushTimer->callOnTimeout([this] { flushVolatile(); });
    }
    if (!m_flushTimer->isActive())
        m_flushTimer->start(std::max<qint64>(0, m_flushIntervalMs - m_clock->sinceFlush.elapsed()));
}

void SettingsStore::applyVolatile()
{
    const QHash<QString, QString> values = std::exchange(m_volatile, {});
    for (auto it = values.cbegin(); it != values.cend(); ++it) apply({Change::Set, it.key(), it.value()});
}

void SettingsStore::flushVolatile()
{
    if (m_flushTimer) m_flushTimer->stop();
    m_clock->sinceFlush.restart();
    if (m_volatile.isEmpty()) return;
    applyVolatile();
    commit();
}

void SettingsStore::commit()
{
    if (m_syncTimer) m_syncTimer->stop();
    if (m_memoryOnly) return;
    if (m_pending.empty() && *m_stamp == FileStamp::of(m_file)) return;

    if (!m_pending.empty() && !QDir().mkpath(QFileInfo(m_file).absolutePath())) {
        m_error = true;
        checkWrites();
        return;
    }
    QLockFile lock(files::companionPath(m_file, QStringLiteral(".lock")));
    if (!lock.tryLock(10000) && !m_pending.empty()) {
        m_error = true;
        checkWrites();
        return;
    }
    // The file itself is locked too: a copy that reaches it by another name (a hard link) takes
    // another lock file, but the same lock of the file.
    const LockedFile file(m_file, !m_pending.empty());
    if (file.lockTimedOut) {
        // Another copy is still rewriting it: what it wrote is read at the next sync.
        if (m_pending.empty()) return;
        m_error = true;
        checkWrites();
        return;
    }
    const FileStamp current = file.fd >= 0 ? FileStamp::of(file.fd) : FileStamp::of(m_file);
    if (current.exists && !current.regular) {
        // Something else was put in the file's place meanwhile: it is never read or replaced.
        m_memoryOnly = true;
        m_notRegular = QStringLiteral("файл настроек %1 не является обычным файлом").arg(m_file);
        checkWrites();
        return;
    }
    // Another process (a second copy handing over a file) wrote meanwhile: its version is
    // taken in and the store's own changes are laid over it.
    if (!(current == *m_stamp)) {
        if (!current.exists) {
            m_doc = IniDocument();
        } else if (current.size > kLargestFile) {
            // Not ours to read or to overwrite: the run goes on with the values in memory.
            m_memoryOnly = true;
            m_notRegular = QStringLiteral("файл настроек %1 слишком велик (%2 МБ)")
                               .arg(QDir::toNativeSeparators(m_file), megabytes(current.size));
            checkWrites();
            return;
        } else if (const auto bytes = file.fd >= 0 ? readFd(file.fd, kLargestFile) : std::nullopt) {
            m_doc = IniDocument(*bytes);
        }
        *m_stamp = current;
        for (const Change& c : m_pending) {
            switch (c.kind) {
            case Change::Set: m_doc.setValue(c.key, c.value); break;
            case Change::Remove: m_doc.remove(c.key); break;
            case Change::RemoveGroup: m_doc.removeGroup(c.key); break;
            }
        }
    }
    if (m_pending.empty()) return;

    if (m_doc.size() > kLargestFile) {
        holdBack(file, current);
        return;
    }
    const QByteArray bytes = m_doc.bytes();
    if (!m_doc.readsBackFrom(bytes)) {
        // The new file would not read back as the settings it is to hold (a line of the file
        // that the changes cannot be put beside without altering it): the file stays as it
        // is, the run keeps its values in memory.
        m_memoryOnly = true;
        m_notRegular = QStringLiteral("файл настроек %1 содержит строки, рядом с которыми нельзя записать "
                                      "изменения, не исказив другие настройки; файл оставлен без изменений")
                           .arg(QDir::toNativeSeparators(m_file));
        checkWrites();
        return;
    }
    if (writeFile(file, current, bytes)) {
        // Everything the session changed is in the file.
        noteSaved();
        m_pending.clear();
        m_heldBack = false;
        m_fileDoc.reset();
    } else {
        // The whole could not be written (a file-size limit, a full disk): the live state still
        // goes in on its own, so that a clean end leaves its marker. The failure of the whole
        // stays what is told.
        const QString reason = m_writeReason;
        writeLiveKeys(file, current);
        m_error = true;
        m_writeReason = reason;
    }
    checkWrites();
}

namespace {

// "Config\Agregat" for the full key "Config/Agregat", added to the list once.
void noteName(QStringList& list, const QString& fullKey)
{
    QString name = fullKey;
    name.replace(u'/', u'\\');
    if (!list.contains(name)) list.append(name);
}

// "2: Config\GoodRun, Config\Record": the count and the first ten names.
QString countedNames(const QStringList& names)
{
    constexpr qsizetype kNamed = 10;
    QString out = QStringLiteral("%1: ").arg(names.size()) + names.mid(0, kNamed).join(QStringLiteral(", "));
    if (names.size() > kNamed) out += QStringLiteral(" и ещё %1").arg(names.size() - kNamed);
    return out;
}

}  // namespace

void SettingsStore::noteSaved()
{
    for (const Change& c : m_pending)
        noteName(c.kind != Change::RemoveGroup && isLiveKey(c.key) ? m_liveSaved : m_saved, c.key);
}

bool SettingsStore::writeFile(const LockedFile& file, const FileStamp& current, const QByteArray& bytes)
{
    bool ok = false;
    m_writeReason.clear();
    if (file.writable && current.exists && current.links > 1) {
        // A file with more than one name is rewritten in place: a new file renamed over one name
        // would leave the other names on the old one.
        ok = rewriteInPlace(file.fd, bytes, current.size);
        if (!ok) m_writeReason = platform::files::systemErrorText(errno);
        if (ok) {
            // The file keeps its inode: its time must tell the new version from the old one even
            // when the length is the same and the clock has not moved on since.
            *m_stamp = FileStamp::of(file.fd);
            if (*m_stamp == current) {
                timespec times[2] = {{0, UTIME_OMIT}, current.mtime};
                if (++times[1].tv_nsec == 1000000000) {
                    times[1].tv_nsec = 0;
                    ++times[1].tv_sec;
                }
                (void)::futimens(file.fd, times);
                *m_stamp = FileStamp::of(file.fd);
            }
        }
    } else {
        // Why a file that could be made was not written (a file size limit, a full disk); the
        // folder tells the rest (writeFailureReason).
        ok = replaceFile(m_file, bytes, &m_writeReason);
        if (ok) *m_stamp = FileStamp::of(m_file);
    }
    m_error = !ok;
    return ok;
}

QString SettingsStore::heldBackMessage() const
{
    const QString head = QStringLiteral("Настройки этого сеанса не сохранены: с ними файл настроек %1 стал бы больше %2 МБ. ")
                             .arg(QDir::toNativeSeparators(m_file), megabytes(kLargestFile));
    // What went into the file stays there: the user is told which settings, and which marks of
    // the program's run (they go on being written).
    QString written;
    if (m_saved.isEmpty() && m_liveSaved.isEmpty()) {
        written = QStringLiteral("Файл оставлен без изменений, а изменённые настройки действуют только до выхода из "
                                 "программы.");
    } else if (m_saved.isEmpty()) {
        written = QStringLiteral("В файл записаны только отметки о работе программы (%1), и они записываются "
                                 "дальше; изменённые настройки действуют только до выхода из программы.")
                      .arg(countedNames(m_liveSaved));
    } else {
        const QString marks =
            m_liveSaved.isEmpty()
                ? QString()
                : QStringLiteral(" и отметки о работе программы (%1), которые записываются дальше")
                      .arg(countedNames(m_liveSaved));
        written = QStringLiteral("В файл записаны только настройки, изменённые до этого (%1)%2; остальные "
                                 "изменённые настройки действуют только до выхода из программы.")
                      .arg(countedNames(m_saved), marks);
    }
    return head + written +
           QStringLiteral(
               "\r\nЧтобы настройки снова сохранялись, загрузите сохранённую конфигурацию "
               "(Настройка → Конфигурации) или сбросьте настройки (Настройка → Параметры, кнопка "
               "«Сброс»); можно также при закрытой программе удалить лишние строки из файла %1 или сам "
               "файл (программа начнёт с настроек по умолчанию).")
               .arg(QFileInfo(m_file).fileName());
}

void SettingsStore::holdBack(const LockedFile& file, const FileStamp& current)
{
    m_heldBack = true;
    // The live keys first: the message tells what the file then holds.
    writeLiveKeys(file, current);
    reportSizeLimit(heldBackMessage());
}

void SettingsStore::writeLiveKeys(const LockedFile& file, const FileStamp& current)
{
    // The run's live state is no setting of the session: its keys go into the file as it stands,
    // on their own, and are not laid again over what another process writes later.
    // They stay pending until they are in the file, so that the next write tries them again.
    const auto isLive = [](const Change& c) { return c.kind != Change::RemoveGroup && isLiveKey(c.key); };
    std::vector<Change> live;
    std::copy_if(m_pending.begin(), m_pending.end(), std::back_inserter(live), isLive);
    if (live.empty()) return;
    if (!m_fileDoc || !(*m_fileDocStamp == current)) {
        std::optional<QByteArray> bytes = QByteArray();
        if (current.exists) bytes = file.fd >= 0 ? readFd(file.fd, kLargestFile) : std::nullopt;
        if (!bytes) return;
        m_fileDoc = std::make_unique<IniDocument>(*bytes);
        *m_fileDocStamp = current;
    }
    QStringList changedKeys;
    for (const Change& c : live)
        if (c.kind == Change::Set ? m_fileDoc->setValue(c.key, c.value) : m_fileDoc->remove(c.key))
            changedKeys << c.key;
    const bool changed = !changedKeys.isEmpty();
    if (changed) {
        const QByteArray bytes = m_fileDoc->bytes();
        if (bytes.size() > kLargestFile || !m_fileDoc->readsBackFrom(bytes) || !writeFile(file, current, bytes)) {
            m_fileDoc.reset();  // it no longer is the file
            checkWrites();
            return;
        }
        *m_fileDocStamp = *m_stamp;
        for (const QString& key : changedKeys) noteName(m_liveSaved, key);
    }
    std::erase_if(m_pending, isLive);
    checkWrites();
}

// ---- deleting ----

void SettingsStore::deleteKey(const QString& section, const QString& key)
{
    deleteKeys(section, {key});
}

void SettingsStore::deleteKeys(const QString& section, const QStringList& keys)
{
    for (const QString& key : keys) {
        if (!isValidKeyName(key)) continue;
        const QString fk = fullKey(section, key);
        m_volatile.remove(fk);
        apply({Change::Remove, fk, QString()});
    }
    sync();
}

void SettingsStore::deleteSection(const QString& section)
{
    deleteSections({section});
}

void SettingsStore::deleteSections(const QStringList& sections)
{
    for (const QString& section : sections) {
        if (!isValidSection(section)) continue;
        const QString prefix = groupOf(section) + u'/';
        m_volatile.removeIf([&](const auto& it) { return it.key().startsWith(prefix); });
        apply({Change::RemoveGroup, groupOf(section), QString()});
    }
    sync();
}

void SettingsStore::sync()
{
    if (m_flushTimer) m_flushTimer->stop();
    m_clock->sinceFlush.restart();
    applyVolatile();
    commit();
}

QStringList SettingsStore::sections() const
{
    QStringList out = m_doc.childGroups(QString());
    for (auto it = m_volatile.cbegin(); it != m_volatile.cend(); ++it) {
        const QString top = it.key().section(u'/', 0, 0);
        if (!out.contains(top)) out.append(top);
    }
    out.sort();
    return out;
}

QStringList SettingsStore::keys(const QString& section) const
{
    const QString group = groupOf(section);
    QStringList out = m_doc.childKeys(group);
    const QString prefix = group + u'/';
    for (auto it = m_volatile.cbegin(); it != m_volatile.cend(); ++it) {
        const QString rest = it.key().mid(prefix.size());
        if (it.key().startsWith(prefix) && !rest.contains(u'/') && !out.contains(rest)) out.append(rest);
    }
    out.sort();
    return out;
}

std::vector<std::pair<QString, QString>> SettingsStore::entries(const QString& group) const
{
    auto out = m_doc.entries(group);
    const QString prefix = group.isEmpty() ? QString() : group + u'/';
    for (auto& [key, value] : out)
        if (auto it = m_volatile.constFind(key); it != m_volatile.cend()) value = *it;
    for (auto it = m_volatile.cbegin(); it != m_volatile.cend(); ++it)
        if (it.key().startsWith(prefix) && !m_doc.contains(it.key())) out.emplace_back(it.key(), it.value());
    return out;
}

bool SettingsStore::replaceGroup(const QString& group, const std::vector<std::pair<QString, QString>>& entries)
{
    applyVolatile();
    // The keys are replaced as a whole or not at all: what the document was is kept until the
    // new content is known to fit.
    const QByteArray before = m_doc.bytes();
    const std::size_t pendingBefore = m_pending.size();
    QSet<QString> given;
    for (const auto& [key, value] : entries) given.insert(key);
    for (const auto& [key, value] : m_doc.entries(group))
        if (!given.contains(key)) apply({Change::Remove, key, QString()});
    for (const auto& [key, value] : entries) apply({Change::Set, key, value});
    if (m_doc.size() > kLargestFile && m_doc.size() > before.size()) {
        m_doc = IniDocument(before);
        m_pending.resize(pendingBefore);
        reportSizeLimit(QStringLiteral("Настройки не заменены: с новыми настройками файл настроек %1 стал бы больше "
                                       "%2 МБ. Действуют прежние настройки.")
                            .arg(QDir::toNativeSeparators(m_file), megabytes(kLargestFile)));
        sync();
        return false;
    }
    sync();
    return true;
}

bool SettingsStore::hasError() const
{
    return m_error;
}

QString SettingsStore::writeFailure() const
{
    if (!m_notRegular.isEmpty()) return m_notRegular;
    if (!m_error) return QString();
    if (!m_writeReason.isEmpty())
        return QStringLiteral("ошибка записи файла %1: %2")
            .arg(QDir::toNativeSeparators(m_file), m_writeReason);
    return writeFailureReason(m_file);
}

namespace {
// Moves `at` past the decimal digits (0-9) there; true when there was at least one.
bool skipDigits(QStringView text, qsizetype& at)
{
    const qsizetype from = at;
    while (at < text.size() && text[at].isDigit() && text[at].unicode() < 128) ++at;
    return at > from;
}
}  // namespace

bool SettingsStore::isLiveKey(const QString& fullKey)
{
    if (fullKey == u"Config/Record" || fullKey == u"Config/GoodRun" || fullKey == u"Config/PathFileToOpen" ||
        fullKey == u"Config/KeptRecords")
        return true;
    // Channel/Ch<n>Parameter<k>. Read by hand: the check runs from the store's destructor too,
    // which may run at the end of the process, when no object of static duration can be relied on.
    const QStringView key(fullKey);
    const QStringView head = u"Channel/Ch";
    const QStringView middle = u"Parameter";
    if (!key.startsWith(head)) return false;
    qsizetype at = head.size();
    if (!skipDigits(key, at) || !key.mid(at).startsWith(middle)) return false;
    at += middle.size();
    return skipDigits(key, at) && at == key.size();
}

void SettingsStore::setSizeLimitReporter(std::function<void(const QString&)> reporter)
{
    m_sizeLimitReporter = std::move(reporter);
    if (!m_sizeLimit.isEmpty()) reportSizeLimit(m_sizeLimit);
}

void SettingsStore::setWriteFailureReporter(std::function<void(const QString&)> reporter)
{
    m_reporter = std::move(reporter);
    checkWrites();
}

void SettingsStore::checkWrites()
{
    if (m_reported || !m_reporter) return;
    if (m_notRegular.isEmpty() && !m_error) return;
    m_reported = true;  // before the report: a message box runs events that write settings
    m_reporter(writeFailure());
}

// ---- the program's store ----

namespace {
std::unique_ptr<SettingsStore>& programStore()
{
    static std::unique_ptr<SettingsStore> store;
    return store;
}

// The end of the application object: the program's store writes what is left and closes, while
// the process is still whole. Left to the end of the process, its last write would run among the
// objects of static duration being destroyed, in an order nobody chose. Nobody may be there to
// read a message box then: a failure of that last write goes to standard error.
void closeProgramStore()
{
    auto& store = programStore();
    if (!store) return;
    store->setSizeLimitReporter(nullptr);
    store->setWriteFailureReporter([](const QString& why) {
        std::fprintf(stderr, "Quandrell: настройки не сохранены: %s\n", why.toLocal8Bit().constData());
    });
    store.reset();
}

}  // namespace

SettingsStore& settings()
{
    auto& store = programStore();
    if (!store) {
        store = std::make_unique<SettingsStore>();
        qRemovePostRoutine(closeProgramStore);
        qAddPostRoutine(closeProgramStore);
    }
    return *store;
}

void resetSettings()
{
    programStore().reset();
}

}  // namespace platform
