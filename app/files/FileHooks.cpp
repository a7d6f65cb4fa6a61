/*
 * Holds the replaceable parts of data-file reading as process-wide state: the hooks object, the
 * block reader and the observer told before samples are read. Each has a setter, and passing null
 * or an empty function brings the default back. The reader and observer are built on first use.
 */
#include "files/FileHooks.h"

#include "model/DllBinding.h"

namespace files {
namespace {

// Not owned: whoever installs an object keeps it alive until another, or nullptr, takes its place.
FileHooks* installedHooks = nullptr;

// The library's export, bound by name at its first call.
dll::DllExport<decltype(::ReadSolidBlock)> ReadSolidBlock{"ReadSolidBlock"};

int32_t libraryReadSolidBlock(int32_t frameCount, int32_t channelCount, int32_t headerBytes, int32_t firstBlock,
                              const QByteArray& nativePath, int32_t differential, const int32_t* channelOn,
                              int16_t* frames, int32_t decimation)
{
    return ReadSolidBlock(frameCount, channelCount, headerBytes, firstBlock, nativePath.constData(), differential,
                          channelOn, frames, decimation);
}

SolidBlockReader& installedReader()
{
    static SolidBlockReader reader = libraryReadSolidBlock;
    return reader;
}

std::function<void(const QString&)>& samplesReadObserver()
{
    static std::function<void(const QString&)> observer;
    return observer;
}

}  // namespace

FileHooks& fileHooks()
{
    static FileHooks defaults;
    return installedHooks ? *installedHooks : defaults;
}

void setFileHooks(FileHooks* hooks)
{
    installedHooks = hooks;
}

const SolidBlockReader& solidBlockReader()
{
    return installedReader();
}

void setSolidBlockReader(SolidBlockReader reader)
{
    // Assigned in place, so a reference already obtained from solidBlockReader sees the change.
    // Calling an empty std::function would throw, hence the fallback.
    installedReader() = reader ? std::move(reader) : SolidBlockReader(libraryReadSolidBlock);
}

void beforeSamplesRead(const QString& path)
{
    if (const auto& observer = samplesReadObserver()) observer(path);
}

void setBeforeSamplesRead(std::function<void(const QString& path)> observer)
{
    samplesReadObserver() = std::move(observer);
}

}  // namespace files
