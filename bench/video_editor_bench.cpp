// Plays 10 s of a generated 60 s 1080x1920 30 fps clip in the caption editor, with 400 and then
// 2,000 captions, and in a bare video view as the baseline, all in one run. Prints the frames
// shown per second of video (and the ratio to the baseline), the caption overlay's and the
// timeline's paint times and the longest event-loop gap.
#include "support/editor_bench_support.h"

#include "core/services/video/mpv_library.h"
#include "core/services/video/app_video_controller.h"
#include "core/utils/log.h"
#include "core/utils/standard_directories.h"
#include "data/datasources/database_service.h"
#include "data/datasources/store_model.h"
#include "domain/models/video_editor_state_model.h"
#include "host/plugins/register_plugins.h"
#include "presentation/features/video_editor/caption_overlay.h"
#include "presentation/features/video_editor/caption_timeline.h"
#include "presentation/features/video_editor/video_editor_page.h"
#include "presentation/features/video_editor/video_preview.h"
#include "presentation/shared/video_view.h"
#include "presentation/theme/app_fonts.h"
#include "presentation/theme/app_theme.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <clocale>
#include <cstdio>

using namespace quillet;
using namespace quillet::bench;

namespace {

// Length of the generated clip in seconds. The workspace prepares the clip with it, and each
// editor project is built with it.
constexpr int kClipSeconds = 60;
// Seconds of video that each run plays. The wait in play gives up after three times this much real
// time: 10 × 3000 = 30000 ms.
constexpr double kPlaySeconds = 10.0;

// Results of one run. The two paint-time lists are filled only by the editor runs' recorders, so
// the baseline prints 0 for them with a count of 0.
struct Figures
{
    double framesPerVideoSecond = 0;
    QList<double> overlayMs;
    QList<double> timelineMs;
    double longestGapMs = 0;
};

// Sorts a copy and takes index floor(p × n), capped at n − 1. For 4 values and p = 0.5 that is
// index 2, the upper of the two middle values; p = 1 gives the last value. An empty list gives 0.
double percentile(QList<double> values, double p)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    return values.at(std::min<qsizetype>(values.size() - 1, qsizetype(p * values.size())));
}

// Largest value, or 0 when no paint was recorded.
double worst(const QList<double> &values)
{
    return values.isEmpty() ? 0 : *std::max_element(values.begin(), values.end());
}

// Counts the frames a video view actually paints, and the longest stretch the loop was busy.
class FrameCounter : public QObject
{
public:
    // frameChanged only raises a flag, and the next paint of the view consumes it. A frame counts
    // once however often it is repainted, and frames replaced before any paint do not count at
    // all.
    FrameCounter(VideoView *view, MpvVideoOutput *output) : m_view(view)
    {
        connect(output, &MpvVideoOutput::frameChanged, this, [this] { m_newFrame = true; });
        view->installEventFilter(this);
    }
    // Number of paints that showed a frame not painted before.
    int shown = 0;

protected:
    // Returns false so the paint still reaches the view; the filter only observes.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_view && event->type() == QEvent::Paint && m_newFrame) {
            m_newFrame = false;
            ++shown;
        }
        return false;
    }

private:
    VideoView *m_view;
    bool m_newFrame = false;
};

// Plays from the start for kPlaySeconds of video and counts what was shown.
Figures play(AppVideoController &player, VideoView *view, const std::function<void()> &start)
{
    Figures figures;
    // Built before playback starts so that the first frame's signal and paint are not missed.
    FrameCounter counter(view, player.videoController());
    GapProbe gaps;
    // Position in seconds before playing. Both the stop condition and the played span are measured
    // from here, so a run need not begin at zero.
    const double from = player.position().count() / 1000.0;
    gaps.start();
    start();
    // Stops once kPlaySeconds of video have advanced past `from`, or after 30000 ms of waiting.
    wait([&] { return player.position().count() / 1000.0 - from >= kPlaySeconds; }, int(kPlaySeconds * 3000));
    figures.longestGapMs = gaps.stop();
    // Measured after the wait, so it can be slightly over kPlaySeconds, or under it on timeout.
    // For example, 300 frames shown over 10.02 s gives 29.94 frames per second of video.
    const double played = player.position().count() / 1000.0 - from;
    // Zero when the position never advanced, which also avoids dividing by zero.
    figures.framesPerVideoSecond = played > 0 ? counter.shown / played : 0;
    return figures;
}

void print(const char *name, const Figures &f, double baseline)
{
    // Each count in parentheses is the number of paint samples behind that median and worst value.
    // The ratio is 0 when the baseline is 0.
    std::printf("%-22s frames/s of video %6.2f (x%.2f of baseline)  overlay paint ms median %.3f worst %.3f (%lld)  "
                "timeline paint ms median %.3f worst %.3f (%lld)  longest loop gap %.1f ms\n",
                name, f.framesPerVideoSecond, baseline > 0 ? f.framesPerVideoSecond / baseline : 0.0,
                percentile(f.overlayMs, 0.5), worst(f.overlayMs), qlonglong(f.overlayMs.size()),
                percentile(f.timelineMs, 0.5), worst(f.timelineMs), qlonglong(f.timelineMs.size()), f.longestGapMs);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    showWindowsOnXServer(argv);
    QApplication app(argc, argv);
    // Exits with status 1 when the editor environment cannot be prepared.
    if (!prepareEditorApplication())
        return 1;

    BenchWorkspace workspace;
    // A workspace that cannot be prepared ends the benchmark with status 1 before any run.
    if (!workspace.prepare(kClipSeconds))
        return 1;
    DatabaseService &database = workspace.database;
    const QString &clip = workspace.clip;

    VideoPlayerSettings settings;
    // All three runs share these settings, with sound sent to the "null" audio output.
    settings.audioOutput = QStringLiteral("null");

    // Baseline: the same clip in a bare video view of the preview's size.
    double baseline = 0;
    {
        QWidget window;
        window.resize(1000, 560);
        auto *view = new VideoView(&window);
        view->setGeometry(0, 0, 1000, 560);
        auto player = AppVideoController::file(clip, settings);
        view->setPlayer(player.get());
        window.show();
        bool ready = false;
        // The coroutine flips `ready` once initialization finishes. `task` keeps it alive while
        // the wait below polls for up to 20000 ms.
        auto init = [&]() -> QCoro::Task<> {
            co_await player->initialize();
            ready = true;
        };
        auto task = init();
        wait([&] { return ready; }, 20000);
        const Figures f = play(*player, view, [&] { player->play(); });
        // Kept for both editor runs, so their ratios compare with this bare playback.
        baseline = f.framesPerVideoSecond;
        print("bare video view", f, baseline);
        // Released while the window and view still exist, before the block ends.
        player->dispose();
    }

    // Each count gets its own project, frame and page, so the 2,000-caption run starts fresh
    // rather than after the 400-caption one. The name carries the count to keep the two projects
    // apart.
    for (int count : {400, 2000}) {
        const QString video = workspace.project(QStringLiteral("clip-%1.mp4").arg(count), count, kClipSeconds);

        QWidget frame;
        AppTheme::applyDark(&frame);
        // Right to left, the direction Persian captions are laid out in.
        frame.setLayoutDirection(Qt::RightToLeft);
        frame.resize(1280, 800);
        VideoEditorServices services = servicesOver(database);
        services.playerSettings = settings;
        VideoEditorInputs inputs;
        inputs.videoUrl = video;
        auto *page = new VideoEditorPage(inputs, services, &frame);
        page->setGeometry(frame.rect());
        frame.show();
        VideoEditorPageState *state = page->state();
        wait([&] { return state->playback().videoState() == EditorPlayback::VideoState::Ready; }, 20000);
        // A page whose video never reached Ready within 20000 ms ends the whole benchmark with
        // status 1, skipping any remaining count.
        if (state->playback().videoState() != EditorPlayback::VideoState::Ready)
            return 1;
        // Separate from play's result because the recorders append into it while play runs. Only
        // the frame rate and gap are copied over afterwards.
        Figures figures;
        // Both recorders report nanoseconds and store milliseconds. They capture `figures` by
        // reference, so it must outlive every paint during the run.
        page->preview()->overlay()->setPaintTimeRecorder([&](qint64 ns) { figures.overlayMs << ns / 1e6; });
        page->timeline()->setPaintTimeRecorder([&](qint64 ns) { figures.timelineMs << ns / 1e6; });
        // Started by toggling play through the editor's own playback rather than the player
        // directly, with frames counted on the preview's video view.
        const Figures played = play(*state->playback().controller(), page->preview()->videoView(), [&] { state->playback().togglePlayPause(); });
        figures.framesPerVideoSecond = played.framesPerVideoSecond;
        figures.longestGapMs = played.longestGapMs;
        // Held in a QByteArray so that constData stays valid for the print call.
        const QByteArray name = QStringLiteral("editor, %1 captions").arg(count).toUtf8();
        print(name.constData(), figures, baseline);
    }
    std::printf("Targets: at least 29 frames per second of video; overlay paint at most 4 ms; timeline paint at most 8 ms; "
                "no loop gap above 50 ms.\n");
    StandardDirectories::setRoot({});
    return 0;
}
