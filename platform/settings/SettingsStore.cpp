#include "settings/SettingsStore.h"

#include <QTimer>

namespace platform {

SettingsStore::SettingsStore(const QString& iniPath)
    : m_settings(std::make_unique<QSettings>(iniPath.isEmpty() ? defaultPath() : iniPath,
                                             QSettings::IniFormat))
{
}
SettingsStore::~SettingsStore() = default;
QString SettingsStore::defaultPath() { return {}; }
QString SettingsStore::path() const { return m_settings->fileName(); }
bool SettingsStore::contains(const QString&, const QString&) const { return false; }
QString SettingsStore::readText(const QString&, const QString&, const QString& def) const { return def; }
bool SettingsStore::writeText(const QString&, const QString&, const QString&) { return false; }
int16_t SettingsStore::readInt16(const QString&, const QString&, int16_t def) const { return def; }
int32_t SettingsStore::readInt32(const QString&, const QString&, int32_t def) const { return def; }
double SettingsStore::readDouble(const QString&, const QString&, double def) const { return def; }
float SettingsStore::readSingle(const QString&, const QString&, float def) const { return def; }
bool SettingsStore::readBool(const QString&, const QString&, bool def) const { return def; }
bool SettingsStore::writeInt(const QString&, const QString&, long long) { return false; }
bool SettingsStore::writeDouble(const QString&, const QString&, double) { return false; }
bool SettingsStore::writeSingle(const QString&, const QString&, float) { return false; }
bool SettingsStore::writeBool(const QString&, const QString&, bool) { return false; }
bool SettingsStore::writeVolatile(const QString&, const QString&, const QString&) { return false; }
void SettingsStore::flushVolatile() {}
void SettingsStore::deleteKey(const QString&, const QString&) {}
void SettingsStore::deleteKeys(const QString&, const QStringList&) {}
void SettingsStore::deleteSection(const QString&) {}
void SettingsStore::deleteSections(const QStringList&) {}
void SettingsStore::sync() {}
QStringList SettingsStore::sections() const { return {}; }
QStringList SettingsStore::keys(const QString&) const { return {}; }
bool SettingsStore::hasError() const { return false; }
QString SettingsStore::groupOf(const QString& section) { return section; }
bool SettingsStore::isValidKeyName(const QString&) { return false; }
QString SettingsStore::fullKey(const QString&, const QString&) const { return {}; }
void SettingsStore::armFlushTimer() {}

SettingsStore& settings()
{
    static SettingsStore store;
    return store;
}
void resetSettings() {}

}  // namespace platform
