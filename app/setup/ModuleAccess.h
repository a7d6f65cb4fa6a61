// The library's one-shot E14-140 exports as the set-up windows call them: the module's revision,
// its eight information texts and its sixteen TTL lines. Each call opens the module and
// releases it again within the call, so none may run while a measurement does; each holds the
// module gate (model/ModuleGate.h), so it waits for a one-shot read under way.
#pragma once

#include <QString>
#include <array>
#include <cstdint>

namespace setup {

// Bytes of each information text the library writes (a NUL-terminated text).
inline constexpr int InfoTextBytes = 1000;
inline constexpr int InfoTextCount = 8;

// The module's information: the library's status (0 = read) and its eight texts, in order the
// module and its USB connection, the module description, the interface, the controller, the
// ADC, the DAC, the digital lines and the current ADC parameters. A text whose block the module
// does not mark active stays empty. Line feeds are kept as they stand.
struct E140Info {
    int32_t status = 0;
    std::array<QString, InfoTextCount> texts;
};
E140Info ReadMainInfoE140();

// A text the library or a vendor record holds in a fixed buffer: its bytes up to the first NUL
// (all of them when there is none), decoded from Windows-1251.
QString AnsiText(const char* buffer, int size);

// The module's revision letter ('A', 'B', ...) with the library's status (0 = read; the letter
// is 0 otherwise).
struct Revision {
    int32_t status = 0;
    char letter = 0;
};
Revision ReadRevisionADC();

// The sixteen TTL input lines (line n in bit n - 1); the status, and the word when it is 0.
int32_t TtlIn(int32_t& word);
// Sets the sixteen TTL output lines to the low 16 bits of the word.
int32_t TtlOut(int32_t word);
// Switches the TTL outputs' enable flag.
int32_t EnableTtlOut(bool enable);

}  // namespace setup
