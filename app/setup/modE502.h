// Detection of an E-502 module on USB and its device information, for the module information
// window. The device records of the last detection are held until the next one.
#pragma once

#include <QString>
#include <cstdint>
#include <vector>

#include "X502Api.h"
#include "model/GlobalState.h"

namespace modE502 {

// What the last detection found: the device records the library listed (its resources are
// released by FreeDevRecords) and the device information of the first module.
struct E502State {
    E502State() = default;
    ~E502State();
    E502State(const E502State&) = delete;
    E502State& operator=(const E502State&) = delete;

    int32_t E502DevCount = 0;
    std::vector<X502DevRecord> E502DevRecords;
    X502DevInfo E502DevInfo{};
};

// The program's one E-502 state.
E502State& State();

// Releases the held device records and sets E502DevCount to 0 (nothing when it is 0).
void FreeDevRecords(E502State& s);

// Lists the E-502 modules on USB, opens the first and reads its device information.
// Returns 0 when it was read, 1 when no E-502 is on USB (no message, ModuleType unchanged),
// -1 when the list could not be read (after a box with the library's text), otherwise the
// error code of the open or of the information read (after a box with its text, for the open).
// ModuleType becomes "E502" as soon as a module is listed; when the module cannot be opened
// or read, the records and the information are cleared again and ModuleType is emptied, so
// that the information window never shows a module that was not read.
int32_t ReadDevInfo(E502State& s, modMain::GlobalState& g);

}  // namespace modE502
