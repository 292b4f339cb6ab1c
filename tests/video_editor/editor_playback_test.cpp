#include "editor_fixture.h"

#include "core/services/video/mpv_library.h"
#include "core/services/video_local_storage.h"
#include "data/models/caption_request_model.h"
#include "data/models/media_model.h"
#include "support/media_clips.h"

#include <QDir>
#include <QFile>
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

TEST_F(EditorPlaybackTest, OpensPausedLoopingAtFullVolumeAndSeeksWithoutChangingPlayState)
{
    auto state = open(keyed(QStringLiteral("k"), m_clip));
    awaitTask(state->initializeVideo());
    ASSERT_EQ(state->videoState(), VideoEditorPageState::VideoState::Ready);
    EXPECT_EQ(state->localVideoPath(), std::optional<QString>(m_clip));
    EXPECT_FALSE(state->isPlaying());
    EXPECT_NEAR(state->videoDuration(), 2.0, 0.1);
    EXPECT_EQ(state->videoController()->playerVolume(), std::optional<double>(100.0));
    EXPECT_TRUE(output().contains("[VideoEditor._initializeVideo] Video settings applied (looping: true, volume: 1.0)"));

    // A seek while paused stays paused, and the clock moves at once.
    awaitTask(state->seekToTime(1.25));
    EXPECT_EQ(state->positionNotifier()->value(), 1.25);
    EXPECT_FALSE(state->videoController()->isPlaying());
    state->copyDisplayPosition();
    EXPECT_EQ(state->displayPositionNotifier()->value(), 1.25);

    awaitTask(state->togglePlayPause());
    ASSERT_TRUE(waitUntil([&] { return state->isPlaying(); })) << "the player's change listener follows play";
    awaitTask(state->seekToTime(0.5));
    ASSERT_TRUE(waitUntil([&] { return state->videoController()->isPlaying(); }));
    ASSERT_TRUE(waitUntil([&] {
        state->pollPosition();
        return state->positionNotifier()->value() > 0.6;
    })) << "the poller follows playback";
    awaitTask(state->togglePlayPause());
    EXPECT_TRUE(waitUntil([&] { return !state->isPlaying(); }));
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
    EXPECT_EQ(state->videoState(), VideoEditorPageState::VideoState::Ready);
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
    EXPECT_EQ(state->videoState(), VideoEditorPageState::VideoState::Ready);

    // A path that exists nowhere and cannot be copied: no player, the editor stays usable.
    auto missing = open(keyed(QString(), m_dir.filePath(QStringLiteral("nowhere.mp4"))));
    awaitTask(missing->initializeVideo());
    EXPECT_NE(missing->videoState(), VideoEditorPageState::VideoState::Ready);
    EXPECT_FALSE(QFile::exists(videos.filePath(QStringLiteral(".mp4"))));
    missing->onVerticalPositionChanged(0.3);
    EXPECT_EQ(missing->style().verticalPosition, 0.3);
}

TEST_F(EditorPlaybackTest, AnAddressWithADownloadedCopyPlaysTheCopy)
{
    const QString address = QStringLiteral("https://videos.example.invalid/project.mp4");
    const QString cacheDir = StandardDirectories::documents() + QStringLiteral("/video_cache");
    ASSERT_TRUE(QDir().mkpath(cacheDir));
    const QString cached = cacheDir + QLatin1Char('/') + VideoEditorPageState::videoIdentifier(address) + QStringLiteral(".mp4");
    ASSERT_TRUE(QFile::copy(m_clip, cached));
    auto state = open(keyed(QStringLiteral("k"), address));
    awaitTask(state->initializeVideo());
    ASSERT_EQ(state->videoState(), VideoEditorPageState::VideoState::Ready);
    EXPECT_EQ(state->videoController()->dataSource(), cached);
}

TEST_F(EditorPlaybackTest, ClosingDuringTheVideoLoadTouchesNothing)
{
    for (int delayMs : {0, 5, 50}) {
        auto state = open(keyed(QStringLiteral("k"), m_clip));
        state->initializeVideo();
        QTest::qWait(delayMs);
        state.reset();
    }
    QTest::qWait(500);
    SUCCEED();
}

} // namespace
} // namespace quillet::test
