#include "ModuleConnection.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <iterator>

#include "Quandrell.h"

namespace acquisition {

namespace {
std::atomic<int> g_openDevices{0};
}  // namespace

bool ModuleConnection::anyDeviceOpen()
{
    return g_openDevices.load() > 0;
}

ModuleConnection::~ModuleConnection()
{
    close(0);
}

int ModuleConnection::open(unsigned steps)
{
    if ((steps & StepVersion) && GetDllVersion() != LUSBAPI_VERSION) return QuandrellStatusDllVersion;
    module_ = static_cast<ILE140*>(CreateLInstance("e140"));
    if (!module_) return QuandrellStatusCreateInstance;
    for (int slot = 0; slot < LUSBAPI_MAX_VIRTUAL_SLOTS && slot_ < 0; ++slot) {
        if (module_->OpenLDevice(static_cast<uint16_t>(slot))) slot_ = slot;
    }
    if (slot_ < 0) return QuandrellStatusOpenDevice;
    ++g_openDevices;
    if (steps & StepHandle) {
        handle_ = module_->GetModuleHandle();
        if (handle_ == LUSB_INVALID_HANDLE) return QuandrellStatusModuleHandle;
    }
    if (steps & StepName) {
        if (!module_->GetModuleName(name_)) return QuandrellStatusModuleName;
        name_[LUSB_NAME_CHARS] = '\0';
        if ((steps & StepNameIsE140) && std::strcmp(name_, "E140") != 0) return QuandrellStatusNotE140;
    }
    if ((steps & StepSpeed) && !module_->GetUsbSpeed(&speed_)) return QuandrellStatusUsbSpeed;
    if ((steps & StepDescription) && !module_->GET_MODULE_DESCRIPTION(&description_))
        return QuandrellStatusModuleDescription;
    return QuandrellStatusOk;
}

int ModuleConnection::close(int status)
{
    if (!module_) return status;
    ILE140* module = module_;
    module_ = nullptr;
    handle_ = LUSB_INVALID_HANDLE;
    if (slot_ >= 0) --g_openDevices;
    slot_ = -1;
    return module->ReleaseLInstance() ? status : QuandrellStatusReleaseInstance;
}

void copySerial(const ModuleConnection& connection, char* serial)
{
    if (serial) std::memcpy(serial, connection.description().Module.SerialNumber, LUSB_SERIAL_CHARS);
}

bool rangesValid(const int32_t* channelOn, const int32_t* channelGain)
{
    for (int k = 0; k < 32; ++k)
        if (channelOn[k] == 1 && (channelGain[k] < 0 || channelGain[k] > 3)) return false;
    return true;
}

void setAcquisitionInputs(LusbAdcParameters& p, int channelCount, const int32_t* channelOn,
                          const int32_t* channelGain, bool differential, const Synchronisation& sync)
{
    p.ClkSource = 0;
    p.EnableClkOutput = 0;
    p.InputMode = static_cast<uint16_t>(sync.inputMode);
    p.SynchroAdType = static_cast<uint16_t>(sync.synchroAdType);
    p.SynchroAdMode = static_cast<uint16_t>(sync.synchroAdMode);
    p.SynchroAdChannel = static_cast<uint16_t>(sync.synchroAdChannel);
    p.SynchroAdPorog = static_cast<int16_t>(sync.synchroAdPorog);
    p.ChannelsQuantity = static_cast<uint16_t>(channelCount);
    std::fill(std::begin(p.ControlTable), std::end(p.ControlTable), uint16_t{0});
    for (int k = 0, n = 0; k < 32 && n < channelCount; ++k)
        if (channelOn[k] == 1) p.ControlTable[n++] = controlEntry(k, channelGain[k], differential);
}

}  // namespace acquisition
