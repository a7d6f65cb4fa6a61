// The USB library of the E-502 ADC module, as far as the program uses it: listing the modules
// on USB, opening one by its device record, reading its device information, and the texts of
// the library's error codes.
//
// On this platform the modules behind the interface are simulated (see E502Simulator.h); the
// records below hold the fields the program reads and nothing more.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define X502_DEVNAME_SIZE 32
#define X502_SERIAL_SIZE 32
#define X502_ADC_RANGE_COUNT 6
#define X502_DAC_CHANNEL_COUNT 2

// Device flags of a device record.
#define X502_FLAG_DUAL_DAC 0x1u
#define X502_FLAG_ISOLATION 0x2u
#define X502_FLAG_SIGNAL_PROCESSOR 0x4u
#define X502_FLAG_USB 0x100u
#define X502_FLAG_ETHERNET 0x200u
#define X502_FLAG_PCI 0x400u
#define X502_FLAG_INDUSTRIAL 0x8000u
#define X502_FLAG_FLASH_INFO 0x10000u
#define X502_FLAG_FLASH_ADC_CALIBRATION 0x20000u
#define X502_FLAG_FLASH_DAC_CALIBRATION 0x40000u
#define X502_FLAG_FPGA_LOADED 0x800000u
#define X502_FLAG_OPENED 0x1000000u

// Error codes (0 = success).
#define X502_OK 0
#define X502_ERROR_HANDLE (-1)
#define X502_ERROR_POINTER (-2)
#define X502_ERROR_ALREADY_OPEN (-3)
#define X502_ERROR_NOT_FOUND (-4)
#define X502_ERROR_ACCESS (-5)
#define X502_ERROR_OPEN (-6)
#define X502_ERROR_NOT_OPEN (-7)
#define X502_ERROR_USB_LIST (-8)
#define X502_ERROR_FLASH_READ (-9)

// One module found on USB. The list that E502_UsbGetDevRecordsList fills holds resources of
// the library per record: release a filled list with X502_FreeDevRecordList.
typedef struct X502DevRecord {
    char name[X502_DEVNAME_SIZE];     // NUL-terminated, ANSI
    char serial[X502_SERIAL_SIZE];    // NUL-terminated, ANSI
    uint32_t flags;                   // X502_FLAG_*
    void* internal;                   // the library's, released by X502_FreeDevRecordList
} X502DevRecord;

// A calibration pair of one range or channel.
typedef struct X502Calibration {
    double offset;  // zero offset
    double scale;   // scale factor
} X502Calibration;

// The device information of an opened module.
typedef struct X502DevInfo {
    uint16_t fpga_version;         // major in the high byte, minor in the low byte
    uint8_t plda_version;          // PLD of the analog part
    uint8_t board_revision;
    uint32_t mcu_firmware_version; // four byte-sized parts, most significant first
    uint8_t factory_mac[6];
    X502Calibration adc_calibration[X502_ADC_RANGE_COUNT];  // ±10, ±5, ±2, ±1, ±0.5, ±0.2 V
    X502Calibration dac_calibration[X502_DAC_CHANNEL_COUNT];
} X502DevInfo;

typedef struct X502Module* X502Handle;

// Lists the E-502 modules on USB into list (at most size records; size 0 only counts) and
// sets *total (when not NULL) to the number of modules found. Returns the number of records
// written, or a negative error code.
int32_t E502_UsbGetDevRecordsList(X502DevRecord* list, uint32_t size, uint32_t flags, uint32_t* total);
// Releases the library's resources of count records of a filled list.
int32_t X502_FreeDevRecordList(X502DevRecord* list, uint32_t count);

// A module handle (closed), or NULL when it cannot be made.
X502Handle X502_Create(void);
// Opens the module of a device record; 0 or an error code.
int32_t X502_OpenByDevRecord(X502Handle handle, const X502DevRecord* record);
// The device information of the opened module; 0 or an error code.
int32_t X502_GetDevInfo(X502Handle handle, X502DevInfo* info);
int32_t X502_Close(X502Handle handle);
// Releases a handle (closing the module first when it is open).
int32_t X502_Free(X502Handle handle);

// The text of an error code (UTF-8); a text for unknown codes too, never NULL.
const char* X502_GetErrorString(int32_t code);

#ifdef __cplusplus
}  // extern "C"
#endif
