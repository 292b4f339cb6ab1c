/*
 * Pictures the overlay page in each tour language: empty, with a generated clip loaded, and after
 * picking a file that does not exist. The file-dialog plugin is replaced by a scripted one. Before
 * each pick the test sets the dialog's answer and asks the view model to pick; the plugin is
 * removed again at the end.
 */
#include "tour_frame.h"

#include "presentation/app/application_repositories.h"
#include "platform/plugin_registry.h"
#include "presentation/features/overlay/overlay_page.h"
#include "presentation/features/overlay/overlay_view_model.h"
#include "support/media_clips.h"
#include "support/patience.h"
#include "support/scripted_file_dialogs.h"

#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace quillet;
using namespace std::chrono_literals;
using quillet::test::TourFrame;
using quillet::test::kPatienceMs;

TEST(ScreenTour, OverlayTest)
{
    QTemporaryDir clips;
    // A short generated clip to load.
    const QString clip = test::MediaClips(clips.path()).make({QStringLiteral("tour.mp4"), 640, 360, 1.0, false, 0});
    ASSERT_FALSE(clip.isEmpty());
    auto dialogs = std::make_shared<test::ScriptedFileDialogs>();
    platform::PluginRegistry::instance().add<platform::FileDialogs>(dialogs);
    AppVideoController::Settings player;
    // The "null" audio output keeps the player silent.
    player.audioOutput = QStringLiteral("null");

    for (const QString &language : test::kTourLanguages) {
        TourFrame tour(language);
        auto *page = new OverlayPage(ApplicationRepositories::videos(), player);
        OverlayViewModel *model = page->viewModel();
        tour.show(page);
        EXPECT_TRUE(tour.save(QStringLiteral("overlay"))) << language.toStdString();

        // A loaded video: its preview and the render button.
        dialogs->answerWith(clip);
        model->pickVideo();
        // Picking finishes asynchronously, so the picture waits for the loaded state.
        ASSERT_TRUE(QTest::qWaitFor([&] { return model->hasLoadedVideo(); }, kPatienceMs));
        EXPECT_TRUE(tour.save(QStringLiteral("overlay-loaded"), 300)) << language.toStdString();

        // Then a pick that went wrong: the empty preview box and the error panel.
        dialogs->answerWith(clips.filePath(QStringLiteral("gone.mp4")));
        model->pickVideo();
        // A missing file ends in an error message rather than a loaded video.
        ASSERT_TRUE(QTest::qWaitFor([&] { return model->errorMessage().has_value(); }, kPatienceMs));
        EXPECT_TRUE(tour.save(QStringLiteral("overlay-failed-load"))) << language.toStdString();
    }
    platform::PluginRegistry::instance().remove(QString::fromLatin1(platform::FileDialogs::kPluginName));
}
