#include "presentation/features/overlay/overlay_view_model.h"

#include "core/errors/error_code.h"
#include "core/services/render/overlay_ffmpeg_compositor.h"
#include "core/services/render/overlay_frame_renderer.h"
#include "core/services/render/render_session.h"
#include "core/services/render/unfinished_renders.h"
#include "core/utils/folder_removal.h"
#include "core/utils/log.h"
#include "presentation/features/overlay/overlay_texts.h"

#include <QFileInfo>
#include <QPointer>

#include <algorithm>

namespace quillet {
namespace {

void logLoad(const QString &text)
{
    Log::line(QStringLiteral("[OverlayViewModel._loadVideo] ") + text);
}

} // namespace

OverlayViewModel::OverlayViewModel(std::shared_ptr<VideoRepository> videoRepository,
                                   AppVideoController::Settings playerSettings, QObject *parent)
    : QObject(parent), m_videoRepository(std::move(videoRepository)), m_playerSettings(std::move(playerSettings))
{
}

OverlayViewModel::~OverlayViewModel()
{
    // A run still going on ends by itself; nothing of it reaches this object again. Its frames
    // go when it ends (or at the program's exit), and those kept for a look go now.
    cancelRendering();
    if (m_runFrames)
        FolderRemoval::owe(*m_runFrames);
    for (const QString &frames : std::as_const(m_keptFrames))
        FolderRemoval::start(frames);
}

void OverlayViewModel::fail(const QString &message)
{
    m_errorMessage = message;
    emit changed();
}

QCoro::Task<> OverlayViewModel::pickVideo()
{
    if (isBusy() || m_isLoading)
        co_return;
    QPointer<OverlayViewModel> self(this);
    const std::shared_ptr<VideoRepository> repository = m_videoRepository;
    const Result<QString> picked = co_await repository->pickVideo();
    if (!self)
        co_return;
    if (picked.isError()) {
        fail(picked.failure().message());
        co_return;
    }
    co_await loadVideo(picked.data());
}

QCoro::Task<> OverlayViewModel::loadVideo(QString path)
{
    QPointer<OverlayViewModel> self(this);
    const QFileInfo file(path);
    logLoad(QStringLiteral("path=") + path);
    logLoad(QStringLiteral("exists=") + (file.isFile() ? QStringLiteral("true") : QStringLiteral("false")));
    if (!file.isFile()) {
        fail(overlay_texts::kVideoMissing); // the video loaded before stays
        co_return;
    }
    logLoad(QStringLiteral("size=%1 bytes").arg(file.size()));

    // The old player goes now; from here on nothing may read it. Until the new one is ready the
    // screen shows the empty state.
    m_player.reset();
    m_selectedVideoPath.reset();
    m_isLoading = true;
    emit changed();

    std::unique_ptr<AppVideoController> player = AppVideoController::file(path, m_playerSettings);
    std::optional<QString> failure;
    try {
        co_await player->initialize();
        if (player->hasError())
            failure = overlay_texts::kLoadFailed + player->errorDescription().value_or(QString());
    } catch (...) {
        failure = overlay_texts::kLoadFailed + currentErrorText();
    }
    if (!self)
        co_return; // the new player is released with this frame
    m_isLoading = false;
    logLoad(QStringLiteral("duration=%1 ms, video size=%2x%3, hasError=%4")
                .arg(player->duration().count())
                .arg(player->size().width())
                .arg(player->size().height())
                .arg(player->hasError() ? QStringLiteral("true") : QStringLiteral("false")));
    if (failure) {
        logLoad(QStringLiteral("error: ") + *failure);
        player.reset(); // a player that failed is released, never kept
        fail(*failure);
        co_return;
    }
    m_player = std::move(player);
    m_selectedVideoPath = path;
    m_previewTime = 0;
    m_outputPath.reset();
    m_errorMessage.reset();
    logLoad(QStringLiteral("success"));
    emit changed();
}

QCoro::Task<> OverlayViewModel::startOfflineRender()
{
    if (isBusy() || m_isLoading)
        co_return;
    if (!hasLoadedVideo() || !m_selectedVideoPath) {
        fail(overlay_texts::kPickFirst);
        co_return;
    }
    QPointer<OverlayViewModel> self(this);
    const std::shared_ptr<VideoRepository> repository = m_videoRepository;
    const std::chrono::milliseconds duration = m_player->duration();
    const QString videoPath = *m_selectedVideoPath;
    m_isRendering = true; // the session directory is being made: the buttons wait
    emit changed();
    const Result<QString> session = co_await repository->createSessionDirectory();
    if (!self)
        co_return;
    if (session.isError()) {
        m_isRendering = false;
        fail(session.failure().message());
        co_return;
    }
    UnfinishedRenders::begin(session.data());
    const QString framesDir = RenderSession::framesFolder(session.data());
    const QString outputPath = RenderSession::outputPath(session.data());

    OverlayFrameRenderer::Settings settings;
    settings.videoDuration = duration;
    settings.inputPath = videoPath; // the sequence covers the whole file, whatever the player reported
    settings.fps = 15;
    settings.width = 1080;
    settings.height = 1920;
    settings.style = {.fontFamily = QStringLiteral("Kalameh"),
                      .fontSize = 48,
                      .textColor = 0xFFFFFFFF,
                      .backgroundColor = 0x99000000,
                      .activeWordColor = std::nullopt,
                      .verticalPosition = 0.5};
    // Held by this run as well as by the view model, which may go first.
    const auto renderer = std::make_shared<OverlayFrameRenderer>(settings);
    const auto compositor = std::make_shared<OverlayFFmpegCompositor>(videoPath, framesDir, 15);
    m_renderer = renderer;
    m_compositor = compositor;
    m_isRendering = true;
    m_isCompositing = false;
    m_frameProgress = 0;
    m_compositingProgress = 0;
    m_errorMessage.reset();
    emit changed();

    // Named callables: g++ 12 destroys a lambda's captures twice when the lambda is a temporary
    // inside a co_await expression.
    const auto onFrames = [self](double p) {
        if (!self)
            return;
        self->m_frameProgress = std::clamp(p, 0.0, 1.0);
        emit self->changed();
    };
    const auto onCompositing = [self](double p) {
        if (!self)
            return;
        self->m_compositingProgress = std::clamp(p, 0.0, 1.0);
        emit self->changed();
    };
    m_runFrames = framesDir;
    std::optional<QString> failure;
    try {
        co_await renderer->renderFrames(onFrames, framesDir);
        if (self) {
            m_isRendering = false;
            m_isCompositing = true;
            m_compositingProgress = 0;
            emit changed();

            const QString output = co_await compositor->composeToH264Mp4(onCompositing, outputPath);
            if (self) {
                m_isCompositing = false;
                m_compositingProgress = 1;
                m_outputPath = output;
                emit changed();
                co_await repository->saveVideoToGallery(output); // what the user did with it is not shown
            }
        }
    } catch (...) {
        failure = currentErrorText();
    }
    // The renderer and FFmpeg have ended: nothing reads or writes the frames any more.
    UnfinishedRenders::end(session.data());
    if (self) {
        m_runFrames.reset();
        if (failure) {
            m_isRendering = false;
            m_isCompositing = false;
            m_keptFrames.append(framesDir); // the frames stay for a look while the screen is open
            fail(overlay_texts::kRenderFailed + *failure);
            co_return;
        }
    }
    FolderRemoval::start(framesDir);
}

void OverlayViewModel::cancelRendering()
{
    if (m_renderer)
        m_renderer->cancel();
    if (m_compositor)
        m_compositor->cancel();
}

} // namespace quillet
