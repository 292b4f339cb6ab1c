#include "tour_frame.h"

#include "l10n/app_localizations.h"
#include "presentation/features/video_processing/network_reachability.h"
#include "presentation/features/video_processing/video_processing_page.h"
#include "core/utils/standard_directories.h"
#include "support/media_clips.h"
#include "support/registered_ffmpeg_runner.h"

#include <QDir>

#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace quillet;
using quillet::test::TourFrame;

namespace {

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
        for (const bool online : {true, false}) {
            TourFrame tour(language);
            VideoProcessingServices services;
            services.reachability = std::make_shared<FixedReachability>(
                QStringList{online ? QStringLiteral("wifi") : QStringLiteral("none")});
            services.playerSettings.audioOutput = QStringLiteral("null");
            auto *page = new VideoProcessingPage(lookupAppLocalizations(language), clip, services);
            tour.show(page);
            ASSERT_TRUE(QTest::qWaitFor([&] { return !page->isPreviewLoading(); }, 15000));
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
    const QString clip = test::MediaClips(root.path()).make({QStringLiteral("long.mp4"), 640, 360, 60.0, true, 0});
    ASSERT_FALSE(clip.isEmpty());
    for (const QString &language : test::kTourLanguages) {
        TourFrame tour(language);
        VideoProcessingServices services;
        services.reachability = std::make_shared<FixedReachability>(QStringList{QStringLiteral("wifi")});
        services.playerSettings.audioOutput = QStringLiteral("null");
        auto *page = new VideoProcessingPage(lookupAppLocalizations(language), clip, services);
        tour.show(page);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !page->isPreviewLoading(); }, 15000));
        // The extraction under way: the overlay with its ring part-way.
        page->onConfirmUploadPressed();
        ASSERT_TRUE(QTest::qWaitFor([&] { return page->progress() > 0.05 || !page->isProcessing(); }, 30000));
        ASSERT_TRUE(page->isProcessing()) << page->errorMessage().value_or(QString()).toStdString();
        EXPECT_TRUE(tour.save(QStringLiteral("video-processing-uploading"), 100)) << language.toStdString();
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return runner->runningSessionCount() == 0; }, 30000));
    StandardDirectories::setRoot({});
}
