// Opens the caption editor on a project of 2,000 captions, from the tap (the page being made) to
// the first video frame painted with its caption over it, and, as the baseline, a bare video view
// showing the first frame of the same clip, alternately five times each in one run. Prints the
// median times, their ratio and the longest event-loop gap of the openings, after one opening of
// each that is printed on its own. Then opens and reopens a project of 10,000 captions of three
// words whose status the local service answers with its 30,000 words, each time until the answer
// is laid over the stored list and the store has had time to take the result, and prints the
// longest event-loop gap of each. The first editor of the process is held to the same gap limit:
// its gap is printed beside the bare view's first one. BENCH_LIST_GAPS=1 also prints each
// opening's stages and its gaps above 50 ms.
#include "support/editor_bench_support.h"

#include "core/services/video/app_video_controller.h"
#include "presentation/features/video_editor/caption_overlay.h"
#include "presentation/features/video_editor/video_preview.h"
#include "presentation/shared/video_view.h"

#include <QApplication>

using namespace quillet;
using namespace quillet::bench;

namespace {

constexpr int kClipSeconds = 60;
constexpr int kCaptions = 2000;
constexpr int kRounds = 5;
constexpr int kLargeCaptions = 10000;
constexpr int kLargeWordsPerCaption = 3;
constexpr int kReopenings = 3;
constexpr int kSettleMs = 1000; // after the answer is laid: the store's delay and write

// Notes the first paint of a widget at which what it should show is there.
class PaintWatch : public QObject
{
public:
    PaintWatch(QWidget *widget, std::function<bool()> shown) : m_widget(widget), m_shown(std::move(shown))
    {
        widget->installEventFilter(this);
    }
    bool painted = false;
    double paintedAtMs = 0; // counted from the watch's making

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_widget && event->type() == QEvent::Paint && !painted) {
            painted = m_shown();
            paintedAtMs = m_clock.nsecsElapsed() / 1e6;
        }
        return false;
    }

private:
    QWidget *m_widget;
    std::function<bool()> m_shown;
    QElapsedTimer m_clock = [] {
        QElapsedTimer clock;
        clock.start();
        return clock;
    }();
};

bool holdsFrame(AppVideoController *player)
{
    return player && player->videoController() && !player->videoController()->frame().isNull();
}

struct Opening
{
    double ms = 0;
    double longestGapMs = 0;
};

// In a window of its own, or, given host, in a window already shown (as the application shows
// every screen).
Opening openBareView(const QString &clip, QWidget *host = nullptr)
{
    Opening opening;
    GapProbe gaps;
    gaps.start();
    QElapsedTimer clock;
    clock.start();
    std::unique_ptr<QWidget> window;
    if (!host) {
        window = std::make_unique<QWidget>();
        window->resize(1000, 560);
    }
    QWidget *parent = host ? host : window.get();
    auto *view = new VideoView(parent);
    view->setGeometry(parent->rect());
    VideoPlayerSettings settings;
    settings.audioOutput = QStringLiteral("null");
    auto player = AppVideoController::file(clip, settings);
    PaintWatch frame(view, [&] { return holdsFrame(player.get()); });
    view->setPlayer(player.get());
    if (window)
        window->show();
    else
        view->show();
    auto task = player->initialize();
    wait([&] { return frame.painted; }, 20000);
    opening.ms = clock.nsecsElapsed() / 1e6;
    opening.longestGapMs = gaps.stop();
    view->setPlayer(nullptr);
    delete view;
    player->dispose();
    return opening;
}

// The page in the window EditorWindow makes, or, given host (dark, right to left), in a window
// already shown. With a tracking key, until the service's answer is laid over largeCaptions
// stored captions too, and kSettleMs more.
Opening openEditor(DatabaseService &database, const QString &video, QWidget *host = nullptr,
                   const std::optional<QString> &trackingKey = std::nullopt, int largeCaptions = 0)
{
    Opening opening;
    GapProbe gaps;
    gaps.start(50);
    QElapsedTimer clock;
    clock.start();
    std::unique_ptr<EditorWindow> window;
    std::unique_ptr<VideoEditorPage> hosted;
    if (host) {
        VideoEditorServices services = servicesOver(database);
        services.playerSettings.audioOutput = QStringLiteral("null");
        VideoEditorInputs inputs;
        inputs.videoUrl = video;
        inputs.trackingKey = trackingKey;
        hosted.reset(new VideoEditorPage(inputs, services, host));
        hosted->setGeometry(host->rect());
        hosted->show();
    } else {
        window = std::make_unique<EditorWindow>(database, video, VideoEditorServices{}, trackingKey);
    }
    VideoEditorPage *page = host ? hosted.get() : window->page;
    const double made = clock.nsecsElapsed() / 1e6;
    VideoEditorPageState *state = page->state();
    CaptionOverlay *overlay = page->preview()->overlay();
    PaintWatch frame(page->preview()->videoView(), [&] { return holdsFrame(state->playback().controller()); });
    PaintWatch caption(overlay, [&] { return overlay->shownSegmentIndex().has_value(); });
    double ready = 0, decoded = 0, captions = 0;
    wait([&] {
        if (!ready && state->playback().videoState() == EditorPlayback::VideoState::Ready)
            ready = clock.nsecsElapsed() / 1e6;
        if (!decoded && holdsFrame(state->playback().controller()))
            decoded = clock.nsecsElapsed() / 1e6;
        if (!captions && !state->captionSegments().isEmpty())
            captions = clock.nsecsElapsed() / 1e6;
        const bool laid = !trackingKey
                          || (!state->isLoadingCaptions() && state->captionSegments().size() == largeCaptions);
        return frame.painted && caption.painted && laid;
    }, 30000);
    if (trackingKey)
        wait([] { return false; }, kSettleMs);
    if (qEnvironmentVariableIsSet("BENCH_LIST_GAPS"))
        std::printf("  made %.1f ms, frame painted %.1f ms, caption painted %.1f ms, player ready %.1f ms, frame decoded %.1f ms, captions %.1f ms\n", made,
                    made + frame.paintedAtMs, made + caption.paintedAtMs, ready, decoded, captions);
    opening.ms = clock.nsecsElapsed() / 1e6;
    opening.longestGapMs = gaps.stop();
    if (qEnvironmentVariableIsSet("BENCH_LIST_GAPS")) {
        for (const QPointF &gap : gaps.gapsOver())
            std::printf("  gap of %.1f ms ending at %.0f ms\n", gap.y(), gap.x());
    }
    return opening;
}

} // namespace

int main(int argc, char **argv)
{
    showWindowsOnXServer(argv);
    QApplication app(argc, argv);
    if (!prepareEditorApplication())
        return 1;
    BenchWorkspace workspace;
    if (!workspace.prepare(kClipSeconds))
        return 1;
    DatabaseService &database = workspace.database;
    const QString &clip = workspace.clip;
    const QString video = workspace.project(QStringLiteral("editor.mp4"), kCaptions, kClipSeconds);

    // Each is opened once before the measured rounds, so that both have paid the costs of their
    // first showing in the process (libraries, fonts, style sheets); the editor's first opening
    // is printed on its own.
    const Opening bareCold = openBareView(clip);
    const Opening editorCold = openEditor(database, video);

    // Each in a new window, then each in a window already shown, as a tap in the application
    // opens the editor: a new window also pays for its first drawing surface.
    QWidget bareHost;
    bareHost.resize(1000, 560);
    QWidget editorHost;
    AppTheme::applyDark(&editorHost);
    editorHost.setLayoutDirection(Qt::RightToLeft);
    editorHost.resize(1280, 800);
    for (QWidget *host : {static_cast<QWidget *>(nullptr), &bareHost}) {
        QWidget *pageHost = host ? &editorHost : nullptr;
        if (host) {
            bareHost.show();
            editorHost.show();
            wait([] { return false; }, 300);
        }
        QList<double> bare, editor;
        double bareGap = 0, editorGap = 0;
        for (int round = 0; round < kRounds; ++round) {
            const Opening b = openBareView(clip, host);
            bare << b.ms;
            bareGap = std::max(bareGap, b.longestGapMs);
            const Opening e = openEditor(database, video, pageHost);
            editor << e.ms;
            editorGap = std::max(editorGap, e.longestGapMs);
            wait([] { return false; }, 200);
        }
        const double baseline = median(bare);
        std::printf("%s\n", host ? "In a window already shown:" : "Each in a new window:");
        std::printf("bare video view, first frame           median %6.1f ms  longest loop gap %5.1f ms\n", baseline, bareGap);
        std::printf("editor, %d captions, frame + caption median %6.1f ms (x%.2f of baseline)  longest loop gap %5.1f ms\n",
                    kCaptions, median(editor), baseline > 0 ? median(editor) / baseline : 0.0, editorGap);
    }
    std::printf("first openings in the process: bare %.1f ms (gap %.1f ms), editor %.1f ms (gap %.1f ms, x%.2f of the "
                "bare view's)\n",
                bareCold.ms, bareCold.longestGapMs, editorCold.ms, editorCold.longestGapMs,
                bareCold.longestGapMs > 0 ? editorCold.longestGapMs / bareCold.longestGapMs : 0.0);

    // Opened and reopened with the service's answer laid over the stored list.
    BenchService service;
    if (!service.start())
        return 1;
    const QString key = QStringLiteral("trk-large");
    const QString large = workspace.project(QStringLiteral("large.mp4"), kLargeCaptions, kClipSeconds,
                                            kLargeWordsPerCaption, key);
    service.answerStatus(key, benchCaptions(kLargeCaptions, kClipSeconds, kLargeWordsPerCaption));
    const Opening first = openEditor(database, large, nullptr, key, kLargeCaptions);
    wait([] { return false; }, 300);
    QList<double> reopenGaps;
    for (int round = 0; round < kReopenings; ++round) {
        reopenGaps << openEditor(database, large, nullptr, key, kLargeCaptions).longestGapMs;
        wait([] { return false; }, 300);
    }
    const double reopenWorst = *std::max_element(reopenGaps.begin(), reopenGaps.end());
    std::printf("editor, %d captions (%d words) with the service's answer laid over: opening longest loop gap "
                "%.1f ms (x%.2f of the bare view's first opening); reopening longest loop gap median %.1f ms, worst "
                "%.1f ms (x%.2f)\n",
                kLargeCaptions, kLargeCaptions * kLargeWordsPerCaption, first.longestGapMs,
                bareCold.longestGapMs > 0 ? first.longestGapMs / bareCold.longestGapMs : 0.0, median(reopenGaps),
                reopenWorst, bareCold.longestGapMs > 0 ? reopenWorst / bareCold.longestGapMs : 0.0);
    std::printf("Targets: at most x1.50 of the baseline; no loop gap above 50 ms.\n");
    StandardDirectories::setRoot({});
    return 0;
}
