#include "TestSupport.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <vector>

namespace fs = std::filesystem;

namespace testsupport {

std::string binDir()
{
    return fs::read_symlink("/proc/self/exe").parent_path().string();
}

std::string sourceDir()
{
    return QUANDRELL_SOURCE_DIR;
}

std::string dataDir()
{
    return sourceDir() + "/tests/data";
}

namespace {
std::vector<std::string>& tempDirs()
{
    static std::vector<std::string> dirs;
    return dirs;
}
void removeTempDirs()
{
    std::error_code ec;
    for (const auto& d : tempDirs()) fs::remove_all(d, ec);
}
}  // namespace

std::string makeTempDir()
{
    static std::once_flag once;
    // The list is built before the exit handler is registered, so it outlives the handler.
    std::call_once(once, [] {
        tempDirs();
        std::atexit(removeTempDirs);
    });
    std::string pattern = (fs::temp_directory_path() / "quandrell-test-XXXXXX").string();
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    const char* made = mkdtemp(buf.data());
    if (!made) std::abort();
    tempDirs().push_back(made);
    return made;
}

}  // namespace testsupport
