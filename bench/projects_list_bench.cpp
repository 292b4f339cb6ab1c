// Projects screen on a real store of 500 projects (thumbnails present, transcripts of 1, 13, 30
// and 60 minutes for about 40, 30, 20 and 10 % of them), in a window on an X server (one of its
// own without a display; QT_QPA_PLATFORM=offscreen draws off screen): the time from opening the
// page to the first painted grid, and the longest the event loop went without running a 1 ms
// timer during that load, while the grid scrolls from top to bottom, during a reload on return
// from the editor and during a reload on re-activation of the window (each until the previews
// in view are read). Then 20 projects without thumbnails, which ffmpeg makes during the load.
// Baselines from the same run: the empty page (first painted empty state) and the idle event
// loop's own longest gap.
//
//   build/bin/bench_projects_list_bench [rounds]
#include "support/bench_display.h"
#include "support/sample_projects.h"

#include "core/services/auth_token_manager.h"
#include "core/utils/log.h"
#include "core/utils/standard_directories.h"
#include "data/repositories/project_repository_impl.h"
#include "host/plugins/process_ffmpeg_session_runner.h"
#include "l10n/app_localizations.h"
#include "platform/plugin_registry.h"
#include "presentation/features/home/home_page.h"
#include "presentation/features/home/project_card.h"
#include "presentation/theme/app_theme.h"

#include <QApplication>
#include <QGuiApplication>
#include <QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <functional>

using namespace quillet;
using quillet::test::SampleProjects;

namespace {

constexpr int kProjects = 500;
constexpr int kMissingThumbnails = 20;

// The longest interval between two runs of a 1 ms timer while it is armed.
class GapWatch
{
public:
    GapWatch()
    {
        m_ticker.setTimerType(Qt::PreciseTimer);
        m_ticker.setInterval(1);
        QObject::connect(&m_ticker, &QTimer::timeout, [this] {
            m_longestNs = std::max(m_longestNs, m_since.nsecsElapsed());
            m_since.start();
        });
    }
    void start()
    {
        m_longestNs = 0;
        m_since.start();
        m_ticker.start();
    }
    double stopMs()
    {
        m_ticker.stop();
        m_longestNs = std::max(m_longestNs, m_since.nsecsElapsed());
        return m_longestNs / 1e6;
    }

private:
    QTimer m_ticker;
    QElapsedTimer m_since;
    qint64 m_longestNs = 0;
};

// Notices the first paint of a card (the grid) or of the empty state.
class FirstPaint : public QObject
{
public:
    bool grid = false;
    bool empty = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            if (qobject_cast<ProjectCard *>(watched))
                grid = true;
            else if (watched->objectName() == QLatin1String("projectsEmpty"))
                empty = true;
        }
        return false;
    }
};

void spinUntil(const std::function<bool()> &done, int timeoutMs = 120000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

std::unique_ptr<QWidget> makeFrame()
{
    auto frame = std::make_unique<QWidget>();
    AppTheme::applyDark(frame.get());
    AppLocalizations::setFrameLanguage(frame.get(), QStringLiteral("fa"));
    frame->setLayoutDirection(Qt::RightToLeft);
    auto *layout = new QVBoxLayout(frame.get());
    layout->setContentsMargins(0, 0, 0, 0);
    frame->resize(1040, 800); // the window less the side bar
    return frame;
}

struct Opening
{
    double firstPaintMs = 0;
    double previewsMs = 0; // until the previews of the cards in view are shown
    double loadGapMs = 0;
    double scrollGapMs = 0;
    double returnGapMs = 0;
    double activationGapMs = 0;
};

// The longest gap while a reload runs to its end and the previews in view are read.
double reloadGap(HomePage *page, const std::function<void()> &reload)
{
    GapWatch gaps;
    gaps.start();
    reload();
    spinUntil([&] { return !page->isLoading() && !page->isReadingPreviews(); });
    spinUntil([] { return false; }, 100);
    return gaps.stopMs();
}

Opening openPage(DatabaseService &database, FirstPaint &paints, bool scroll)
{
    Opening result;
    GapWatch gaps;
    paints.grid = paints.empty = false;
    auto frame = makeFrame();
    QElapsedTimer timer;
    gaps.start();
    timer.start();
    HomePageServices services;
    services.projects = std::make_shared<ProjectRepositoryImpl>(database);
    auto *page = new HomePage(services);
    frame->layout()->addWidget(page);
    frame->show();
    spinUntil([&] { return !page->isLoading() && (paints.grid || paints.empty); });
    result.firstPaintMs = timer.nsecsElapsed() / 1e6;
    spinUntil([&] { return !page->isReadingPreviews(); });
    result.previewsMs = timer.nsecsElapsed() / 1e6;
    result.loadGapMs = gaps.stopMs();
    if (scroll) {
        QScrollBar *bar = page->gridArea()->verticalScrollBar();
        gaps.start();
        while (bar->value() < bar->maximum()) {
            bar->setValue(bar->value() + 120);
            QCoreApplication::processEvents(QEventLoop::AllEvents, 16);
        }
        spinUntil([] { return false; }, 300); // the last pictures arrive
        result.scrollGapMs = gaps.stopMs();
        bar->setValue(0);
        spinUntil([&] { return !page->isReadingPreviews(); });
        // Back from the editor, which may have changed a project's captions.
        result.returnGapMs = reloadGap(page, [page] { page->refreshProjects(); });
        // The window becomes active again, as the platform reports it.
        result.activationGapMs = reloadGap(page, [] { emit qGuiApp->applicationStateChanged(Qt::ApplicationActive); });
    }
    spinUntil([&] { return page->profileRequestsRunning() == 0; }, 10000);
    return result;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    quillet::bench::showWindowsOnXServer(argv);
    QApplication app(argc, argv);
    quillet::bench::printPlatform();
    const int rounds = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 3;
    QTemporaryDir root;
    StandardDirectories::setRoot(root.path());
    AuthTokenManager::setServiceName(QStringLiteral("Quillet-bench-%1").arg(QCoreApplication::applicationPid()));
    platform::PluginRegistry::instance().add<platform::FfmpegSessionRunner>(std::make_shared<host::ProcessFfmpegSessionRunner>());
    Log::setSink([](const QByteArray &) {}); // the load logs a line per project

    FirstPaint paints;
    app.installEventFilter(&paints);

    DatabaseService empty;
    DatabaseService full;
    QCoro::waitFor(empty.initialize());
    StandardDirectories::setRoot(root.filePath(QStringLiteral("full")));
    QCoro::waitFor(full.initialize());

    std::printf("Filling a store with %d projects (640x360 JPEG thumbnails, transcripts of 1/13/30/60 minutes)...\n",
                kProjects);
    std::fflush(stdout);
    const QString transcripts[] = {SampleProjects::transcript(1), SampleProjects::transcript(13),
                                   SampleProjects::transcript(30), SampleProjects::transcript(60)};
    std::printf("  transcript sizes: %.0f, %.0f, %.0f, %.0f KB\n", transcripts[0].toUtf8().size() / 1024.0,
                transcripts[1].toUtf8().size() / 1024.0, transcripts[2].toUtf8().size() / 1024.0,
                transcripts[3].toUtf8().size() / 1024.0);
    std::fflush(stdout);
    const QDateTime now = QDateTime::currentDateTime();
    for (int i = 0; i < kProjects; ++i) {
        // 40 % 1 minute, 30 % 13, 20 % 30, 10 % 60, spread through the list.
        const int tenth = (i * 7) % 10;
        const QString &captions = transcripts[tenth < 4 ? 0 : tenth < 7 ? 1 : tenth < 9 ? 2 : 3];
        SampleProjects::put(full, QStringLiteral("Project %1").arg(i + 1), root.filePath(QStringLiteral("gone-%1.mp4").arg(i)),
                            now.addSecs(-600 * i), SampleProjects::thumbnail(i), {1920, 1080}, 65'000 + i, captions);
    }

    QList<double> baseline, firstGrid, previewTimes, loadGaps, scrollGaps, returnGaps, activationGaps, idleGaps;
    for (int round = 1; round <= rounds; ++round) {
        GapWatch idle;
        idle.start();
        spinUntil([] { return false; }, 300);
        idleGaps << idle.stopMs();
        StandardDirectories::setRoot(root.path());
        baseline << openPage(empty, paints, false).firstPaintMs;
        StandardDirectories::setRoot(root.filePath(QStringLiteral("full")));
        const Opening opening = openPage(full, paints, true);
        firstGrid << opening.firstPaintMs;
        previewTimes << opening.previewsMs;
        loadGaps << opening.loadGapMs;
        scrollGaps << opening.scrollGapMs;
        returnGaps << opening.returnGapMs;
        activationGaps << opening.activationGapMs;
    }

    // 20 projects whose thumbnails ffmpeg makes during the load.
    std::printf("Making a 4 s 1280x720 clip for %d projects without thumbnails...\n", kMissingThumbnails);
    std::fflush(stdout);
    const QString clipDir = root.filePath(QStringLiteral("clips"));
    QDir().mkpath(clipDir);
    const QString clip = QDir(clipDir).filePath(QStringLiteral("clip.mp4"));
    QProcess::execute(QStringLiteral("ffmpeg"), {QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("error"),
                                                 QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                                 QStringLiteral("testsrc2=size=1280x720:rate=30:duration=4"),
                                                 QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), clip, QStringLiteral("-y")});
    QList<double> repairTimes, repairGaps;
    for (int round = 1; round <= rounds; ++round) {
        StandardDirectories::setRoot(root.filePath(QStringLiteral("repair-%1").arg(round)));
        DatabaseService repair;
        QCoro::waitFor(repair.initialize());
        for (int i = 0; i < kMissingThumbnails; ++i) {
            const QString copy = QDir(clipDir).filePath(QStringLiteral("r%1-%2.mp4").arg(round).arg(i));
            QFile::copy(clip, copy);
            SampleProjects::put(repair, QStringLiteral("No thumbnail %1").arg(i + 1), copy, now.addSecs(-60 * i),
                                std::nullopt);
        }
        const Opening opening = openPage(repair, paints, false);
        repairTimes << opening.firstPaintMs;
        repairGaps << opening.loadGapMs;
    }

    std::printf("\nProjects screen, %s platform, %d rounds (medians)\n", qPrintable(QGuiApplication::platformName()), rounds);
    std::printf("  first painted grid, %d projects: %.1f ms (target <= 300) | empty page: %.1f ms | ratio %.1f\n",
                kProjects, median(firstGrid), median(baseline), median(firstGrid) / std::max(0.1, median(baseline)));
    std::printf("  previews of the cards in view shown: %.1f ms\n", median(previewTimes));
    const double worstGap = std::max({median(loadGaps), median(scrollGaps), median(returnGaps), median(activationGaps)});
    std::printf("  longest event-loop gap: load %.1f ms, scrolling top to bottom %.1f ms, return from the editor %.1f ms, "
                "re-activation %.1f ms (target <= 50) | idle loop %.1f ms | ratio %.1f\n",
                median(loadGaps), median(scrollGaps), median(returnGaps), median(activationGaps), median(idleGaps),
                worstGap / std::max(0.1, median(idleGaps)));
    std::printf("  %d thumbnails made during the load: load %.0f ms, longest gap %.1f ms (target <= 50)\n",
                kMissingThumbnails, median(repairTimes), median(repairGaps));
    std::printf("  worst of all rounds: first grid %.1f ms, gap %.1f ms\n",
                *std::max_element(firstGrid.begin(), firstGrid.end()),
                std::max({*std::max_element(loadGaps.begin(), loadGaps.end()),
                          *std::max_element(scrollGaps.begin(), scrollGaps.end()),
                          *std::max_element(returnGaps.begin(), returnGaps.end()),
                          *std::max_element(activationGaps.begin(), activationGaps.end()),
                          *std::max_element(repairGaps.begin(), repairGaps.end())}));
    StandardDirectories::setRoot({});
    return 0;
}
