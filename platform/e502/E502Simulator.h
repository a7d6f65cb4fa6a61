// Control of the simulated E-502 modules behind X502Api.h on this platform.
//
// By default no E-502 is attached (the simulated measuring block is an E14-140). The
// environment variable QUANDRELL_E502, read at the library's first use, attaches that many
// modules of the default description ("QUANDRELL_E502=1"). Tests set a whole scenario: how
// many modules are on USB, what they report, and which call fails with which code.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "X502Api.h"

namespace e502sim {

struct Module {
    std::string name = "E502";          // device name (ANSI bytes)
    std::string serial = "2T178901";    // serial number (ANSI bytes)
    uint32_t flags = X502_FLAG_DUAL_DAC | X502_FLAG_USB | X502_FLAG_ETHERNET | X502_FLAG_FLASH_INFO |
                     X502_FLAG_FLASH_ADC_CALIBRATION | X502_FLAG_FLASH_DAC_CALIBRATION;
    X502DevInfo info = defaultInfo();

    static X502DevInfo defaultInfo();
};

struct Scenario {
    std::vector<Module> modules;  // on USB, in list order
    int32_t listError = 0;        // E502_UsbGetDevRecordsList fails with this code (negative)
    int32_t openError = 0;        // X502_OpenByDevRecord fails with this code
    int32_t infoError = 0;        // X502_GetDevInfo fails with this code
    // Modules unplugged after the counting call: a second call lists this many fewer.
    uint32_t goneAfterCount = 0;
};

// Replaces the scenario (modules of earlier lists stay valid until they are freed).
void configure(const Scenario& scenario);
// The scenario that QUANDRELL_E502 asks for (no module when unset or not a number).
Scenario scenarioFromEnvironment();

// Observations.
int recordsHeld();     // records listed and not yet freed
int handlesHeld();     // handles created and not yet freed
int modulesOpen();     // modules opened and not yet closed
std::string lastOpenedSerial();  // serial of the record opened last

}  // namespace e502sim
