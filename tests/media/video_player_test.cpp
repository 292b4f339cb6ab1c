/*
 * Exercises the libmpv playback stack against generated clips. AppVideoController is opened from a
 * file or a network URL and is then initialized, played, paused, seeked, looped and given a
 * volume; it drives MpvPlayer, whose frames MpvVideoOutput renders and VideoView shows. Player
 * events reach these objects through the Qt event loop, so conditions are polled with waitUntil,
 * which keeps delivering events, rather than checked once. MpvPlayer and MpvVideoOutput each have
 * an asynchronous start, and in these tests the output is started only after its player. A
 * keep-awake plugin on a private bus shows when playing views hold the display awake.
 */
#include "core/errors/app_exception.h"
#include "core/services/video/app_video_controller.h"
#include "core/services/video/mpv_library.h"
#include "core/services/video/mpv_player.h"
#include "core/services/video/mpv_video_output.h"
#include "host/plugins/screen_saver_keep_awake.h"
#include "media_test_environment.h"
#include "platform/plugin_registry.h"
#include "presentation/shared/video_view.h"
#include "support/await_task.h"
#include "support/fake_screen_saver.h"
#include "support/patience.h"
#include "support/private_bus.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QImage>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>
#include <mpv/client.h>

#include <algorithm>

namespace quillet::test {
namespace {

using namespace std::chrono_literals;

// The null audio output lets playback run without a sound device. The 10 s open timeout bounds
// initialize on media that never opens, and the destroy test's 5 s wait relies on being shorter
// than it.
AppVideoController::Settings quietSettings()
{
    AppVideoController::Settings settings;
    settings.audioOutput = QStringLiteral("null");
    settings.openTimeout = 10s;
    return settings;
}

// Returns true as soon as condition holds, and false once the deadline has passed without it. Each
// round delivers queued events for up to 10 ms, so positions, frames and bus replies can arrive
// between checks.
bool waitUntil(const std::function<bool()> &condition, int timeoutMs = kPatienceMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

class VideoPlayerTest : public MediaTest
{
protected:
    void SetUp() override
    {
        MediaTest::SetUp();
        // Ends each test early with the library's load error when libmpv cannot be loaded, instead
        // of failing later in a less clear way.
        ASSERT_TRUE(MpvLibrary::isAvailable()) << MpvLibrary::loadError().toStdString();
    }
};

TEST_F(VideoPlayerTest, OpensPausedAndReportsDurationAndSize)
{
    struct Case
    {
        ClipSpec clip;
        QSizeF displaySize;
    };
    // Display sizes swap for the quarter-turned clip: 320x240 is shown as 240x320.
    for (const Case &c : {Case{{"plain clip.mp4", 320, 240, 3.0, true, 0}, {320, 240}},
                          Case{{"ویدیو 'odd'.mp4", 321, 241, 0.5, false, 0}, {321, 241}},
                          Case{{"portrait.mp4", 320, 240, 1.0, true, 90}, {240, 320}}}) {
        SCOPED_TRACE(c.clip.fileName.toStdString());
        auto controller = AppVideoController::file(makeClip(c.clip), quietSettings());
        awaitTask(controller->initialize());
        EXPECT_TRUE(controller->isInitialized());
        EXPECT_FALSE(controller->hasError());
        EXPECT_FALSE(controller->isPlaying()) << "opening never starts playback";
        // duration is in milliseconds, so 3.0 s is expected as 3000 with a 100 ms tolerance.
        EXPECT_NEAR(controller->duration().count(), c.clip.seconds * 1000, 100);
        EXPECT_EQ(controller->size(), c.displaySize);
        // The aspect ratio is the display width over the display height, for example 240/320 =
        // 0.75 for the portrait clip.
        EXPECT_DOUBLE_EQ(controller->value().aspectRatio(), c.displaySize.width() / c.displaySize.height());
        // Uses endsWith because the data source is the full path inside the clip directory.
        EXPECT_TRUE(controller->dataSource().endsWith(c.clip.fileName));
    }
}

TEST_F(VideoPlayerTest, PlaysPausesSeeksAndLoops)
{
    auto controller = AppVideoController::file(makeClip({"loop.mp4", 320, 240, 1.0, true, 0}), quietSettings());
    // Taken before initialize and read throughout the test, so the later waits only pass if it
    // reflects the controller's later state.
    const AppVideoValue value = controller->value();
    int notifications = 0;
    QObject::connect(controller.get(), &AppVideoController::changed, [&] { ++notifications; });
    awaitTask(controller->initialize());
    // initialize must emit changed at least once.
    EXPECT_GT(notifications, 0);

    awaitTask(controller->setLooping());
    awaitTask(controller->play());
    ASSERT_TRUE(waitUntil([&] { return value.isPlaying(); }));
    // A one-second clip that loops keeps playing past its end and comes back to the start.
    std::chrono::milliseconds highest{0};
    bool wrapped = false;
    ASSERT_TRUE(waitUntil([&] {
        highest = std::max(highest, value.position());
        // Once the position has passed 500 ms, a position below 300 ms means playback came back to
        // the start, not just jitter around one point.
        wrapped = wrapped || (highest > 500ms && value.position() < 300ms);
        return wrapped;
    }));
    EXPECT_TRUE(value.isPlaying());

    awaitTask(controller->pause());
    ASSERT_TRUE(waitUntil([&] { return !value.isPlaying(); }));
    awaitTask(controller->seekTo(750ms));
    // After the seek, the paused position must settle within 60 ms of 750 ms.
    ASSERT_TRUE(waitUntil([&] { return std::chrono::abs(value.position() - 750ms) < 60ms; }));
    EXPECT_FALSE(value.hasError());
}

TEST_F(VideoPlayerTest, VolumeIsClampedToTheUnitRange)
{
    auto controller = AppVideoController::file(makeClip({}), quietSettings());
    awaitTask(controller->initialize());
    // setVolume takes a value on the unit range, and the player reports percent: 1.5 is clamped to
    // 100, -1 to 0, and 0.25 becomes 25. The -1 fallback makes an empty reading fail.
    for (const auto &[volume, expected] : std::vector<std::pair<double, double>>{{1.5, 100}, {-1, 0}, {0.25, 25}}) {
        awaitTask(controller->setVolume(volume));
        EXPECT_DOUBLE_EQ(controller->playerVolume().value_or(-1), expected) << volume;
    }
}

TEST_F(VideoPlayerTest, UnopenableMediaGivesTheErrorState)
{
    MediaClips clips(clipDirectory());
    const QString source = makeClip({});
    struct Case
    {
        const char *name;
        std::unique_ptr<AppVideoController> controller;
    };
    std::vector<Case> cases;
    cases.push_back({"missing", AppVideoController::file(clipDirectory() + "/missing.mp4", quietSettings())});
    cases.push_back({"text", AppVideoController::file(clips.textFile("notes.mp4"), quietSettings())});
    cases.push_back({"truncated", AppVideoController::file(clips.truncated(source, "cut.mp4", 0.2), quietSettings())});
    // Besides unusable files, a local-file URL and an ftp URL passed as network URLs must also be
    // refused.
    cases.push_back({"file address", AppVideoController::networkUrl(QUrl::fromLocalFile(source), quietSettings())});
    cases.push_back({"other scheme", AppVideoController::networkUrl(QUrl("ftp://127.0.0.1/a.mp4"), quietSettings())});
    for (Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case must throw VideoException from initialize, stay uninitialized, and be left in
        // the error state with a non-empty description.
        EXPECT_THROW(awaitTask(c.controller->initialize()), VideoException);
        EXPECT_FALSE(c.controller->isInitialized());
        EXPECT_TRUE(c.controller->hasError());
        EXPECT_FALSE(c.controller->errorDescription().value_or("").isEmpty());
    }
}

TEST_F(VideoPlayerTest, DestroyingWhileEventsAreQueuedIsSafe)
{
    const QString clip = makeClip({"busy.mp4", 320, 240, 3.0, true, 0});
    // Each round destroys a playing controller right after a seek, with events still undelivered;
    // processEvents then delivers what was queued for the destroyed object.
    for (int i = 0; i < 5; ++i) {
        auto controller = AppVideoController::file(clip, quietSettings());
        awaitTask(controller->initialize());
        awaitTask(controller->play());
        awaitTask(controller->seekTo(1500ms));
        // Give the player time to queue wake-ups and frames, but do not deliver them.
        QThread::msleep(50);
        controller.reset();
        QCoreApplication::processEvents();
    }
    // A controller dropped while it is still opening: the opening ends at once, quietly, without
    // reading the controller that is gone.
    auto opening = AppVideoController::file(clip, quietSettings());
    QCoro::Task<> task = opening->initialize();
    opening.reset();
    // Well under the opening's 10 s time-out, which it would otherwise wait for.
    ASSERT_TRUE(waitUntil([&] { return task.isReady(); }, 5000));
    // The opening task must end without throwing once its controller is gone.
    EXPECT_NO_THROW(awaitTask(std::move(task)));
}

TEST_F(VideoPlayerTest, PlayerAndOutputLetGoOfWhatTheyStartWhenReleasedMeanwhile)
{
    // The player core and the render context are made on workers, off the window's thread. A
    // player or an output released or destroyed before its start ends frees what the start made
    // and stays unusable.
    MpvPlayer released(MpvPlayer::Options{QStringLiteral("null")});
    QCoro::Task<bool> starting = released.start();
    released.release();
    // A start interrupted by release ends with false, and the player stays invalid afterwards.
    EXPECT_FALSE(awaitTask(std::move(starting)));
    EXPECT_FALSE(released.isValid());

    auto *destroyed = new MpvPlayer(MpvPlayer::Options{QStringLiteral("null")});
    starting = destroyed->start();
    // Deleting the player while its start runs must still let the task finish, with false.
    delete destroyed;
    EXPECT_FALSE(awaitTask(std::move(starting)));

    MpvPlayer player(MpvPlayer::Options{QStringLiteral("null")});
    ASSERT_TRUE(awaitTask(player.start()));
    // The output is built on a player whose start has already succeeded.
    MpvVideoOutput output(&player);
    starting = output.start();
    output.release();
    EXPECT_FALSE(awaitTask(std::move(starting)));
    EXPECT_FALSE(output.isValid());

    auto *gone = new MpvVideoOutput(&player);
    starting = gone->start();
    delete gone;
    EXPECT_FALSE(awaitTask(std::move(starting)));
}

TEST_F(VideoPlayerTest, ViewShowsFramesWithTheCaptionLayerOverThePicture)
{
    auto controller = AppVideoController::file(makeClip({"view.mp4", 320, 240, 1.0, false, 0}), quietSettings());
    VideoView view;
    // For a 4:3 clip in a 640x640 view, the picture is 640 wide and 480 high, centred at (640 -
    // 480) / 2 = 80, which gives QRect(0, 80, 640, 480).
    view.resize(640, 640);
    auto *layer = new QWidget;
    // The caption layer is reparented to the view and must take the video rectangle's geometry.
    view.setCaptionLayer(layer);
    view.setPlayer(controller.get());
    view.show();
    awaitTask(controller->initialize());
    awaitTask(controller->play());
    // The frame is expected at the clip's own 320x240, not the larger view size.
    ASSERT_TRUE(waitUntil([&] { return !controller->videoController()->frame().isNull()
                                       && controller->videoController()->frame().size() == QSize(320, 240); }));
    EXPECT_EQ(view.videoRect(), QRect(0, 80, 640, 480));
    EXPECT_EQ(layer->geometry(), view.videoRect());
    EXPECT_EQ(layer->parentWidget(), &view);

    // testsrc2 is colourful: the rendered picture is not a flat colour. The view takes the frame
    // on its next update, so a grab may still show the black before it.
    QImage frame;
    EXPECT_TRUE(waitUntil([&] {
        frame = view.grab().toImage();
        // Both points, at y = 200 and y = 440, lie inside the picture rows 80 to 560. They differ
        // only once a real frame is drawn.
        return frame.pixelColor(320, 200) != frame.pixelColor(320, 440);
    }));
    // y = 20 lies in the top letterbox band, rows 0 to 80.
    EXPECT_EQ(frame.pixelColor(320, 20), QColor(Qt::black)) << "letterbox";
}

TEST_F(VideoPlayerTest, OutputAsksForTheSizeOfAFrameThatArrivesBeforeItIsReported)
{
    // libmpv may report the size only long after the first frame is decoded (here: never, as
    // nothing observes it); asked for, the size comes and the waiting frame is drawn at once.
    const QString clip = makeClip({"unreported.mp4", 320, 240, 1.0, false, 0});
    MpvPlayer player(MpvPlayer::Options{QStringLiteral("null")});
    MpvVideoOutput output(&player);
    ASSERT_TRUE(awaitTask(player.start()));
    ASSERT_TRUE(awaitTask(output.start()));
    int asked = 0;
    // When a frame arrives with no known size, the output emits frameSizeWanted. The handler asks
    // the player for width and height, and the answers come back through propertyChanged.
    QObject::connect(&output, &MpvVideoOutput::frameSizeWanted, &output, [&] {
        ++asked;
        player.request("width", MPV_FORMAT_INT64);
        player.request("height", MPV_FORMAT_INT64);
    });
    QSize size;
    QObject::connect(&player, &MpvPlayer::propertyChanged, &output, [&](const QString &name, const QVariant &value) {
        if (value.isValid())
            (name == QLatin1String("width") ? size.rwidth() : size.rheight()) = int(value.toLongLong());
        if (!size.isEmpty())
            output.setFrameSize(size, 0);
    });
    // Paused so that the first decoded frame waits instead of being replaced by later ones.
    player.setFlag("pause", true);
    ASSERT_TRUE(player.load(clip));
    EXPECT_TRUE(waitUntil([&] { return !output.frame().isNull(); }));
    EXPECT_GE(asked, 1);
    EXPECT_EQ(output.frame().size(), QSize(320, 240));
}

TEST_F(VideoPlayerTest, ReadGivesEachPropertyByNameOnceTheCoreHasAnsweredAll)
{
    // Its replies are not reported as changes, and a failed read gives an invalid value.
    const QString clip = makeClip({"read.mp4", 320, 240, 2.0, false, 0});
    MpvPlayer player(MpvPlayer::Options{QStringLiteral("null")});
    MpvVideoOutput output(&player);
    ASSERT_TRUE(awaitTask(player.start()));
    ASSERT_TRUE(awaitTask(output.start()));
    bool loaded = false;
    QObject::connect(&player, &MpvPlayer::fileLoaded, &player, [&] { loaded = true; });
    player.setFlag("pause", true);
    ASSERT_TRUE(player.load(clip));
    ASSERT_TRUE(waitUntil([&] { return loaded; }));
    QStringList changes;
    QObject::connect(&player, &MpvPlayer::propertyChanged, &player,
                     [&](const QString &name, const QVariant &) { changes << name; });

    const QHash<QString, QVariant> values = awaitTask(player.read(
        {{"duration", MPV_FORMAT_DOUBLE}, {"pause", MPV_FORMAT_FLAG}, {"no-such-property", MPV_FORMAT_INT64}}));
    // All three names are present in the result, including the one whose read failed.
    ASSERT_EQ(values.size(), 3);
    EXPECT_NEAR(values.value(QStringLiteral("duration")).toDouble(), 2.0, 0.1);
    EXPECT_EQ(values.value(QStringLiteral("pause")), QVariant(true));
    EXPECT_FALSE(values.value(QStringLiteral("no-such-property")).isValid());
    // changes is recorded only from after the load, so any entry here came from the read's
    // replies.
    EXPECT_TRUE(changes.isEmpty()) << changes.join(u',').toStdString();
}

TEST_F(VideoPlayerTest, FramesAreOpaqueInEveryPixelAsTheirFormatPromises)
{
    // Anything that honours alpha (a translucent window, a grab into a transparent pixmap) would
    // otherwise lose the picture.
    for (const ClipSpec &clip : {ClipSpec{"upright.mp4", 320, 240, 1.0, false, 0},
                                 ClipSpec{"quarter turn.mp4", 320, 240, 1.0, false, 90}}) {
        SCOPED_TRACE(clip.fileName.toStdString());
        auto controller = AppVideoController::file(makeClip(clip), quietSettings());
        VideoView view;
        view.resize(200, 200);
        view.setPlayer(controller.get());
        view.show();
        awaitTask(controller->initialize());
        awaitTask(controller->play());
        ASSERT_TRUE(waitUntil([&] { return !controller->videoController()->frame().isNull(); }));
        const QImage frame = controller->videoController()->frame();
        // Format_RGB32 stores every pixel as 0xffRRGGBB, so any alpha byte other than 0xFF breaks
        // what the format declares.
        EXPECT_EQ(frame.format(), QImage::Format_RGB32);
        qsizetype clear = 0;
        for (int y = 0; y < frame.height(); ++y) {
            // Reading each scan line as QRgb is valid because RGB32 pixels are 32 bits wide.
            const auto *line = reinterpret_cast<const QRgb *>(frame.constScanLine(y));
            clear += std::count_if(line, line + frame.width(), [](QRgb pixel) { return qAlpha(pixel) != 0xFF; });
        }
        EXPECT_EQ(clear, 0) << "of " << frame.width() * frame.height() << " pixels";
    }

    // Sized before libmpv has had any frame (as when the size is reported before the first frame
    // is decoded): a pass then draws nothing, so nothing is shown.
    MpvPlayer player(MpvPlayer::Options{QStringLiteral("null")});
    MpvVideoOutput output(&player);
    ASSERT_TRUE(awaitTask(player.start()));
    ASSERT_TRUE(awaitTask(output.start()));
    // The size is set while no file is loaded, so libmpv has no frame to render.
    output.setFrameSize(QSize(320, 240), 0);
    output.setViewSize(QSize(200, 200));
    QTest::qWait(200); // a short window shows that nothing is drawn
    EXPECT_TRUE(output.frame().isNull());
}

TEST_F(VideoPlayerTest, FramesAreRenderedAtTheSizeTheViewShowsThem)
{
    struct Case
    {
        ClipSpec clip;
        QSize view;
        QSize frame; // upright
        QSize shown;
    };
    // Traces of the fit: 320x240 in 160x160 gives 160x120. The turned 240x320 in 120x120 scales by
    // 0.375 to 90x120. 321x241 in 199x300 gives 241 * 199 / 321 = 149.4, rounded down to 149. In a
    // 900x900 view the frame stays at 320x240 but is shown at 900x675.
    for (const Case &c : {Case{{"small view.mp4", 320, 240, 1.0, false, 0}, {160, 160}, {160, 120}, {160, 120}},
                          Case{{"turned.mp4", 320, 240, 1.0, false, 90}, {120, 120}, {90, 120}, {90, 120}},
                          Case{{"odd.mp4", 321, 241, 1.0, false, 0}, {199, 300}, {199, 149}, {199, 149}},
                          Case{{"never enlarged.mp4", 320, 240, 1.0, false, 0}, {900, 900}, {320, 240}, {900, 675}}}) {
        SCOPED_TRACE(c.clip.fileName.toStdString());
        auto controller = AppVideoController::file(makeClip(c.clip), quietSettings());
        VideoView view;
        view.resize(c.view);
        view.setPlayer(controller.get());
        view.show();
        awaitTask(controller->initialize());
        ASSERT_TRUE(waitUntil([&] { return controller->videoController()->frame().size() == c.frame; }))
            << "got " << controller->videoController()->frame().width() << "x"
            << controller->videoController()->frame().height();
        EXPECT_EQ(view.videoRect().size(), c.shown);
    }

    // A paused player redraws its frame at a new view size without waiting for the next one.
    auto controller = AppVideoController::file(makeClip({"paused.mp4", 320, 240, 1.0, false, 0}), quietSettings());
    VideoView view;
    view.resize(160, 120);
    view.setPlayer(controller.get());
    view.show();
    awaitTask(controller->initialize());
    // The first frame is rendered at the view's 160x120 before the resize.
    ASSERT_TRUE(waitUntil([&] { return controller->videoController()->frame().size() == QSize(160, 120); }));
    view.resize(80, 60);
    EXPECT_TRUE(waitUntil([&] { return controller->videoController()->frame().size() == QSize(80, 60); }));
    // The player must still be paused, so the new 80x60 frame came from a redraw and not from
    // playback.
    EXPECT_FALSE(controller->isPlaying());
}

TEST_F(VideoPlayerTest, ViewsKeepTheDisplayAwakeOnlyWhileTheirPlayerPlays)
{
    // A private bus keeps the fake screen saver and the plugin away from the session's own screen
    // saver.
    PrivateBus bus;
    ASSERT_TRUE(bus.isRunning()) << bus.error().toStdString();
    FakeScreenSaver screenSaver(bus.connect());
    ASSERT_TRUE(screenSaver.isServing());
    auto &registry = platform::PluginRegistry::instance();
    registry.add<platform::KeepAwake>(std::make_shared<host::ScreenSaverKeepAwake>(bus.connect()));
    // Returns a default Call when no call has been made yet.
    const auto lastCall = [&] { return screenSaver.calls().empty() ? FakeScreenSaver::Call() : screenSaver.calls().back(); };

    auto controller = AppVideoController::file(makeClip({"awake.mp4", 160, 120, 3.0, false, 0}), quietSettings());
    // Looping keeps the 3 s clip playing through all the waits below.
    awaitTask(controller->setLooping());
    auto view = std::make_unique<VideoView>();
    view->setPlayer(controller.get());
    awaitTask(controller->initialize());
    QTest::qWait(100); // a short window shows that nothing is held
    // Requires no calls at all, not merely no hold.
    EXPECT_TRUE(screenSaver.calls().empty()) << "an opened video is paused";

    awaitTask(controller->play());
    ASSERT_TRUE(waitUntil([&] { return screenSaver.held() == 1; }));
    const uint playing = lastCall().cookie;
    awaitTask(controller->pause());
    ASSERT_TRUE(waitUntil([&] { return screenSaver.held() == 0; }));
    EXPECT_EQ(lastCall().method, QStringLiteral("UnInhibit"));
    // UnInhibit must carry the cookie of the Inhibit made for this play.
    EXPECT_EQ(lastCall().cookie, playing);

    // A second view of the same playing video, as on a page left beneath another: the display
    // sleeps only when the last view has gone.
    awaitTask(controller->play());
    ASSERT_TRUE(waitUntil([&] { return screenSaver.held() == 1; }));
    const uint playingAgain = lastCall().cookie;
    auto beneath = std::make_unique<VideoView>();
    beneath->setPlayer(controller.get());
    // Dropping the first view keeps the hold, because the second view still shows the playing
    // player.
    view.reset();
    QTest::qWait(100); // a short window shows that the hold is kept
    EXPECT_EQ(screenSaver.held(), 1);
    beneath.reset();
    ASSERT_TRUE(waitUntil([&] { return screenSaver.held() == 0; }));
    EXPECT_EQ(lastCall().cookie, playingAgain);
    // The four calls are Inhibit and UnInhibit for the first play and pause, and Inhibit and
    // UnInhibit for the second play. Attaching the second view added no call.
    EXPECT_EQ(screenSaver.calls().size(), 4u);

    // A player that goes away while it plays releases the display too.
    auto shown = std::make_unique<VideoView>();
    // A new view of the still-playing controller takes the hold again.
    shown->setPlayer(controller.get());
    ASSERT_TRUE(waitUntil([&] { return screenSaver.held() == 1; }));
    // The view outlives the controller here, and the hold must still be released.
    controller.reset();
    ASSERT_TRUE(waitUntil([&] { return screenSaver.held() == 0; }));
    registry.remove(QString::fromLatin1(platform::KeepAwake::kPluginName));
}

} // namespace
} // namespace quillet::test
