#include "settings/SettingsStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTimer>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <optional>

#include "shell/DataFolder.h"
#include "text/Numbers.h"

namespace platform {

struct SettingsStore::FlushClock {
    QElapsedTimer sinceFlush;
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

// Why the settings file at path could not be written: the folder, then a probe write beside
// the file that tells a full disk from other failures.
QString writeFailureReason(const QString& path)
{
    const QFileInfo info(path);
    if (info.isDir()) return QStringLiteral("на месте файла настроек находится папка (%1)").arg(path);
    const QFileInfo folder(info.absolutePath());
    if (!folder.isDir()) return QStringLiteral("нет папки %1").arg(folder.filePath());
    QTemporaryFile probe(folder.filePath() + QStringLiteral("/.quandrell-probe-XXXXXX"));
    if (!probe.open()) return QStringLiteral("нет доступа на запись в папку %1").arg(folder.filePath());
    const QByteArray block(64 * 1024, '\0');
    errno = 0;
    if (probe.write(block) != block.size() || !probe.flush()) {
        if (errno == ENOSPC || errno == EDQUOT) return QStringLiteral("диск заполнен (%1)").arg(folder.filePath());
        return QStringLiteral("ошибка записи в папку %1: %2")
            .arg(folder.filePath(), QString::fromLocal8Bit(std::strerror(errno)));
    }
    return QStringLiteral("ошибка записи файла %1").arg(path);
}

}  // namespace

SettingsStore::SettingsStore(const QString& iniPath) : m_clock(std::make_unique<FlushClock>())
{
    const QString named = iniPath.isEmpty() ? defaultPath() : iniPath;
    m_notRegular = notRegularFile(named);
    QString file = named;
    if (!m_notRegular.isEmpty()) {
        // The values of this run live in a file of its own that is removed at the end.
        m_standIn = std::make_unique<QTemporaryDir>();
        file = m_standIn->filePath(QStringLiteral("Quandrell.ini"));
    }
    m_settings = std::make_unique<QSettings>(file, QSettings::IniFormat);
    m_clock->sinceFlush.start();
}

SettingsStore::~SettingsStore()
{
    sync();
}

QString SettingsStore::defaultPath()
{
    const QString overridden = QString::fromLocal8Bit(qgetenv("QUANDRELL_SETTINGS"));
    if (!overridden.isEmpty()) return overridden;
    return xdgBaseFolder("XDG_CONFIG_HOME", ".config") + QStringLiteral("/Quandrell/Quandrell.ini");
}

QString SettingsStore::path() const
{
    return m_settings->fileName();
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
    return m_volatile.contains(fk) || m_settings->contains(fk);
}

QString SettingsStore::readText(const QString& section, const QString& key, const QString& def) const
{
    const QString fk = fullKey(section, key);
    if (auto it = m_volatile.constFind(fk); it != m_volatile.cend()) return *it;
    const QVariant v = m_settings->value(fk);
    if (!v.isValid()) return def;
    return textOf(v, path(), section, key);
}

namespace {
// What stands after '=' on the key's line of an INI file, blanks at both ends removed; nothing
// when the file has no such line. QSettings keeps a nested section in the section of its first
// part: key "K1" of "Plugin\Bassein" is the line "Bassein\K1=" under [Plugin].
std::optional<QString> lineText(const QString& iniPath, const QString& section, const QString& key)
{
    QFile file(iniPath);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    QStringList parts = section.split(u'\\');
    const QString header = u'[' + parts.takeFirst() + u']';
    parts.append(key);
    const QString name = parts.join(u'\\');
    std::optional<QString> found;  // the last line of the key counts, as for the INI reader
    bool inSection = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(u'[')) {
            inSection = line == header;
        } else if (inSection) {
            const qsizetype eq = line.indexOf(u'=');
            if (eq > 0 && QStringView(line).left(eq).trimmed() == name) found = line.mid(eq + 1).trimmed();
        }
    }
    return found;
}
}  // namespace

QString SettingsStore::textOf(const QVariant& value, const QString& iniPath, const QString& section,
                              const QString& key)
{
    if (value.metaType().id() != QMetaType::QStringList) return value.toString();
    // An unquoted text with commas, written by hand, comes back from the INI reader as a list
    // whose items have lost the blanks around the commas: the line itself is the text.
    const auto line = lineText(iniPath, section, key);
    if (line && !line->startsWith(u'"')) return *line;
    return value.toStringList().join(u',');
}

bool SettingsStore::writeText(const QString& section, const QString& key, const QString& value)
{
    if (!isValidSection(section) || !isValidKeyName(key)) return false;
    const QString fk = fullKey(section, key);
    m_volatile.remove(fk);
    m_settings->setValue(fk, value);
    // The settings may have been written in the background (an event-loop sync) meanwhile.
    checkWrites();
    return true;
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

bool SettingsStore::writeInt(const QString& section, const QString& key, long long value)
{
    return writeText(section, key, vb::intText(value));
}

bool SettingsStore::writeDouble(const QString& section, const QString& key, double value)
{
    return std::isfinite(value) && writeText(section, key, vb::shortest(value));
}

bool SettingsStore::writeSingle(const QString& section, const QString& key, float value)
{
    return std::isfinite(value) && writeText(section, key, vb::shortest(value));
}

bool SettingsStore::writeBool(const QString& section, const QString& key, bool value)
{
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

void SettingsStore::flushVolatile()
{
    if (m_flushTimer) m_flushTimer->stop();
    m_clock->sinceFlush.restart();
    if (m_volatile.isEmpty()) return;
    for (auto it = m_volatile.cbegin(); it != m_volatile.cend(); ++it)
        m_settings->setValue(it.key(), it.value());
    m_volatile.clear();
    m_settings->sync();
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
        m_settings->remove(fk);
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
        m_settings->remove(groupOf(section));
    }
    sync();
}

void SettingsStore::sync()
{
    flushVolatile();
    m_settings->sync();
    checkWrites();
}

QStringList SettingsStore::sections() const
{
    QStringList out = m_settings->childGroups();
    for (auto it = m_volatile.cbegin(); it != m_volatile.cend(); ++it) {
        const QString top = it.key().section(u'/', 0, 0);
        if (!out.contains(top)) out.append(top);
    }
    return out;
}

QStringList SettingsStore::keys(const QString& section) const
{
    const QString group = groupOf(section);
    m_settings->beginGroup(group);
    QStringList out = m_settings->childKeys();
    m_settings->endGroup();
    const QString prefix = group + u'/';
    for (auto it = m_volatile.cbegin(); it != m_volatile.cend(); ++it) {
        const QString rest = it.key().mid(prefix.size());
        if (it.key().startsWith(prefix) && !rest.contains(u'/') && !out.contains(rest)) out.append(rest);
    }
    return out;
}

bool SettingsStore::hasError() const
{
    return m_settings->status() != QSettings::NoError;
}

QString SettingsStore::writeFailure() const
{
    if (!m_notRegular.isEmpty()) return m_notRegular;
    if (m_settings->status() != QSettings::NoError) return writeFailureReason(path());
    return QString();
}

void SettingsStore::setWriteFailureReporter(std::function<void(const QString&)> reporter)
{
    m_reporter = std::move(reporter);
    checkWrites();
}

void SettingsStore::checkWrites()
{
    if (m_reported || !m_reporter) return;
    if (m_notRegular.isEmpty() && m_settings->status() == QSettings::NoError) return;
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
}  // namespace

SettingsStore& settings()
{
    auto& store = programStore();
    if (!store) store = std::make_unique<SettingsStore>();
    return *store;
}

void resetSettings()
{
    programStore().reset();
}

}  // namespace platform
