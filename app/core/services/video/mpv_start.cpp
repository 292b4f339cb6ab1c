/*
 * Builds a libmpv core on a worker thread from an MpvStartPlan. createCore loads the library, sets
 * the fixed options and initialises the core. run then adds the render context, the observed
 * properties, the pause and the file load, in that order. A failure at any step after the core
 * exists sets error but keeps the handle, so the caller must still take the core or call
 * discard(). destroyMpvCore runs the slow teardown on the global thread pool.
 */
#include "core/services/video/mpv_start.h"

#include "core/services/video/mpv_library.h"
#include "core/services/video/mpv_video_output.h"

#include <QThreadPool>

#include <clocale>

#include <utility>

namespace quillet {

namespace {

// Creates and initialises a core; true when it is usable.
bool createCore(MpvStarted &started, const MpvStartPlan &plan)
{
    // Null when libmpv could not be loaded; loadError() gives the reason.
    const MpvLibrary *library = MpvLibrary::instance();
    if (!library) {
        started.error = QStringLiteral("libmpv is not available: ") + MpvLibrary::loadError();
        return false;
    }
    started.library = library;
    mpv_handle *handle = library->create();
    if (!handle) {
        started.error = QStringLiteral("Could not create the video player");
        return false;
    }
    const std::pair<const char *, const char *> settings[] = {
        {"vo", "libmpv"},        {"ao", plan.audioOutput.constData()}, {"hwdec", "auto-safe"},
        {"keep-open", "yes"},    {"idle", "yes"},                       {"terminal", "no"},
        {"video-rotate", "no"}, // the video output turns the frames itself
        {"config", "no"},        {"load-scripts", "no"},                {"ytdl", "no"},
        {"osc", "no"},           {"input-default-bindings", "no"},      {"input-vo-keyboard", "no"},
        {"load-stats-overlay", "no"}, {"load-osd-console", "no"},       {"load-auto-profiles", "no"},
    };
    for (const auto &[name, value] : settings)
        library->set_option_string(handle, name, value); // options unknown to this build are skipped
    // A core that fails to initialise is destroyed right here, so handle stays null and discard()
    // has nothing to free.
    if (library->initialize(handle) < 0) {
        library->terminate_destroy(handle);
        started.error = QStringLiteral("Could not start the video player");
        return false;
    }
    started.handle = handle;
    return true;
}

} // namespace

MpvStarted MpvStarted::run(const MpvStartPlan &plan)
{
    MpvStarted started;
    if (!createCore(started, plan))
        return started;
    const MpvLibrary *library = started.library;
    // A failed render context returns with handle still set, so the core is freed only by whoever
    // receives this result.
    if (plan.renderContext) {
        started.renderContext = MpvVideoOutput::createContext(library, started.handle);
        if (!started.renderContext) {
            started.error = QStringLiteral("Could not create the video output");
            return started;
        }
    }
    // Reply id 0 matches the id MpvPlayer gives replies that are not reads; registering in list
    // order fixes the order of reports.
    for (const MpvStartPlan::Observed &property : plan.observed)
        library->observe_property(started.handle, 0, property.name, static_cast<mpv_format>(property.format));
    // Set before the load below, so the file opens already paused.
    if (plan.paused) {
        int paused = 1;
        library->set_property(started.handle, "pause", MPV_FORMAT_FLAG, &paused);
    }
    // A refused load keeps the core usable: only error is set.
    if (!plan.load.isEmpty() && !loadMpvMedia(library, started.handle, plan.load))
        started.error = QStringLiteral("The video player refused the media");
    return started;
}

void MpvStarted::discard()
{
    // Both fields are cleared by the exchange, so a second discard() does nothing.
    if (handle)
        destroyMpvCore(library, std::exchange(handle, nullptr), std::exchange(renderContext, nullptr));
}

void useMpvNumericLocale()
{
    std::setlocale(LC_NUMERIC, "C");
}

bool loadMpvMedia(const MpvLibrary *library, mpv_handle *handle, const QString &fileOrAddress)
{
    // An argument array: a file name can never be read as further commands.
    const QByteArray target = fileOrAddress.toUtf8();
    const char *arguments[] = {"loadfile", target.constData(), nullptr};
    return library->command(handle, arguments) >= 0;
}

void destroyMpvCore(const MpvLibrary *library, mpv_handle *handle, mpv_render_context *renderContext)
{
    // Pointers are captured by value, so the caller returns at once while terminate_destroy waits
    // for libmpv's threads on the pool.
    QThreadPool::globalInstance()->start([library, handle, renderContext] {
        if (renderContext)
            library->render_context_free(renderContext);
        library->terminate_destroy(handle);
    });
}

} // namespace quillet
