#pragma once

#include "repositories/repository_fixture.h"
#include "support/media_clips.h"

#include "core/utils/clock.h"
#include "data/datasources/store_model.h"
#include "data/repositories/project_repository_impl.h"
#include "data/repositories/user_repository.h"
#include "data/repositories/video_repository_impl.h"
#include "l10n/app_localizations.h"
#include "presentation/app/navigator.h"
#include "presentation/features/home/home_page.h"
#include "presentation/features/home/state/projects_page_state.h"
#include "presentation/features/home/project_card.h"
#include "presentation/features/main_navigation/desktop_sidebar.h"
#include "presentation/features/main_navigation/main_navigation.h"
#include "presentation/features/main_navigation/main_navigation_pages.h"
#include "presentation/features/main_navigation/sidebar_item.h"
#include "presentation/features/profile/profile_page.h"
#include "presentation/shared/snack_bar.h"
#include "presentation/theme/app_theme.h"
#include "support/patience.h"

#include <QGuiApplication>
#include <QPointer>
#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

namespace quillet::test {

// A real store, service, credential store and ffmpeg; the projects screen as the first page of
// a navigator inside an application frame. The processing and editor pages are plain pages that
// the test closes.
class HomePageTest : public RepositoryTest
{
protected:
    void TearDown() override
    {
        closePage();
        RepositoryTest::TearDown();
    }

    void closePage()
    {
        // Requests of the page still use this test's client and store: let them end first.
        // Loads may overlap (the window's activation starts one), and each may still be making
        // thumbnails when the page says it is no longer loading: all of them end first.
        EXPECT_TRUE(QTest::qWaitFor([&] {
            return !m_page || (m_loadsRunning == 0 && !m_page->isLoading() && m_page->profileRequestsRunning() == 0);
        }, kPatienceMs));
        m_frame.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // inMainNavigation: the page inside the main navigation, beside the real settings page.
    HomePage *openPage(DatabaseService *database = nullptr, const QString &language = QStringLiteral("en"),
                       bool inMainNavigation = false)
    {
        closePage();
        m_frame = std::make_unique<QWidget>();
        AppTheme::applyDark(m_frame.get());
        AppLocalizations::setFrameLanguage(m_frame.get(), language);
        m_frame->setLayoutDirection(language == QLatin1String("fa") ? Qt::RightToLeft : Qt::LeftToRight);
        m_frame->resize(1040, 800);
        auto *page = new HomePage(pageServices(database));
        m_page = page;
        m_loadsRunning = page->isLoading() ? 1 : 0; // the page begins its first load as it is made
        auto *state = page->findChild<ProjectsPageState *>();
        QObject::connect(state, &ProjectsPageState::loadStarted, page, [this] { ++m_loadsRunning; });
        QObject::connect(state, &ProjectsPageState::loaded, page, [this] { --m_loadsRunning; });
        QWidget *root = page;
        if (inMainNavigation) {
            MainNavigationPages pages;
            pages.makeProjectsPage = [page]() -> QWidget * { return page; };
            pages.makeSettingsPage = [language]() -> QWidget * { return new ProfilePage(language); };
            pages.makeSettingsFooter = [] { return std::make_unique<QWidget>(); };
            root = m_mainNavigation = new MainNavigation(lookupAppLocalizations(language), pages);
        }
        m_navigator = new Navigator([](const QString &, const QVariant &) { return new QWidget; }, root,
                                    QStringLiteral("/ai-portrait"), m_frame.get());
        auto *layout = new QVBoxLayout(m_frame.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_navigator);
        m_frame->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_frame.get()));
        return page;
    }

    // This test's store and service; the processing and editor pages are plain pages.
    HomePageServices pageServices(DatabaseService *database = nullptr)
    {
        HomePageServices services;
        services.projects = std::make_shared<ProjectRepositoryImpl>(database ? *database : m_database);
        services.videoRepository = std::make_shared<VideoRepositoryImpl>(m_client, services.projects);
        services.userRepository = std::make_shared<UserRepository>(m_client);
        services.processingPage = [this](const AppLocalizations &, const QString &path) {
            processingPaths << path;
            return new QWidget;
        };
        services.editorPage = [this](const VideoEditorArguments &arguments) {
            editorOpenings.push_back(arguments);
            return new QWidget;
        };
        services.openDelay = std::chrono::milliseconds(80);
        return services;
    }

    // Waits until the page has loaded, including the reload that the window's activation
    // (the application "resuming") starts right after it is first shown. The activation comes
    // with the focus, however late on a loaded machine: once the window has the focus, that
    // reload has begun.
    bool waitForLoad(int timeoutMs = kPatienceMs)
    {
        const auto idle = [&] { return m_page && !m_page->isLoading(); };
        const QWindow *window = m_page ? m_page->window()->windowHandle() : nullptr; // the frame, or a program window
        if (!QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == window; }, timeoutMs))
            return false;
        if (!QTest::qWaitFor(idle, timeoutMs))
            return false;
        QTest::qWait(60);
        return QTest::qWaitFor(idle, timeoutMs);
    }

    // Waits for the next load to start and end.
    bool waitForReload(int loadsBefore, int timeoutMs = kPatienceMs)
    {
        return QTest::qWaitFor([&] { return loads > loadsBefore && !m_page->isLoading(); }, timeoutMs);
    }

    void countLoads()
    {
        QObject::connect(m_page, &HomePage::projectsLoaded, m_page, [this] { ++loads; });
    }

    qint64 putProject(const QString &title, const std::optional<QString> &path, QDateTime createdAt,
                      std::optional<QString> trackingKey = std::nullopt, std::optional<QString> thumbnail = std::nullopt,
                      const QString &type = QStringLiteral("video"))
    {
        MediaModel media(title, type, 65000, path, 2 * 1048576, QStringLiteral("mp4"), createdAt, createdAt);
        media.trackingKey = std::move(trackingKey);
        media.thumbnailBase64 = std::move(thumbnail);
        return m_database.box<MediaModel>().put(media);
    }

    std::optional<MediaModel> stored(qint64 id) { return m_database.box<MediaModel>().get(id); }

    QString clip(const QString &fileName, const QString &directory = {})
    {
        MediaClips clips(directory.isEmpty() ? m_dir.path() : directory);
        ClipSpec clipSpec;
        clipSpec.fileName = fileName;
        clipSpec.width = 160;
        clipSpec.height = 120;
        clipSpec.seconds = 1.0;
        clipSpec.withAudio = false;
        const QString path = clips.make(clipSpec);
        EXPECT_FALSE(path.isEmpty()) << clips.lastError().toStdString();
        return path;
    }

    QString videosDirectory() const
    {
        const QString directory = StandardDirectories::documents() + QStringLiteral("/videos");
        QDir().mkpath(directory);
        return directory;
    }

    QString visibleBody() const
    {
        auto *body = m_page->findChild<QStackedWidget *>();
        return body ? body->currentWidget()->objectName() : QString();
    }

    QStringList snackMessages() const
    {
        QStringList messages;
        for (SnackBar *bar : m_frame->findChildren<SnackBar *>())
            messages << bar->message();
        return messages;
    }

    QStringList cardTitles() const
    {
        QStringList titles;
        for (ProjectCard *card : m_page->cards())
            titles << card->values().title;
        return titles;
    }

    std::unique_ptr<QWidget> m_frame;
    QPointer<Navigator> m_navigator;
    QPointer<MainNavigation> m_mainNavigation;
    QPointer<HomePage> m_page;
    QStringList processingPaths;
    std::vector<VideoEditorArguments> editorOpenings;
    int loads = 0;
    int m_loadsRunning = 0; // loads of the page begun and not yet published
};

} // namespace quillet::test
