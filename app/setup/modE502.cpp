#include "setup/modE502.h"

#include "ui/MessageBox.h"

namespace modE502 {

namespace {

QString errorText(int32_t code)
{
    return QString::fromUtf8(X502_GetErrorString(code));
}

// Lists the modules: the count first, then a list of that many records. The records written
// are held; the result is their number or the library's negative error code.
int32_t readRecords(E502State& s)
{
    uint32_t total = 0;
    const int32_t counted = E502_UsbGetDevRecordsList(nullptr, 0, 0, &total);
    if (counted < 0) return counted;
    if (total == 0) return 0;
    s.E502DevRecords.assign(total, X502DevRecord{});
    const int32_t written = E502_UsbGetDevRecordsList(s.E502DevRecords.data(), total, 0, nullptr);
    if (written < 0) {
        s.E502DevRecords.clear();
        return written;
    }
    s.E502DevRecords.resize(static_cast<std::size_t>(written));
    return written;
}

}  // namespace

E502State::~E502State()
{
    FreeDevRecords(*this);
}

E502State& State()
{
    static E502State s;
    return s;
}

void FreeDevRecords(E502State& s)
{
    if (s.E502DevCount == 0 && s.E502DevRecords.empty()) return;
    if (!s.E502DevRecords.empty())
        X502_FreeDevRecordList(s.E502DevRecords.data(), static_cast<uint32_t>(s.E502DevRecords.size()));
    s.E502DevRecords.clear();
    s.E502DevCount = 0;
}

int32_t ReadDevInfo(E502State& s, modMain::GlobalState& g)
{
    FreeDevRecords(s);
    s.E502DevInfo = X502DevInfo{};
    const int32_t count = readRecords(s);
    s.E502DevCount = count > 0 ? count : 0;
    if (count == 0) return 1;
    if (count < 0) {
        platform::MsgBox(QStringLiteral("Ошибка получения списка USB-устройтв: ") + errorText(count), platform::MbOkOnly);
        return -1;
    }
    g.ModuleType = QStringLiteral("E502");

    X502Handle handle = X502_Create();
    int32_t result = handle ? X502_OpenByDevRecord(handle, &s.E502DevRecords.front()) : X502_ERROR_HANDLE;
    if (result != 0) {
        platform::MsgBox(QStringLiteral("Ошибка открытия модуля: ") + errorText(result), platform::MbOkOnly);
    } else {
        result = X502_GetDevInfo(handle, &s.E502DevInfo);
        X502_Close(handle);
    }
    if (handle) X502_Free(handle);
    if (result != 0) {
        // Nothing of this module was read: drop what the window would otherwise show.
        FreeDevRecords(s);
        s.E502DevInfo = X502DevInfo{};
        g.ModuleType.clear();
    }
    return result;
}

}  // namespace modE502
