#include "host/plugins/register_plugins.h"

#include "platform/plugin_registry.h"

namespace quillet::host {

void registerPlugins()
{
    [[maybe_unused]] auto &registry = platform::PluginRegistry::instance();
}

} // namespace quillet::host
