// Caption render cost. On a generated 60 s 1080 x 1920 clip with 40 highlighted Persian captions it
// times (a) OverlayDirectCompositor::compose end to end, (b) the bare FFmpeg overlay command on the
// frames compose wrote, and (c) a plain re-encode with the same encoder settings, and prints the
// ratios (a)/(b) and (a)/(c). It also reports how fast the distinct caption images were painted and
// the longest the event loop went without running a 10 ms timer during compose.
#include "core/services/render/overlay_direct_compositor.h"
#include "core/utils/log.h"
#include "host/plugins/register_plugins.h"
#include "presentation/theme/app_fonts.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <clocale>
#include <cstdio>

using namespace quillet;

namespace {

constexpr int kSeconds = 60;
constexpr int kCaptions = 40;
constexpr int kWordsPerCaption = 5;

const QStringList &persianWords()
{
    static const QStringList words = QString::fromUtf8(
        "امروز هوا خیلی خوب است و ما به پارک رفتیم تا با دوستان قدم بزنیم "
        "کتاب تازه\u200cای خریدم که درباره تاریخ ایران نوشته شده است و فردا می\u200cخوانم")
                                         .split(QLatin1Char(' '));
    return words;
}

QList<CaptionSegment> captions()
{
    QList<CaptionSegment> segments;
    const double span = double(kSeconds) / kCaptions;
    for (int c = 0; c < kCaptions; ++c) {
        // Distinct texts: the last word is the caption's number in Persian digits.
        QStringList pieces;
        for (int w = 0; w + 1 < kWordsPerCaption; ++w)
            pieces << persianWords().at((c * 3 + w) % persianWords().size());
        QString number = QString::number(c + 1);
        for (QChar &digit : number)
            digit = QChar(0x06F0 + digit.digitValue());
        pieces << number;
        const double start = c * span;
        const double end = start + span - 0.05;
        segments.append(CaptionSegment(pieces.join(QLatin1Char(' ')), start, end,
                                       TimedCaptionWord::spreadEvenly(pieces, start, end)));
    }
    return segments;
}

double runProcess(const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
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
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    AppFonts::loadBundledFonts(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("fonts")));
    host::registerPlugins(nullptr);

    QTemporaryDir dir;
    const QString clip = dir.filePath(QStringLiteral("clip.mp4"));
    std::printf("Generating a %d s 1080x1920 clip with audio...\n", kSeconds);
    std::fflush(stdout);
    runProcess({QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"),
                QStringLiteral("lavfi"), QStringLiteral("-i"),
                QStringLiteral("testsrc2=size=1080x1920:rate=30:duration=%1").arg(kSeconds), QStringLiteral("-f"),
                QStringLiteral("lavfi"), QStringLiteral("-i"),
                QStringLiteral("sine=frequency=440:duration=%1").arg(kSeconds), QStringLiteral("-c:v"),
                QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("ultrafast"),
                QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), QStringLiteral("-c:a"), QStringLiteral("aac"),
                QStringLiteral("-shortest"), clip, QStringLiteral("-y")});

    OverlayDirectCompositor::Settings settings;
    settings.inputPath = clip;
    settings.workDir = dir.filePath(QStringLiteral("overlay_session_bench"));
    settings.outputPath = QDir(settings.workDir).filePath(QStringLiteral("output_overlay.mp4"));
    QDir().mkpath(settings.workDir);
    settings.textColor = 0xFFFFFFFF;
    settings.backgroundColor = 0xCC000000;
    settings.activeWordColor = 0xFFFFD700;
    settings.verticalPosition = 0.8;
    settings.fontSize = 56;
    settings.fontFamily = QStringLiteral("Vazirmatn");
    OverlayDirectCompositor compositor(settings);

    // The render log goes to a buffer: the figures come from it, and the console stays readable.
    QString renderLog;
    Log::setSink([&](const QByteArray &bytes) { renderLog += QString::fromUtf8(bytes); });

    // (a) compose, with a 10 ms timer watching the event loop.
    QElapsedTimer sinceTick;
    qint64 longestGapNs = 0;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(10);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longestGapNs = std::max(longestGapNs, sinceTick.nsecsElapsed());
        sinceTick.restart();
    });

    QEventLoop loop;
    QString failure;
    QElapsedTimer composeTimer;
    auto render = [&]() -> QCoro::Task<> {
        try {
            co_await compositor.compose(captions(), {}, [](double) {}, std::chrono::milliseconds(kSeconds * 1000));
        } catch (const std::exception &error) {
            failure = QString::fromUtf8(error.what());
        }
        loop.quit();
    };
    std::printf("Running compose...\n");
    std::fflush(stdout);
    composeTimer.start();
    sinceTick.start();
    ticker.start();
    render();
    loop.exec();
    ticker.stop();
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
    const double phase2Ms = number(QStringLiteral("Phase 2 done in (\\d+)ms"));
    const double ffmpegMs = number(QStringLiteral("Phase 3 FFmpeg finished in (\\d+)ms"));

    // (b) the same FFmpeg command on the frames compose left, to a second output.
    std::printf("Running the bare FFmpeg overlay command...\n");
    std::fflush(stdout);
    QStringList bare = compositor.ffmpegArguments(QStringLiteral("libx264"), std::nullopt);
    bare.replace(bare.size() - 2, dir.filePath(QStringLiteral("bare_overlay.mp4")));
    bare.prepend(QStringLiteral("-nostdin"));
    const double bareSeconds = runProcess(bare);

    // (c) a plain re-encode with the same encoder settings.
    std::printf("Running a plain re-encode...\n");
    std::fflush(stdout);
    const double plainSeconds = runProcess(
        {QStringLiteral("-nostdin"), QStringLiteral("-i"), clip, QStringLiteral("-c:v"), QStringLiteral("libx264"),
         QStringLiteral("-crf"), QStringLiteral("23"), QStringLiteral("-preset"), QStringLiteral("ultrafast"),
         QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), QStringLiteral("-c:a"), QStringLiteral("copy"),
         QStringLiteral("-movflags"), QStringLiteral("+faststart"), dir.filePath(QStringLiteral("plain.mp4")),
         QStringLiteral("-y")});

    const double paintRate = distinctImages / (phase1Ms / 1000.0);
    const double longestGapMs = longestGapNs / 1e6;
    std::printf("\nOverlay render, %d s 1080x1920, %d captions, highlight on, %d hardware threads\n", kSeconds,
                kCaptions, QThread::idealThreadCount());
    std::printf("  (a) compose total           %8.2f s   (painting %.0f ms, frame files %.0f ms, FFmpeg %.0f ms)\n",
                composeSeconds, phase1Ms, phase2Ms, ffmpegMs);
    std::printf("  (b) bare FFmpeg overlay     %8.2f s\n", bareSeconds);
    std::printf("  (c) plain re-encode         %8.2f s\n", plainSeconds);
    std::printf("  (a)/(b) = %.3f   (target <= 1.10: %s)\n", composeSeconds / bareSeconds,
                composeSeconds / bareSeconds <= 1.10 ? "met" : "NOT met");
    std::printf("  (a)/(c) = %.3f\n", composeSeconds / plainSeconds);
    std::printf("  distinct images painted: %.0f in %.0f ms = %.0f per second   (target >= 100: %s)\n", distinctImages,
                phase1Ms, paintRate, paintRate >= 100 ? "met" : "NOT met");
    std::printf("  longest event-loop gap of a 10 ms timer: %.1f ms   (target <= 50: %s)\n", longestGapMs,
                longestGapMs <= 50 ? "met" : "NOT met");
    return 0;
}
