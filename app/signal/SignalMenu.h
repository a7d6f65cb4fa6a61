// The Signal menu's commands that belong to the signal window: the cursor mode, the centre and
// begin-point lines, and the callouts ("Вставить", "Удалить", "Настройка", and their removal
// when a measurement starts). They also serve the window's information bar.
#pragma once

#include <cstdint>

namespace mainwin {
class Registry;
}
namespace modMain {
struct AppContext;
}

namespace signalview {

// Toggles the cursor item `index` (0 free, 1 bound) and unchecks the other: switched off (hand
// mode) it clears the selection and stores Signal\Cursor = -1, else it stores the index; then
// the pointer, a drawing and the active channel's recompute.
void SetTypeCursorViewSignal(modMain::AppContext& ctx, int32_t index);
// Toggle the centre line and the begin-point line, store them and redraw.
void SignalLineCenter(modMain::AppContext& ctx);
void SignalBeginPoint(modMain::AppContext& ctx);

void RegisterSignalMenu(mainwin::Registry& registry, modMain::AppContext& ctx);

}  // namespace signalview
