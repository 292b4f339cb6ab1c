// Save and render through the render flow: real FFmpeg, the real player on generated clips, the
// real video repository with a scripted save dialog.
#include "core/services/render/overlay_direct_compositor.h"
#include "core/services/video/app_video_controller.h"
#include "core/utils/work_pools.h"
#include "core/utils/standard_directories.h"
#include "presentation/app/application_repositories.h"
#include "l10n/app_localizations.h"
#include "presentation/features/video_editor/render/rendering_overlay.h"
#include "repositories/repository_fixture.h"
#include "support/await_task.h"
#include "support/patience.h"
#include "support/registered_ffmpeg_runner.h"
#include "video_editor/render_flow_fixture.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QThreadPool>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace quillet;
using namespace std::chrono_literals;
using quillet::test::kPatienceMs;

namespace {

// Clips are costly to make: each is generated once per test program.
QString clip(const test::ClipSpec &clipSpec)
{
    // Both statics live for the whole test program. The cache is keyed only by fileName, so a
    // later spec with the same name reuses the first clip.
    static QTemporaryDir dir;
    static QHash<QString, QString> made;
    if (!made.contains(clipSpec.fileName)) {
        test::MediaClips clips(dir.path());
        const QString path = clips.make(clipSpec);
        // A failed clip is reported, but its empty path is still cached, so later calls return the
        // empty path without trying again.
        EXPECT_FALSE(path.isEmpty()) << clips.lastError().toStdString();
        made.insert(clipSpec.fileName, path);
    }
    return made.value(clipSpec.fileName);
}

// The span is split evenly among the four texts, and each caption is inset by 0.2 s at both ends.
// For 10 s the span is 2.5, so caption 0 runs from 0.2 to 2.3 and caption 3 from 7.7 to 9.8.
QList<CaptionSegment> captions(double seconds)
{
    QList<CaptionSegment> segments;
    const QStringList texts{QString::fromUtf8("سلام به همه دوستان"), QString::fromUtf8("این یک آزمایش است"),
                            QString::fromUtf8("زیرنویس روی ویدیو"), QString::fromUtf8("خداحافظ")};
    const double span = seconds / texts.size();
    for (int i = 0; i < texts.size(); ++i)
        segments << test::caption(texts.at(i), i * span + 0.2, (i + 1) * span - 0.2);
    return segments;
}

class VideoRenderFlowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Application files go under the test's temporary directory. TearDown clears this root
        // again.
        StandardDirectories::setRoot(m_dir.filePath(QStringLiteral("app")));
        m_dialogs = std::make_shared<test::ScriptedFileDialogs>();
        // Saves go through the scripted dialog once it is registered as the FileDialogs plugin.
        // TearDown removes it by its plugin name.
        platform::PluginRegistry::instance().add<platform::FileDialogs>(m_dialogs);
        m_style.textColor = 0xFFFFFFFF;
        m_style.backgroundColor = 0xFF303030;
        m_style.activeWordColor = 0xFFFFD700;
        m_style.verticalPosition = 0.7;
        m_style.fontSize = 56;
        m_style.fontFamily = test::persianTestFamily();
    }
    void TearDown() override
    {
        // The flow is released before the player, because its editor callbacks read m_player.
        m_flow.reset();
        m_player.reset();
        platform::PluginRegistry::instance().remove(QString::fromLatin1(platform::FileDialogs::kPluginName));
        StandardDirectories::setRoot({});
    }

    void openPlayer(const QString &video)
    {
        // A null audio output keeps the tests silent. initialize() is awaited at once, so the
        // player is ready on return.
        AppVideoController::Settings settings;
        settings.audioOutput = QStringLiteral("null");
        settings.openTimeout = 10s;
        m_player = AppVideoController::file(video, settings);
        test::awaitTask(m_player->initialize());
        m_video = video;
    }

    // The editor callbacks read fixture members at each call, not at construction. A change to
    // m_video or m_segments after makeFlow therefore reaches the render.
    void makeFlow()
    {
        VideoRenderFlow::Editor editor;
        editor.player = [this] { return m_player.get(); };
        editor.videoSource = [this] {
            return RenderVideoSource::Known{m_video, m_video, QStringLiteral("key-1"),
                                            m_player ? std::optional(m_player->dataSource()) : std::nullopt};
        };
        editor.captions = [this] { return VideoRenderFlow::Captions{m_segments, m_hidden}; };
        editor.style = [this] { return m_style; };
        editor.texts = [] { return std::cref(lookupAppLocalizations(QStringLiteral("en"))); };
        m_flow = std::make_unique<VideoRenderFlow>(editor, m_repository, ApplicationRepositories::projects());
        // Only panels seen while rendering are recorded, and only when they differ from the last
        // one recorded. m_panels is therefore the sequence of panels without consecutive repeats.
        QObject::connect(m_flow.get(), &VideoRenderFlow::stateChanged, [this] {
            const RenderingOverlay::Panel panel = RenderingOverlay::panelFor(m_flow->state());
            if (m_flow->state().isRendering && (m_panels.isEmpty() || m_panels.last() != panel))
                m_panels << panel;
        });
        QObject::connect(m_flow.get(), &VideoRenderFlow::notice, [this](const QString &text) { m_notices << text; });
    }

    // Starts a save and waits until the render has ended.
    void renderAndWait()
    {
        // The spy exists before the save starts, so a renderFinished emitted during the awaited
        // task is still counted. Rendering gets up to 180 s.
        QSignalSpy finished(m_flow.get(), &VideoRenderFlow::renderFinished);
        test::awaitTask(m_flow->startSaveAfterConfirmation());
        ASSERT_TRUE(finished.wait(180000));
    }

    // The result is empty while there is no compositor, for example when the render ended before
    // composing.
    QString sessionDir() const { return m_flow->compositor() ? m_flow->compositor()->settings().workDir : QString(); }

    QTemporaryDir m_dir;
    test::CapturedLog m_log;
    test::RegisteredFfmpegRunner m_runner;
    std::shared_ptr<test::ScriptedFileDialogs> m_dialogs;
    std::shared_ptr<VideoRepository> m_repository = ApplicationRepositories::videos();
    std::unique_ptr<AppVideoController> m_player;
    std::unique_ptr<VideoRenderFlow> m_flow;
    QString m_video;
    QList<CaptionSegment> m_segments;
    QSet<int> m_hidden;
    VideoRenderFlow::Style m_style;
    QList<RenderingOverlay::Panel> m_panels;
    QStringList m_notices;
};

} // namespace

TEST_F(VideoRenderFlowTest, rendersTheShownCaptionsSavesTheVideoAndRemovesTheFrames)
{
    openPlayer(clip({QStringLiteral("ten seconds.mp4"), 720, 1280, 10.0, true, 0}));
    m_segments = captions(10.0);
    // Caption 3 is hidden. It must be missing from the video, and the log must count hidden=1.
    m_hidden = {3};
    makeFlow();
    // The target is a Persian file name in a subfolder that is created first, and the dialog
    // answers with it.
    const QString target = m_dir.filePath(QStringLiteral("saved/ویدیو.mp4"));
    QDir().mkpath(QFileInfo(target).absolutePath());
    m_dialogs->answerWith(target);

    renderAndWait();

    const RenderState &state = m_flow->state();
    EXPECT_TRUE(state.isRendering);
    EXPECT_EQ(state.renderSuccessMessage, QStringLiteral("Video saved successfully"));
    EXPECT_FALSE(state.renderError);
    EXPECT_EQ(m_panels, (QList{RenderingOverlay::Panel::Preparing, RenderingOverlay::Panel::Compositing,
                               RenderingOverlay::Panel::Saving, RenderingOverlay::Panel::Success}));
    EXPECT_TRUE(m_notices.isEmpty());

    // The saved video: the source's length and audio, the captions where the painter puts them.
    const std::optional<Json> saved = test::MediaClips::probe(target);
    ASSERT_TRUE(saved);
    EXPECT_NEAR(test::formatDuration(*saved), 10.0, 0.1);
    EXPECT_TRUE(test::streamOf(*saved, "audio"));
    for (const int index : {0, 2}) {
        // Shown captions must score between 0 and 3. The hidden one, checked below, must score
        // above 10.
        const double parity = test::captionParity(target, m_segments.at(index), m_style, QSize(720, 1280), m_dir.path());
        EXPECT_GE(parity, 0.0) << index;
        EXPECT_LT(parity, 3.0) << index;
    }
    // The hidden caption is not in the video: its box would cover the test picture.
    const double hidden = test::captionParity(target, m_segments.at(3), m_style, QSize(720, 1280), m_dir.path());
    EXPECT_GT(hidden, 10.0);

    // The session keeps the composed video; the frames are gone.
    const QString session = sessionDir();
    EXPECT_TRUE(QFileInfo(session).fileName().startsWith(QStringLiteral("overlay_session_")));
    EXPECT_TRUE(QFileInfo::exists(session + QStringLiteral("/output_overlay.mp4")));
    EXPECT_FALSE(QFileInfo::exists(session + QStringLiteral("/frames")));
    ASSERT_EQ(m_dialogs->calls.size(), 1u);

    for (const char *line : {"Save confirmed, checking permissions…", "Media permission granted, starting render…",
                             "Calling _renderAndSaveVideo from microtask", "Starting render process…",
                             "Video duration: 10s, local path: ", "Starting direct composition…",
                             "Composition completed", "Saving video…", "Rendering completed successfully"}) {
        EXPECT_TRUE(m_log.text().contains(QStringLiteral("[VideoRender] ") + QString::fromUtf8(line))) << line;
    }
    // Progress lines at least 5 points apart.
    QList<int> percents;
    for (const QString &line : m_log.lines()) {
        const qsizetype at = line.indexOf(QStringLiteral("[VideoRender] Overall progress "));
        // 31 is the length of "[VideoRender] Overall progress ", and chopped(1) drops the "%". For
        // example, "…progress 35%" gives 35.
        if (at >= 0)
            percents << line.mid(at + 31).chopped(1).toInt();
    }
    ASSERT_GE(percents.size(), 3);
    // Each logged percent must be at least 5 above the one before it.
    for (qsizetype i = 1; i < percents.size(); ++i)
        EXPECT_GE(percents.at(i), percents.at(i - 1) + 5);
    EXPECT_TRUE(m_log.contains(QStringLiteral("[VideoRender] Session dir: ") + session +
                               QStringLiteral(", captions=4, hidden=1")))
        << m_log.text().toStdString();

    // Close: the overlay goes and its texts with it.
    m_flow->cancelRendering();
    EXPECT_FALSE(m_flow->state().isRendering);
    EXPECT_FALSE(m_flow->state().renderSuccessMessage);
}

TEST_F(VideoRenderFlowTest, closingDuringCompositionStopsFfmpegSavesNothingAndRemovesTheFrames)
{
    openPlayer(clip({QStringLiteral("long.mp4"), 720, 1280, 30.0, true, 0}));
    m_segments = captions(30.0);
    makeFlow();
    m_dialogs->answerWith(m_dir.filePath(QStringLiteral("never.mp4")));
    bool cancelled = false;
    // The flow is cancelled once, as soon as progress lies between 0.32 and 0.9. The zero-delay
    // single shot runs the cancel after this stateChanged handler has returned.
    QObject::connect(m_flow.get(), &VideoRenderFlow::stateChanged, [&] {
        // Once FFmpeg encodes (past the frame files), the user closes.
        if (!cancelled && m_flow->state().compositeProgress > 0.32 && m_flow->state().compositeProgress < 0.9) {
            cancelled = true;
            QTimer::singleShot(0, m_flow.get(), [this] { m_flow->cancelRendering(); });
        }
    });

    // renderFinished still comes after a cancel, so this wait also covers the cancelled run.
    renderAndWait();

    ASSERT_TRUE(cancelled);
    const RenderState &state = m_flow->state();
    EXPECT_FALSE(state.isRendering);
    EXPECT_FALSE(state.isCompositing);
    EXPECT_FALSE(state.renderError);
    EXPECT_FALSE(state.renderSuccessMessage);
    EXPECT_TRUE(m_dialogs->calls.empty());
    EXPECT_FALSE(QFileInfo::exists(m_dir.filePath(QStringLiteral("never.mp4"))));
    EXPECT_FALSE(QFileInfo::exists(sessionDir() + QStringLiteral("/frames")));
    // No FFmpeg child process may be left running after the cancel.
    EXPECT_EQ(test::runningFfmpegChildren(), 0);
    EXPECT_TRUE(m_log.text().contains(QStringLiteral("[VideoRender] ERROR during composition: ")));
}

TEST_F(VideoRenderFlowTest, quittingDuringCompositionLeavesNeitherFramesNorAPartOfTheVideo)
{
    openPlayer(clip({QStringLiteral("long.mp4"), 720, 1280, 30.0, true, 0}));
    m_segments = captions(30.0);
    makeFlow();
    QEventLoop encoding;
    // The handler is tied to the event loop as its context, so it is dropped along with the loop.
    QObject::connect(m_flow.get(), &VideoRenderFlow::stateChanged, &encoding, [&] {
        // FFmpeg encodes: every frame file is written and the video is part-written.
        if (m_flow->state().compositeProgress > 0.4)
            encoding.quit();
    });
    test::awaitTask(m_flow->startSaveAfterConfirmation());
    // A 180 s limit stops the loop even if progress never passes 0.4.
    QTimer::singleShot(180000, &encoding, &QEventLoop::quit);
    encoding.exec();
    const QString session = sessionDir();
    ASSERT_FALSE(session.isEmpty());
    ASSERT_TRUE(QFileInfo::exists(session + QStringLiteral("/frames")));
    ASSERT_TRUE(QFileInfo::exists(session + QStringLiteral("/output_overlay.mp4")));

    // The program quits: the window goes, then the application object ends the pool, and no
    // event loop runs again.
    m_flow.reset();
    delete BulkWorkPool::instance();

    EXPECT_FALSE(QFileInfo::exists(session + QStringLiteral("/frames")));
    EXPECT_FALSE(QFileInfo::exists(session + QStringLiteral("/output_overlay.mp4")));
    EXPECT_FALSE(QFileInfo::exists(session)) << "nothing else was in it";

    // This program goes on: the render's own task ends once FFmpeg reports its stop.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_log.text().contains(QStringLiteral("[VideoRender] EXCEPTION in render process: ")); },
                                kPatienceMs));
    // The test waits for the pool's remaining work, then processes the queued events before the
    // fixture tears down.
    BulkWorkPool::instance()->waitForDone();
    QCoreApplication::processEvents();
}

TEST_F(VideoRenderFlowTest, endsEarlyWithoutTheOverlayWhenThereIsNothingToRenderOrTheSaveIsCancelled)
{
    // No player: the render ends at once and says why.
    makeFlow();
    renderAndWait();
    EXPECT_FALSE(m_flow->state().isRendering);
    EXPECT_EQ(m_notices, QStringList{QStringLiteral("Video is not ready")});
    EXPECT_TRUE(m_log.text().contains(QStringLiteral("[VideoRender] ERROR: video controller not initialized")));

    // The save dialog cancelled: no message, the composed video stays, the frames go.
    m_notices.clear();
    openPlayer(clip({QStringLiteral("short.mp4"), 320, 240, 2.0, true, 0}));
    m_segments = captions(2.0);
    makeFlow();
    // std::nullopt answers the dialog as cancelled.
    m_dialogs->answerWith(std::nullopt);
    renderAndWait();
    EXPECT_FALSE(m_flow->state().isRendering);
    EXPECT_FALSE(m_flow->state().renderError);
    EXPECT_TRUE(m_notices.isEmpty());
    // A cancelled save keeps the composed video in the session but still removes the frames.
    EXPECT_TRUE(QFileInfo::exists(sessionDir() + QStringLiteral("/output_overlay.mp4")));
    EXPECT_FALSE(QFileInfo::exists(sessionDir() + QStringLiteral("/frames")));
    EXPECT_TRUE(m_log.text().contains(QStringLiteral("[VideoRender] Rendering finished but video save failed")));
}

TEST_F(VideoRenderFlowTest, aFailedCompositionShowsTheErrorPanel)
{
    // A video file that is no video: the compositor's FFmpeg run fails.
    const QString broken = m_dir.filePath(QStringLiteral("broken.mp4"));
    openPlayer(clip({QStringLiteral("short.mp4"), 320, 240, 2.0, true, 0}));
    {
        QFile f(broken);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // 4096 bytes of 'x' have no video container, so the compositor's FFmpeg run fails.
        f.write(QByteArray(4096, 'x'));
    }
    m_segments = captions(2.0);
    makeFlow();
    m_video = broken; // the player keeps playing the good clip; the render reads the broken file
    renderAndWait();

    const RenderState &state = m_flow->state();
    // isRendering stays true after the failure, so the overlay remains up and shows the Error
    // panel.
    EXPECT_TRUE(state.isRendering);
    ASSERT_TRUE(state.renderError);
    EXPECT_TRUE(state.renderError->startsWith(QStringLiteral("Error rendering video: "))) << state.renderError->toStdString();
    EXPECT_EQ(RenderingOverlay::panelFor(state), RenderingOverlay::Panel::Error);
    EXPECT_TRUE(m_dialogs->calls.empty());
    EXPECT_FALSE(QFileInfo::exists(sessionDir() + QStringLiteral("/frames")));
    EXPECT_TRUE(m_log.text().contains(QStringLiteral("[VideoRender] EXCEPTION in render process: ")));
}

TEST_F(VideoRenderFlowTest, progressIsLoggedEveryFivePointsAndRepaintedAtMostEveryHundredMilliseconds)
{
    makeFlow();
    struct Step
    {
        double fraction;
        const char *logged; // nullptr: no line
    };
    // The first line needs 5 points above the start value of -1.
    const Step steps[] = {{0.0, nullptr}, {0.04, "Overall progress 4%"}, {0.05, nullptr},
                          {0.29, "Overall progress 28%"}, {0.35, "Overall progress 35%"}, {0.37, nullptr},
                          {0.40, "Overall progress 40%"}, {0.449, nullptr}, {1.0, "Overall progress 100%"}};
    // Every stateChanged counts as one repaint.
    int repaints = 0;
    QObject::connect(m_flow.get(), &VideoRenderFlow::stateChanged, [&] { ++repaints; });
    QElapsedTimer sinceFirst;
    sinceFirst.start();
    for (const Step &step : steps) {
        SCOPED_TRACE(step.fraction);
        const qsizetype before = m_log.lines().size();
        // Tracing the steps: 0.04 logs 4, since 4 is at least -1 + 5. 0.05 gives 5, below 4 + 5,
        // so no line. 0.29 gives 28, which shows the percent is truncated. 0.35 gives 35, at least
        // 33. 0.37 gives 37, below 40. 0.40 gives 40. 0.449 gives 44, below 45. 1.0 gives 100.
        m_flow->reportCompositeProgress(step.fraction);
        const QStringList added = m_log.lines().mid(before);
        if (step.logged) {
            ASSERT_EQ(added.size(), 1);
            EXPECT_TRUE(added.first().endsWith(QStringLiteral("[VideoRender] ") + QString::fromUtf8(step.logged)));
        } else {
            EXPECT_TRUE(added.isEmpty());
        }
    }
    // All those reports came within 100 ms: one repaint, not before 100 ms, shows the last of them.
    EXPECT_EQ(repaints, 0);
    EXPECT_EQ(m_flow->state().compositeProgress, 0.0);
    QSignalSpy repainted(m_flow.get(), &VideoRenderFlow::stateChanged);
    ASSERT_TRUE(repainted.wait(kPatienceMs));
    // A coarse timer may fire up to 5 % early, and the event loop wakes to the millisecond.
    EXPECT_GE(sinceFirst.elapsed(), 90);
    EXPECT_EQ(repaints, 1);
    EXPECT_EQ(m_flow->state().compositeProgress, 1.0);
}
