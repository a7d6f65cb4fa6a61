// The simulated E-502 modules: the listing, the module handles and the device information
// come from the scenario in force; resources given out are counted so that tests see them
// released.
#include <cstdlib>
#include <cstring>
#include <new>

#include "E502Simulator.h"

// Answers the module library's calls from one process-wide state that holds the scenario and the
// counts of what was given out. Data moves by copy: listing copies a scenario's module into each
// record, opening copies it from the record into the handle, and the device information is read
// from the handle. A caller therefore lists, creates a handle, opens it and only then asks for
// information. Records and handles are released separately, each by its own call.
struct X502Module {
    bool open = false;
    e502sim::Module module;
};

namespace e502sim {

namespace {

// The counts follow calls, not the scenario: they rise and fall only as records, handles and
// openings are made and released. lastSerial keeps its value after the module is closed.
struct World {
    Scenario scenario;
    bool configured = false;
    int records = 0;
    int handles = 0;
    int open = 0;
    std::string lastSerial;
};

// Never destroyed: records may still be released from static destructors at exit.
World& world()
{
    static World& w = *new World;
    // The environment is read on the first call only. configure() also comes through here before
    // it stores its scenario, so a later call cannot overwrite that scenario with the
    // environment's.
    if (!w.configured) {
        w.scenario = scenarioFromEnvironment();
        w.configured = true;
    }
    return w;
}

// The module a record stands for, kept by the record until it is freed.
struct RecordData {
    Module module;
};

// Clears the whole field and copies at most size - 1 bytes, so the text stays NUL-terminated: a
// 32-byte field takes 31 bytes of a longer name. size must be at least 1, since size - 1 would
// wrap at 0.
void copyText(char* to, std::size_t size, const std::string& from)
{
    std::memset(to, 0, size);
    std::memcpy(to, from.data(), from.size() < size - 1 ? from.size() : size - 1);
}

}  // namespace

X502DevInfo Module::defaultInfo()
{
    X502DevInfo info{};
    info.fpga_version = 0x0107;  // 1.7
    info.plda_version = 5;
    info.board_revision = 2;
    info.mcu_firmware_version = 0x01020304;  // 1.2.3.4
    const uint8_t mac[6] = {0x00, 0x05, 0xF7, 0x0A, 0x3C, 0xFF};
    std::memcpy(info.factory_mac, mac, sizeof mac);
    const double offsets[X502_ADC_RANGE_COUNT] = {-1.25, 0.5, 2, -3.75, 4.125, 10};
    for (int r = 0; r < X502_ADC_RANGE_COUNT; ++r) {
        info.adc_calibration[r].offset = offsets[r];
        // Gives each range its own factor, from 1.001 for range 0 to 1.006 for range 5.
        info.adc_calibration[r].scale = 1.0 + 0.001 * (r + 1);
    }
    info.dac_calibration[0] = {-2.5, 0.998};
    info.dac_calibration[1] = {1.5, 1.0015};
    return info;
}

void configure(const Scenario& scenario)
{
    World& w = world();
    w.scenario = scenario;
}

Scenario scenarioFromEnvironment()
{
    Scenario s;
    if (const char* env = std::getenv("QUANDRELL_E502")) {
        char* end = nullptr;
        const long n = std::strtol(env, &end, 10);
        // The number must run to the end of the text and lie in 1 to 8: "3" attaches three
        // modules, while "3x", "0", "9" and an empty text attach none. The modules added are all
        // default ones and share one serial number.
        if (end != env && *end == '\0' && n > 0 && n <= 8) s.modules.resize(static_cast<std::size_t>(n));
    }
    return s;
}

int recordsHeld()
{
    return world().records;
}
int handlesHeld()
{
    return world().handles;
}
int modulesOpen()
{
    return world().open;
}
std::string lastOpenedSerial()
{
    return world().lastSerial;
}

}  // namespace e502sim

using e502sim::copyText;
using e502sim::world;

extern "C" {

int32_t E502_UsbGetDevRecordsList(X502DevRecord* list, uint32_t size, uint32_t flags, uint32_t* total)
{
    (void)flags;
    auto& w = world();
    if (w.scenario.listError != 0) return w.scenario.listError;
    const auto& modules = w.scenario.modules;
    uint32_t present = static_cast<uint32_t>(modules.size());
    // Modules unplugged after a counting call are missing from a filling call.
    if (size > 0) present -= w.scenario.goneAfterCount < present ? w.scenario.goneAfterCount : present;
    if (total) *total = present;
    if (size > 0 && !list) return X502_ERROR_POINTER;
    // The total may exceed what is written: with 3 modules and room for 2, *total is 3 and the
    // call returns 2.
    const uint32_t n = present < size ? present : size;
    for (uint32_t i = 0; i < n; ++i) {
        X502DevRecord& r = list[i];
        copyText(r.name, sizeof r.name, modules[i].name);
        copyText(r.serial, sizeof r.serial, modules[i].serial);
        r.flags = modules[i].flags;
        // The record owns its copy, so a later configure() does not touch it. The old pointer is
        // overwritten unread, so a list must be freed before it is filled again.
        r.internal = new e502sim::RecordData{modules[i]};
        ++w.records;
    }
    return static_cast<int32_t>(n);
}

int32_t X502_FreeDevRecordList(X502DevRecord* list, uint32_t count)
{
    if (!list) return X502_ERROR_POINTER;
    auto& w = world();
    for (uint32_t i = 0; i < count; ++i) {
        // Skipping and clearing null pointers makes a second release harmless. Entries that were
        // never filled must be zeroed by the caller if count covers them.
        if (!list[i].internal) continue;
        delete static_cast<e502sim::RecordData*>(list[i].internal);
        list[i].internal = nullptr;
        --w.records;
    }
    return X502_OK;
}

X502Handle X502_Create(void)
{
    auto* h = new (std::nothrow) X502Module;
    if (h) ++world().handles;
    return h;
}

int32_t X502_OpenByDevRecord(X502Handle handle, const X502DevRecord* record)
{
    if (!handle) return X502_ERROR_HANDLE;
    if (!record || !record->internal) return X502_ERROR_POINTER;
    if (handle->open) return X502_ERROR_ALREADY_OPEN;
    auto& w = world();
    // A refused opening returns before anything changes: the handle stays closed, and the count
    // and last serial keep their values.
    if (w.scenario.openError != 0) return w.scenario.openError;
    // Copied, so the record list may be freed while the handle stays in use.
    handle->module = static_cast<const e502sim::RecordData*>(record->internal)->module;
    handle->open = true;
    ++w.open;
    w.lastSerial = handle->module.serial;
    return X502_OK;
}

int32_t X502_GetDevInfo(X502Handle handle, X502DevInfo* info)
{
    if (!handle) return X502_ERROR_HANDLE;
    if (!info) return X502_ERROR_POINTER;
    if (!handle->open) return X502_ERROR_NOT_OPEN;
    if (world().scenario.infoError != 0) return world().scenario.infoError;
    *info = handle->module.info;
    return X502_OK;
}

int32_t X502_Close(X502Handle handle)
{
    if (!handle) return X502_ERROR_HANDLE;
    // Closing a closed handle succeeds without lowering the count a second time.
    if (handle->open) {
        handle->open = false;
        --world().open;
    }
    return X502_OK;
}

int32_t X502_Free(X502Handle handle)
{
    if (!handle) return X502_ERROR_HANDLE;
    // Closing first keeps the count of open modules right when the caller frees an open handle.
    X502_Close(handle);
    delete handle;
    --world().handles;
    return X502_OK;
}

const char* X502_GetErrorString(int32_t code)
{
    switch (code) {
        case X502_OK:
            return "Выполнено без ошибок";
        case X502_ERROR_HANDLE:
            return "Недействительный описатель модуля";
        case X502_ERROR_POINTER:
            return "Передан недействительный указатель";
        case X502_ERROR_ALREADY_OPEN:
            return "Модуль уже открыт";
        case X502_ERROR_NOT_FOUND:
            return "Устройство не найдено";
        case X502_ERROR_ACCESS:
            return "Доступ к устройству запрещен";
        case X502_ERROR_OPEN:
            return "Ошибка открытия устройства";
        case X502_ERROR_NOT_OPEN:
            return "Устройство не открыто";
        case X502_ERROR_USB_LIST:
            return "Ошибка получения списка устройств USB";
        case X502_ERROR_FLASH_READ:
            return "Ошибка чтения информации из Flash-памяти";
        default:
            return "Неизвестная ошибка";
    }
}

}  // extern "C"
