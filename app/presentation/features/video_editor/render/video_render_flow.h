#pragma once

#include "core/models/caption_segment.h"
#include "core/models/caption_style.h"
#include "presentation/features/video_editor/render/render_state.h"
#include "presentation/features/video_editor/render/render_video_source.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTimer>

#include <QCoroTask>

#include <functional>
#include <memory>

namespace quillet {

class AppLocalizations;
class AppVideoController;
class OverlayDirectCompositor;
class ProjectRepository;
class VideoRepository;

// Saving in the caption editor: renders the captions into the video on the device and hands the
// result to the save step. It keeps the render state that the rendering overlay shows and emits
// stateChanged() after every change of it. Everything runs on the event loop; once the flow is
// destroyed (the editor closed) a running render only cleans up after itself.
class VideoRenderFlow : public QObject
{
    Q_OBJECT
public:
    // What a render takes from the editor at the moment it needs it.
    struct Captions
    {
        QList<CaptionSegment> segments; // the version shown
        QSet<int> hiddenIndices;
    };
    using Style = CaptionStyle;
    struct Editor
    {
        std::function<AppVideoController *()> player; // may answer nullptr
        std::function<RenderVideoSource::Known()> videoSource;
        std::function<Captions()> captions;
        std::function<Style()> style;
        std::function<const AppLocalizations &()> texts;
    };

    static constexpr std::chrono::milliseconds kProgressRepaintInterval{100};
    static constexpr int kFramesPerSecond = 30;
    static constexpr char kLogTag[] = "VideoRender";

    // projects: where the video of the editor's project may be stored.
    VideoRenderFlow(Editor editor, std::shared_ptr<VideoRepository> repository,
                    std::shared_ptr<ProjectRepository> projects, QObject *parent = nullptr);
    ~VideoRenderFlow() override;

    const RenderState &state() const { return m_state; }
    // The compositor of the current or last render.
    std::shared_ptr<OverlayDirectCompositor> compositor() const { return m_compositor; }

    // After the confirmation: the permission, the reset that shows the overlay, and the render,
    // started from the event loop right after. Does nothing while a render is shown.
    QCoro::Task<void> startSaveAfterConfirmation();
    // The overlay's Close: stops a composition still running and hides the overlay.
    void cancelRendering();

    // The compositor's progress: kept for the next repaint (at most one per 100 ms), and logged
    // every 5 percentage points.
    void reportCompositeProgress(double fraction);

signals:
    void stateChanged();
    // Why a render ended early, for a short message.
    void notice(const QString &text);
    // The render started by startSaveAfterConfirmation has ended, whatever its outcome.
    void renderFinished();

private:
    struct Run;

    // One way through a render and one way out of it, whichever step it ends at.
    QCoro::Task<void> renderAndSaveVideo();
    // The steps in order; each answers whether the render goes on, and may throw.
    QCoro::Task<void> renderSteps(Run &run);
    bool checkPlayerReady(Run &run);
    QCoro::Task<bool> resolveInputVideo(Run &run);
    QCoro::Task<bool> openSession(Run &run);
    std::shared_ptr<OverlayDirectCompositor> makeCompositor(const Run &run);
    QCoro::Task<bool> pausePlayer(Run &run);
    QCoro::Task<bool> compose(Run &run, std::shared_ptr<OverlayDirectCompositor> compositor);
    QCoro::Task<void> saveComposedVideo(Run &run);
    // These two run also when the flow is gone.
    static void showRenderError(const Run &run, const std::exception &error);
    static QCoro::Task<void> endRun(Run &run);

    void scheduleProgressUpdate();
    void endRender();
    void changeState(const std::function<void(RenderState &)> &change);

    Editor m_editor;
    std::shared_ptr<VideoRepository> m_repository;
    std::shared_ptr<ProjectRepository> m_projects;
    RenderState m_state;
    std::shared_ptr<OverlayDirectCompositor> m_compositor;
    QTimer m_progressUpdateTimer;
    int m_renderNumber = 0;    // counts renders, so that a closed one no longer changes the state
    int m_closedRender = -1;   // the render the user closed
};

} // namespace quillet
