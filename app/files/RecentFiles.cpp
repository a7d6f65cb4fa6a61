/*
 * Keeps the recent-files list in the settings store and builds menu captions from it, reading the
 * stored entries afresh for each change or listing.
 */
#include "files/RecentFiles.h"

#include "settings/SettingsKeys.h"
#include "settings/SettingsStore.h"

namespace files {

namespace {

constexpr int ShownWhole = 50;
constexpr int ShownHead = 10;
// With the five-character separator, a shortened path has 10 + 5 + 36 = 51 characters.
constexpr int ShownTail = 36;

QString key(int n)
{
    return QString::number(n);
}

}  // namespace

QStringList ReadRecentEntries(const platform::SettingsStore& store)
{
    QStringList entries;
    // A missing key still adds an empty string, so callers can index all nine entries.
    for (int n = 1; n <= RecentFileCount; ++n) entries << store.readText(settingskeys::Recent, key(n), QString());
    return entries;
}

void AddRecentEntry(platform::SettingsStore& store, const QString& path)
{
    QStringList entries = ReadRecentEntries(store);
    const qsizetype at = entries.indexOf(path);
    // Removing one entry before the prepend keeps the count at nine for the write loop; a path
    // found at index 3 shifts only entries 0 to 2.
    entries.removeAt(at >= 0 ? at : RecentFileCount - 1);
    entries.prepend(path);
    for (int n = 1; n <= RecentFileCount; ++n) store.writeText(settingskeys::Recent, key(n), entries[n - 1]);
}

QString RecentFileCaption(int n, const QString& path)
{
    if (path.isEmpty()) return QString();
    QString shown = path.size() > ShownWhole ? path.left(ShownHead) + QStringLiteral(" ... ") + path.right(ShownTail) : path;
    // Doubled after the cut, so that no pair is split.
    shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return QLatin1Char('&') + QString::number(n) + QLatin1Char(' ') + shown;
}

QStringList RecentFileCaptions(const platform::SettingsStore& store)
{
    const QStringList entries = ReadRecentEntries(store);
    QStringList captions;
    for (int n = 1; n <= RecentFileCount; ++n) captions << RecentFileCaption(n, entries[n - 1]);
    return captions;
}

}  // namespace files
