// Main-thread wake-ups while nothing moves on screen, offscreen: the main screen (side bar
// beside the projects page of a store of 40 projects, then the settings page), after a
// processing screen was shown and closed, and again after a finished render (a short clip
// rendered and saved under the rendering overlay, the overlay closed). A wake-up is one return
// of the event dispatcher from waiting (aboutToBlock), counted over a window of a few seconds
// once the screen has settled. Baseline from the same run: a window holding one plain widget.
// Timer events are counted per receiving class, to name what wakes the program.
//
//   build/bin/bench_idle_wakeups_bench [seconds per window]
#include "support/editor_render_rig.h"
#include "support/sample_projects.h"

#include "core/services/auth_token_manager.h"
#include "core/utils/log.h"
#include "core/utils/standard_directories.h"
#include "data/repositories/project_repository_impl.h"
#include "l10n/app_localizations.h"
#include "presentation/features/home/home_page.h"
#include "presentation/features/main_navigation/desktop_sidebar.h"
#include "presentation/features/main_navigation/main_navigation.h"
#include "presentation/features/profile/profile_app_version_label.h"
#include "presentation/features/profile/profile_page.h"
#include "presentation/features/video_processing/video_processing_page.h"
#include "presentation/theme/app_theme.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHash>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <functional>

using namespace quillet;
using quillet::test::SampleProjects;

namespace {

constexpr int kProjects = 40;
constexpr int kRenderedSeconds = 3; // two captions of the sample's 1.5 s each

// Runs the event loop for ms, or until done() holds (looked at every 50 ms).
void spinFor(int ms, const std::function<bool()> &done = [] { return false; })
{
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    poll.start(50);
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Counts the main thread's wake-ups and timer events while armed.
class WakeCounter : public QObject
{
public:
    WakeCounter()
    {
        connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this, [this] {
            if (m_armed)
                ++m_wakeUps;
        });
        qApp->installEventFilter(this);
    }

    struct Window
    {
        double perSecond = 0;
        QString sources; // the busiest timer receivers
    };

    Window measure(int seconds)
    {
        m_wakeUps = 0;
        m_timers.clear();
        m_armed = true;
        QElapsedTimer timer;
        timer.start();
        // The application's own kind of loop: it sleeps until something wakes it.
        QEventLoop loop;
        QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
        loop.exec();
        m_armed = false;
        Window window;
        // Less the wake-up that ends the window.
        window.perSecond = std::max(0, m_wakeUps - 1) * 1000.0 / double(timer.elapsed());
        QList<QPair<int, QString>> sources;
        for (auto it = m_timers.cbegin(); it != m_timers.cend(); ++it)
            sources.append({it.value(), it.key()});
        std::sort(sources.begin(), sources.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
        for (qsizetype i = 0; i < std::min<qsizetype>(3, sources.size()); ++i)
            window.sources += QStringLiteral("%1%2 %3/s").arg(i ? QStringLiteral(", ") : QString(), sources[i].second)
                                  .arg(sources[i].first * 1000.0 / double(timer.elapsed()), 0, 'f', 1);
        return window;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (m_armed && event->type() == QEvent::Timer && !qobject_cast<QEventLoop *>(watched))
            ++m_timers[QString::fromLatin1(watched->metaObject()->className())];
        return false;
    }

private:
    bool m_armed = false;
    int m_wakeUps = 0;
    QHash<QString, int> m_timers;
};

std::unique_ptr<QWidget> makeWindow()
{
    auto window = std::make_unique<QWidget>();
    AppTheme::applyDark(window.get());
    AppLocalizations::setFrameLanguage(window.get(), QStringLiteral("fa"));
    window->setLayoutDirection(Qt::RightToLeft);
    auto *layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    window->resize(1280, 800);
    return window;
}

void print(const char *what, const WakeCounter::Window &window, double baseline)
{
    std::printf("  %-46s %6.1f wake-ups/s (target <= 5) | ratio to the plain window %.1f\n", what, window.perSecond,
                window.perSecond / std::max(0.1, baseline));
    if (!window.sources.isEmpty())
        std::printf("  %-46s timers: %s\n", "", qPrintable(window.sources));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    quillet::bench::useOffscreenPlatform();
    QApplication app(argc, argv);
    quillet::bench::prepareApplication(); // the renderer's fonts and tools
    const int seconds = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 4;
    QTemporaryDir root;
    StandardDirectories::setRoot(root.path());
    AuthTokenManager::setServiceName(QStringLiteral("Quillet-bench-%1").arg(QCoreApplication::applicationPid()));
    Log::setSink([](const QByteArray &) {});
    platform::PluginRegistry::instance().add<platform::FileDialogs>(
        std::make_shared<quillet::bench::AnsweringDialogs>(root.filePath(QStringLiteral("saved.mp4"))));

    DatabaseService store;
    QCoro::waitFor(store.initialize());
    const QString transcript = SampleProjects::transcript(1);
    const QDateTime now = QDateTime::currentDateTime();
    for (int i = 0; i < kProjects; ++i)
        SampleProjects::put(store, QStringLiteral("Project %1").arg(i + 1), root.filePath(QStringLiteral("gone-%1.mp4").arg(i)),
                            now.addSecs(-600 * i), SampleProjects::thumbnail(i), {1920, 1080}, 65'000 + i, transcript);
    const AppLocalizations &texts = lookupAppLocalizations(QStringLiteral("fa"));
    WakeCounter counter;

    std::printf("Main-thread wake-ups with nothing moving, offscreen, %d s windows\n", seconds);
    auto plain = makeWindow();
    plain->layout()->addWidget(new QWidget);
    plain->show();
    spinFor(1000);
    const WakeCounter::Window baseline = counter.measure(seconds);
    std::printf("  %-46s %6.1f wake-ups/s\n", "plain window (baseline)", baseline.perSecond);
    plain.reset();

    // A processing screen shown and closed, as before the first project.
    {
        auto window = makeWindow();
        VideoProcessingServices services;
        services.projects = std::make_shared<ProjectRepositoryImpl>(store);
        services.playerSettings.audioOutput = QStringLiteral("null");
        window->layout()->addWidget(new VideoProcessingPage(texts, root.filePath(QStringLiteral("picked.mp4")), services));
        window->show();
        spinFor(1500);
    }
    spinFor(200);

    auto window = makeWindow();
    MainNavigationPages pages;
    HomePage *projects = nullptr;
    pages.makeProjectsPage = [&]() -> QWidget * {
        HomePageServices services;
        services.projects = std::make_shared<ProjectRepositoryImpl>(store);
        projects = new HomePage(services);
        return projects;
    };
    pages.makeSettingsPage = [] { return new ProfilePage(QStringLiteral("fa")); };
    pages.makeSettingsFooter = []() -> std::unique_ptr<QWidget> {
        return std::make_unique<ProfileAppVersionLabel>(QStringLiteral("fa"));
    };
    auto *navigation = new MainNavigation(texts, std::move(pages));
    window->layout()->addWidget(navigation);
    window->show();
    spinFor(20000, [&] { return !projects->isLoading() && !projects->isReadingPreviews() && projects->profileRequestsRunning() == 0; });
    spinFor(1500); // thumbnails, the side bar's fades
    print("projects page", counter.measure(seconds), baseline.perSecond);

    emit navigation->sidebar()->tabSelected(1);
    spinFor(1500);
    print("settings page", counter.measure(seconds), baseline.perSecond);

    emit navigation->sidebar()->tabSelected(0);
    spinFor(20000, [&] { return !projects->isLoading() && !projects->isReadingPreviews() && projects->profileRequestsRunning() == 0; });
    spinFor(1500);
    print("projects page again", counter.measure(seconds), baseline.perSecond);

    // A render in the editor's way, to its end, and its overlay closed.
    const QString clip = root.filePath(QStringLiteral("clip.mp4"));
    if (!quillet::bench::generateClip(clip, kRenderedSeconds, QStringLiteral("360x640"))) {
        std::fprintf(stderr, "ffmpeg could not generate the clip\n");
        return 1;
    }
    {
        quillet::bench::EditorRenderRig render(clip, quillet::bench::persianCaptions().mid(0, 2));
        if (!render.render()) {
            std::fprintf(stderr, "the render did not save the video\n");
            return 1;
        }
        render.closeOverlay();
    }
    spinFor(1500);
    print("projects page after a finished render", counter.measure(seconds), baseline.perSecond);

    emit navigation->sidebar()->tabSelected(1);
    spinFor(1500);
    print("settings page after a finished render", counter.measure(seconds), baseline.perSecond);

    window.reset();
    StandardDirectories::setRoot({});
    return 0;
}
