/*
 * Gives tests their folders, Python runs, a CPU clock and UTF-16 text. Each folder from
 * makeTempDir goes into one list, which an exit handler registered on the first call walks to
 * delete them. runPython builds on this: it takes a fresh folder for the script's output, so that
 * log lasts until the test program exits.
 */
#include "TestSupport.h"

#include <unistd.h>

#include <sys/wait.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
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
    // Never destroyed: the exit handler that removes the folders runs after static destructors.
    static auto* dirs = new std::vector<std::string>;
    return *dirs;
}
void removeTempDirs()
{
    // With an error code remove_all does not throw on a file system error, so one folder that
    // cannot be deleted neither ends the exit handler nor keeps the others.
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
    // mkdtemp writes the folder's name over the X's in place, so it needs a writable,
    // null-terminated copy.
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    const char* made = mkdtemp(buf.data());
    if (!made) std::abort();
    tempDirs().push_back(made);
    return made;
}

std::string makeFolderOfLength(const std::string& base, std::size_t length)
{
    std::string folder = base;
    while (length > folder.size() + 250) folder += "/" + std::string(200, 'd');
    // The last name fills the rest and stays below the usual limit of 255 bytes, being at most 249
    // long. Base 20 and length 500: two steps of 201 give 422, then "/" and 77 letters make 500. A
    // base already as long as asked, or one short of it, stays as it is.
    if (length > folder.size() + 1) folder += "/" + std::string(length - folder.size() - 1, 'e');
    std::error_code ec;
    fs::create_directories(folder, ec);
    return folder;
}

namespace {
std::string shellQuoted(const std::string& text)
{
    std::string out = "'";
    // Nothing can be escaped inside single quotes, so a quote closes the string, adds an escaped
    // one and opens it again: a'b becomes 'a'\''b'.
    for (char ch : text) out += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
    return out + "'";
}
}  // namespace

int runPython(const std::string& script, const std::vector<std::string>& arguments, std::string* printed)
{
    const std::string log = makeTempDir() + "/python.log";
    std::string command = "/usr/bin/python3 " + shellQuoted(sourceDir() + "/" + script);
    for (const auto& a : arguments) command += " " + shellQuoted(a);
    command += " >" + shellQuoted(log) + " 2>&1";
    const int status = std::system(command.c_str());
    if (printed) {
        std::ifstream in(log, std::ios::binary);
        *printed = std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    // A shell ended by a signal, or one that could not be started, gives -1; a missing interpreter
    // gives the shell's own 127.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

double threadSeconds()
{
    // Time spent sleeping or waiting does not count; only differences taken on the same thread
    // mean anything.
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

std::string utf16(const std::string& utf8, bool littleEnd)
{
    // The byte order mark comes first, even for an empty text.
    std::string out = littleEnd ? "\xFF\xFE" : "\xFE\xFF";
    const auto put = [&](unsigned unit) {
        const char low = char(unit & 0xFF), high = char(unit >> 8);
        out += littleEnd ? low : high;
        out += littleEnd ? high : low;
    };
    for (std::size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        const std::size_t length = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
        // The mask drops the length bits of the lead byte: for C3 A9, 0x7F >> 2 is 0x1F, leaving
        // 3, and the next byte makes it E9.
        unsigned code = length == 1 ? c : c & (0x7Fu >> length);
        for (std::size_t k = 1; k < length && i + k < utf8.size(); ++k)
            code = (code << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3Fu);
        i += length;
        if (code < 0x10000) {
            put(code);
        } else {
            // Codes above FFFF take a surrogate pair, high half first in either byte order: 1F600
            // becomes D83D DE00.
            put(0xD800 + ((code - 0x10000) >> 10));
            put(0xDC00 + ((code - 0x10000) & 0x3FF));
        }
    }
    return out;
}

}  // namespace testsupport
