/*
 * Drives one on-device render, from the confirmed save to the saved file, as a chain of coroutine
 * steps. startSaveAfterConfirmation() resets the shared RenderState and queues
 * renderAndSaveVideo(). That builds a Run, walks renderSteps() (player check, input video, session
 * directory, compositor, pause, composition, save) and finishes with endRun() for cleanup on every
 * path. Every state change goes through changeState(), so the overlay hears stateChanged(). After
 * each wait a step asks run.shown(), which turns false once the flow is destroyed or
 * cancelRendering() has closed that render; a stale render then stops changing state but still
 * cleans up.
 */
#include "presentation/features/video_editor/render/video_render_flow.h"

#include "core/errors/error_code.h"
#include "core/services/media_permission_service.h"
#include "core/services/render/overlay_direct_compositor.h"
#include "core/services/render/render_session.h"
#include "core/services/render/unfinished_renders.h"
#include "core/services/video/app_video_controller.h"
#include "core/utils/folder_removal.h"
#include "core/utils/log.h"
#include "core/utils/network_address.h"
#include "core/utils/render_logger.h"
#include "data/repositories/video_messages.h"
#include "domain/repositories/video_repository.h"
#include "l10n/app_localizations.h"

#include <QCoroFuture>
#include <QDir>

#include <cmath>
#include <cxxabi.h>
#include <exception>
#include <typeinfo>

namespace quillet {
namespace {

// All lines of the flow share the class tag, so they can be filtered together.
void renderLog(const QString &message)
{
    RenderLogger::log(QString::fromLatin1(VideoRenderFlow::kLogTag), message);
}

// What the log can tell of where an error came from: its type (no stack is kept at run time).
QString errorTrace(const std::exception &error)
{
    int status = 0;
    // __cxa_demangle returns a malloc'd name, hence std::free below; on failure it gives null and
    // the mangled name is logged instead.
    char *name = abi::__cxa_demangle(typeid(error).name(), nullptr, nullptr, &status);
    const QString text = status == 0 && name ? QString::fromLatin1(name) : QString::fromLatin1(typeid(error).name());
    std::free(name);
    return text;
}

// Frames are thousands of files: they are removed off the event loop. Errors are ignored.
QCoro::Task<void> deleteFrames(QString sessionDir)
{
    // sessionDir is taken by value because the coroutine outlives its caller's frame.
    QFuture<void> removing = FolderRemoval::start(RenderSession::framesFolder(sessionDir));
    co_await removing;
}

} // namespace

VideoRenderFlow::VideoRenderFlow(Editor editor, std::shared_ptr<VideoRepository> repository,
                                 std::shared_ptr<ProjectRepository> projects, QObject *parent)
    : QObject(parent), m_editor(std::move(editor)), m_repository(std::move(repository)), m_projects(std::move(projects))
{
    // The single-shot timer batches progress: the first report starts it and later ones only
    // replace the pending value, so there is at most one repaint per interval.
    m_progressUpdateTimer.setSingleShot(true);
    m_progressUpdateTimer.setInterval(kProgressRepaintInterval);
    connect(&m_progressUpdateTimer, &QTimer::timeout, this, [this] {
        // Publishes only the latest fraction; values that arrived earlier in the same interval are
        // never shown.
        changeState([](RenderState &s) { s.compositeProgress = s.pendingCompositeProgress; });
    });
}

VideoRenderFlow::~VideoRenderFlow()
{
    // Closing the editor stops its composition; the render's own task then only cleans up.
    // Cancelling stops every FFmpeg session, so a finished composition is left alone.
    if (m_compositor && m_state.isCompositing)
        m_compositor->cancel();
}

// Changes first and emits after, so listeners always read the new state, with one signal per call
// however many fields change.
void VideoRenderFlow::changeState(const std::function<void(RenderState &)> &change)
{
    change(m_state);
    emit stateChanged();
}

void VideoRenderFlow::endRender()
{
    // Hides the overlay by clearing only these two flags; error and success messages stay as they
    // are.
    changeState([](RenderState &s) {
        s.isRendering = false;
        s.isDownloadingVideo = false;
    });
}

QCoro::Task<void> VideoRenderFlow::startSaveAfterConfirmation()
{
    if (m_state.isRendering)
        co_return; // a second save while one is shown does nothing
    // The permission request may suspend; this guard tells whether the flow survived it.
    QPointer<VideoRenderFlow> self(this);
    renderLog(QStringLiteral("Save confirmed, checking permissions…"));
    Log::line(QStringLiteral("[VideoRender] Checking media permissions..."));
    co_await MediaPermissionService::requestPermission(); // granted at once on the desktop
    renderLog(QStringLiteral("Media permission granted, starting render…"));
    if (!self) {
        renderLog(QStringLiteral("ERROR: editor closed before the render could start"));
        co_return;
    }
    changeState([](RenderState &s) {
        // A full reset drops the previous render's messages and progress before the overlay
        // appears.
        s = RenderState{};
        s.isRendering = true;
    });
    // Deferred to the next turn of the event loop with this as context, so it is dropped if the
    // flow is destroyed first.
    QTimer::singleShot(0, this, [this] {
        renderLog(QStringLiteral("Calling _renderAndSaveVideo from microtask"));
        renderAndSaveVideo();
    });
}

void VideoRenderFlow::reportCompositeProgress(double fraction)
{
    // Stored without a signal; the timer publishes it.
    m_state.pendingCompositeProgress = fraction;
    scheduleProgressUpdate();
    // lastLoggedProgressPercent is reset to -1 in makeCompositor(), so the first line appears at 4
    // %, and each later one at least 5 points after the last one logged.
    const int percent = static_cast<int>(std::floor(100.0 * fraction));
    if (percent >= m_state.lastLoggedProgressPercent + 5) {
        m_state.lastLoggedProgressPercent = percent;
        renderLog(QStringLiteral("Overall progress ") + QString::number(percent) + QStringLiteral("%"));
    }
}

void VideoRenderFlow::scheduleProgressUpdate()
{
    if (!m_progressUpdateTimer.isActive())
        m_progressUpdateTimer.start();
}

void VideoRenderFlow::cancelRendering()
{
    // There is nothing to cancel outside composition; later steps learn of the close through
    // shown().
    if (m_compositor && m_state.isCompositing)
        m_compositor->cancel();
    // Marks the current render number as closed, so that render's shown() turns false and its
    // remaining steps leave the state alone.
    m_closedRender = m_renderNumber;
    // Stopped so that a pending progress update cannot land after the reset below.
    m_progressUpdateTimer.stop();
    changeState([](RenderState &s) {
        s.isRendering = false;
        s.isDownloadingVideo = false;
        s.isCompositing = false;
        s.isSaving = false;
        s.renderError.reset();
        s.renderSuccessMessage.reset();
    });
}

// What one render keeps across its waits. The flow may be gone after any of them: a step then
// touches nothing of it and answers that the render does not go on.
struct VideoRenderFlow::Run
{
    // Weak reference, checked before the flow is touched after any wait.
    QPointer<VideoRenderFlow> self;
    // Still ours to change: the editor is open and the user has not closed this render.
    std::function<bool()> shown;
    const AppLocalizations *texts = nullptr;
    // The repository is kept for the whole render: its calls may outlive the editor.
    std::shared_ptr<VideoRepository> repository;
    QPointer<AppVideoController> player;
    QString inputPath;
    // Empty until openSession() succeeds; endRun() cleans up only when it is set.
    std::optional<QString> session;
    QString outputPath;
    Captions captions;
    // Set once saveComposedVideo() has removed the frames, so endRun() does not remove them a
    // second time.
    bool framesRemoved = false;

    // A missing player gives 0 ms.
    std::chrono::milliseconds duration() const { return player ? player->duration() : std::chrono::milliseconds(0); }
};

QCoro::Task<void> VideoRenderFlow::renderAndSaveVideo()
{
    Run run;
    run.self = this;
    // Each render takes a new number; the lambda holds that number and a weak pointer, never the
    // flow itself.
    run.shown = [self = run.self, render = ++m_renderNumber] { return self && self->m_closedRender != render; };
    run.texts = &m_editor.texts();
    run.repository = m_repository;
    renderLog(QStringLiteral("Starting render process…"));
    // An exception from any step goes to showRenderError(), and endRun() runs after either
    // outcome.
    try {
        co_await renderSteps(run);
    } catch (const std::exception &error) {
        showRenderError(run, error);
    }
    co_await endRun(run);
}

QCoro::Task<void> VideoRenderFlow::renderSteps(Run &run)
{
    // A step answers false once it has already reported, or when the render is no longer shown;
    // returning here skips the remaining steps but not endRun().
    if (!checkPlayerReady(run))
        co_return;
    if (!co_await resolveInputVideo(run))
        co_return;
    if (!co_await openSession(run))
        co_return;
    // Created before the pause, so the state already shows the compositing stage while the player
    // pauses.
    const std::shared_ptr<OverlayDirectCompositor> compositor = makeCompositor(run);
    if (!co_await pausePlayer(run))
        co_return;
    if (!co_await compose(run, compositor))
        co_return;
    co_await saveComposedVideo(run);
}

bool VideoRenderFlow::checkPlayerReady(Run &run)
{
    // An empty player function and a nullptr answer both end the render with a notice.
    run.player = m_editor.player ? m_editor.player() : nullptr;
    if (run.player && run.player->isInitialized())
        return true;
    renderLog(QStringLiteral("ERROR: video controller not initialized"));
    endRender();
    emit notice(run.texts->videoNotReady());
    return false;
}

// The video, downloaded first when it is remote.
QCoro::Task<bool> VideoRenderFlow::resolveInputVideo(Run &run)
{
    const RenderVideoSource::Known known = m_editor.videoSource();
    // Either address may be remote; the flag switches the overlay to its download stage.
    const bool remote = (known.videoUrl && isNetworkAddress(*known.videoUrl))
                     || (known.controllerPath && isNetworkAddress(*known.controllerPath));
    changeState([remote](RenderState &s) { s.isDownloadingVideo = remote; });
    try {
        // Progress is applied only while shown() holds, which also means self is alive.
        const auto onDownload = [self = run.self, shown = run.shown](double fraction) {
            if (shown())
                self->changeState([fraction](RenderState &s) { s.downloadProgress = fraction; });
        };
        run.inputPath = co_await RenderVideoSource::resolve(known, m_projects, onDownload);
    } catch (const std::exception &) {
        renderLog(QStringLiteral("ERROR downloading video: ") + currentErrorText());
        if (run.shown()) {
            run.self->endRender();
            emit run.self->notice(run.texts->downloadErrorPrefix() + QStringLiteral(": ") + currentErrorText());
        }
        co_return false;
    }
    // A download that finished after the editor closed or the user cancelled stops the render
    // here.
    if (!run.shown())
        co_return false;
    changeState([](RenderState &s) { s.isDownloadingVideo = false; });
    renderLog(QStringLiteral("Video duration: ")
              + QString::number(std::chrono::floor<std::chrono::seconds>(run.duration()).count())
              + QStringLiteral("s, local path: ") + run.inputPath);
    co_return true;
}

// A new session directory, marked as holding a render until the render ends.
QCoro::Task<bool> VideoRenderFlow::openSession(Run &run)
{
    const std::shared_ptr<VideoRepository> repository = run.repository;
    // The repository is held in this frame for the wait, independent of the flow's lifetime.
    const Result<QString> directory = co_await repository->createSessionDirectory();
    // Checked before the error, so a failure after closing gives no notice.
    if (!run.shown())
        co_return false;
    if (directory.isError()) {
        renderLog(QStringLiteral("ERROR creating session directory: ") + directory.failure().toString());
        endRender();
        emit notice(directory.failure().message());
        co_return false;
    }
    run.session = directory.data();
    // Marked right after creation; endRun() clears the mark on every later path.
    UnfinishedRenders::begin(*run.session);
    run.outputPath = RenderSession::outputPath(*run.session);
    // Captions are read now, after the download, not when the save was confirmed.
    run.captions = m_editor.captions();
    renderLog(QStringLiteral("Session dir: ") + *run.session + QStringLiteral(", captions=")
              + QString::number(run.captions.segments.size()) + QStringLiteral(", hidden=")
              + QString::number(run.captions.hiddenIndices.size()));
    co_return true;
}

// The compositor, at the player's display size when it knows one.
std::shared_ptr<OverlayDirectCompositor> VideoRenderFlow::makeCompositor(const Run &run)
{
    OverlayDirectCompositor::Settings settings;
    settings.inputPath = run.inputPath;
    settings.outputPath = run.outputPath;
    // openSession() has set session before this step runs.
    settings.workDir = *run.session;
    settings.fps = kFramesPerSecond;
    if (run.player) {
        // Rounded to whole pixels; a side below 1 keeps the settings' default for that side.
        const int width = static_cast<int>(std::lround(run.player->size().width()));
        const int height = static_cast<int>(std::lround(run.player->size().height()));
        if (width >= 1)
            settings.videoWidth = width;
        if (height >= 1)
            settings.videoHeight = height;
    }
    settings.style = m_editor.style();
    const auto compositor = std::make_shared<OverlayDirectCompositor>(settings);
    // m_compositor is set inside the change, so listeners calling compositor() on stateChanged()
    // get the new one.
    changeState([this, compositor](RenderState &s) {
        m_compositor = compositor;
        s.isCompositing = true;
        s.compositeProgress = 0.0;
        s.lastLoggedProgressPercent = -1;
    });
    return compositor;
}

QCoro::Task<bool> VideoRenderFlow::pausePlayer(Run &run)
{
    if (run.player)
        co_await run.player->pause();
    co_return run.shown();
}

QCoro::Task<bool> VideoRenderFlow::compose(Run &run, std::shared_ptr<OverlayDirectCompositor> compositor)
{
    renderLog(QStringLiteral("Starting direct composition…"));
    // Progress reaches the flow only while the render is shown.
    const auto onProgress = [self = run.self, shown = run.shown](double fraction) {
        if (shown())
            self->reportCompositeProgress(fraction);
    };
    try {
        // The player's duration is passed along; it is 0 ms once the player is gone.
        co_await compositor->compose(run.captions.segments, run.captions.hiddenIndices, onProgress, run.duration());
    } catch (const std::exception &error) {
        renderLog(QStringLiteral("ERROR during composition: ") + currentErrorText());
        renderLog(QStringLiteral("Stack trace: ") + errorTrace(error));
        // The flow may be gone, so run.self is checked before the timer is touched; the rethrow
        // reaches showRenderError() through renderAndSaveVideo().
        if (run.self)
            run.self->m_progressUpdateTimer.stop();
        throw;
    }
    if (run.shown()) {
        // Stopped before setting 1.0, so a pending timer cannot replace it with an older fraction.
        m_progressUpdateTimer.stop();
        changeState([](RenderState &s) { s.compositeProgress = 1.0; });
    }
    renderLog(QStringLiteral("Composition completed"));
    // The composition finished, but the render may have been closed meanwhile; saving is then
    // skipped.
    co_return run.shown();
}

// The save step, then the frames are no longer needed.
QCoro::Task<void> VideoRenderFlow::saveComposedVideo(Run &run)
{
    // Reached only when compose() answered true, so the flow is alive here.
    changeState([](RenderState &s) {
        s.isCompositing = false;
        s.compositeProgress = 1.0;
        s.isSaving = true;
    });
    renderLog(QStringLiteral("Saving video…"));
    const std::shared_ptr<VideoRepository> repository = run.repository;
    // Runs even if the overlay is closed meanwhile; its result is applied only while the render is
    // still shown.
    const Result<bool> saved = co_await repository->saveVideoToGallery(run.outputPath);
    // The saving stage ends with the outcome's own state change, so the overlay never flashes
    // its preparing stage in between.
    co_await deleteFrames(*run.session);
    // Tells endRun() that the frames are already gone.
    run.framesRemoved = true;
    if (!run.shown())
        co_return;
    if (saved.isSuccess()) {
        renderLog(QStringLiteral("Rendering completed successfully"));
        const AppLocalizations &texts = *run.texts;
        changeState([&texts](RenderState &s) {
            s.isCompositing = false;
            s.isSaving = false;
            s.renderSuccessMessage = texts.videoSavedSuccessfully();
            s.renderError.reset();
        });
    } else {
        renderLog(QStringLiteral("Rendering finished but video save failed"));
        changeState([](RenderState &s) { s.isSaving = false; });
        // A failed save hides the overlay; the kSaveCancelled message ends it silently, and any
        // other failure becomes a notice.
        endRender();
        if (saved.failure().message() != video_messages::kSaveCancelled)
            emit notice(saved.failure().message());
    }
}

void VideoRenderFlow::showRenderError(const Run &run, const std::exception &error)
{
    renderLog(QStringLiteral("EXCEPTION in render process: ") + currentErrorText());
    renderLog(QStringLiteral("Stack trace: ") + errorTrace(error));
    const QString message = run.texts->renderErrorPrefix() + QStringLiteral(": ") + currentErrorText();
    if (run.shown()) {
        run.self->changeState([&message](RenderState &s) {
            // isRendering stays true, so the overlay remains up to show the error until the user
            // closes it.
            s.isRendering = true;
            s.isDownloadingVideo = false;
            s.isCompositing = false;
            s.isSaving = false;
            s.renderError = message;
        });
    }
}

// Whatever the outcome, no frames stay behind and the session keeps what the render finished.
QCoro::Task<void> VideoRenderFlow::endRun(Run &run)
{
    // session is unset when the render ended before openSession() succeeded; there is nothing to
    // clean up then.
    if (run.session) {
        if (!run.framesRemoved)
            co_await deleteFrames(*run.session);
        // The unfinished mark is cleared only after the frames are gone.
        UnfinishedRenders::end(*run.session);
    }
    // Emitted on every path, errors and closed renders included, as long as the flow exists.
    if (run.self)
        emit run.self->renderFinished();
}

} // namespace quillet
