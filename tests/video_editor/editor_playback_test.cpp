#include "editor_fixture.h"

#include "core/services/video/mpv_library.h"
#include "core/services/video_local_storage.h"
#include "domain/models/caption_request_model.h"
#include "domain/models/media_model.h"
#include "presentation/features/video_editor/caption_timeline.h"
#include "presentation/features/video_editor/video_preview.h"
#include "presentation/shared/video_view.h"
#include "support/encoded_picture.h"
#include "support/media_clips.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTest>

namespace quillet::test {
namespace {

class EditorPlaybackTest : public EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        ASSERT_TRUE(MpvLibrary::isAvailable()) << MpvLibrary::loadError().toStdString();
        m_clip = MediaClips(m_dir.path()).make({QStringLiteral("clip.mp4"), 320, 240, 2.0, true, 0});
        ASSERT_FALSE(m_clip.isEmpty());
    }
    std::unique_ptr<VideoEditorPageState> open(VideoEditorInputs inputs)
    {
        return std::make_unique<VideoEditorPageState>(std::move(inputs), services());
    }
    QString m_clip;
};

using namespace std::chrono_literals;

// Passes the editor's scroll requests on to the real strip and notes when each came and where
// it went.
class RecordingStrip : public TimelineScroller
{
public:
    explicit RecordingStrip(CaptionTimeline &strip) : m_strip(strip) { m_clock.start(); }
    double scrollOffset() const override { return m_strip.scrollOffset(); }
    double maxScrollExtent() const override { return m_strip.maxScrollExtent(); }
    double viewportWidth() const override { return m_strip.viewportWidth(); }
    void animateScrollTo(double offset) override
    {
        requests.append({m_clock.nsecsElapsed(), offset});
        m_strip.animateScrollTo(offset);
    }
    QList<std::pair<qint64, double>> requests; // nanoseconds since the start, offset

private:
    CaptionTimeline &m_strip;
    QElapsedTimer m_clock;
};

TEST_F(EditorPlaybackTest, OpensPausedLoopingAtFullVolumeAndSeeksWithoutChangingPlayState)
{
    auto state = open(keyed(QStringLiteral("k"), m_clip));
    awaitTask(state->initializeVideo());
    ASSERT_EQ(state->playback().videoState(), EditorPlayback::VideoState::Ready);
    EXPECT_EQ(state->localVideoPath(), std::optional<QString>(m_clip));
    EXPECT_FALSE(state->playback().isPlaying());
    EXPECT_NEAR(state->playback().duration(), 2.0, 0.1);
    EXPECT_EQ(state->playback().controller()->playerVolume(), std::optional<double>(100.0));
    EXPECT_TRUE(output().contains("[VideoEditor._initializeVideo] Video settings applied (looping: true, volume: 1.0)"));

    // A seek while paused stays paused, and the clock moves at once.
    awaitTask(state->playback().seekTo(1.25));
    EXPECT_EQ(state->playback().positionNotifier()->value(), 1.25);
    EXPECT_FALSE(state->playback().controller()->isPlaying());
    state->playback().copyDisplayPosition();
    EXPECT_EQ(state->playback().displayPositionNotifier()->value(), 1.25);

    awaitTask(state->playback().togglePlayPause());
    ASSERT_TRUE(waitUntil([&] { return state->playback().isPlaying(); })) << "the player's change listener follows play";
    awaitTask(state->playback().seekTo(0.5));
    ASSERT_TRUE(waitUntil([&] { return state->playback().controller()->isPlaying(); }));
    ASSERT_TRUE(waitUntil([&] {
        state->playback().pollPosition();
        return state->playback().positionNotifier()->value() > 0.6;
    })) << "the poller follows playback";
    awaitTask(state->playback().togglePlayPause());
    EXPECT_TRUE(waitUntil([&] { return !state->playback().isPlaying(); }));
}

TEST_F(EditorPlaybackTest, TheTimelineFollowsPlaybackAtMostOncePerIntervalAndATapCentresItsCard)
{
    // Twenty captions of 0.1 s: while the clip plays, the active card changes between any two
    // automatic scrolls.
    Json list = Json::array();
    for (int i = 0; i < 20; ++i)
        list.push_back(CaptionSegment(QStringLiteral("c%1").arg(i), i * 0.1, i * 0.1 + 0.1).toJson());
    storeState(QStringLiteral("k"), json::dumpString(list));
    EXPECT_EQ(VideoEditorServices{}.autoScrollInterval, 500ms);
    VideoEditorServices services = this->services();
    services.autoScrollInterval = 200ms; // shorter than the screen's, to keep the test short
    VideoEditorPageState state(keyed(QStringLiteral("k"), m_clip), services);
    state.loadEditorState();
    CaptionTimeline strip(&state);
    strip.resize(600, strip.height());
    strip.show();
    RecordingStrip recorder(strip);
    state.playback().setTimelineScroller(&recorder);
    awaitTask(state.initializeVideo());
    ASSERT_EQ(state.playback().videoState(), EditorPlayback::VideoState::Ready);

    // Shows that something does not happen: a short window is enough to catch a poller that
    // scrolls on every tick.
    QTest::qWait(300);
    EXPECT_TRUE(recorder.requests.isEmpty()) << "paused: the poller never scrolls";

    // Plays until the strip has followed three times, however long a loaded machine takes to
    // get there, and pauses; at most once per interval is told by the times between the
    // requests, not by how many fit in a fixed wait.
    awaitTask(state.playback().togglePlayPause());
    ASSERT_TRUE(waitUntil([&] { return recorder.requests.size() >= 3; })) << "the strip follows playback";
    awaitTask(state.playback().togglePlayPause());
    // The player tells of the pause a moment later; until then the poller may still follow.
    ASSERT_TRUE(waitUntil([&] { return !state.playback().controller()->isPlaying(); }));
    const auto followed = recorder.requests;
    EXPECT_GE(followed.size(), 3);
    for (qsizetype i = 0; i < followed.size(); ++i) {
        const double offset = followed[i].second;
        EXPECT_TRUE(offset == 0.0 || offset == strip.maxScrollExtent()
                    || std::fmod(offset - EditorPlayback::scrollTargetFor(0, 600), 192.0) == 0.0)
            << offset << ": a card's centre";
        if (i > 0) {
            EXPECT_GT(followed[i].first - followed[i - 1].first, 199'000'000) << "over the interval apart";
        }
    }
    QTest::qWait(300); // shows that nothing happens: a short window, as above
    EXPECT_EQ(recorder.requests.size(), followed.size()) << "paused again";

    // A tap centres its card, unless it lies within 10 px of the centre already.
    const double target = EditorPlayback::scrollTargetFor(12, 600);
    recorder.requests.clear();
    strip.jumpTo(target + 10);
    strip.tapCard(12);
    EXPECT_TRUE(recorder.requests.isEmpty());
    strip.jumpTo(target - 11);
    strip.tapCard(12);
    ASSERT_EQ(recorder.requests.size(), 1);
    EXPECT_EQ(recorder.requests[0].second, target);
    ASSERT_TRUE(waitUntil([&] { return strip.scrollOffset() == target; }));
    EXPECT_DOUBLE_EQ(strip.pillRect(12).center().x(), 300.0);
}

TEST_F(EditorPlaybackTest, ThePreviewShowsTheThumbnailUntilTheVideoIsReadyAndAFallbackWhenItFails)
{
    const QString thumbnail = QString::fromLatin1(test::encodedPicture(test::filledPicture({64, 36}, Qt::red)).toBase64());
    const QString broken = m_dir.filePath(QStringLiteral("broken.mp4"));
    {
        QFile file(broken);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a video at all");
    }
    using Content = VideoPreview::PlayerContent;
    struct Case
    {
        const char *name;
        QString video;
        std::optional<QString> thumbnail;
        Content before;
        Content after;
    };
    const std::vector<Case> cases = {
        {"ready", m_clip, thumbnail, Content::Thumbnail, Content::Video},
        {"failed, with a thumbnail", broken, thumbnail, Content::Thumbnail, Content::Thumbnail},
        {"failed, without one", broken, std::nullopt, Content::Spinner, Content::CameraIcon},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto state = open(keyed(QStringLiteral("k"), c.video));
        VideoPreview preview(state.get(), c.thumbnail);
        preview.resize(640, 360);
        preview.show();
        const auto centre = [&] {
            const QImage shot = preview.box()->grab().toImage();
            return shot.pixel(shot.width() / 2, shot.height() / 2);
        };
        EXPECT_EQ(preview.playerContent(), c.before);
        if (c.thumbnail) {
            EXPECT_EQ(centre(), qRgb(255, 0, 0)) << "the thumbnail is drawn";
        }

        const qsizetype logged = output().count(QStringLiteral("[VideoEditor._buildVideoPlayer] ERROR in initialization: "));
        awaitTask(state->initializeVideo());
        QApplication::processEvents();
        EXPECT_EQ(preview.playerContent(), c.after);
        const bool failed = c.after != Content::Video;
        EXPECT_EQ(output().count(QStringLiteral("[VideoEditor._buildVideoPlayer] ERROR in initialization: ")) - logged,
                  failed ? 1 : 0);
        EXPECT_EQ(preview.videoView()->isVisible(), !failed);
        if (c.thumbnail) {
            EXPECT_EQ(centre() == qRgb(255, 0, 0), failed) << "the thumbnail stays only when the video fails";
        }
    }
}

TEST_F(EditorPlaybackTest, TheFirstFrameShowsBeneathTheSmallSpinnerWhileThePlayerStarts)
{
    VideoEditorServices slowStart = services();
    // Holds the player in its start-up once the media has opened. The first frame is drawn
    // moments after the opening: within tens of milliseconds on an idle machine, within half a
    // second with every core busy. The hold outlasts that several times over.
    slowStart.playerSettings.settleDelay = 3000ms;
    VideoEditorPageState state(keyed(QStringLiteral("k"), m_clip), slowStart);
    VideoPreview preview(&state, std::nullopt);
    preview.resize(640, 360);
    preview.show();
    auto starting = state.initializeVideo();
    const auto pictureShown = [&] {
        if (!preview.videoView()->isVisible())
            return false;
        const QImage shot = preview.videoView()->grab().toImage();
        for (int y = 0; y < shot.height(); y += 8) {
            for (int x = 0; x < shot.width(); x += 8) {
                if (qGray(shot.pixel(x, y)) > 40)
                    return true;
            }
        }
        return false;
    };
    // Waits for the event itself, the picture drawn, or for the start-up to end without it (then
    // the check below fails): copying and opening the clip take no fixed time.
    const auto startUpOver = [&] {
        return state.playback().videoState() == EditorPlayback::VideoState::Ready
               || state.playback().videoState() == EditorPlayback::VideoState::Failed;
    };
    ASSERT_TRUE(waitUntil([&] { return pictureShown() || startUpOver(); }));
    ASSERT_TRUE(pictureShown()) << "the decoded frame is drawn before the player is ready";
    EXPECT_EQ(state.playback().videoState(), EditorPlayback::VideoState::Initializing);
    EXPECT_EQ(preview.playerContent(), VideoPreview::PlayerContent::SmallSpinner);
    auto *spinner = preview.findChild<QWidget *>(QStringLiteral("playerStartingSpinner"));
    ASSERT_NE(spinner, nullptr);
    EXPECT_TRUE(spinner->isVisible());
    awaitTask(std::move(starting));
    EXPECT_EQ(preview.playerContent(), VideoPreview::PlayerContent::Video);
    EXPECT_FALSE(spinner->isVisible());
}

TEST_F(EditorPlaybackTest, AMovedVideoIsFoundByKeyAndTheStoredPathsFollowIt)
{
    const QString key = QStringLiteral("trk-moved");
    const std::optional<QString> copy = awaitTask(VideoLocalStorage::ensurePersisted(m_clip, key));
    ASSERT_TRUE(copy);
    const QString stale = m_dir.filePath(QStringLiteral("gone/video.mp4"));
    MediaModel media(QStringLiteral("project"), QString::fromLatin1(MediaModel::kVideoType), 2000, stale, 1, QStringLiteral("mp4"));
    media.trackingKey = key;
    m_database.box<MediaModel>().put(media);
    CaptionRequestModel request(QStringLiteral("r1"), QStringLiteral("completed"));
    request.trackingKey = key;
    request.localVideoFilePath = stale;
    m_database.box<CaptionRequestModel>().put(request);

    auto state = open(keyed(key, stale));
    awaitTask(state->initializeVideo());
    EXPECT_EQ(state->localVideoPath(), copy);
    EXPECT_EQ(state->playback().videoState(), EditorPlayback::VideoState::Ready);
    EXPECT_EQ(m_database.box<MediaModel>().get(media.id)->filePath, copy);
    EXPECT_EQ(m_database.box<CaptionRequestModel>().get(request.id)->localVideoFilePath, copy);
}

TEST_F(EditorPlaybackTest, AnEmptyKeyNeverNamesASharedCopy)
{
    auto state = open(keyed(QString(), m_clip));
    awaitTask(state->initializeVideo());
    const QDir videos(StandardDirectories::documents() + QStringLiteral("/videos"));
    EXPECT_FALSE(QFile::exists(videos.filePath(QStringLiteral(".mp4"))));
    ASSERT_TRUE(state->localVideoPath());
    EXPECT_NE(QFileInfo(*state->localVideoPath()).fileName(), QStringLiteral(".mp4"));
    EXPECT_EQ(state->playback().videoState(), EditorPlayback::VideoState::Ready);

    // A path that exists nowhere and cannot be copied: no player, the editor stays usable.
    auto missing = open(keyed(QString(), m_dir.filePath(QStringLiteral("nowhere.mp4"))));
    awaitTask(missing->initializeVideo());
    EXPECT_NE(missing->playback().videoState(), EditorPlayback::VideoState::Ready);
    EXPECT_FALSE(QFile::exists(videos.filePath(QStringLiteral(".mp4"))));
    missing->onVerticalPositionChanged(0.3);
    EXPECT_EQ(missing->style().verticalPosition, 0.3);
}

TEST_F(EditorPlaybackTest, AnAddressWithADownloadedOrKeptCopyPlaysTheCopy)
{
    const QString address = QStringLiteral("https://videos.example.invalid/project.mp4");
    const QString cacheDir = StandardDirectories::documents() + QStringLiteral("/video_cache");
    ASSERT_TRUE(QDir().mkpath(cacheDir));
    const QString cached = cacheDir + QLatin1Char('/') + VideoEditorPageState::videoIdentifier(address) + QStringLiteral(".mp4");
    ASSERT_TRUE(QFile::copy(m_clip, cached));
    auto state = open(keyed(QStringLiteral("k"), address));
    awaitTask(state->initializeVideo());
    ASSERT_EQ(state->playback().videoState(), EditorPlayback::VideoState::Ready);
    EXPECT_EQ(state->playback().controller()->dataSource(), cached);

    // The project's own copy, found by its key, is played as a render reads it: from the disk.
    const std::optional<QString> copy = awaitTask(VideoLocalStorage::ensurePersisted(m_clip, QStringLiteral("k2")));
    ASSERT_TRUE(copy);
    auto copied = open(keyed(QStringLiteral("k2"), QStringLiteral("https://videos.example.invalid/other.mp4")));
    awaitTask(copied->initializeVideo());
    ASSERT_EQ(copied->playback().videoState(), EditorPlayback::VideoState::Ready);
    EXPECT_EQ(copied->playback().controller()->dataSource(), *copy);
}

TEST_F(EditorPlaybackTest, ClosingDuringTheVideoLoadTouchesNothing)
{
    for (int delayMs : {0, 5, 50}) {
        SCOPED_TRACE(delayMs);
        auto state = open(keyed(QStringLiteral("k"), m_clip));
        QCoro::Task<> loading = state->initializeVideo();
        QTest::qWait(delayMs);
        const qsizetype before = output().size();
        state.reset();
        // The load ends rather than staying suspended, and all it says after the close is that
        // it stopped: nothing of the closed editor or its player is read or reported.
        ASSERT_TRUE(waitUntil([&] { return loading.isReady(); }));
        QStringList after = output().mid(before).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        after.removeIf([](const QString &line) { return line.contains(QStringLiteral("Widget not mounted, aborting")); });
        EXPECT_EQ(after.join(QLatin1Char('\n')).toStdString(), "");
    }
}

} // namespace
} // namespace quillet::test
