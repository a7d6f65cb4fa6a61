#include "files/FileHooks.h"

#include "model/DllBinding.h"

namespace files {
namespace {

FileHooks* installedHooks = nullptr;

// The library's export, bound by name at its first call.
using ReadSolidBlockFn = int32_t (*)(int32_t frameCount, int32_t channelCount, int32_t headerBytes,
                                     int32_t firstBlock, const char* path, int32_t differential,
                                     const int32_t* channelOn, int16_t* frames, int32_t decimation);

int32_t libraryReadSolidBlock(int32_t frameCount, int32_t channelCount, int32_t headerBytes, int32_t firstBlock,
                              const QByteArray& nativePath, int32_t differential, const int32_t* channelOn,
                              int16_t* frames, int32_t decimation)
{
    static dll::DllSymbol symbol("ReadSolidBlock");
    const auto fn = reinterpret_cast<ReadSolidBlockFn>(symbol.address());
    if (!fn) return dll::DllNotAvailable;
    return fn(frameCount, channelCount, headerBytes, firstBlock, nativePath.constData(), differential, channelOn,
              frames, decimation);
}

SolidBlockReader& installedReader()
{
    static SolidBlockReader reader = libraryReadSolidBlock;
    return reader;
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
    installedReader() = reader ? std::move(reader) : SolidBlockReader(libraryReadSolidBlock);
}

}  // namespace files
