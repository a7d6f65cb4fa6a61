// The USB library of the E14-140 ADC module (libLusbapi.so): the library version, the module
// interface for "e140" and its operations, and the completion of overlapped reads on the
// module's handle.
//
// On this platform the module behind the interface is simulated (see E140Simulator.h); the
// interface itself is what the acquisition library relies on and nothing more.
#pragma once

#include <stdint.h>

#define LUSBAPI_EXPORT __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
#endif

// Version reported by GetDllVersion: major in the high 16 bits, minor in the low 16 bits.
#define LUSBAPI_VERSION 0x00030004u

// Highest virtual slot that OpenLDevice accepts.
#define LUSBAPI_MAX_VIRTUAL_SLOTS 127

// Handle of an opened module, for LusbGetOverlappedResult and LusbCancelIo.
typedef void* LusbHandle;
#define LUSB_INVALID_HANDLE ((LusbHandle)0)

// Completion record of an overlapped read: ReadData fills it when it queues the request, and
// LusbGetOverlappedResult / LusbCancelIo find the request by it. Zero-initialise before use.
typedef struct LusbOverlapped {
    uint64_t ticket;
} LusbOverlapped;

// One read request. Words are the module's 16-bit ADC codes in the order of its control
// table. Without an overlapped record ReadData returns once the words are in (or fails at the
// time-out); with one it queues the request and returns at once. Queued requests are filled
// one after the other, and a request's time-out runs from when the module starts filling it.
typedef struct LusbReadRequest {
    int16_t* Buffer;
    uint32_t NumberOfWordsToPass;
    uint32_t NumberOfWordsPassed;
    LusbOverlapped* Overlapped;
    uint32_t TimeOut;  // ms
} LusbReadRequest;

// ADC parameters. A control-table entry is channel (0..31) + 64 x input range (0..3), + 32 for
// a common-ground input.
typedef struct LusbAdcParameters {
    uint16_t ClkSource;         // 0 internal, 1 external clock
    uint16_t EnableClkOutput;   // 0 / 1
    uint16_t InputMode;         // 0 none, 1 digital start, 2 digital per frame, 3 analogue
    uint16_t SynchroAdType;     // 0 by level, 1 by transition
    uint16_t SynchroAdMode;     // level: 0 above, 1 below; transition: 0 rising, 1 falling
    uint16_t SynchroAdChannel;
    int16_t SynchroAdPorog;
    uint16_t ChannelsQuantity;  // control-table entries per frame, 1..32
    uint16_t ControlTable[128];
    double AdcRate;             // kHz, all channels together
    double InterKadrDelay;      // ms
    double KadrRate;            // Hz, frames per second (set by the module)
} LusbAdcParameters;

#define LUSB_NAME_CHARS 32
#define LUSB_COMMENT_CHARS 128
#define LUSB_SERIAL_CHARS 16

typedef struct LusbModuleInfo {
    char CompanyName[LUSB_NAME_CHARS];
    char DeviceName[LUSB_NAME_CHARS];
    char SerialNumber[LUSB_SERIAL_CHARS];  // exactly 16 characters, no terminator
    char Revision;
    char Comment[LUSB_COMMENT_CHARS];
} LusbModuleInfo;

typedef struct LusbInterfaceInfo {
    uint8_t Active;
    char Name[LUSB_NAME_CHARS];
    char Comment[LUSB_COMMENT_CHARS];
} LusbInterfaceInfo;

typedef struct LusbMcuInfo {
    uint8_t Active;
    char Name[LUSB_NAME_CHARS];
    double ClockRate;  // kHz
    char FirmwareVersion[LUSB_NAME_CHARS];
    char FirmwareDate[LUSB_NAME_CHARS];
    char FirmwareManufacturer[LUSB_NAME_CHARS];
    char FirmwareAuthor[LUSB_NAME_CHARS];
    char FirmwareComment[LUSB_COMMENT_CHARS];
    char Comment[LUSB_COMMENT_CHARS];
} LusbMcuInfo;

// Calibration of a converter: offset and scale coefficients by input range (ranges 0..3 are
// used); a calibrated code is (code + OffsetCalibration[r]) x ScaleCalibration[r].
typedef struct LusbConverterInfo {
    uint8_t Active;
    char Name[LUSB_NAME_CHARS];
    double OffsetCalibration[128];
    double ScaleCalibration[128];
    char Comment[LUSB_COMMENT_CHARS];
} LusbConverterInfo;

typedef struct LusbDigitalIoInfo {
    uint8_t Active;
    char Name[LUSB_NAME_CHARS];
    uint16_t InLinesQuantity;
    uint16_t OutLinesQuantity;
    char Comment[LUSB_COMMENT_CHARS];
} LusbDigitalIoInfo;

typedef struct LusbModuleDescription {
    LusbModuleInfo Module;
    LusbInterfaceInfo Interface;
    LusbMcuInfo Mcu;
    LusbConverterInfo Adc;
    LusbConverterInfo Dac;
    LusbDigitalIoInfo DigitalIo;
} LusbModuleDescription;

#ifdef __cplusplus
}  // extern "C"

// The module interface. Every operation reports success as true; data come back through the
// arguments.
class ILE140 {
public:
    virtual bool OpenLDevice(uint16_t virtualSlot) = 0;
    // Closes the device and destroys the interface; the pointer is invalid afterwards, whatever
    // the result.
    virtual bool ReleaseLInstance() = 0;
    virtual LusbHandle GetModuleHandle() = 0;
    // name: at least LUSB_NAME_CHARS bytes; receives a NUL-terminated text ("E140").
    virtual bool GetModuleName(char* name) = 0;
    // 0 = full speed (12 Mbit/s), 1 = high speed (480 Mbit/s).
    virtual bool GetUsbSpeed(uint8_t* speed) = 0;
    virtual bool GET_ADC_PARS(LusbAdcParameters* parameters) = 0;
    virtual bool SET_ADC_PARS(LusbAdcParameters* parameters) = 0;
    virtual bool START_ADC() = 0;
    virtual bool STOP_ADC() = 0;
    virtual bool ReadData(LusbReadRequest* request) = 0;
    virtual bool ENABLE_TTL_OUT(bool enable) = 0;
    virtual bool TTL_IN(uint16_t* lines) = 0;
    virtual bool TTL_OUT(uint16_t lines) = 0;
    virtual bool GET_MODULE_DESCRIPTION(LusbModuleDescription* description) = 0;

protected:
    ~ILE140() = default;
};

extern "C" {
#endif

LUSBAPI_EXPORT uint32_t GetDllVersion(void);

// The interface of the named module ("e140"), or NULL.
LUSBAPI_EXPORT void* CreateLInstance(const char* deviceName);

// Version of the library's file, "3.4.0.2"; the program's start-up check reads it.
LUSBAPI_EXPORT const char* LusbapiFileVersion(void);

// Results of LusbGetOverlappedResult.
#define LUSB_IO_FAILED (-1)   // time-out, refused or cancelled; the words passed are valid
#define LUSB_IO_PENDING 0     // still incomplete after waiting
#define LUSB_IO_DONE 1        // all words are in

// State of an overlapped read, waiting at most waitMs milliseconds for it to complete.
LUSBAPI_EXPORT int LusbGetOverlappedResult(LusbHandle handle, LusbOverlapped* overlapped,
                                           uint32_t* wordsPassed, uint32_t waitMs);

// Cancels every pending read of the module; 1 = success.
LUSBAPI_EXPORT int LusbCancelIo(LusbHandle handle);

#ifdef __cplusplus
}  // extern "C"
#endif
