#include "xlsx/OpenForUser.h"

#include <QDesktopServices>
#include <QUrl>

namespace platform::xlsx {

bool openForUser(const QString& path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

}  // namespace platform::xlsx
