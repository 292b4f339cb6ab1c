#pragma once

#include "core/services/video/app_video_controller.h"
#include "domain/repositories/video_repository.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <memory>
#include <optional>

namespace quillet {

class OverlayFrameRenderer;
class OverlayFFmpegCompositor;

// The overlay test screen's state: the picked video loaded into a player (for its duration and
// shape), and a run of the older renderer and compositor over it. changed() follows every change.
// A run's frames folder is removed on a worker when the run succeeds; after a failure it stays
// for a look until the screen closes. A run that outlives the screen removes its frames when it
// ends, or the program's exit does (FolderRemoval).
class OverlayViewModel : public QObject
{
    Q_OBJECT
public:
    explicit OverlayViewModel(std::shared_ptr<VideoRepository> videoRepository,
                              AppVideoController::Settings playerSettings = {}, QObject *parent = nullptr);
    ~OverlayViewModel() override;

    QCoro::Task<> pickVideo();
    QCoro::Task<> startOfflineRender();
    void cancelRendering();

    const AppVideoController *player() const { return m_player.get(); }
    bool hasLoadedVideo() const { return m_player && m_player->isInitialized(); }
    const std::optional<QString> &selectedVideoPath() const { return m_selectedVideoPath; }
    double previewTime() const { return m_previewTime; }
    bool isRendering() const { return m_isRendering; }
    bool isCompositing() const { return m_isCompositing; }
    bool isBusy() const { return m_isRendering || m_isCompositing; }
    bool isLoading() const { return m_isLoading; }
    double frameProgress() const { return m_frameProgress; }
    double compositingProgress() const { return m_compositingProgress; }
    const std::optional<QString> &outputPath() const { return m_outputPath; }
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }

signals:
    void changed();

private:
    QCoro::Task<> loadVideo(QString path);

    // What one run works with. The run holds its own copy: the view model may go first.
    struct Run
    {
        std::shared_ptr<OverlayFrameRenderer> renderer;
        std::shared_ptr<OverlayFFmpegCompositor> compositor;
        QString framesDir;
        QString outputPath;
    };
    void beginRun(const Run &run);
    QCoro::Task<> renderAndCompose(Run run, std::shared_ptr<VideoRepository> repository);
    void fail(const QString &message);

    std::shared_ptr<VideoRepository> m_videoRepository;
    AppVideoController::Settings m_playerSettings;
    std::unique_ptr<AppVideoController> m_player;
    std::optional<QString> m_selectedVideoPath;
    double m_previewTime = 0;
    bool m_isRendering = false;
    bool m_isCompositing = false;
    bool m_isLoading = false;
    double m_frameProgress = 0;
    double m_compositingProgress = 0;
    std::shared_ptr<OverlayFrameRenderer> m_renderer;
    std::shared_ptr<OverlayFFmpegCompositor> m_compositor;
    std::optional<QString> m_outputPath;
    std::optional<QString> m_errorMessage;
    std::optional<QString> m_runFrames;  // the frames folder of the run going on
    QStringList m_keptFrames;            // those of failed runs, removed when the screen closes
};

} // namespace quillet
