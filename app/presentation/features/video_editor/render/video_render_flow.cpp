#include "presentation/features/video_editor/render/video_render_flow.h"

#include "core/errors/error_code.h"
#include "core/services/media_permission_service.h"
#include "core/services/render/overlay_direct_compositor.h"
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

void renderLog(const QString &message)
{
    RenderLogger::log(QString::fromLatin1(VideoRenderFlow::kLogTag), message);
}

// What the log can tell of where an error came from: its type (no stack is kept at run time).
QString errorTrace(const std::exception &error)
{
    int status = 0;
    char *name = abi::__cxa_demangle(typeid(error).name(), nullptr, nullptr, &status);
    const QString text = status == 0 && name ? QString::fromLatin1(name) : QString::fromLatin1(typeid(error).name());
    std::free(name);
    return text;
}

// Frames are thousands of files: they are removed off the event loop. Errors are ignored.
QCoro::Task<void> deleteFrames(QString sessionDir)
{
    QFuture<void> removing = FolderRemoval::start(QDir(sessionDir).filePath(QStringLiteral("frames")));
    co_await removing;
}

} // namespace

VideoRenderFlow::VideoRenderFlow(Editor editor, std::shared_ptr<VideoRepository> repository,
                                 std::shared_ptr<ProjectRepository> projects, QObject *parent)
    : QObject(parent), m_editor(std::move(editor)), m_repository(std::move(repository)), m_projects(std::move(projects))
{
    m_progressUpdateTimer.setSingleShot(true);
    m_progressUpdateTimer.setInterval(kProgressRepaintInterval);
    connect(&m_progressUpdateTimer, &QTimer::timeout, this, [this] {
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

void VideoRenderFlow::changeState(const std::function<void(RenderState &)> &change)
{
    change(m_state);
    emit stateChanged();
}

void VideoRenderFlow::endRender()
{
    changeState([](RenderState &s) {
        s.isRendering = false;
        s.isDownloadingVideo = false;
    });
}

QCoro::Task<void> VideoRenderFlow::startSaveAfterConfirmation()
{
    if (m_state.isRendering)
        co_return; // a second save while one is shown does nothing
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
        s = RenderState{};
        s.isRendering = true;
    });
    QTimer::singleShot(0, this, [this] {
        renderLog(QStringLiteral("Calling _renderAndSaveVideo from microtask"));
        renderAndSaveVideo();
    });
}

void VideoRenderFlow::reportCompositeProgress(double fraction)
{
    m_state.pendingCompositeProgress = fraction;
    scheduleProgressUpdate();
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
    if (m_compositor && m_state.isCompositing)
        m_compositor->cancel();
    m_closedRender = m_renderNumber;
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

QCoro::Task<void> VideoRenderFlow::renderAndSaveVideo()
{
    QPointer<VideoRenderFlow> self(this);
    const int render = ++m_renderNumber;
    // Still ours to change: the editor is open and the user has not closed this render.
    const auto shown = [self, render] { return self && self->m_closedRender != render; };
    const auto finish = [self] {
        if (self)
            emit self->renderFinished();
    };
    const AppLocalizations &texts = m_editor.texts();
    std::optional<QString> sessionDir;

    renderLog(QStringLiteral("Starting render process…"));
    QPointer<AppVideoController> player = m_editor.player ? m_editor.player() : nullptr;
    if (!player || !player->isInitialized()) {
        renderLog(QStringLiteral("ERROR: video controller not initialized"));
        endRender();
        emit notice(texts.videoNotReady());
        finish();
        co_return;
    }

    try {
        // 1. The video, downloaded first when it is remote.
        const RenderVideoSource::Known known = m_editor.videoSource();
        const bool remote = (known.videoUrl && isNetworkAddress(*known.videoUrl))
                         || (known.controllerPath && isNetworkAddress(*known.controllerPath));
        changeState([remote](RenderState &s) { s.isDownloadingVideo = remote; });
        QString inputPath;
        try {
            const auto onDownload = [self, shown](double fraction) {
                if (shown())
                    self->changeState([fraction](RenderState &s) { s.downloadProgress = fraction; });
            };
            inputPath = co_await RenderVideoSource::resolve(known, m_projects, onDownload);
        } catch (const std::exception &) {
            renderLog(QStringLiteral("ERROR downloading video: ") + currentErrorText());
            if (shown()) {
                endRender();
                emit self->notice(texts.downloadErrorPrefix() + QStringLiteral(": ") + currentErrorText());
            }
            finish();
            co_return;
        }
        if (!shown()) {
            finish();
            co_return;
        }
        changeState([](RenderState &s) { s.isDownloadingVideo = false; });
        const auto durationOf = [&player] {
            return player ? player->duration() : std::chrono::milliseconds(0);
        };
        renderLog(QStringLiteral("Video duration: ")
                  + QString::number(std::chrono::floor<std::chrono::seconds>(durationOf()).count())
                  + QStringLiteral("s, local path: ") + inputPath);

        // 2. A new session directory.
        // The repository is kept for the whole render: its calls may outlive the editor.
        const std::shared_ptr<VideoRepository> repository = m_repository;
        const Result<QString> directory = co_await repository->createSessionDirectory();
        if (!shown()) {
            finish();
            co_return;
        }
        if (directory.isError()) {
            renderLog(QStringLiteral("ERROR creating session directory: ") + directory.failure().toString());
            endRender();
            emit notice(directory.failure().message());
            finish();
            co_return;
        }
        sessionDir = directory.data();
        const QString outputPath = *sessionDir + QLatin1Char('/') + QString::fromLatin1(kOutputName);
        const Captions captions = m_editor.captions();
        renderLog(QStringLiteral("Session dir: ") + *sessionDir + QStringLiteral(", captions=")
                  + QString::number(captions.segments.size()) + QStringLiteral(", hidden=")
                  + QString::number(captions.hiddenIndices.size()));

        // 3. The compositor, at the player's display size when it knows one.
        OverlayDirectCompositor::Settings settings;
        settings.inputPath = inputPath;
        settings.outputPath = outputPath;
        settings.workDir = *sessionDir;
        settings.fps = kFramesPerSecond;
        if (player) {
            const int width = static_cast<int>(std::lround(player->size().width()));
            const int height = static_cast<int>(std::lround(player->size().height()));
            if (width >= 1)
                settings.videoWidth = width;
            if (height >= 1)
                settings.videoHeight = height;
        }
        settings.style = m_editor.style();
        const auto compositor = std::make_shared<OverlayDirectCompositor>(settings);
        changeState([this, compositor](RenderState &s) {
            m_compositor = compositor;
            s.isCompositing = true;
            s.compositeProgress = 0.0;
            s.lastLoggedProgressPercent = -1;
        });

        if (player)
            co_await player->pause();
        if (!shown()) {
            co_await deleteFrames(*sessionDir);
            finish();
            co_return;
        }

        // 4. The composition.
        renderLog(QStringLiteral("Starting direct composition…"));
        const auto onProgress = [self, shown](double fraction) {
            if (shown())
                self->reportCompositeProgress(fraction);
        };
        try {
            co_await compositor->compose(captions.segments, captions.hiddenIndices, onProgress, durationOf());
        } catch (const std::exception &error) {
            renderLog(QStringLiteral("ERROR during composition: ") + currentErrorText());
            renderLog(QStringLiteral("Stack trace: ") + errorTrace(error));
            if (self)
                self->m_progressUpdateTimer.stop();
            throw;
        }
        if (shown()) {
            m_progressUpdateTimer.stop();
            changeState([](RenderState &s) { s.compositeProgress = 1.0; });
        }
        renderLog(QStringLiteral("Composition completed"));
        if (!shown()) {
            co_await deleteFrames(*sessionDir);
            finish();
            co_return;
        }

        // 5. The save step, then the frames are no longer needed.
        changeState([](RenderState &s) {
            s.isCompositing = false;
            s.compositeProgress = 1.0;
            s.isSaving = true;
        });
        renderLog(QStringLiteral("Saving video…"));
        const Result<bool> saved = co_await repository->saveVideoToGallery(outputPath);
        // The saving stage ends with the outcome's own state change, so the overlay never flashes
        // its preparing stage in between.
        co_await deleteFrames(*sessionDir);
        if (!shown()) {
            finish();
            co_return;
        }
        if (saved.isSuccess()) {
            renderLog(QStringLiteral("Rendering completed successfully"));
            changeState([&texts](RenderState &s) {
                s.isCompositing = false;
                s.isSaving = false;
                s.renderSuccessMessage = texts.videoSavedSuccessfully();
                s.renderError.reset();
            });
        } else {
            renderLog(QStringLiteral("Rendering finished but video save failed"));
            changeState([](RenderState &s) { s.isSaving = false; });
            endRender();
            if (saved.failure().message() != video_messages::kSaveCancelled)
                emit notice(saved.failure().message());
        }
        finish();
        co_return;
    } catch (const std::exception &error) {
        renderLog(QStringLiteral("EXCEPTION in render process: ") + currentErrorText());
        renderLog(QStringLiteral("Stack trace: ") + errorTrace(error));
        const QString message = texts.renderErrorPrefix() + QStringLiteral(": ") + currentErrorText();
        if (shown()) {
            self->changeState([&message](RenderState &s) {
                s.isRendering = true;
                s.isDownloadingVideo = false;
                s.isCompositing = false;
                s.isSaving = false;
                s.renderError = message;
            });
        }
    }
    // A failed or cancelled render leaves no frames behind either.
    if (sessionDir)
        co_await deleteFrames(*sessionDir);
    finish();
}

} // namespace quillet
