#include "ModuleConnection.h"

#include <cstring>

#include "Quandrell.h"

namespace acquisition {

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
    slot_ = -1;
    return module->ReleaseLInstance() ? status : QuandrellStatusReleaseInstance;
}

void copySerial(const ModuleConnection& connection, char* serial)
{
    if (serial) std::memcpy(serial, connection.description().Module.SerialNumber, LUSB_SERIAL_CHARS);
}

}  // namespace acquisition
