// What the fuzz targets share: their scratch folder and the writing of one input as a file.
#pragma once

#include <QFile>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <unistd.h>

namespace testfiles {

// A path stem of this process in the scratch folder (memory-backed where there is one).
inline QString fuzzScratchStem(const QString& name)
{
    const QString base = QFile::exists(QStringLiteral("/dev/shm")) ? QStringLiteral("/dev/shm") : QStringLiteral("/tmp");
    return base + "/quandrell-" + name + "-" + QString::number(::getpid());
}

inline bool writeFuzzInput(const QString& path, const uint8_t* data, std::size_t size)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size)) == static_cast<qint64>(size);
}

}  // namespace testfiles
