// Drags the caption size slider of the editor's style inspector through 120 steps at 60 steps a
// second, with 5,000 captions and, as the baseline, 100 captions in the same run. Prints the
// longest event-loop gap during the drag and the second after it, how many steps the overlay
// painted before the next step came, the store writes made, how long after the last step the
// final size was stored, and whether a drag cut short by closing the editor stored its last size.
// BENCH_LIST_GAPS=1 also lists every gap above 16 ms.
#include "support/editor_bench_support.h"

#include "presentation/features/video_editor/caption_overlay.h"
#include "presentation/features/video_editor/video_preview.h"

#include <QApplication>
#include <QSlider>

using namespace quillet;
using namespace quillet::bench;

namespace {

constexpr int kClipSeconds = 60;
constexpr int kSteps = 120;
constexpr int kStepMs = 1000 / 60;
constexpr int kSliderScale = 100; // slider units per font size unit
constexpr double kFirstSize = 60;

struct Figures
{
    double longestGapMs = 0;
    int stepsShown = 0;
    int writes = 0;
    double storedAfterMs = -1;
    bool storedOnClose = false;
    double worstStepMs = 0; // a step's change handled (its paint follows in the loop)
    double writeMs = 0;      // one store write of the whole state, median of five
};

int g_writes = 0;

double storedSize(DatabaseService &database, const QString &key)
{
    const auto record = database.box<VideoEditorStateModel>()
                            .query(VideoEditorStateModel_::videoIdentifier.equals(key))
                            .findFirst();
    return record ? record->fontSize : -1;
}

// Moves the slider one step every kStepMs, steps times; returns the last size set.
double drag(QSlider *slider, CaptionOverlay *overlay, int steps, int &stepsShown, Figures *figures = nullptr)
{
    int paints = 0;
    overlay->setPaintTimeRecorder([&](qint64) { ++paints; });
    int step = 0;
    int paintsAtStep = 0;
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setInterval(kStepMs);
    QEventLoop loop;
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        if (step > 0 && paints > paintsAtStep)
            ++stepsShown;
        if (step == steps) {
            loop.quit();
            return;
        }
        ++step;
        paintsAtStep = paints;
        QElapsedTimer handling;
        handling.start();
        slider->setValue(int((kFirstSize + step) * kSliderScale));
        if (figures)
            figures->worstStepMs = std::max(figures->worstStepMs, handling.nsecsElapsed() / 1e6);
    });
    timer.start();
    loop.exec();
    overlay->setPaintTimeRecorder({});
    return kFirstSize + steps;
}

Figures run(DatabaseService &database, const QString &clip, const QString &video, int captions)
{
    Figures figures;
    QFile::copy(clip, video);
    const QString key = VideoEditorPageState::videoIdentifier(video);
    storeCaptions(database, key, captions, kClipSeconds);
    {
        EditorWindow editor(database, video);
        if (!editor.waitReady())
            return figures;
        CaptionOverlay *overlay = editor.page->preview()->overlay();
        wait([&] { return overlay->shownSegmentIndex().has_value(); }, 5000);
        auto *slider = editor.page->findChild<QSlider *>(QStringLiteral("styleSizeSlider"));
        if (!slider)
            return figures;
        GapProbe gaps;
        g_writes = 0;
        gaps.start(16);
        const double last = drag(slider, overlay, kSteps, figures.stepsShown, &figures);
        QElapsedTimer sinceLast;
        sinceLast.start();
        VideoEditorPageState *state = editor.page->state();
        wait([&] { return !state->isSavePending(); }, 3000);
        const double saved = sinceLast.nsecsElapsed() / 1e6;
        wait([] { return false; }, 1000);
        figures.longestGapMs = gaps.stop();
        if (qEnvironmentVariableIsSet("BENCH_LIST_GAPS")) {
            for (const QPointF &gap : gaps.gapsOver())
                std::printf("  gap of %.1f ms ending %.0f ms into the drag\n", gap.y(), gap.x());
        }
        figures.writes = g_writes;
        if (storedSize(database, key) == last)
            figures.storedAfterMs = saved;
        figures.writeMs = storeWriteMs(database, *state);
    }
    {
        // Closed in the middle of a drag: the last size reached must be stored.
        EditorWindow editor(database, video);
        if (!editor.waitReady())
            return figures;
        auto *slider = editor.page->findChild<QSlider *>(QStringLiteral("styleSizeSlider"));
        int shown = 0;
        const double last = drag(slider, editor.page->preview()->overlay(), kSteps / 2, shown);
        delete editor.page;
        figures.storedOnClose = storedSize(database, key) == last;
    }
    return figures;
}

void print(int captions, const Figures &f, double baselineGap)
{
    std::printf("editor, %4d captions  longest loop gap %6.1f ms (x%.2f of baseline)  steps shown at once %d of %d  "
                "worst step %.1f ms  store writes %d (one %.1f ms)  final size stored %s%.0f ms after the last step  stored on close mid-drag: %s\n",
                captions, f.longestGapMs, baselineGap > 0 ? f.longestGapMs / baselineGap : 0.0, f.stepsShown, kSteps,
                f.worstStepMs, f.writes, f.writeMs, f.storedAfterMs < 0 ? "NOT " : "", std::max(0.0, f.storedAfterMs),
                f.storedOnClose ? "yes" : "NO");
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    showWindowsOnXServer(argv);
    QApplication app(argc, argv);
    if (!prepareEditorApplication())
        return 1;
    Log::setSink([](const QByteArray &line) {
        if (line.contains("[VideoEditor._saveEditorState] Saved"))
            ++g_writes;
    });
    BenchWorkspace workspace;
    if (!workspace.prepare(kClipSeconds))
        return 1;
    DatabaseService &database = workspace.database;
    const QString &clip = workspace.clip;

    const Figures baseline = run(database, clip, workspace.dir.filePath(QStringLiteral("small.mp4")), 100);
    print(100, baseline, baseline.longestGapMs);
    const Figures large = run(database, clip, workspace.dir.filePath(QStringLiteral("large.mp4")), 5000);
    print(5000, large, baseline.longestGapMs);
    std::printf("Targets at 5,000 captions: no loop gap above 16 ms; every step shown at once; the final value stored "
                "within 1 s of the last step and when the editor closes mid-drag.\n");
    StandardDirectories::setRoot({});
    return 0;
}
