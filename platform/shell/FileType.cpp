#include "shell/FileType.h"

namespace platform {

QString mimePackageXml() { return {}; }
QString desktopEntry(const QString&) { return {}; }
int registerFileType(const QString&) { return 0; }

}  // namespace platform
