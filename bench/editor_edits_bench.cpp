// Makes edits, hides, words-per-segment picks and style changes in the caption editor with 10,000
// captions of three words (30,000 words, an hour's talk) and, as the baseline, 100 captions in the
// same run; each project is known to the local service, which answers its status with the same
// words and takes the edits the editor sends. For each kind of change it prints the median of three
// rounds (and the worst round's gap) of: the longest event-loop gap from the change to a second and
// a half after it, how long until the caption strip (and the preview, when it shows the caption)
// has painted the change, and how long until the store holds it; with the 10,000 case as a ratio
// of the 100 one. Then one store write of the whole state (its caption list already encoded), and
// whether an edit made just before the editor closes is stored.
// BENCH_LIST_GAPS=1 also lists every gap above 16 ms.
#include "support/editor_bench_support.h"

#include "presentation/features/video_editor/caption_overlay.h"
#include "presentation/features/video_editor/caption_timeline.h"
#include "presentation/features/video_editor/video_preview.h"

#include <QApplication>

using namespace quillet;
using namespace quillet::bench;

namespace {

constexpr int kClipSeconds = 60;
constexpr int kWatchMs = 1500; // each change's aftermath, saves included
constexpr int kLargeCount = 10000;
constexpr int kBaselineCount = 100;
constexpr int kWordsPerCaption = 3;
constexpr int kRounds = 3;

// When the store last reported a write, counted from the change being measured.
QElapsedTimer g_sinceChange;
double g_lastWriteMs = -1;

struct Figures
{
    double longestGapMs = 0;
    double worstGapMs = 0; // the longest of the rounds
    double shownMs = -1;  // until the views that show the change have painted it
    double storedMs = -1; // until the last write the change caused; -1: the store lacks it
};

// One kind of change; each round makes it anew (round counts from 1).
struct Change
{
    const char *name;
    std::function<void(VideoEditorPageState &, int round)> make;
    std::function<bool(const VideoEditorStateModel &, int round)> isStored;
    bool shownInPreview; // the preview shows the caption changed
};

std::optional<VideoEditorStateModel> storedRecord(DatabaseService &database, const QString &key)
{
    return database.box<VideoEditorStateModel>().query(VideoEditorStateModel_::videoIdentifier.equals(key)).findFirst();
}

Figures measure(EditorWindow &editor, DatabaseService &database, const QString &key, const Change &change, int round)
{
    Figures figures;
    CaptionTimeline *timeline = editor.page->timeline();
    CaptionOverlay *overlay = editor.page->preview()->overlay();
    double stripPainted = -1;
    double previewPainted = change.shownInPreview ? -1 : 0;
    timeline->setPaintTimeRecorder([&](qint64) {
        if (stripPainted < 0)
            stripPainted = g_sinceChange.nsecsElapsed() / 1e6;
    });
    overlay->setPaintTimeRecorder([&](qint64) {
        if (previewPainted < 0)
            previewPainted = g_sinceChange.nsecsElapsed() / 1e6;
    });

    GapProbe gaps;
    gaps.start(16);
    wait([] { return false; }, 100); // the probe's first ticks
    g_lastWriteMs = -1;
    // Made from inside the running loop, as a click's handler makes it.
    QTimer::singleShot(0, editor.page, [&] {
        g_sinceChange.start();
        change.make(*editor.page->state(), round);
    });
    wait([] { return false; }, kWatchMs);
    figures.longestGapMs = gaps.stop();
    timeline->setPaintTimeRecorder({});
    overlay->setPaintTimeRecorder({});
    if (qEnvironmentVariableIsSet("BENCH_LIST_GAPS")) {
        for (const QPointF &gap : gaps.gapsOver())
            std::printf("  %s: gap of %.1f ms ending %.0f ms into the watch\n", change.name, gap.y(), gap.x());
    }
    if (stripPainted >= 0 && previewPainted >= 0)
        figures.shownMs = std::max(stripPainted, previewPainted);
    const std::optional<VideoEditorStateModel> record = storedRecord(database, key);
    if (record && change.isStored(*record, round))
        figures.storedMs = g_lastWriteMs;
    return figures;
}

// Each figure's median; a change the store never held stays marked as not stored.
Figures medianOf(const QList<Figures> &rounds)
{
    QList<double> gaps, shown, stored;
    bool allStored = true;
    for (const Figures &f : rounds) {
        gaps << f.longestGapMs;
        shown << f.shownMs;
        stored << f.storedMs;
        allStored = allStored && f.storedMs >= 0;
    }
    return {median(gaps), *std::max_element(gaps.begin(), gaps.end()), median(shown), allStored ? median(stored) : -1};
}

QList<Change> changes()
{
    const auto edited = [](int round) { return QString::fromUtf8("ویرایش %1").arg(round); };
    const auto picked = [](int round) { return round % 2 ? 2 : 1; };
    const auto sized = [](int round) { return round % 2 ? 72.0 : 60.0; };
    return {
        {"edit", [edited](VideoEditorPageState &state, int round) { state.updateCaptionSegment(0, edited(round)); },
         [edited](const VideoEditorStateModel &r, int round) { return r.captionSegmentsJson.contains(edited(round)); },
         true},
        // Hidden, shown, hidden again.
        {"hide", [](VideoEditorPageState &state, int) { state.toggleSegmentVisibility(1); },
         [](const VideoEditorStateModel &r, int round) {
             return r.hiddenSegmentIndicesJson == QLatin1String(round % 2 ? "[1]" : "[]");
         },
         false},
        // Two words a caption, one, two again.
        {"pick", [picked](VideoEditorPageState &state, int round) { state.updateWordsPerSegment(picked(round)); },
         [picked](const VideoEditorStateModel &r, int round) { return r.wordsPerSegment == picked(round); }, true},
        // A larger font, then back and larger again.
        {"style",
         [sized](VideoEditorPageState &state, int round) {
             const CaptionStyle &style = state.style();
             state.onStylingChanged(style.textColor, style.backgroundColor, style.activeWordColor, sized(round),
                                    style.fontFamily);
         },
         [sized](const VideoEditorStateModel &r, int round) { return r.fontSize == sized(round); }, true},
    };
}

struct Run
{
    QList<Figures> perChange;
    double writeMs = 0; // one write of the whole state, after the changes
    bool storedOnClose = false;
};

Run run(BenchWorkspace &workspace, BenchService &service, const QString &fileName, int captions)
{
    Run result;
    const QString key = QStringLiteral("trk-") + fileName;
    const QString video = workspace.project(fileName, captions, kClipSeconds, kWordsPerCaption, key);
    service.answerStatus(key, benchCaptions(captions, kClipSeconds, kWordsPerCaption));
    {
        EditorWindow editor(workspace.database, video, {}, key);
        if (!editor.waitReady())
            return result;
        VideoEditorPageState *state = editor.page->state();
        wait([&] { return state->captionSegments().size() == captions && !state->isLoadingCaptions(); }, 20000);
        wait([&] { return editor.page->preview()->overlay()->shownSegmentIndex().has_value(); }, 5000);
        wait([] { return false; }, 500); // the opening's own work settles
        for (const Change &change : changes()) {
            QList<Figures> rounds;
            for (int round = 1; round <= kRounds; ++round)
                rounds << measure(editor, workspace.database, key, change, round);
            result.perChange << medianOf(rounds);
        }
        result.writeMs = storeWriteMs(workspace.database, *state);
    }
    {
        // Closed right after an edit: the edit must be stored all the same.
        EditorWindow editor(workspace.database, video, {}, key);
        if (!editor.waitReady())
            return result;
        VideoEditorPageState *state = editor.page->state();
        wait([&] { return !state->captionSegments().isEmpty(); }, 10000);
        const QString last = QStringLiteral("closing");
        state->updateCaptionSegment(2, last);
        delete editor.page;
        const std::optional<VideoEditorStateModel> record = storedRecord(workspace.database, key);
        result.storedOnClose = record && record->captionSegmentsJson.contains(last);
    }
    return result;
}

double ratio(double value, double baseline)
{
    return baseline > 0 && value >= 0 ? value / baseline : 0.0;
}

void print(int captions, const Run &figures, const Run &baseline)
{
    const QList<Change> all = changes();
    for (qsizetype i = 0; i < figures.perChange.size(); ++i) {
        const Figures &f = figures.perChange.at(i);
        const Figures &b = baseline.perChange.value(i);
        std::printf("%5d captions, %-5s  longest loop gap %6.1f ms (x%.2f, worst round %.1f ms)  on screen after %6.1f ms "
                    "(x%.2f)  stored %s%.0f ms after (x%.2f)\n",
                    captions, all.at(i).name, f.longestGapMs, ratio(f.longestGapMs, b.longestGapMs), f.worstGapMs, f.shownMs,
                    ratio(f.shownMs, b.shownMs), f.storedMs < 0 ? "NOT " : "", std::max(0.0, f.storedMs),
                    ratio(f.storedMs, b.storedMs));
    }
    std::printf("%5d captions, one store write of the whole state %.1f ms (x%.2f); an edit made just before closing "
                "stored: %s\n",
                captions, figures.writeMs, ratio(figures.writeMs, baseline.writeMs), figures.storedOnClose ? "yes" : "NO");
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
            g_lastWriteMs = g_sinceChange.nsecsElapsed() / 1e6;
    });
    BenchWorkspace workspace;
    BenchService service;
    if (!workspace.prepare(kClipSeconds) || !service.start())
        return 1;

    const Run baseline = run(workspace, service, QStringLiteral("small.mp4"), kBaselineCount);
    print(kBaselineCount, baseline, baseline);
    const Run large = run(workspace, service, QStringLiteral("large.mp4"), kLargeCount);
    print(kLargeCount, large, baseline);
    std::printf("Ratios are to the %d-caption case. Targets at %d captions: no loop gap above 50 ms; each change on "
                "screen within 100 ms; stored within 1 s and when the editor closes.\n",
                kBaselineCount, kLargeCount);
    StandardDirectories::setRoot({});
    return 0;
}
