#include "settings/KeyFile.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryFile>
#include <cstdio>
#include <map>
#include <utility>
#include <vector>

#include <sys/stat.h>

#include "settings/SettingsStore.h"

namespace platform {

namespace {
const QString kSignatureGroup = QStringLiteral("QuandrellKeyFile");
const QString kSignatureKey = QStringLiteral("QuandrellKeyFile/Key");
const QString kSignatureVersion = QStringLiteral("QuandrellKeyFile/Version");
const QString kVersion = QStringLiteral("1");

using Entries = std::vector<std::pair<QString, QVariant>>;

// Every key below the group ("" = all), as full keys of the store with their texts (a
// hand-edited text that the INI reader split at its commas is taken as its line stands).
Entries entriesOf(QSettings& s, const QString& group)
{
    Entries out;
    if (!group.isEmpty()) s.beginGroup(group);
    const QStringList keys = s.allKeys();
    if (!group.isEmpty()) s.endGroup();
    for (const QString& k : keys) {
        const QString full = group.isEmpty() ? k : group + u'/' + k;
        const qsizetype slash = full.lastIndexOf(u'/');
        const QString section = slash < 0 ? QString() : full.left(slash).replace(u'/', u'\\');
        out.emplace_back(full,
                         SettingsStore::textOf(s.value(full), s.fileName(), section, full.mid(slash + 1)));
    }
    return out;
}

// True when the key file at path carries the signature of section and exactly these entries.
// The INI reader keeps what this process wrote to a path in memory, so the check reads a copy
// under another name, which only the disk can answer for.
bool holdsExactly(const QString& path, const QString& section, const Entries& entries)
{
    const QString copy = path + QStringLiteral(".check");
    QFile::remove(copy);
    if (!QFile::copy(path, copy)) return false;
    std::map<QString, QVariant> read;
    bool signed_ = false;
    {
        QSettings in(copy, QSettings::IniFormat);
        signed_ = in.status() == QSettings::NoError && in.value(kSignatureVersion).toString() == kVersion &&
                  in.value(kSignatureKey).toString() == section;
        for (auto& [key, value] : entriesOf(in, QString()))
            if (!key.startsWith(kSignatureGroup + u'/')) read.emplace(std::move(key), std::move(value));
    }
    QFile::remove(copy);
    if (!signed_) return false;
    if (read.size() != entries.size()) return false;
    for (const auto& [key, value] : entries) {
        const auto it = read.find(key);
        if (it == read.end() || it->second != value) return false;
    }
    return true;
}

bool sectionNameOk(const QString& section)
{
    return section.isEmpty() || SettingsStore::isValidSection(section);
}

// A save writes ".quandrell-save-<name>.XXXXXX" (and the INI writer's lock and temporary files
// beside it) and renames it over the set; earlier versions wrote ".<name>.XXXXXX".
const QString kSavePrefix = QStringLiteral(".quandrell-save-");
const QRegularExpression kOlderSaveName(QStringLiteral("^\\..+\\.[A-Za-z0-9]{6}(\\.lock)?$"));

// The mode a file created by the user gets (0666 less the umask), instead of the owner-only
// mode of a temporary file.
void giveNormalMode(const QString& path)
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::chmod(QFile::encodeName(path).constData(), 0666 & ~mask);
}
}  // namespace

QString configFilePath(const QString& configsDir, const QString& name)
{
    if (name.isEmpty() || name == u"." || name == u".." || name.contains(u'/') || name.contains(u'\\') ||
        name.contains(QChar(0)) || name.contains(QRegularExpression(QStringLiteral("[*?\\[\\]]"))))
        return {};
    return QDir(configsDir).filePath(name);
}

bool saveKey(SettingsStore& store, const QString& section, const QString& filePath)
{
    if (!sectionNameOk(section) || filePath.isEmpty()) return false;
    store.sync();
    const QFileInfo target(filePath);
    if (!QDir().mkpath(target.absolutePath())) return false;

    // A temporary name beside the target: the rename below then replaces it in one step.
    QString tempPath;
    {
        QTemporaryFile reserve(target.absolutePath() + u'/' + kSavePrefix + target.fileName() +
                               QStringLiteral(".XXXXXX"));
        reserve.setAutoRemove(false);
        if (!reserve.open()) return false;
        tempPath = reserve.fileName();
    }
    bool ok = false;
    const Entries entries = entriesOf(store.qsettings(), SettingsStore::groupOf(section));
    {
        QSettings out(tempPath, QSettings::IniFormat);
        out.setValue(kSignatureKey, section);
        out.setValue(kSignatureVersion, kVersion);
        for (const auto& [key, value] : entries) out.setValue(key, value);
        out.sync();
        ok = out.status() == QSettings::NoError;
    }
    // The INI writer does not notice a write cut short (a full disk, a file size limit): the
    // file is read back and must hold exactly what was written before it replaces the set.
    if (ok) ok = holdsExactly(tempPath, section, entries);
    if (ok) {
        giveNormalMode(tempPath);
        ok = std::rename(QFile::encodeName(tempPath).constData(), QFile::encodeName(filePath).constData()) ==
             0;
    }
    if (!ok) QFile::remove(tempPath);
    return ok;
}

int removeStaleSaveFiles(const QString& configsDir)
{
    int removed = 0;
    const QDir dir(configsDir);
    const QStringList hidden = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : hidden) {
        if (!name.startsWith(kSavePrefix) && !kOlderSaveName.match(name).hasMatch()) continue;
        if (QFile::remove(dir.filePath(name))) ++removed;
    }
    return removed;
}

bool restoreKey(SettingsStore& store, const QString& section, const QString& filePath,
                const std::function<bool(const QString& fullKey)>& keepLive)
{
    if (!sectionNameOk(section)) return false;
    const QFileInfo info(filePath);
    if (!info.isFile() || !info.isReadable()) return false;

    // Parse and check the whole file before the store is touched.
    Entries entries;
    {
        QSettings in(filePath, QSettings::IniFormat);
        if (in.status() != QSettings::NoError) return false;
        if (in.value(kSignatureVersion).toString() != kVersion) return false;
        if (!in.contains(kSignatureKey) || in.value(kSignatureKey).toString() != section) return false;
        const QString group = SettingsStore::groupOf(section);
        for (auto& [key, value] : entriesOf(in, QString())) {
            if (key.startsWith(kSignatureGroup + u'/')) continue;
            if (!group.isEmpty() && !key.startsWith(group + u'/')) return false;  // not this section's
            if (keepLive && keepLive(key)) continue;
            entries.emplace_back(std::move(key), std::move(value));
        }
    }

    store.sync();
    QSettings& s = store.qsettings();
    if (keepLive) {
        for (auto& [key, value] : entriesOf(s, SettingsStore::groupOf(section)))
            if (keepLive(key)) entries.emplace_back(std::move(key), std::move(value));
    }
    if (section.isEmpty()) {
        for (const QString& g : s.childGroups()) s.remove(g);
        for (const QString& k : s.childKeys()) s.remove(k);
    } else {
        s.remove(SettingsStore::groupOf(section));
    }
    for (const auto& [key, value] : entries) s.setValue(key, value);
    store.sync();
    return !store.hasError();
}

}  // namespace platform
