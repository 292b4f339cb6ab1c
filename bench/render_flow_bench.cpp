// The caption editor's save while the window stays live. On a generated 60 s 1080 x 1920 clip
// with 40 highlighted Persian captions it renders (a) through the editor's render flow, with the
// rendering overlay shown in a 1280 x 800 window, the player open on the clip and the save step
// answered at once, and (b) with OverlayDirectCompositor::compose alone on the same clip and
// captions. It prints the longest the event loop went without running a 10 ms timer in each, the
// longest time between two progress repaints of the overlay while compositing, and the time ratio
// (a)/(b).
#include "core/services/render/overlay_direct_compositor.h"
#include "core/services/video/app_video_controller.h"
#include "core/utils/log.h"
#include "core/utils/standard_directories.h"
#include "data/repositories/video_repository_impl.h"
#include "host/plugins/register_plugins.h"
#include "l10n/app_localizations.h"
#include "platform/file_dialogs.h"
#include "platform/plugin_registry.h"
#include "presentation/features/video_editor/render/render_progress_bar.h"
#include "presentation/features/video_editor/render/rendering_overlay.h"
#include "presentation/features/video_editor/render/video_render_flow.h"
#include "presentation/theme/app_fonts.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <clocale>
#include <cstdio>

using namespace quillet;

namespace {

constexpr int kSeconds = 60;
constexpr int kCaptions = 40;

// The save dialog's answer, at once, as a person who has chosen a file.
class AnsweringDialogs : public platform::FileDialogs
{
public:
    explicit AnsweringDialogs(QString path) : m_path(std::move(path)) {}
    void openFile(const QString &, const QStringList &, Answer answer) override { answer(std::nullopt); }
    void saveFile(const QString &, const QString &, const QStringList &, Answer answer) override
    {
        QTimer::singleShot(0, [answer = std::move(answer), path = m_path] { answer(path); });
    }

private:
    QString m_path;
};

QList<CaptionSegment> captions()
{
    const QStringList words = QString::fromUtf8("امروز هوا خیلی خوب است و ما به پارک رفتیم تا با دوستان قدم بزنیم")
                                  .split(QLatin1Char(' '));
    QList<CaptionSegment> segments;
    const double span = double(kSeconds) / kCaptions;
    for (int c = 0; c < kCaptions; ++c) {
        QStringList pieces;
        for (int w = 0; w < 4; ++w)
            pieces << words.at((c * 3 + w) % words.size());
        pieces << QString::number(c + 1);
        const double start = c * span;
        const double end = start + span - 0.05;
        segments.append(CaptionSegment(pieces.join(QLatin1Char(' ')), start, end,
                                       TimedCaptionWord::spreadEvenly(pieces, start, end)));
    }
    return segments;
}

const VideoRenderFlow::Style kStyle{0xFFFFFFFF, 0xCC000000, 0xFFFFD700, 0.8, 56, QStringLiteral("Vazirmatn")};

// Watches the event loop with a 10 ms timer.
struct LoopWatch
{
    QTimer ticker;
    QElapsedTimer sinceTick;
    qint64 longestGapNs = 0;

    LoopWatch()
    {
        ticker.setTimerType(Qt::PreciseTimer);
        ticker.setInterval(10);
        QObject::connect(&ticker, &QTimer::timeout, [this] {
            longestGapNs = std::max(longestGapNs, sinceTick.nsecsElapsed());
            sinceTick.restart();
        });
    }
    void start()
    {
        sinceTick.start();
        ticker.start();
    }
};

bool generate(const QString &clip)
{
    QProcess process;
    process.start(QStringLiteral("ffmpeg"),
                  {QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"),
                   QStringLiteral("lavfi"), QStringLiteral("-i"),
                   QStringLiteral("testsrc2=size=1080x1920:rate=30:duration=%1").arg(kSeconds), QStringLiteral("-f"),
                   QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("sine=frequency=440:duration=%1").arg(kSeconds),
                   QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("ultrafast"),
                   QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), QStringLiteral("-c:a"), QStringLiteral("aac"),
                   QStringLiteral("-shortest"), clip, QStringLiteral("-y")});
    return process.waitForFinished(-1) && process.exitCode() == 0;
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
    StandardDirectories::setRoot(dir.filePath(QStringLiteral("app")));
    const QString target = dir.filePath(QStringLiteral("saved.mp4"));
    platform::PluginRegistry::instance().add<platform::FileDialogs>(std::make_shared<AnsweringDialogs>(target));

    const QString clip = dir.filePath(QStringLiteral("clip.mp4"));
    std::printf("Generating a %d s 1080x1920 clip with audio...\n", kSeconds);
    std::fflush(stdout);
    if (!generate(clip)) {
        std::fprintf(stderr, "ffmpeg could not generate the clip\n");
        return 1;
    }
    Log::setSink([](const QByteArray &) {}); // the figures below are what counts

    // (b) compose alone.
    double composeSeconds = 0;
    qint64 composeGapNs = 0;
    {
        std::printf("(b) compose alone...\n");
        std::fflush(stdout);
        OverlayDirectCompositor::Settings settings;
        settings.inputPath = clip;
        settings.workDir = dir.filePath(QStringLiteral("bare_session"));
        settings.outputPath = QDir(settings.workDir).filePath(QStringLiteral("output_overlay.mp4"));
        QDir().mkpath(settings.workDir);
        settings.textColor = kStyle.textColor;
        settings.backgroundColor = kStyle.backgroundColor;
        settings.activeWordColor = kStyle.activeWordColor;
        settings.verticalPosition = kStyle.verticalPosition;
        settings.fontSize = kStyle.fontSize;
        settings.fontFamily = kStyle.fontFamily;
        OverlayDirectCompositor compositor(settings);
        LoopWatch watch;
        QEventLoop loop;
        auto render = [&]() -> QCoro::Task<> {
            try {
                co_await compositor.compose(captions(), {}, [](double) {}, std::chrono::milliseconds(kSeconds * 1000));
            } catch (const std::exception &error) {
                std::fprintf(stderr, "compose failed: %s\n", error.what());
            }
            loop.quit();
        };
        QElapsedTimer timer;
        timer.start();
        watch.start();
        auto task = render();
        loop.exec();
        composeSeconds = timer.nsecsElapsed() / 1e9;
        composeGapNs = watch.longestGapNs;
        QDir(settings.workDir).removeRecursively();
    }

    // (a) the editor's render flow with its overlay, the player open.
    std::printf("(a) render flow with the overlay...\n");
    std::fflush(stdout);
    QWidget window;
    AppLocalizations::setFrameLanguage(&window, QStringLiteral("fa"));
    window.resize(1280, 800);
    window.show();
    AppVideoController::Settings playerSettings;
    playerSettings.audioOutput = QStringLiteral("null");
    std::unique_ptr<AppVideoController> player = AppVideoController::file(clip, playerSettings);
    {
        QEventLoop loop;
        auto open = [&]() -> QCoro::Task<> {
            try {
                co_await player->initialize();
            } catch (const std::exception &error) {
                std::fprintf(stderr, "the player could not open the clip: %s\n", error.what());
            }
            loop.quit();
        };
        auto task = open();
        loop.exec();
    }
    VideoRenderFlow::Editor editor;
    editor.player = [&player] { return player.get(); };
    editor.videoSource = [&clip] { return RenderVideoSource::Known{clip, clip, std::nullopt, std::nullopt}; };
    editor.captions = [] { return VideoRenderFlow::Captions{captions(), {}}; };
    editor.style = [] { return kStyle; };
    editor.texts = [] { return std::cref(lookupAppLocalizations(QStringLiteral("fa"))); };
    VideoRenderFlow flow(editor, std::make_shared<VideoRepositoryImpl>());
    auto *overlay = new RenderingOverlay(&window);
    overlay->show();
    QElapsedTimer sinceRepaint;
    qint64 longestRepaintGapMs = 0;
    double shownProgress = -1;
    int repaints = 0;
    QObject::connect(&flow, &VideoRenderFlow::stateChanged, [&] {
        overlay->setState(flow.state());
        if (!flow.state().isCompositing)
            return;
        if (flow.state().compositeProgress != shownProgress) {
            overlay->repaint(); // drawn now, as the event loop would draw it
            if (sinceRepaint.isValid())
                longestRepaintGapMs = std::max(longestRepaintGapMs, sinceRepaint.elapsed());
            sinceRepaint.start();
            shownProgress = flow.state().compositeProgress;
            ++repaints;
        }
    });
    LoopWatch watch;
    QEventLoop loop;
    QObject::connect(&flow, &VideoRenderFlow::renderFinished, &loop, &QEventLoop::quit);
    QElapsedTimer timer;
    timer.start();
    watch.start();
    auto start = flow.startSaveAfterConfirmation();
    loop.exec();
    const double flowSeconds = timer.nsecsElapsed() / 1e9;
    const bool saved = flow.state().renderSuccessMessage.has_value();

    std::printf("\nSave through the render flow, %d s 1080x1920, %d captions, %d hardware threads\n", kSeconds,
                kCaptions, QThread::idealThreadCount());
    std::printf("  outcome: %s\n", saved ? "saved" : "NOT saved");
    std::printf("  (a) render flow with overlay %8.2f s, longest event-loop gap %.1f ms\n", flowSeconds,
                watch.longestGapNs / 1e6);
    std::printf("  (b) compose alone            %8.2f s, longest event-loop gap %.1f ms\n", composeSeconds,
                composeGapNs / 1e6);
    std::printf("  (a)/(b) time = %.3f, gap (a)/(b) = %.2f\n", flowSeconds / composeSeconds,
                double(watch.longestGapNs) / double(std::max<qint64>(composeGapNs, 1)));
    std::printf("  longest event-loop gap in (a): %.1f ms   (target <= 50: %s)\n", watch.longestGapNs / 1e6,
                watch.longestGapNs <= 50'000'000 ? "met" : "NOT met");
    std::printf("  progress repaints while compositing: %d, longest time between two: %lld ms   (target <= 1000: %s)\n",
                repaints, static_cast<long long>(longestRepaintGapMs), longestRepaintGapMs <= 1000 ? "met" : "NOT met");
    return saved ? 0 : 1;
}
