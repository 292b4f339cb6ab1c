// Caption render cost. On a generated 60 s 1080 x 1920 clip with 40 highlighted Persian captions it
// times (a) OverlayDirectCompositor::compose end to end, (b) the bare FFmpeg overlay command on the
// frames compose wrote, and (c) a plain re-encode with the same encoder settings, and prints the
// ratios (a)/(b) and (a)/(c). It also reports how fast the distinct caption images were painted and
// the longest the event loop went without running a 10 ms timer during compose.
#include "core/services/render/overlay_direct_compositor.h"
#include "core/utils/log.h"
#include "support/render_bench_support.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>

using namespace quillet;
using namespace quillet::bench;

namespace {

double runProcess(const QStringList &arguments)
{
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    process.start(QStringLiteral("ffmpeg"), arguments);
    process.waitForFinished(-1);
    const double seconds = timer.nsecsElapsed() / 1e9;
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        std::fprintf(stderr, "ffmpeg failed: %s\n", qPrintable(arguments.join(QLatin1Char(' '))));
        std::exit(1);
    }
    return seconds;
}

} // namespace

int main(int argc, char **argv)
{
    useOffscreenPlatform();
    QApplication app(argc, argv);
    prepareApplication();

    QTemporaryDir dir;
    const QString clip = generateClipIn(dir);
    if (clip.isEmpty())
        return 1;

    const int rounds = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 3;
    QList<double> composeTimes, bareTimes, plainTimes, paintRates, gaps, ourShares;
    QString gapWhere;
    for (int round = 1; round <= rounds; ++round) {
        const OverlayDirectCompositor::Settings settings =
            compositorSettings(clip, dir.filePath(QStringLiteral("overlay_session_%1").arg(round)));
        OverlayDirectCompositor compositor(settings);

        // The render log goes to a buffer: the figures come from it, and the console stays readable.
        QString renderLog;
        Log::setSink([&](const QByteArray &bytes) { renderLog += QString::fromUtf8(bytes); });

        // (a) compose, with a 10 ms timer watching the event loop.
        QElapsedTimer composeTimer;
        double progress = 0.0;
        LoopWatch watch([&] {
            return QStringLiteral("at %1 s into compose, progress %2")
                .arg(composeTimer.elapsed() / 1000.0, 0, 'f', 2)
                .arg(progress, 0, 'f', 3);
        });

        QEventLoop loop;
        QString failure;
        auto render = [&]() -> QCoro::Task<> {
            try {
                co_await compositor.compose(persianCaptions(), {}, [&](double p) { progress = p; },
                                            std::chrono::milliseconds(kClipSeconds * 1000));
            } catch (const std::exception &error) {
                failure = QString::fromUtf8(error.what());
            }
            loop.quit();
        };
        std::printf("Round %d/%d: compose...", round, rounds);
        std::fflush(stdout);
        composeTimer.start();
        watch.start();
        auto task = render();
        loop.exec();
        watch.stop();
        const double composeSeconds = composeTimer.nsecsElapsed() / 1e9;
        Log::setSink({});
        if (!failure.isEmpty()) {
            std::fprintf(stderr, "compose failed: %s\n%s\n", qPrintable(failure), qPrintable(renderLog));
            return 1;
        }
        const auto number = [&](const QString &pattern) {
            const QRegularExpressionMatch match = QRegularExpression(pattern).match(renderLog);
            return match.hasMatch() ? match.captured(1).toDouble() : -1.0;
        };
        const double distinctImages = number(QStringLiteral("rendering (\\d+) unique PNGs")) + 1; // + the empty one
        const double phase1Ms = number(QStringLiteral("Phase 1 done in (\\d+)ms"));
        const double ffmpegMs = number(QStringLiteral("Phase 3 FFmpeg finished in (\\d+)ms"));

        // (b) the same FFmpeg command, started as the session runner starts it, on the same frames.
        std::printf(" bare FFmpeg...");
        std::fflush(stdout);
        QStringList bare = compositor.ffmpegArguments(OverlayDirectCompositor::videoEncoder(), std::nullopt);
        bare.replace(bare.size() - 2, dir.filePath(QStringLiteral("bare_overlay.mp4")));
        bare = QStringList{QStringLiteral("-nostdin"), QStringLiteral("-hide_banner"), QStringLiteral("-nostats"),
                           QStringLiteral("-progress"), QStringLiteral("pipe:1")} +
               bare;
        const double bareSeconds = runProcess(bare);

        // (c) a plain re-encode with the same encoder settings.
        std::printf(" plain re-encode...\n");
        std::fflush(stdout);
        const double plainSeconds = runProcess(
            {QStringLiteral("-nostdin"), QStringLiteral("-hide_banner"), QStringLiteral("-i"), clip,
             QStringLiteral("-c:v"), OverlayDirectCompositor::videoEncoder(), QStringLiteral("-crf"),
             QStringLiteral("23"), QStringLiteral("-preset"), QStringLiteral("ultrafast"), QStringLiteral("-pix_fmt"),
             QStringLiteral("yuv420p"), QStringLiteral("-c:a"), QStringLiteral("copy"), QStringLiteral("-movflags"),
             QStringLiteral("+faststart"), dir.filePath(QStringLiteral("plain.mp4")), QStringLiteral("-y")});

        std::printf("  (a) %.2f s  (b) %.2f s  (c) %.2f s  | painting %.0f ms, FFmpeg inside compose %.0f ms, "
                    "the rest %.0f ms | longest gap %.1f ms\n",
                    composeSeconds, bareSeconds, plainSeconds, phase1Ms, ffmpegMs,
                    composeSeconds * 1000.0 - ffmpegMs - phase1Ms, watch.longestGapMs());
        composeTimes << composeSeconds;
        bareTimes << bareSeconds;
        plainTimes << plainSeconds;
        paintRates << distinctImages / (phase1Ms / 1000.0);
        gaps << watch.longestGapMs();
        if (watch.longestGapMs() >= *std::max_element(gaps.cbegin(), gaps.cend()))
            gapWhere = watch.longestGapWhere();
        ourShares << (composeSeconds * 1000.0 - ffmpegMs) / (ffmpegMs);
        QDir(settings.workDir).removeRecursively();
    }

    const double a = median(composeTimes);
    const double b = median(bareTimes);
    const double c = median(plainTimes);
    const double paintRate = median(paintRates);
    const double longestGap = *std::max_element(gaps.cbegin(), gaps.cend());
    std::printf("\nOverlay render, %d s 1080x1920, %d captions, highlight on, %d hardware threads, median of %d\n",
                kClipSeconds, kCaptionCount, QThread::idealThreadCount(), rounds);
    std::printf("  (a) compose total           %8.2f s\n", a);
    std::printf("  (b) bare FFmpeg overlay     %8.2f s\n", b);
    std::printf("  (c) plain re-encode         %8.2f s\n", c);
    std::printf("  (a)/(b) = %.3f   (target <= 1.10: %s)\n", a / b, a / b <= 1.10 ? "met" : "NOT met");
    std::printf("  (a)/(c) = %.3f\n", a / c);
    // Other work on the machine slows single runs; the fastest runs show the cost with least noise.
    const double aMin = *std::min_element(composeTimes.cbegin(), composeTimes.cend());
    const double bMin = *std::min_element(bareTimes.cbegin(), bareTimes.cend());
    const double cMin = *std::min_element(plainTimes.cbegin(), plainTimes.cend());
    std::printf("  fastest runs: (a) %.2f s, (b) %.2f s, (c) %.2f s: (a)/(b) = %.3f, (a)/(c) = %.3f\n", aMin, bMin,
                cMin, aMin / bMin, aMin / cMin);
    std::printf("  compose's own work beside its FFmpeg run: %.1f %% of that run\n", median(ourShares) * 100.0);
    std::printf("  distinct images painted per second: %.0f   (target >= 100: %s)\n", paintRate,
                paintRate >= 100 ? "met" : "NOT met");
    std::printf("  longest event-loop gap of a 10 ms timer: %.1f ms, %s   (target <= 50: %s)\n", longestGap,
                qPrintable(gapWhere), longestGap <= 50 ? "met" : "NOT met");
    return 0;
}
