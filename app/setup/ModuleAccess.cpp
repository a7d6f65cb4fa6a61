/*
 * Wraps the library's exports for the module in functions that return a status with plain values
 * or text. A wrapper takes the module gate, calls the export through its binding in namespace dll
 * and passes the status back unchanged. The gate object lives until the wrapper returns, so the
 * decoding of the information texts also happens while it is held.
 */
#include "setup/ModuleAccess.h"

#include <cstring>
#include <vector>

#include "model/DllBinding.h"
#include "model/ModuleGate.h"
#include "text/Cp1251.h"

namespace dll {
// The type of each binding comes from the library's own declaration, so a changed signature shows
// at compile time; the string has to match the exported name.
inline DllExport<decltype(::MainInfoE140)> MainInfoE140{"MainInfoE140"};
inline DllExport<decltype(::ReadRevisionADC)> ReadRevisionADC{"ReadRevisionADC"};
inline DllExport<decltype(::DigitalLinesTtlIn)> DigitalLinesTtlIn{"DigitalLinesTtlIn"};
inline DllExport<decltype(::DigitalLinesTtlOut)> DigitalLinesTtlOut{"DigitalLinesTtlOut"};
inline DllExport<decltype(::DigitalLinesEnableTtlOut)> DigitalLinesEnableTtlOut{"DigitalLinesEnableTtlOut"};
}  // namespace dll

namespace setup {

QString AnsiText(const char* buffer, int size)
{
    const void* end = std::memchr(buffer, 0, static_cast<std::size_t>(size));
    // A buffer without a NUL is taken whole, so reading never goes past `size` bytes.
    const std::size_t n = end ? static_cast<std::size_t>(static_cast<const char*>(end) - buffer)
                              : static_cast<std::size_t>(size);
    return vb::fromCp1251(buffer, n);
}

E140Info ReadMainInfoE140()
{
    // One block of eight zeroed buffers: a buffer the library leaves alone reads empty.
    std::vector<char> block(static_cast<std::size_t>(InfoTextBytes) * InfoTextCount, 0);
    auto buf = [&](int i) { return block.data() + static_cast<std::size_t>(i) * InfoTextBytes; };
    E140Info info;
    const modMain::ModuleGate::Hold hold;  // after any one-shot read under way
    info.status = dll::MainInfoE140(buf(0), buf(1), buf(2), buf(3), buf(4), buf(5), buf(6), buf(7));
    for (int i = 0; i < InfoTextCount; ++i) info.texts[static_cast<std::size_t>(i)] = AnsiText(buf(i), InfoTextBytes);
    return info;
}

Revision ReadRevisionADC()
{
    char letter = 0;
    // Needed for the call alone; its content is not passed on.
    char serial[16] = {};
    Revision r;
    const modMain::ModuleGate::Hold hold;
    r.status = dll::ReadRevisionADC(&letter, serial);
    r.letter = r.status == 0 ? letter : 0;
    return r;
}

int32_t TtlIn(int32_t& word)
{
    int32_t lines = 0;
    const modMain::ModuleGate::Hold hold;
    const int32_t status = dll::DigitalLinesTtlIn(&lines);
    // After a failed read the caller's word keeps its earlier value.
    if (status == 0) word = lines;
    return status;
}

int32_t TtlOut(int32_t word)
{
    const modMain::ModuleGate::Hold hold;
    // Higher bits are dropped: 0x12345 goes out as 0x2345.
    return dll::DigitalLinesTtlOut(word & 0xFFFF);
}

int32_t EnableTtlOut(bool enable)
{
    const modMain::ModuleGate::Hold hold;
    return dll::DigitalLinesEnableTtlOut(enable ? 1 : 0);
}

}  // namespace setup
