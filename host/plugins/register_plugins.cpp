#include "host/plugins/register_plugins.h"

#include "host/plugins/settings_preferences.h"
#include "platform/plugin_registry.h"

namespace quillet::host {

void registerPlugins()
{
    auto &registry = platform::PluginRegistry::instance();
    registry.add<platform::Preferences>(std::make_shared<SettingsPreferences>());
}

} // namespace quillet::host
