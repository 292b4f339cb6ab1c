#pragma once

// The caption editor's save as the editor runs it, for the benchmarks: a 1280 x 800 window with
// the video view on the clip's first frame, the render flow, and its rendering overlay taking
// every state change; the save step is answered at once.
#include "render_bench_support.h"

#include "core/services/video/app_video_controller.h"
#include "presentation/app/application_repositories.h"
#include "l10n/app_localizations.h"
#include "platform/file_dialogs.h"
#include "platform/plugin_registry.h"
#include "presentation/features/video_editor/render/rendering_overlay.h"
#include "presentation/features/video_editor/render/video_render_flow.h"
#include "presentation/shared/video_view.h"

#include <QCoroTask>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

namespace quillet::bench {

// The save dialog's answer, at once, as a person who has chosen a file.
class AnsweringDialogs : public platform::FileDialogs
{
public:
    explicit AnsweringDialogs(QString path) : m_path(std::move(path)) {}
    void openFile(const QString &, const QStringList &, Answer answer) override { answer(std::nullopt); }
    void saveFile(const QString &, const QString &, const QStringList &, Answer answer) override
    {
        QTimer::singleShot(0, [answer = std::move(answer), path = m_path] { answer(path); });
    }

private:
    QString m_path;
};

// Runs the event loop until done() holds or limitMs has passed.
inline void runUntil(const std::function<bool()> &done, int limitMs)
{
    const QDeadlineTimer deadline(limitMs);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

class EditorRenderRig
{
public:
    // The window shown with the player open on clip; captions are what the render paints.
    explicit EditorRenderRig(QString clip, QList<CaptionSegment> captions = persianCaptions())
        : m_clip(std::move(clip)), m_captions(std::move(captions))
    {
        AppLocalizations::setFrameLanguage(&m_window, QStringLiteral("fa"));
        m_window.resize(1280, 800);
        auto *video = new VideoView(&m_window);
        auto *column = new QVBoxLayout(&m_window);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(video);
        m_window.show();

        AppVideoController::Settings playerSettings;
        playerSettings.audioOutput = QStringLiteral("null");
        m_player = AppVideoController::file(m_clip, playerSettings);
        bool opened = false;
        auto open = [&]() -> QCoro::Task<> {
            try {
                co_await m_player->initialize();
            } catch (const std::exception &error) {
                std::fprintf(stderr, "the player could not open the clip: %s\n", error.what());
            }
            opened = true;
        };
        auto opening = open();
        runUntil([&] { return opened; }, 30'000);
        video->setPlayer(m_player.get());
        // The editor shows its first frame long before Save is pressed.
        runUntil([&] { return m_player->videoController() && !m_player->videoController()->frame().isNull(); }, 10'000);
        runUntil([] { return false; }, 500);

        const VideoRenderFlow::Style style = compositorSettings(m_clip, QString()).style;
        VideoRenderFlow::Editor editor;
        editor.player = [this] { return m_player.get(); };
        editor.videoSource = [this] { return RenderVideoSource::Known{m_clip, m_clip, std::nullopt, std::nullopt}; };
        editor.captions = [this] { return VideoRenderFlow::Captions{m_captions, {}}; };
        editor.style = [style] { return style; };
        editor.texts = [] { return std::cref(lookupAppLocalizations(QStringLiteral("fa"))); };
        m_flow = std::make_unique<VideoRenderFlow>(editor, ApplicationRepositories::videos(),
                                                   ApplicationRepositories::projects());
        m_overlay = new RenderingOverlay(&m_window);
        m_overlay->show();
        QObject::connect(m_flow.get(), &VideoRenderFlow::stateChanged, m_overlay,
                         [this] { m_overlay->setState(m_flow->state()); });
    }

    ~EditorRenderRig() { m_player->dispose(); }

    const VideoRenderFlow &flow() const { return *m_flow; }
    RenderingOverlay *overlay() const { return m_overlay; }

    // Renders and saves, returning once the render has ended; true when the video was saved.
    bool render()
    {
        QEventLoop loop;
        QObject::connect(m_flow.get(), &VideoRenderFlow::renderFinished, &loop, &QEventLoop::quit);
        auto start = m_flow->startSaveAfterConfirmation();
        loop.exec();
        return m_flow->state().renderSuccessMessage.has_value();
    }

    // The overlay's Close after the outcome, as the editor answers it.
    void closeOverlay()
    {
        m_flow->cancelRendering();
        delete m_overlay;
    }

private:
    QString m_clip;
    QList<CaptionSegment> m_captions;
    QWidget m_window;
    std::unique_ptr<AppVideoController> m_player;
    std::unique_ptr<VideoRenderFlow> m_flow;
    QPointer<RenderingOverlay> m_overlay;
};

} // namespace quillet::bench
