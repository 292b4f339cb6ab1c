// The caption editor's save while the window stays live. On a generated 60 s 1080 x 1920 clip with
// 40 highlighted Persian captions each round runs, in this process:
//   (b) the baseline: OverlayDirectCompositor::compose alone, with no window;
//   (a) the editor's render flow with its rendering overlay over the video view in a 1280 x 800
//       window, driven as the editor drives it (the overlay takes every state change and the event
//       loop paints), the player open on the clip with its first frame shown, and the save step
//       answered at once.
// It prints the longest the event loop went without running a 10 ms timer in each and their ratio,
// the time ratio (a)/(b), and, while compositing, the longest time between two paints of the
// progress panel's moving parts and between two new values on its bar. Optional argument: the
// number of rounds (default 1).
#include "core/utils/log.h"
#include "core/utils/standard_directories.h"
#include "platform/file_dialogs.h"
#include "platform/plugin_registry.h"
#include "presentation/features/video_editor/render/animated_gif.h"
#include "presentation/features/video_editor/render/render_progress_bar.h"
#include "support/editor_render_rig.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>

using namespace quillet;
using namespace quillet::bench;

namespace {

// While compositing, times the progress bar's paints that show a value it had not shown before, and
// every paint of the progress panel's moving parts (the bar or the animation).
class PanelPaintWatch : public QObject
{
public:
    PanelPaintWatch(RenderingOverlay *overlay, const VideoRenderFlow &flow)
        : m_bar(overlay->progressBar()), m_animation(overlay->animation()), m_flow(flow)
    {
        m_bar->installEventFilter(this);
        m_animation->installEventFilter(this);
    }

    int barPaints = 0;
    qint64 longestBetweenBarValuesMs = 0;
    QString longestWhere;
    qint64 longestBetweenPanelPaintsMs = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint || !m_flow.state().isCompositing)
            return false;
        if (m_sincePanelPaint.isValid())
            longestBetweenPanelPaintsMs = std::max(longestBetweenPanelPaintsMs, m_sincePanelPaint.elapsed());
        m_sincePanelPaint.start();
        if (watched == m_bar && m_bar->value() != m_shown) {
            if (m_sinceBarValue.isValid() && m_sinceBarValue.elapsed() > longestBetweenBarValuesMs) {
                longestBetweenBarValuesMs = m_sinceBarValue.elapsed();
                longestWhere = QStringLiteral("from %1 to %2").arg(m_shown, 0, 'f', 3).arg(m_bar->value(), 0, 'f', 3);
            }
            m_sinceBarValue.start();
            m_shown = m_bar->value();
            ++barPaints;
        }
        return false;
    }

private:
    RenderProgressBar *m_bar;
    QWidget *m_animation;
    const VideoRenderFlow &m_flow;
    QElapsedTimer m_sinceBarValue;
    QElapsedTimer m_sincePanelPaint;
    double m_shown = -1;
};

struct Round
{
    double composeSeconds = 0;
    double composeGapMs = 0;
    QString composeGapWhere;
    double flowSeconds = 0;
    double flowGapMs = 0;
    QString flowGapWhere;
    int barPaints = 0;
    qint64 longestBetweenBarValuesMs = 0;
    QString betweenBarValuesWhere;
    qint64 longestBetweenPanelPaintsMs = 0;
    bool saved = false;
};

// (b): compose alone.
void composeAlone(const QString &clip, const QString &workDir, Round &round)
{
    OverlayDirectCompositor compositor(compositorSettings(clip, workDir));
    double progress = 0;
    QElapsedTimer timer;
    LoopWatch watch([&] {
        return QStringLiteral("at %1 s, progress %2").arg(timer.elapsed() / 1000.0, 0, 'f', 2).arg(progress, 0, 'f', 3);
    });
    QEventLoop loop;
    auto render = [&]() -> QCoro::Task<> {
        try {
            co_await compositor.compose(persianCaptions(), {}, [&](double p) { progress = p; },
                                        std::chrono::milliseconds(kClipSeconds * 1000));
        } catch (const std::exception &error) {
            std::fprintf(stderr, "compose failed: %s\n", error.what());
        }
        loop.quit();
    };
    timer.start();
    watch.start();
    auto task = render();
    loop.exec();
    round.composeSeconds = timer.nsecsElapsed() / 1e9;
    round.composeGapMs = watch.longestGapMs();
    round.composeGapWhere = watch.longestGapWhere();
    QDir(workDir).removeRecursively();
}

// (a): the editor's render flow under its overlay.
void renderThroughFlow(const QString &clip, Round &round)
{
    EditorRenderRig rig(clip);
    const VideoRenderFlow &flow = rig.flow();
    PanelPaintWatch paints(rig.overlay(), flow);

    QElapsedTimer timer;
    LoopWatch watch([&] {
        const RenderState &s = flow.state();
        const char *stage = s.isCompositing ? "compositing" : s.isSaving ? "saving" : "preparing";
        return QStringLiteral("at %1 s, %2, pending progress %3")
            .arg(timer.elapsed() / 1000.0, 0, 'f', 2)
            .arg(QLatin1String(stage))
            .arg(s.pendingCompositeProgress, 0, 'f', 3);
    });
    timer.start();
    watch.start();
    round.saved = rig.render();
    round.flowSeconds = timer.nsecsElapsed() / 1e9;
    round.flowGapMs = watch.longestGapMs();
    round.flowGapWhere = watch.longestGapWhere();
    round.barPaints = paints.barPaints;
    round.longestBetweenBarValuesMs = paints.longestBetweenBarValuesMs;
    round.betweenBarValuesWhere = paints.longestWhere;
    round.longestBetweenPanelPaintsMs = paints.longestBetweenPanelPaintsMs;
}

} // namespace

int main(int argc, char **argv)
{
    useOffscreenPlatform();
    QApplication app(argc, argv);
    prepareApplication();
    QTemporaryDir dir;
    StandardDirectories::setRoot(dir.filePath(QStringLiteral("app")));
    const QString target = dir.filePath(QStringLiteral("saved.mp4"));
    platform::PluginRegistry::instance().add<platform::FileDialogs>(std::make_shared<AnsweringDialogs>(target));

    const QString clip = generateClipIn(dir);
    if (clip.isEmpty())
        return 1;
    Log::setSink([](const QByteArray &) {}); // the figures below are what counts

    const int rounds = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 1;
    QList<Round> results;
    for (int r = 1; r <= rounds; ++r) {
        Round round;
        std::printf("Round %d/%d: (b) compose alone...", r, rounds);
        std::fflush(stdout);
        composeAlone(clip, dir.filePath(QStringLiteral("bare_session")), round);
        std::printf(" (a) render flow with the overlay...\n");
        std::fflush(stdout);
        renderThroughFlow(clip, round);
        std::printf("  (a) %.2f s, longest gap %.1f ms %s | (b) %.2f s, longest gap %.1f ms %s\n"
                    "  bar paints with a new value %d, longest between two %lld ms (%s); longest between two "
                    "paints of the bar or the animation %lld ms%s\n",
                    round.flowSeconds, round.flowGapMs, qPrintable(round.flowGapWhere), round.composeSeconds,
                    round.composeGapMs, qPrintable(round.composeGapWhere), round.barPaints,
                    static_cast<long long>(round.longestBetweenBarValuesMs), qPrintable(round.betweenBarValuesWhere),
                    static_cast<long long>(round.longestBetweenPanelPaintsMs), round.saved ? "" : "  NOT SAVED");
        results << round;
    }

    QList<double> timeRatios, gapRatios;
    double worstFlowGap = 0;
    qint64 worstBetweenBarValues = 0;
    qint64 worstBetweenPanelPaints = 0;
    bool allSaved = true;
    for (const Round &round : std::as_const(results)) {
        timeRatios << round.flowSeconds / round.composeSeconds;
        gapRatios << round.flowGapMs / std::max(round.composeGapMs, 0.001);
        worstFlowGap = std::max(worstFlowGap, round.flowGapMs);
        worstBetweenBarValues = std::max(worstBetweenBarValues, round.longestBetweenBarValuesMs);
        worstBetweenPanelPaints = std::max(worstBetweenPanelPaints, round.longestBetweenPanelPaintsMs);
        allSaved = allSaved && round.saved;
    }
    std::printf("\nSave through the render flow, %d s 1080x1920, %d captions, %d hardware threads, %d round(s)\n",
                kClipSeconds, kCaptionCount, QThread::idealThreadCount(), rounds);
    std::printf("  outcome: %s\n", allSaved ? "saved" : "NOT saved");
    std::printf("  (a)/(b) time, median: %.3f\n", median(timeRatios));
    std::printf("  (a)/(b) longest event-loop gap, median: %.2f\n", median(gapRatios));
    std::printf("  longest event-loop gap in (a): %.1f ms   (target <= 50: %s)\n", worstFlowGap,
                worstFlowGap <= 50 ? "met" : "NOT met");
    std::printf("  longest time between two paints of the progress panel: %lld ms   (target <= 1000: %s)\n",
                static_cast<long long>(worstBetweenPanelPaints), worstBetweenPanelPaints <= 1000 ? "met" : "NOT met");
    // FFmpeg reports no progress while it starts, so the bar's value can stand still for a while.
    std::printf("  longest time between two new values on the bar: %lld ms\n",
                static_cast<long long>(worstBetweenBarValues));
    return allSaved ? 0 : 1;
}
