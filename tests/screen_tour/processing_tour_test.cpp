/*
 * Pictures the video processing page in each tour language. The first test shows the page online
 * and, after a confirm press, offline, with reachability fixed by a stub. The second points a
 * client at a fake caption service that never answers the upload-address POST, so the page stays
 * in its uploading state for the picture. It then stops the service to end the upload. Both tests
 * put the standard-directory root under a temporary folder and clear it at the end.
 */
#include "tour_frame.h"

#include "core/services/http/http_client.h"
#include "data/repositories/project_repository_impl.h"
#include "data/repositories/video_repository_impl.h"
#include "fake_service/fake_caption_service.h"
#include "l10n/app_localizations.h"
#include "presentation/features/video_processing/network_reachability.h"
#include "presentation/features/video_processing/video_processing_page.h"
#include "core/utils/standard_directories.h"
#include "support/media_clips.h"
#include "support/patience.h"
#include "support/registered_ffmpeg_runner.h"

#include <QDir>

#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace quillet;
using quillet::test::TourFrame;
using quillet::test::kPatienceMs;

namespace {

// The POST the held reply is set on; its count shows the upload has begun.
constexpr char kUploadPath[] = "/api/v2/video-caption/upload-audio";

// Reachability stub that always reports the connection types it was built with.
class FixedReachability : public NetworkReachability
{
public:
    explicit FixedReachability(QStringList types) : m_types(std::move(types)) {}
    QStringList currentTypes() const override { return m_types; }

private:
    QStringList m_types;
};

} // namespace

TEST(ScreenTour, VideoProcessing)
{
    QTemporaryDir clips;
    StandardDirectories::setRoot(clips.filePath(QStringLiteral("app"))); // the screen's copy goes here
    const QString clip = test::MediaClips(clips.path()).make({QStringLiteral("tour.mp4"), 640, 360, 1.0, false, 0});
    ASSERT_FALSE(clip.isEmpty());
    for (const QString &language : test::kTourLanguages) {
        // One online and one offline picture per language, reporting "wifi" and "none".
        for (const bool online : {true, false}) {
            TourFrame tour(language);
            VideoProcessingServices services;
            services.reachability = std::make_shared<FixedReachability>(
                QStringList{online ? QStringLiteral("wifi") : QStringLiteral("none")});
            services.playerSettings.audioOutput = QStringLiteral("null");
            auto *page = new VideoProcessingPage(lookupAppLocalizations(language), clip, services);
            tour.show(page);
            // Each picture waits for the preview to finish loading.
            ASSERT_TRUE(QTest::qWaitFor([&] { return !page->isPreviewLoading(); }, kPatienceMs));
            if (online) {
                EXPECT_TRUE(tour.save(QStringLiteral("video-processing"), 300)) << language.toStdString();
            } else {
                // Offline, after a press: the banner and the error box.
                page->onConfirmUploadPressed();
                EXPECT_TRUE(tour.save(QStringLiteral("video-processing-offline"), 300)) << language.toStdString();
            }
        }
    }
    StandardDirectories::setRoot({});
}

TEST(ScreenTour, VideoProcessingUploading)
{
    QTemporaryDir root;
    StandardDirectories::setRoot(root.filePath(QStringLiteral("app")));
    QDir().mkpath(StandardDirectories::temporary());
    test::RegisteredFfmpegRunner runner;
    const QString clip = test::MediaClips(root.path()).make({QStringLiteral("clip.mp4"), 640, 360, 5.0, true, 0});
    ASSERT_FALSE(clip.isEmpty());
    for (const QString &language : test::kTourLanguages) {
        // The service holds the upload until it stops, so the overlay stays up for the picture.
        test::FakeCaptionService service;
        ASSERT_TRUE(service.start());
        test::FakeReply held;
        // neverAnswer keeps the POST open until the service stops.
        held.neverAnswer = true;
        service.setReply("POST", kUploadPath, held);
        qputenv("QUILLET_API_BASE_URL", QByteArray::fromStdString(service.baseUrl()));
        HttpClient client;
        client.initialize();

        TourFrame tour(language);
        VideoProcessingServices services;
        services.videoRepository = std::make_shared<VideoRepositoryImpl>(client, ProjectRepositoryImpl::shared());
        services.reachability = std::make_shared<FixedReachability>(QStringList{QStringLiteral("wifi")});
        services.playerSettings.audioOutput = QStringLiteral("null");
        auto *page = new VideoProcessingPage(lookupAppLocalizations(language), clip, services);
        tour.show(page);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !page->isPreviewLoading(); }, kPatienceMs));
        // The audio extracted and its upload under way: the overlay with its ring part-way.
        page->onConfirmUploadPressed();
        // Allows 30 s for audio extraction and the POST. It also stops early if processing ends
        // first, so the next check reports the page's error instead of the wait timing out.
        ASSERT_TRUE(QTest::qWaitFor([&] { return service.count("POST", kUploadPath) == 1 || !page->isProcessing(); }, 30000));
        // On failure, prints the page's error message, or nothing if it has none.
        ASSERT_TRUE(page->isProcessing()) << page->errorMessage().value_or(QString()).toStdString();
        EXPECT_TRUE(tour.save(QStringLiteral("video-processing-uploading"), 100)) << language.toStdString();
        // The upload ends with the service, before its screen and client go.
        service.stop();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !page->isProcessing(); }, kPatienceMs));
    }
    // After all languages, waits for every ffmpeg session the runner started to end before the
    // root is cleared.
    ASSERT_TRUE(QTest::qWaitFor([&] { return runner->runningSessionCount() == 0; }, 30000));
    StandardDirectories::setRoot({});
}
