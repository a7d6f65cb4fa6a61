#include "settings/KeyFile.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <utility>
#include <vector>

#include <sys/stat.h>

#include "files/AtomicFile.h"
#include "files/SystemErrors.h"
#include "settings/IniDocument.h"
#include "settings/SettingsStore.h"

namespace platform {

namespace {
const QString kSignatureGroup = QStringLiteral("QuandrellKeyFile");
const QString kSignatureKey = QStringLiteral("QuandrellKeyFile/Key");
const QString kSignatureVersion = QStringLiteral("QuandrellKeyFile/Version");
const QString kVersion = QStringLiteral("1");

using Entries = std::vector<std::pair<QString, QString>>;

// The file's bytes when it is a readable regular file no larger than a settings file may be.
std::optional<QByteArray> keyFileBytes(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > SettingsStore::kLargestFile) return std::nullopt;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    QByteArray bytes = f.read(SettingsStore::kLargestFile + 1);
    if (bytes.size() > SettingsStore::kLargestFile) return std::nullopt;
    return bytes;
}

bool sectionNameOk(const QString& section)
{
    return section.isEmpty() || SettingsStore::isValidSection(section);
}

// What saves of earlier versions left when they were interrupted: ".quandrell-save-<name>.XXXXXX"
// (with the INI writer's lock and temporary files beside it) and, before those, ".<name>.XXXXXX".
// A save now writes through AtomicFile, which removes its own left-overs.
const QString kSavePrefix = QStringLiteral(".quandrell-save-");
const QRegularExpression kOlderSaveName(QStringLiteral("^\\..+\\.[A-Za-z0-9]{6}(\\.lock)?$"));

}  // namespace

QString configFilePath(const QString& configsDir, const QString& name)
{
    if (name.isEmpty() || name == u"." || name == u".." || name.contains(u'/') || name.contains(u'\\') ||
        name.contains(QChar(0)) || name.contains(QRegularExpression(QStringLiteral("[*?\\[\\]]"))))
        return {};
    return QDir(configsDir).filePath(name);
}

bool saveKey(SettingsStore& store, const QString& section, const QString& filePath, QString* why)
{
    const auto fail = [why](const QString& reason) {
        if (why) *why = reason;
        return false;
    };
    if (!sectionNameOk(section) || filePath.isEmpty()) return fail(files::systemErrorText(EINVAL));
    store.sync();
    const QFileInfo target(filePath);
    errno = 0;
    if (!QDir().mkpath(target.absolutePath())) {
        // A file in the place of a folder of the path, or the system's reason.
        for (QFileInfo up(target.absolutePath()); !up.isRoot(); up.setFile(up.absolutePath()))
            if (up.exists() && !up.isDir()) return fail(files::systemErrorText(ENOTDIR));
        return fail(files::systemErrorText(errno));
    }

    // Written through a temporary file beside the target (AtomicFile), which replaces it in one
    // step once it holds the whole set; the set gets the user's normal mode, also in place of a
    // read-only one.
    files::AtomicFile file(filePath);
    file.replaceReadOnly();
    file.giveNewFileMode();
    if (!file.begin(nullptr)) return fail(file.reason());
    const Entries entries = store.entries(SettingsStore::groupOf(section));
    IniDocument doc;
    doc.setValue(kSignatureKey, section);
    doc.setValue(kSignatureVersion, kVersion);
    for (const auto& [key, value] : entries) doc.setValue(key, value);
    const QByteArray written = doc.bytes();
    if (!file.rewriteWith(std::string_view(written.constData(), size_t(written.size())), nullptr))
        return fail(file.reason());
    // A write cut short (a full disk, a file size limit) is not always told: the file is read
    // back and must hold exactly what was written before it replaces the set.
    if (keyFileBytes(QFile::decodeName(QByteArray::fromStdString(file.tempPath()))) != written)
        return fail(QStringLiteral("файл записан не полностью"));
    if (!file.commit(nullptr)) return fail(file.reason());
    return true;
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
    const auto bytes = keyFileBytes(filePath);
    if (!bytes) return false;
    const IniDocument in(*bytes);
    if (in.value(kSignatureVersion) != kVersion || in.value(kSignatureKey) != section) return false;
    const QString group = SettingsStore::groupOf(section);
    Entries entries;
    for (auto& [key, value] : in.entries()) {
        if (key.startsWith(kSignatureGroup + u'/')) continue;
        if (!group.isEmpty() && !key.startsWith(group + u'/')) return false;  // not this section's
        if (keepLive && keepLive(key)) continue;
        entries.emplace_back(std::move(key), std::move(value));
    }
    store.sync();
    if (keepLive) {
        for (auto& [key, value] : store.entries(group))
            if (keepLive(key)) entries.emplace_back(std::move(key), std::move(value));
    }
    return store.replaceGroup(group, entries) && !store.hasError();
}

}  // namespace platform
