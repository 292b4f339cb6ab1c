/*
 * Pictures the home page's project list in each tour language: empty, still loading, and a grid of
 * twelve cards followed by the delete dialog. The fixture gives each test a store in a temporary
 * root, and each picture builds a new home page over it. Tests wait until the page stops loading
 * before saving. The grid test also waits until no thumbnail is pending.
 */
#include "tour_frame.h"

#include "support/media_clips.h"
#include "support/registered_ffmpeg_runner.h"
#include "support/sample_projects.h"

#include "core/services/auth_token_manager.h"
#include "core/utils/standard_directories.h"
#include "data/repositories/project_repository_impl.h"
#include "presentation/features/home/home_page.h"
#include "presentation/features/home/project_card.h"
#include "presentation/features/home/thumbnail_view.h"
#include "support/patience.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QAbstractButton>

#include <gtest/gtest.h>

#include <algorithm>

using namespace quillet;
using quillet::test::SampleProjects;
using quillet::test::TourFrame;
using quillet::test::kPatienceMs;

namespace {

// A store of its own in a temporary root; no session, so the profile is never asked for.
class ProjectsTour : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        StandardDirectories::setRoot(m_root.path());
        // The token service name carries the process id, so separate test processes each use a
        // name of their own.
        AuthTokenManager::setServiceName(QStringLiteral("Quillet-tour-%1").arg(QCoreApplication::applicationPid()));
        // Initialising the store is a coroutine; waitFor runs it to the end here, before any test
        // body uses the store.
        ASSERT_TRUE(QCoro::waitFor([&]() -> QCoro::Task<bool> {
            co_await m_database.initialize();
            co_return true;
        }()));
    }
    // Clears the root so later tests go back to the default folders.
    void TearDown() override { StandardDirectories::setRoot({}); }

    // Builds a new page over the fixture's store on every call.
    HomePage *page()
    {
        HomePageServices services;
        services.projects = std::make_shared<ProjectRepositoryImpl>(m_database);
        return new HomePage(services);
    }

    static bool waitForLoad(HomePage *page)
    {
        return QTest::qWaitFor([&] { return !page->isLoading(); }, kPatienceMs);
    }

    QTemporaryDir m_root;
    DatabaseService m_database;
};

} // namespace

TEST_F(ProjectsTour, Empty)
{
    for (const QString &language : test::kTourLanguages) {
        TourFrame tour(language);
        HomePage *home = page();
        tour.show(home);
        ASSERT_TRUE(waitForLoad(home));
        EXPECT_TRUE(tour.save(QStringLiteral("projects-empty"))) << language.toStdString();
    }
}

TEST_F(ProjectsTour, Loading)
{
    // A project without a thumbnail keeps the page loading while ffmpeg makes one.
    test::RegisteredFfmpegRunner runner;
    test::ClipSpec clipSpec;
    clipSpec.seconds = 4;
    const QString clip = test::MediaClips(m_root.path()).make(clipSpec);
    ASSERT_FALSE(clip.isEmpty());
    for (const QString &language : test::kTourLanguages) {
        // Adds one more thumbnail-less project per language, all pointing at the same clip.
        SampleProjects::put(m_database, QStringLiteral("clip"), clip, QDateTime::currentDateTime(), std::nullopt);
        TourFrame tour(language);
        HomePage *home = page();
        tour.show(home);
        // Checked right after showing, before ffmpeg can finish a thumbnail.
        EXPECT_TRUE(home->isLoading());
        EXPECT_TRUE(tour.save(QStringLiteral("projects-loading"), 30)) << language.toStdString();
        ASSERT_TRUE(waitForLoad(home));
    }
}

TEST_F(ProjectsTour, DozenCardsAndTheDeleteDialog)
{
    const QDateTime now = QDateTime::currentDateTime();
    const QStringList persian{QStringLiteral("سلام به همه دوستان عزیز"), QStringLiteral("امروز درباره زیرنویس صحبت می کنیم")};
    const QStringList english{QStringLiteral("Welcome back to the channel"), QStringLiteral("today we talk about captions")};
    const QStringList titles{
        QStringLiteral("Product launch"), QStringLiteral("ویدیوی معرفی"), QStringLiteral("Interview with a very long title that cannot fit on one line"),
        QStringLiteral("Vlog 12"), QString(), QStringLiteral("آموزش آشپزی"), QStringLiteral("Travel"), QStringLiteral("Podcast clip"),
        QStringLiteral("Tutorial"), QStringLiteral("Reel"), QStringLiteral("Shorts"), QStringLiteral("Story")};
    // Dated now minus 20 hours times i, so i=0 is newest and i=11 is 220 hours back. Portrait when
    // i % 3 == 1 (1, 4, 7, 10). i == 4 also gets no thumbnail and an empty title. i % 4 == 3 (3,
    // 7, 11) gets no captions. Odd i get Persian captions, even i English.
    for (int i = 11; i >= 0; --i) {
        const bool portrait = i % 3 == 1;
        const QSize frame = portrait ? QSize(1080, 1920) : QSize(1920, 1080);
        const std::optional<QString> thumbnail =
            i == 4 ? std::nullopt : std::optional<QString>(SampleProjects::thumbnail(i, portrait ? QSize(270, 480) : QSize(480, 270)));
        const QString captions = i % 4 == 3 ? QString() : SampleProjects::captions(i % 2 ? persian : english);
        SampleProjects::put(m_database, titles[i], m_root.filePath(QStringLiteral("v%1.mp4").arg(i)),
                            now.addSecs(-3600 * 20 * i), thumbnail, frame, 7'527'000 / (i + 1), captions);
    }
    for (const QString &language : test::kTourLanguages) {
        TourFrame tour(language);
        HomePage *home = page();
        tour.show(home);
        ASSERT_TRUE(waitForLoad(home));
        // All twelve projects became cards.
        ASSERT_EQ(home->cards().size(), 12);
        // Pictures are decoded on the pool, later on a busy machine.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            const QList<ProjectCard *> cards = home->cards();
            return std::none_of(cards.begin(), cards.end(), [](ProjectCard *card) {
                return card->thumbnail()->state() == ThumbnailView::State::Pending;
            });
        }, kPatienceMs));
        EXPECT_TRUE(tour.save(QStringLiteral("projects-grid"), 400)) << language.toStdString();

        // Clicking the second card's delete button opens the dialog for the next picture.
        QTest::mouseClick(home->cards().at(1)->deleteButton(), Qt::LeftButton);
        EXPECT_TRUE(tour.save(QStringLiteral("projects-delete-dialog"), 100)) << language.toStdString();
    }
}
