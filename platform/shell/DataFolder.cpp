#include "shell/DataFolder.h"

namespace platform {

QString programFolder() { return {}; }
QString userDataFolder() { return {}; }
QString dataFolder() { return {}; }
void setDataFolderOverride(const QString&) {}
QString logFilePath() { return dataFolder() + QStringLiteral("/Quandrell.log"); }
QString configsFolder() { return dataFolder() + QStringLiteral("/Configs"); }

}  // namespace platform
