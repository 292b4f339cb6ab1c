#include "host/plugins/register_plugins.h"

#include "host/plugins/process_ffmpeg_session_runner.h"
#include "host/plugins/settings_preferences.h"
#include "platform/plugin_registry.h"

namespace quillet::host {

void registerPlugins()
{
    auto &registry = platform::PluginRegistry::instance();
    registry.add<platform::Preferences>(std::make_shared<SettingsPreferences>());
    registry.add<platform::FfmpegSessionRunner>(std::make_shared<ProcessFfmpegSessionRunner>());
}

} // namespace quillet::host
