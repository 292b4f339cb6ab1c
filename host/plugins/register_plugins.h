#pragma once

namespace quillet::host {

// Registers every plug-in of the host with the platform registry, in the order of their kinds.
void registerPlugins();

} // namespace quillet::host
