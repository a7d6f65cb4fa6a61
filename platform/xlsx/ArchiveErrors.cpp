/*
 * Turns the numeric error codes of the zip library and the workbook writer into short Russian
 * reasons through two independent switches. Failures that come down to the operating system take
 * their words from systemErrorText, and a code without a case of its own keeps its number in the
 * text.
 */
#include "xlsx/ArchiveErrors.h"

#include <xlsxwriter.h>
#include <zip.h>

#include <cerrno>

#include "files/SystemErrors.h"

namespace platform::xlsx::detail {

using files::systemErrorText;

QString zipErrorText(int zipCode, int systemError)
{
    switch (zipCode) {
    // For these codes the zip library only says which file operation failed; the cause is in the
    // system's error number. systemError is read for this group alone, so it must belong to the
    // same failure.
    case ZIP_ER_RENAME:
    case ZIP_ER_CLOSE:
    case ZIP_ER_SEEK:
    case ZIP_ER_READ:
    case ZIP_ER_WRITE:
    case ZIP_ER_OPEN:
    case ZIP_ER_TMPOPEN:
    case ZIP_ER_REMOVE:
    case ZIP_ER_TELL: return systemErrorText(systemError);
    // Reached when a failure is reported though the library holds no error code.
    case ZIP_ER_OK: return QStringLiteral("причина неизвестна");
    case ZIP_ER_MULTIDISK: return QStringLiteral("многотомные архивы не поддерживаются");
    case ZIP_ER_CRC: return QStringLiteral("контрольная сумма не сходится");
    case ZIP_ER_NOENT: return QStringLiteral("файл не найден");
    case ZIP_ER_EXISTS: return QStringLiteral("файл уже существует");
    case ZIP_ER_ZLIB:
    case ZIP_ER_COMPRESSED_DATA: return QStringLiteral("сжатые данные испорчены");
    case ZIP_ER_MEMORY: return QStringLiteral("недостаточно памяти");
    case ZIP_ER_COMPNOTSUPP: return QStringLiteral("способ сжатия не поддерживается");
    case ZIP_ER_EOF: return QStringLiteral("файл обрывается раньше времени");
    case ZIP_ER_NOZIP: return QStringLiteral("это не архив zip");
    case ZIP_ER_INCONS: return QStringLiteral("оглавление архива не согласовано с его содержимым");
    case ZIP_ER_ENCRNOTSUPP:
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_WRONGPASSWD: return QStringLiteral("архив зашифрован");
    case ZIP_ER_RDONLY: return QStringLiteral("архив открыт только для чтения");
    // The number is kept so that the failure can still be identified: code 99 would read "ошибка
    // архива 99".
    default: return QStringLiteral("ошибка архива %1").arg(zipCode);
    }
}

QString workbookWriterErrorText(int lxwError)
{
    switch (lxwError) {
    // The writer passes no system number here, so ENOMEM is supplied to get the system's own
    // wording for lack of memory.
    case LXW_ERROR_MEMORY_MALLOC_FAILED: return systemErrorText(ENOMEM);
    case LXW_ERROR_CREATING_XLSX_FILE: return QStringLiteral("файл не создаётся");
    case LXW_ERROR_CREATING_TMPFILE:
    case LXW_ERROR_READING_TMPFILE: return QStringLiteral("ошибка временного файла");
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_CLOSE:
    case LXW_ERROR_ZIP_FILE_ADD: return QStringLiteral("ошибка записи архива");
    default: return QStringLiteral("ошибка записи книги %1").arg(lxwError);
    }
}

}  // namespace platform::xlsx::detail
