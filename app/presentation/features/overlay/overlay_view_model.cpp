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

constexpr int kFrameRate = 15;

// An empty overlay in one fixed look, upright at full HD.
OverlayFrameRenderer::Settings renderSettings(std::chrono::milliseconds duration, const QString &videoPath)
{
    return {.videoDuration = duration,
            .inputPath = videoPath, // the sequence covers the whole file, whatever the player reported
            .fps = kFrameRate,
            .width = 1080,
            .height = 1920,
            .style = {.fontFamily = QStringLiteral("Kalameh"),
                      .fontSize = 48,
                      .textColor = 0xFFFFFFFF,
                      .backgroundColor = 0x99000000,
                      .activeWordColor = std::nullopt,
                      .verticalPosition = 0.5}};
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

    const Run run{.renderer = std::make_shared<OverlayFrameRenderer>(renderSettings(duration, videoPath)),
                  .compositor = std::make_shared<OverlayFFmpegCompositor>(videoPath, framesDir, kFrameRate),
                  .framesDir = framesDir,
                  .outputPath = RenderSession::outputPath(session.data())};
    beginRun(run);
    std::optional<QString> failure;
    try {
        co_await renderAndCompose(run, repository);
    } catch (...) {
        failure = currentErrorText();
    }
    // The renderer and FFmpeg have ended: nothing reads or writes the frames any more.
    UnfinishedRenders::end(session.data());
    if (self)
        m_runFrames.reset();
    if (self && failure) {
        m_isRendering = false;
        m_isCompositing = false;
        m_keptFrames.append(framesDir); // the frames stay for a look while the screen is open
        fail(overlay_texts::kRenderFailed + *failure);
        co_return;
    }
    FolderRemoval::start(framesDir);
}

void OverlayViewModel::beginRun(const Run &run)
{
    m_renderer = run.renderer;
    m_compositor = run.compositor;
    m_isRendering = true;
    m_isCompositing = false;
    m_frameProgress = 0;
    m_compositingProgress = 0;
    m_errorMessage.reset();
    emit changed();
    m_runFrames = run.framesDir;
}

// The frames, then the video made of them, then the copy in the gallery. Once the view model
// is gone the steps still under way finish, and none after them starts.
QCoro::Task<> OverlayViewModel::renderAndCompose(Run run, std::shared_ptr<VideoRepository> repository)
{
    QPointer<OverlayViewModel> self(this);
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
    co_await run.renderer->renderFrames(onFrames, run.framesDir);
    if (!self)
        co_return;
    m_isRendering = false;
    m_isCompositing = true;
    m_compositingProgress = 0;
    emit changed();

    const QString output = co_await run.compositor->composeToH264Mp4(onCompositing, run.outputPath);
    if (!self)
        co_return;
    m_isCompositing = false;
    m_compositingProgress = 1;
    m_outputPath = output;
    emit changed();
    co_await repository->saveVideoToGallery(output); // what the user did with it is not shown
}

void OverlayViewModel::cancelRendering()
{
    if (m_renderer)
        m_renderer->cancel();
    if (m_compositor)
        m_compositor->cancel();
}

} // namespace quillet
