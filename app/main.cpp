/*
 * Starts the application inside a host-supplied view. It checks its prerequisites in order and
 * returns a distinct nonzero status at the first failure. Once they pass, it shows the window,
 * starts cleaning render leftovers and embeds the app widget into the view.
 */
#include "core/services/render/unfinished_renders.h"
#include "core/services/video/mpv_library.h"
#include "core/utils/log.h"
#include "core/utils/standard_directories.h"
#include "platform/app_entry.h"
#include "platform/display_information.h"
#include "platform/plugin_registry.h"
#include "platform/window_manager.h"
#include "presentation/app/default_startup_services.h"
#include "presentation/app/development_hooks.h"
#include "presentation/app/quillet_app.h"
#include "presentation/app/window_options.h"
#include "presentation/theme/app_fonts.h"

#include <QApplication>
#include <QLayout>
#include <QStyleFactory>

namespace {

// Status codes returned to the host; kStarted is the only success value.
enum Status { kStarted = 0, kNoEngineView = 2, kNoVideoEngine = 3, kNoWindowManager = 4, kWindowFailed = 5 };

} // namespace

// App's entry point, called by the host once its plug-ins are registered.
extern "C" Q_DECL_EXPORT int quillet_app_main(QWidget *engineView)
{
    using namespace quillet;
    if (!engineView)
        return kNoEngineView;

    // The UI toolkit: one style and the application's own fonts, whatever the desktop has.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    AppFonts::loadBundledFonts();

    // The video library is checked before any window is touched, so a missing library fails
    // without showing one.
    if (!MpvLibrary::isAvailable()) {
        Log::line(QStringLiteral("Could not initialize the video engine: %1 could not be loaded (%2)")
                      .arg(MpvLibrary::libraryName(), MpvLibrary::loadError()));
        return kNoVideoEngine;
    }

    auto &registry = platform::PluginRegistry::instance();
    const auto window = registry.get<platform::WindowManager>();
    const auto displays = registry.get<platform::DisplayInformation>();
    // Both services are needed because the window options are applied using the display
    // information.
    if (!window || !displays) {
        Log::line(QStringLiteral("Could not start: the host registered no window manager or display information"));
        return kNoWindowManager;
    }
    // Any standard exception from the window manager, including the not-ready case thrown below,
    // becomes kWindowFailed instead of escaping the C entry point.
    try {
        window->ensureInitialized();
        if (!window->isReadyToShow())
            throw std::runtime_error("the window is not ready to be shown");
        WindowOptions::apply(*window, *displays);
        WindowOptions::showAndFocus(*window);
    } catch (const std::exception &e) {
        Log::line(QStringLiteral("Could not start: the window manager failed: %1").arg(QString::fromUtf8(e.what())));
        return kWindowFailed;
    }

    // What a render left when the program was killed during it: off the event loop.
    UnfinishedRenders::startRemovingLeftovers(StandardDirectories::documents());

    auto *app = new QuilletApp(std::make_shared<DefaultStartupServices>(), {}, engineView);
    // The widget is added only if the view already has a layout; otherwise nothing places it.
    if (engineView->layout())
        engineView->layout()->addWidget(app);
    DevelopmentHooks::attach(app);
    return kStarted;
}
