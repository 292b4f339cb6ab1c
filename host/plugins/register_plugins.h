#pragma once

class QWidget;

namespace quillet::host {

// Registers every plug-in of the host with the platform registry, in the order of their kinds.
// The window manager acts on mainWindow.
void registerPlugins(QWidget *mainWindow);

} // namespace quillet::host
