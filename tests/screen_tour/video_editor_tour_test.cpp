/*
 * Pictures the video editor in each tour language, backed by a real database in a temporary folder
 * and the fake caption service. SetUp points the standard directories at that folder, initializes
 * the database, starts the service and puts its URL in the environment before the client is
 * initialized; TearDown stops the service and clears the root. storeCaptions writes six timed
 * caption lines for a video and services() builds repositories over the database and client. The
 * test pictures the loading skeleton, then seeks to chosen times and waits until the timeline
 * highlights the expected caption before each picture.
 */
#include "tour_frame.h"

#include "core/services/http/http_client.h"
#include "core/utils/standard_directories.h"
#include "data/datasources/database_service.h"
#include "data/datasources/store_model.h"
#include "data/repositories/caption_repository_impl.h"
#include "data/repositories/project_repository_impl.h"
#include "data/repositories/video_repository_impl.h"
#include "fake_service/fake_caption_service.h"
#include "presentation/features/video_editor/caption_timeline.h"
#include "presentation/features/video_editor/video_editor_page.h"
#include "support/await_task.h"
#include "support/media_clips.h"
#include "support/patience.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace quillet::test {
namespace {

// The editor against a store in a temporary folder and the fake service; captions come from
// the store, the video from a generated portrait clip.
class VideoEditorTour : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The root is set first, so paths asked for by the database and the editor resolve inside
        // the temporary folder.
        StandardDirectories::setRoot(m_dir.path());
        awaitTask(m_database.initialize());
        ASSERT_TRUE(m_service.start());
        // The service's address goes into the environment before the client is initialized.
        qputenv("QUILLET_API_BASE_URL", QByteArray::fromStdString(m_service.baseUrl()));
        m_client.initialize();
    }
    void TearDown() override
    {
        m_service.stop();
        // An empty root undoes the SetUp change.
        StandardDirectories::setRoot({});
    }

    VideoEditorServices services()
    {
        VideoEditorServices services;
        services.projects = std::make_shared<ProjectRepositoryImpl>(m_database);
        services.captionRepository = std::make_shared<CaptionRepositoryImpl>(m_client, services.projects);
        services.videoRepository = std::make_shared<VideoRepositoryImpl>(m_client, services.projects);
        // No style preset service; the editor gets only what is filled in here.
        services.stylePresetService = nullptr;
        // The "null" output keeps playback from needing a sound device.
        services.playerSettings.audioOutput = QStringLiteral("null");
        services.displayInterval = std::chrono::milliseconds(0); // the tour sets the shown time itself
        // Zero like the display interval, so the shown position changes only when the test copies
        // it.
        services.positionPollInterval = std::chrono::milliseconds(0);
        return services;
    }

    void storeCaptions(const QString &key)
    {
        const QStringList lines = {QStringLiteral("امروز درباره زیرنویس حرف می‌زنیم"), QStringLiteral("هر کلمه در زمان خودش"),
                                   QStringLiteral("رنگ کلمه فعال فرق دارد"), QStringLiteral("این زیرنویس پنهان است"),
                                   QStringLiteral("و این یکی دوباره دیده می‌شود"), QStringLiteral("پایان ویدیو")};
        Json list = Json::array();
        for (int i = 0; i < lines.size(); ++i) {
            const QStringList words = lines[i].split(QLatin1Char(' '));
            const double start = i * 1.0;
            list.push_back(CaptionSegment(lines[i], start, start + 0.9,
                                          TimedCaptionWord::spreadEvenly(words, start, start + 0.9))
                               .toJson());
        }
        // Stored under the video's key with white text, the Kalameh font and the caption list as
        // JSON, so the editor opens with these captions.
        VideoEditorStateModel record(key, 0xFFFFFFFF, 0x99000000, 64, QStringLiteral("Kalameh"), 0.72, 3,
                                     QStringLiteral("[]"), json::dumpString(list), std::nullopt, std::nullopt,
                                     0xFFFFD60A);
        m_database.box<VideoEditorStateModel>().put(record);
    }

    // Polls the condition, handling events for up to 10 ms between checks. It returns false once
    // ms milliseconds pass without the condition holding.
    static bool waitUntil(const std::function<bool()> &condition, int ms = kPatienceMs)
    {
        QDeadlineTimer deadline(ms);
        while (!condition()) {
            if (deadline.hasExpired())
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        return true;
    }

    QTemporaryDir m_dir;
    DatabaseService m_database;
    FakeCaptionService m_service;
    HttpClient m_client;
};

TEST_F(VideoEditorTour, Editor)
{
    // An eight-second 540 by 960 portrait clip; an empty path means it could not be made.
    const QString source = MediaClips(m_dir.path()).make({QStringLiteral("portrait.mp4"), 540, 960, 8.0, false, 0});
    ASSERT_FALSE(source.isEmpty());
    // A reply that never answers keeps the status request for the tracking key pending, so the
    // timeline stays in its skeleton.
    FakeReply silent;
    silent.neverAnswer = true;
    m_service.setReply("GET", "/api/v2/video-caption/status/tour-loading", silent);

    for (const QString &language : kTourLanguages) {
        // A video of its own per language, so that each starts from the same stored state.
        const QString clip = m_dir.filePath(QStringLiteral("portrait-%1.mp4").arg(language));
        // QFile::copy fails when the target exists, so each language needs its own file name.
        ASSERT_TRUE(QFile::copy(source, clip));
        // Captions are stored under the identifier the editor derives from this clip's path.
        storeCaptions(VideoEditorPageState::videoIdentifier(clip));
        {
            TourFrame tour(language);
            VideoEditorInputs loading;
            loading.trackingKey = QStringLiteral("tour-loading");
            loading.videoUrl = clip;
            auto *page = new VideoEditorPage(loading, services());
            tour.show(page);
            // The skeleton must already show right after the page appears.
            ASSERT_TRUE(page->isTimelineSkeletonShown());
            // The video itself still has to reach Ready, even though the captions never load, so
            // the picture shows a frame.
            ASSERT_TRUE(waitUntil([&] { return page->state()->playback().videoState() == EditorPlayback::VideoState::Ready; }));
            EXPECT_TRUE(tour.save(QStringLiteral("editor-loading"), 400)) << language.toStdString();
        }

        // This page has no tracking key, so its captions come from the store instead of the silent
        // status request.
        TourFrame tour(language);
        VideoEditorInputs inputs;
        inputs.videoUrl = clip;
        auto *page = new VideoEditorPage(inputs, services());
        tour.show(page);
        VideoEditorPageState *state = page->state();
        ASSERT_TRUE(waitUntil([&] { return state->playback().videoState() == EditorPlayback::VideoState::Ready; }));
        awaitTask(state->playback().seekTo(1.55));
        // With a zero display interval the shown position only moves when copied here.
        state->playback().copyDisplayPosition();
        ASSERT_TRUE(waitUntil([&] { return page->timeline()->highlightedIndex() == 1; }));
        QTest::qWait(600); // for the picture only: the frame at the new position arrives
        EXPECT_TRUE(tour.save(QStringLiteral("editor-captions"))) << language.toStdString();

        // Another face in the preview: the calligraphic one, whose tall lines the box must hold.
        state->onStylingChanged(0xFFFFFFFF, 0x99000000, 0xFFFFD60A, 64, QStringLiteral("Hasti"));
        EXPECT_TRUE(tour.save(QStringLiteral("editor-captions-hasti"))) << language.toStdString();
        // Switching back to Kalameh keeps the next pictures in the stored font.
        state->onStylingChanged(0xFFFFFFFF, 0x99000000, 0xFFFFD60A, 64, QStringLiteral("Kalameh"));

        state->toggleSegmentVisibility(3);
        awaitTask(state->playback().seekTo(4.3));
        state->playback().copyDisplayPosition();
        ASSERT_TRUE(waitUntil([&] { return page->timeline()->highlightedIndex() == 4; }));
        QTest::qWait(600); // for the picture only
        EXPECT_TRUE(tour.save(QStringLiteral("editor-hidden-caption"))) << language.toStdString();
    }
}

} // namespace
} // namespace quillet::test
