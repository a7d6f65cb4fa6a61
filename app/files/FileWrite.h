// Writes a whole file in one step.
#pragma once

#include <QSaveFile>
#include <QString>

#include "xlsx/SystemErrors.h"

#include <cstdint>

namespace files {

// Replaces the file at path with the bytes, through a file beside it that takes its place only
// once it is completely written (a failure leaves no part of it and the old file as it was).
// False with the reason in `why`.
inline bool writeWholeFile(const QString& path, const std::uint8_t* bytes, std::int64_t size, QString& why)
{
    QSaveFile file(path);
    // Unbuffered: the image goes to the file as it is, without a write buffer of the device.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        why = platform::xlsx::fileErrorText(file);
        return false;
    }
    std::int64_t done = 0;
    while (done < size) {
        const qint64 wrote = file.write(reinterpret_cast<const char*>(bytes + done), size - done);
        if (wrote <= 0) {
            why = platform::xlsx::fileErrorText(file);
            file.cancelWriting();
            return false;
        }
        done += wrote;
    }
    if (!file.commit()) {
        why = platform::xlsx::fileErrorText(file);
        return false;
    }
    return true;
}

}  // namespace files
