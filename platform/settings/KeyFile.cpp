#include "settings/KeyFile.h"

#include "settings/SettingsStore.h"

namespace platform {

QString configFilePath(const QString&, const QString&) { return {}; }
bool saveKey(SettingsStore&, const QString&, const QString&) { return false; }
bool restoreKey(SettingsStore&, const QString&, const QString&) { return false; }

}  // namespace platform
