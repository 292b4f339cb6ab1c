#include "host/plugins/register_plugins.h"

#include "host/plugins/core_application_information.h"
#include "host/plugins/desktop_url_opener.h"
#include "host/plugins/inert_crash_reporter.h"
#include "host/plugins/inert_system_volume.h"
#include "host/plugins/network_reachability.h"
#include "host/plugins/qt_file_dialogs.h"
#include "host/plugins/process_ffmpeg_session_runner.h"
#include "host/plugins/screen_display_information.h"
#include "host/plugins/screen_saver_keep_awake.h"
#include "host/plugins/settings_preferences.h"
#include "host/plugins/widget_window_manager.h"
#include "platform/plugin_registry.h"

namespace quillet::host {

// Kinds without a plug-in of their own here: the video player's native libraries and its video
// output (App loads libmpv and draws its frames itself), the object store's library (linked
// into App) and the image cache's SQLite (linked into App).
void registerPlugins(QWidget *mainWindow)
{
    auto &registry = platform::PluginRegistry::instance();
    registry.add<platform::Reachability>(std::make_shared<NetworkReachability>());
    registry.add<platform::FfmpegSessionRunner>(std::make_shared<ProcessFfmpegSessionRunner>());
    registry.add<platform::FileDialogs>(std::make_shared<QtFileDialogs>());
    registry.add<platform::ApplicationInformation>(std::make_shared<CoreApplicationInformation>());
    registry.add<platform::DisplayInformation>(std::make_shared<ScreenDisplayInformation>());
    registry.add<platform::CrashReporter>(std::make_shared<InertCrashReporter>());
    registry.add<platform::Preferences>(std::make_shared<SettingsPreferences>());
    registry.add<platform::UrlOpener>(std::make_shared<DesktopUrlOpener>());
    registry.add<platform::SystemVolume>(std::make_shared<InertSystemVolume>());
    registry.add<platform::KeepAwake>(std::make_shared<ScreenSaverKeepAwake>());
    registry.add<platform::WindowManager>(std::make_shared<WidgetWindowManager>(mainWindow));
}

} // namespace quillet::host
