// Registration of the channel set-up dialog with the main window.
#pragma once

namespace mainwin {
class Registry;
}
namespace modMain {
struct AppContext;
}

namespace modules {

void RegisterChannelSetup(mainwin::Registry& registry, modMain::AppContext& ctx);

}  // namespace modules
