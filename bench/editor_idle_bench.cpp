// Wake-ups of the main thread while nothing moves: the caption editor paused with 2,000
// captions, against a bare video view holding the same paused clip in the same run.
#include "support/editor_bench_support.h"

#include "core/services/video/app_video_controller.h"
#include "presentation/shared/video_view.h"

#include <QApplication>
#include <QLabel>

using namespace quillet;
using namespace quillet::bench;

namespace {

constexpr int kClipSeconds = 60;
constexpr int kCaptions = 2000;
constexpr int kSettleMs = 1500;
constexpr int kMeasureMs = 10000;

} // namespace

int main(int argc, char **argv)
{
    // Called before the QApplication exists, since it takes argv rather than the application.
    showWindowsOnXServer(argv);
    QApplication app(argc, argv);
    if (!prepareEditorApplication())
        return 1;
    BenchWorkspace workspace;
    if (!workspace.prepare(kClipSeconds))
        return 1;
    DatabaseService &database = workspace.database;
    const QString &clip = workspace.clip;

    // Filled in inside the scope below, so the bare view, its window and its player are gone
    // before the editor is measured.
    double baseline = 0;
    {
        QWidget window;
        window.resize(1000, 560);
        auto *view = new VideoView(&window);
        view->setGeometry(window.rect());
        VideoPlayerSettings settings;
        settings.audioOutput = QStringLiteral("null");
        auto player = AppVideoController::file(clip, settings);
        view->setPlayer(player.get());
        window.show();
        // Set from inside the coroutine once initialize() completes; init's task must stay alive
        // in task until then.
        bool ready = false;
        auto init = [&]() -> QCoro::Task<> {
            co_await player->initialize();
            ready = true;
        };
        auto task = init();
        // Waits at most 20 s for the player; a timeout is not checked, so a player that never
        // readies is still measured.
        wait([&] { return ready; }, 20000);
        // A predicate that never holds makes wait run the loop for the full kSettleMs, letting
        // start-up work finish before counting.
        wait([] { return false; }, kSettleMs);
        baseline = WakeCounter::perSecond(kMeasureMs);
        std::printf("bare video view, paused          wake-ups/s %6.1f\n", baseline);
        // Disposed while the view still points at it; the window and view go at the closing brace.
        player->dispose();
    }

    const QString video = workspace.project(QStringLiteral("editor.mp4"), kCaptions, kClipSeconds);
    EditorWindow editor(database, video);
    if (!editor.waitReady())
        return 1;
    wait([] { return false; }, kSettleMs);
    const double paused = WakeCounter::perSecond(kMeasureMs);
    // A zero baseline prints a ratio of 0.0 instead of dividing by zero.
    std::printf("editor, %d captions, paused    wake-ups/s %6.1f (x%.2f of baseline)\n", kCaptions, paused,
                baseline > 0 ? paused / baseline : 0.0);

    // A seek while paused must still reach the clock; afterwards the editor rests again.
    editor.page->state()->playback().seekTo(31.0);
    // The label shows minutes and seconds, so 31.0 s reads 00:31; after a 5 s timeout the next
    // line prints whatever it reached.
    wait([&] { return editor.page->positionLabel()->text() == QStringLiteral("00:31"); }, 5000);
    std::printf("clock after a paused seek to 31 s: %s\n", qPrintable(editor.page->positionLabel()->text()));
    wait([] { return false; }, kSettleMs);
    const double afterSeek = WakeCounter::perSecond(kMeasureMs);
    std::printf("editor, paused after the seek    wake-ups/s %6.1f (x%.2f of baseline)\n", afterSeek,
                baseline > 0 ? afterSeek / baseline : 0.0);
    std::printf("Target: at most 5 wake-ups a second on the paused editor.\n");
    StandardDirectories::setRoot({});
    return 0;
}
