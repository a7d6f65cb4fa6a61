#include "files/SystemErrors.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform::files {

QString systemErrorText(int errorNumber)
{
    switch (errorNumber) {
    case 0: return QStringLiteral("причина неизвестна");
    case ENOSPC: return QStringLiteral("нет места на диске");
    case EDQUOT: return QStringLiteral("превышена квота на диске");
    case EACCES:
    case EPERM: return QStringLiteral("нет прав доступа");
    case EROFS: return QStringLiteral("диск доступен только для чтения");
    case EIO: return QStringLiteral("ошибка ввода-вывода (диск неисправен или отключён)");
    case ENOENT: return QStringLiteral("файл или папка не найдены");
    case ENOTDIR: return QStringLiteral("часть пути не является папкой");
    case EISDIR: return QStringLiteral("это папка, а не файл");
    case EEXIST: return QStringLiteral("файл уже существует");
    case ENAMETOOLONG: return QStringLiteral("слишком длинное имя файла");
    case ELOOP: return QStringLiteral("слишком много символических ссылок в пути");
    case ENOMEM: return QStringLiteral("недостаточно памяти");
    case EMFILE:
    case ENFILE: return QStringLiteral("открыто слишком много файлов");
    case EFBIG: return QStringLiteral("файл слишком велик");
    case ETXTBSY:
    case EBUSY: return QStringLiteral("файл занят другой программой");
    case EXDEV: return QStringLiteral("файл нельзя перенести на другой диск");
    case EAGAIN: return QStringLiteral("файл временно недоступен");
    case EINTR: return QStringLiteral("операция прервана");
    case ENXIO:
    case ENODEV: return QStringLiteral("устройство недоступно");
    case ESTALE: return QStringLiteral("сетевой файл больше недоступен");
    case ETIMEDOUT: return QStringLiteral("истекло время ожидания");
    case EINVAL: return QStringLiteral("недопустимое имя или операция");
    case EOPNOTSUPP: return QStringLiteral("операция не поддерживается файловой системой");
    default: return QStringLiteral("системная ошибка %1").arg(errorNumber);
    }
}

namespace {

// Qt's own words for the four system errors it names itself (in English, or in the language of
// a translation the program loaded); nothing for the others.
const char* qtWordsOf(int errorNumber)
{
    switch (errorNumber) {
    case EACCES: return "Permission denied";
    case EMFILE: return "Too many open files";
    case ENOENT: return "No such file or directory";
    case ENOSPC: return "No space left on device";
    default: return nullptr;
    }
}

// Whether a file device's text tells this system error: Qt's words for it, translated or not,
// or the C library's text in the machine's language.
bool tells(const QString& said, int errorNumber)
{
    if (const char* words = qtWordsOf(errorNumber))
        if (said == QLatin1String(words) || said == QCoreApplication::translate("QIODevice", words)) return true;
    return said == QString::fromLocal8Bit(std::strerror(errorNumber));
}

// Why no file can be written at path, as the system says it: the file itself when it exists
// (read-only, on a read-only disk), else the folder it would be made in; 0 when nothing stands
// in the way.
int writeRefusal(const QString& path)
{
    if (path.isEmpty()) return 0;
    const QByteArray name = QFile::encodeName(QFileInfo(path).absoluteFilePath());
    if (::access(name.constData(), F_OK) == 0) return ::access(name.constData(), W_OK) == 0 ? 0 : errno;
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    return ::access(folder.constData(), W_OK | X_OK) == 0 ? 0 : errno;
}

}  // namespace

QString fileErrorText(const QFileDevice& file)
{
    const QString said = file.errorString();
    for (int errorNumber = 1; errorNumber < 134; ++errorNumber) {
        if (tells(said, errorNumber)) return systemErrorText(errorNumber);
    }
    // A write refused in words of the device's own ("Existing file ... is not writable"): the
    // system tells why.
    if (file.error() == QFileDevice::WriteError)
        if (const int refusal = writeRefusal(file.fileName())) return systemErrorText(refusal);
    // A file saved through a file beside it says this in words of its own.
    if (!file.fileName().isEmpty() && QFileInfo(file.fileName()).isDir()) return systemErrorText(EISDIR);
    switch (file.error()) {
    case QFileDevice::ReadError: return QStringLiteral("ошибка чтения файла");
    case QFileDevice::WriteError: return QStringLiteral("ошибка записи файла");
    case QFileDevice::OpenError: return QStringLiteral("файл не открывается");
    case QFileDevice::ResourceError: return QStringLiteral("недостаточно места на диске или памяти");
    case QFileDevice::PermissionsError: return systemErrorText(EACCES);
    case QFileDevice::RenameError:
    case QFileDevice::CopyError: return QStringLiteral("файл не переименовывается на своё место");
    case QFileDevice::RemoveError: return QStringLiteral("файл не удаляется");
    case QFileDevice::PositionError:
    case QFileDevice::ResizeError: return QStringLiteral("ошибка записи файла");
    default: return systemErrorText(0);
    }
}

}  // namespace platform::files
