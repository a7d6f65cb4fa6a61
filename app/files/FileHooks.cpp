#include "files/FileHooks.h"

#include "model/DllBinding.h"

namespace files {
namespace {

FileHooks* installedHooks = nullptr;

// The library export is bound here once the library provides it; until then the block read
// reports the library as not available.
int32_t libraryReadSolidBlock(int32_t, int32_t, int32_t, int32_t, const QByteArray&, int32_t, const int32_t*,
                              int16_t*, int32_t)
{
    return dll::DllNotAvailable;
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
