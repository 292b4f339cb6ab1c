#pragma once

class QWidget;

// The one C entry point that App exports. The host loads libApp.so with QLibrary, resolves
// this symbol and calls it once, after registering its plug-ins, with the engine view that is
// the main window's content. App builds its root view inside it. Returns 0 on success; any
// other value means App could not start and the host exits with it.
extern "C" {
using QuilletAppMainFunction = int (*)(QWidget *engineView);
}

namespace quillet::platform {
inline constexpr char kAppLibraryName[] = "App";
inline constexpr char kAppEntryPointName[] = "quillet_app_main";
} // namespace quillet::platform
