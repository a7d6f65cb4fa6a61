// One connection to the E14-140 through the vendor's USB library: the steps that open it, each
// with the status code its failure gives, and the release that closes it.
#pragma once

#include <cstdint>
#include <string>

#include "Lusbapi.h"

namespace acquisition {

// Connection steps, in the order they run.
enum ConnectStep : unsigned {
    StepVersion = 1u << 0,      // GetDllVersion reports 0x30004       (status 1)
    StepCreate = 1u << 1,       // CreateLInstance("e140")             (2)
    StepOpen = 1u << 2,         // OpenLDevice on slots 0..126         (3)
    StepHandle = 1u << 3,       // GetModuleHandle is valid            (4)
    StepName = 1u << 4,         // GetModuleName                       (5)
    StepNameIsE140 = 1u << 5,   // the name is "E140"                  (6)
    StepSpeed = 1u << 6,        // GetUsbSpeed                         (7)
    StepDescription = 1u << 7,  // GET_MODULE_DESCRIPTION              (8)

    StepsAll = 0xFFu,
    StepsInformation = StepCreate | StepOpen | StepHandle | StepName | StepSpeed | StepDescription,
    StepsRevision = StepCreate | StepOpen | StepHandle | StepDescription,
    StepsDigitalLines = StepVersion | StepCreate | StepOpen
};

class ModuleConnection {
public:
    ModuleConnection() = default;
    ModuleConnection(const ModuleConnection&) = delete;
    ModuleConnection& operator=(const ModuleConnection&) = delete;
    // Releases an interface that is still held (its result is lost: call close() instead).
    ~ModuleConnection();

    // Runs the chosen steps; 0 or the status code of the first step that fails. The interface
    // stays held on failure too: close() it.
    int open(unsigned steps);

    // Releases the interface if one is held. Returns `status`, or 12 if the release fails.
    int close(int status);

    bool held() const { return module_ != nullptr; }
    // True while any connection of this library has the device open (a stream or a recording
    // between its start and its stop, or a one-shot job within its call).
    static bool anyDeviceOpen();
    ILE140& module() const { return *module_; }
    LusbHandle handle() const { return handle_; }
    int slot() const { return slot_; }
    const char* name() const { return name_; }
    uint8_t usbSpeed() const { return speed_; }
    const LusbModuleDescription& description() const { return description_; }
    // The module's serial number: exactly 16 characters.
    std::string serial() const
    {
        return std::string(description_.Module.SerialNumber, LUSB_SERIAL_CHARS);
    }

private:
    ILE140* module_ = nullptr;
    LusbHandle handle_ = LUSB_INVALID_HANDLE;
    int slot_ = -1;  // the device is open while this is a slot
    char name_[LUSB_NAME_CHARS + 1] = {};
    uint8_t speed_ = 0;
    LusbModuleDescription description_{};
};

// Writes the module's 16-character serial number into a caller's buffer (no terminator).
void copySerial(const ModuleConnection& connection, char* serial);

// The control-table entry of an input: channel index, input range, common ground unless the
// inputs are differential.
inline uint16_t controlEntry(int channelIndex, int range, bool differential)
{
    return static_cast<uint16_t>(channelIndex + 64 * range + (differential ? 0 : 32));
}

// The input synchronisation that the program passes to a stream or a recording.
struct Synchronisation {
    int32_t inputMode = 0;
    int32_t synchroAdType = 0;
    int32_t synchroAdMode = 0;
    int32_t synchroAdChannel = 0;
    int32_t synchroAdPorog = 0;
};

// Whether every enabled channel (channelOn[k] = 1) has an input range 0..3.
bool rangesValid(const int32_t* channelOn, const int32_t* channelGain);

// The inputs of a stream or a recording in the ADC parameters: internal clock, no clock
// output, the synchronisation as passed, `channelCount` entries in a frame, the control table
// with the enabled channels in ascending order and their ranges (the rest of it cleared).
void setAcquisitionInputs(LusbAdcParameters& p, int channelCount, const int32_t* channelOn,
                          const int32_t* channelGain, bool differential, const Synchronisation& sync);

}  // namespace acquisition
