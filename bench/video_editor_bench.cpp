// Plays 10 s of a generated 60 s 1080x1920 30 fps clip in the caption editor, with 400 and then
// 2,000 captions, and in a bare video view as the baseline, all in one run. Prints the frames
// shown per second of video (and the ratio to the baseline), the caption overlay's and the
// timeline's paint times and the longest event-loop gap.
#include "core/services/database_service.h"
#include "core/services/video/mpv_library.h"
#include "core/services/video/app_video_controller.h"
#include "core/utils/log.h"
#include "core/utils/standard_directories.h"
#include "data/models/video_editor_state_model.h"
#include "host/plugins/register_plugins.h"
#include "presentation/features/video_editor/caption_overlay.h"
#include "presentation/features/video_editor/caption_timeline.h"
#include "presentation/features/video_editor/video_editor_page.h"
#include "presentation/features/video_editor/video_preview.h"
#include "presentation/shared/video_view.h"
#include "presentation/theme/app_fonts.h"
#include "presentation/theme/app_theme.h"
#include "store_model.h"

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

namespace {

constexpr int kClipSeconds = 60;
constexpr double kPlaySeconds = 10.0;

struct Figures
{
    double framesPerVideoSecond = 0;
    QList<double> overlayMs;
    QList<double> timelineMs;
    double longestGapMs = 0;
};

double percentile(QList<double> values, double p)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    return values.at(std::min<qsizetype>(values.size() - 1, qsizetype(p * values.size())));
}

double worst(const QList<double> &values)
{
    return values.isEmpty() ? 0 : *std::max_element(values.begin(), values.end());
}

void wait(const std::function<bool()> &done, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Counts the frames a video view actually paints, and the longest stretch the loop was busy.
class FrameCounter : public QObject
{
public:
    FrameCounter(VideoView *view, MpvVideoOutput *output) : m_view(view)
    {
        connect(output, &MpvVideoOutput::frameChanged, this, [this] { m_newFrame = true; });
        view->installEventFilter(this);
    }
    int shown = 0;

protected:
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

class GapProbe : public QObject
{
public:
    GapProbe()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(2);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            const double ms = m_since.nsecsElapsed() / 1e6;
            m_longest = std::max(m_longest, ms - 2.0);
            m_since.restart();
        });
    }
    void start()
    {
        m_longest = 0;
        m_since.start();
        m_timer.start();
    }
    double stop()
    {
        m_timer.stop();
        return m_longest;
    }

private:
    QTimer m_timer;
    QElapsedTimer m_since;
    double m_longest = 0;
};

// Plays from the start for kPlaySeconds of video and counts what was shown.
Figures play(AppVideoController &player, VideoView *view, const std::function<void()> &start)
{
    Figures figures;
    FrameCounter counter(view, player.videoController());
    GapProbe gaps;
    const double from = player.position().count() / 1000.0;
    gaps.start();
    start();
    wait([&] { return player.position().count() / 1000.0 - from >= kPlaySeconds; }, int(kPlaySeconds * 3000));
    figures.longestGapMs = gaps.stop();
    const double played = player.position().count() / 1000.0 - from;
    figures.framesPerVideoSecond = played > 0 ? counter.shown / played : 0;
    return figures;
}

void storeCaptions(DatabaseService &database, const QString &key, int count)
{
    static const QStringList words = QString::fromUtf8("امروز هوا خیلی خوب است و ما به پارک رفتیم تا با دوستان قدم بزنیم")
                                         .split(QLatin1Char(' '));
    Json list = Json::array();
    const double span = double(kClipSeconds) / count;
    for (int c = 0; c < count; ++c) {
        QStringList pieces;
        for (int w = 0; w < 3; ++w)
            pieces << words.at((c * 3 + w) % words.size());
        pieces << QString::number(c + 1);
        const double start = c * span;
        const double end = start + span * 0.95;
        list.push_back(CaptionSegment(pieces.join(QLatin1Char(' ')), start, end,
                                      TimedCaptionWord::spreadEvenly(pieces, start, end))
                           .toJson());
    }
    VideoEditorStateModel record(key, 0xFFFFFFFF, 0x99000000, 60, QStringLiteral("Kalameh"), 0.7, 3,
                                 QStringLiteral("[]"), json::dumpString(list), std::nullopt, std::nullopt, 0xFFFFD60A);
    database.box<VideoEditorStateModel>().put(record);
}

void print(const char *name, const Figures &f, double baseline)
{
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
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    if (!MpvLibrary::isAvailable()) {
        std::fprintf(stderr, "libmpv is missing: %s\n", qPrintable(MpvLibrary::loadError()));
        return 1;
    }
    AppFonts::loadBundledFonts(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("fonts")));
    host::registerPlugins(nullptr);
    Log::setSink([](const QByteArray &) {}); // the editor's diagnostics would only slow the loop

    QTemporaryDir dir;
    StandardDirectories::setRoot(dir.path());
    DatabaseService database;
    {
        bool opened = false;
        auto open = [&]() -> QCoro::Task<> {
            co_await database.initialize();
            opened = true;
        };
        auto task = open();
        wait([&] { return opened; }, 20000);
        if (!opened)
            return 1;
    }

    const QString clip = dir.filePath(QStringLiteral("clip.mp4"));
    std::printf("Generating a %d s 1080x1920 30 fps clip...\n", kClipSeconds);
    std::fflush(stdout);
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"),
                  QStringLiteral("lavfi"), QStringLiteral("-i"),
                  QStringLiteral("testsrc2=size=1080x1920:rate=30:duration=%1").arg(kClipSeconds), QStringLiteral("-c:v"),
                  QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("ultrafast"),
                  QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), clip, QStringLiteral("-y")});
    ffmpeg.waitForFinished(-1);
    if (ffmpeg.exitCode() != 0)
        return 1;

    VideoPlayerSettings settings;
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
        auto init = [&]() -> QCoro::Task<> {
            co_await player->initialize();
            ready = true;
        };
        auto task = init();
        wait([&] { return ready; }, 20000);
        const Figures f = play(*player, view, [&] { player->play(); });
        baseline = f.framesPerVideoSecond;
        print("bare video view", f, baseline);
        player->dispose();
    }

    for (int count : {400, 2000}) {
        const QString video = dir.filePath(QStringLiteral("clip-%1.mp4").arg(count));
        QFile::copy(clip, video);
        storeCaptions(database, VideoEditorPageState::videoIdentifier(video), count);

        QWidget frame;
        AppTheme::applyDark(&frame);
        frame.setLayoutDirection(Qt::RightToLeft);
        frame.resize(1280, 800);
        VideoEditorServices services;
        services.database = &database;
        services.playerSettings = settings;
        VideoEditorInputs inputs;
        inputs.videoUrl = video;
        auto *page = new VideoEditorPage(inputs, services, &frame);
        page->setGeometry(frame.rect());
        frame.show();
        VideoEditorPageState *state = page->state();
        wait([&] { return state->videoState() == VideoEditorPageState::VideoState::Ready; }, 20000);
        if (state->videoState() != VideoEditorPageState::VideoState::Ready)
            return 1;
        Figures figures;
        page->preview()->overlay()->setPaintTimeRecorder([&](qint64 ns) { figures.overlayMs << ns / 1e6; });
        page->timeline()->setPaintTimeRecorder([&](qint64 ns) { figures.timelineMs << ns / 1e6; });
        const Figures played = play(*state->videoController(), page->preview()->videoView(), [&] { state->togglePlayPause(); });
        figures.framesPerVideoSecond = played.framesPerVideoSecond;
        figures.longestGapMs = played.longestGapMs;
        const QByteArray name = QStringLiteral("editor, %1 captions").arg(count).toUtf8();
        print(name.constData(), figures, baseline);
    }
    std::printf("Targets: at least 29 frames per second of video; overlay paint at most 4 ms; timeline paint at most 8 ms; "
                "no loop gap above 50 ms.\n");
    StandardDirectories::setRoot({});
    return 0;
}
