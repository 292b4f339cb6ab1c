#pragma once

// What the caption editor benchmarks share: their window on an X server (bench_display.h), an open
// store, a generated clip, stored captions for it, the editor page in a window, and watches on the
// event loop.
#include "bench_display.h"
#include "core/models/caption_segment.h"
#include "core/services/video/mpv_library.h"
#include "core/utils/json.h"
#include "core/utils/log.h"
#include "core/utils/standard_directories.h"
#include "data/datasources/database_service.h"
#include "data/datasources/store_model.h"
#include "data/repositories/caption_repository_impl.h"
#include "data/repositories/project_repository_impl.h"
#include "data/repositories/video_repository_impl.h"
#include "domain/models/video_editor_state_model.h"
#include "fake_service/fake_caption_service.h"
#include "host/plugins/register_plugins.h"
#include "presentation/features/video_editor/state/stored_editor_state.h"
#include "presentation/features/video_editor/video_editor_page.h"
#include "presentation/theme/app_fonts.h"
#include "presentation/theme/app_theme.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QPointF>
#include <QTimer>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <functional>
#include <memory>

namespace quillet::bench {

// Turns the loop without ever sleeping: a profile of the window's thread finds it mostly in poll
// with no time-out, which is this wait, not the window waiting while work is due.
inline void wait(const std::function<bool()> &done, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

inline double median(QList<double> values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

// After the application object: the platform measured said, numbers printed with '.', the bundled
// fonts, the platform plugins, and no diagnostics (they would only slow the loop). False when
// libmpv is missing.
inline bool prepareEditorApplication()
{
    printPlatform();
    std::setlocale(LC_NUMERIC, "C");
    if (!MpvLibrary::isAvailable()) {
        std::fprintf(stderr, "libmpv is missing: %s\n", qPrintable(MpvLibrary::loadError()));
        return false;
    }
    AppFonts::loadBundledFonts(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("fonts")));
    host::registerPlugins(nullptr);
    Log::setSink([](const QByteArray &) {});
    return true;
}

inline bool openDatabase(DatabaseService &database)
{
    bool opened = false;
    auto open = [&]() -> QCoro::Task<> {
        co_await database.initialize();
        opened = true;
    };
    auto task = open();
    wait([&] { return opened; }, 20000);
    return opened;
}

// A 1080x1920 30 fps H.264 clip without sound.
inline bool generateClip(const QString &path, int seconds)
{
    std::printf("Generating a %d s 1080x1920 30 fps clip...\n", seconds);
    std::fflush(stdout);
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"),
                  QStringLiteral("lavfi"), QStringLiteral("-i"),
                  QStringLiteral("testsrc2=size=1080x1920:rate=30:duration=%1").arg(seconds), QStringLiteral("-c:v"),
                  QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("ultrafast"),
                  QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), path, QStringLiteral("-y")});
    return ffmpeg.waitForFinished(-1) && ffmpeg.exitStatus() == QProcess::NormalExit && ffmpeg.exitCode() == 0;
}

// count Persian captions of wordsPerCaption words (the last one the caption's number when there
// are several) with their timed words, spread over the clip from 0 s.
inline QList<CaptionSegment> benchCaptions(int count, int clipSeconds, int wordsPerCaption)
{
    static const QStringList words = QString::fromUtf8("امروز هوا خیلی خوب است و ما به پارک رفتیم تا با دوستان قدم بزنیم")
                                         .split(QLatin1Char(' '));
    QList<CaptionSegment> captions;
    const double span = double(clipSeconds) / count;
    for (int c = 0; c < count; ++c) {
        QStringList pieces;
        const int plainWords = wordsPerCaption > 1 ? wordsPerCaption - 1 : 1;
        for (int w = 0; w < plainWords; ++w)
            pieces << words.at((c * plainWords + w) % words.size());
        if (wordsPerCaption > 1)
            pieces << QString::number(c + 1);
        const double start = c * span;
        const double end = start + span * 0.95;
        captions << CaptionSegment(pieces.join(QLatin1Char(' ')), start, end,
                                   TimedCaptionWord::spreadEvenly(pieces, start, end));
    }
    return captions;
}

// The captions stored as the editor's state under key.
inline void storeCaptions(DatabaseService &database, const QString &key, int count, int clipSeconds,
                          int wordsPerCaption = 4)
{
    Json list = Json::array();
    for (const CaptionSegment &caption : benchCaptions(count, clipSeconds, wordsPerCaption))
        list.push_back(caption.toJson());
    VideoEditorStateModel record(key, 0xFFFFFFFF, 0x99000000, 60, QStringLiteral("Kalameh"), 0.7,
                                 std::min(wordsPerCaption, 3),
                                 QStringLiteral("[]"), json::dumpString(list), std::nullopt, std::nullopt, 0xFFFFD60A);
    const auto existing = database.box<VideoEditorStateModel>()
                              .query(VideoEditorStateModel_::videoIdentifier.equals(key))
                              .findFirst();
    record.id = existing ? existing->id : 0;
    database.box<VideoEditorStateModel>().put(record);
}

// The captioning service on 127.0.0.1 as the editor's service: it answers a project's status with
// the words of the project's captions, as a word list and in sentences (a caption each), and
// takes every caption-state save.
struct BenchService
{
    test::FakeCaptionService service;

    bool start()
    {
        if (!service.start())
            return false;
        qputenv("QUILLET_API_BASE_URL", QByteArray::fromStdString(service.baseUrl()));
        HttpClient::instance().initialize();
        service.setReply("POST", "/api/v2/video-caption/save-state",
                         test::FakeReply::json(200, Json{{"success", true}, {"message", "Caption state saved"}}));
        return true;
    }

    void answerStatus(const QString &trackingKey, const QList<CaptionSegment> &captions)
    {
        Json words = Json::array();
        Json sentences = Json::array();
        for (const CaptionSegment &caption : captions) {
            Json sentenceWords = Json::array();
            for (const TimedCaptionWord &word : caption.words())
                sentenceWords.push_back(word.toJson());
            words.insert(words.end(), sentenceWords.begin(), sentenceWords.end());
            sentences.push_back(Json{{"start", caption.start()}, {"end", caption.end()}, {"words", std::move(sentenceWords)}});
        }
        const Json data{{"id", "req-" + trackingKey.toStdString()},
                        {"status", "completed"},
                        {"trackingKey", trackingKey.toStdString()},
                        {"generatedCaption", std::move(words)},
                        {"generatedCaptionSentenced", std::move(sentences)}};
        service.setReply("GET", "/api/v2/video-caption/status/" + trackingKey.toStdString(),
                         test::FakeReply::json(200, Json{{"success", true}, {"data", data}}));
    }
};

// A throwaway home for one benchmark run: the standard folders, an open store and a generated clip.
struct BenchWorkspace
{
    QTemporaryDir dir;
    DatabaseService database;
    QString clip;

    bool prepare(int clipSeconds)
    {
        StandardDirectories::setRoot(dir.path());
        clip = dir.filePath(QStringLiteral("clip.mp4"));
        return openDatabase(database) && generateClip(clip, clipSeconds);
    }

    // A copy of the clip with captions stored for it, as the editor finds a project; with a
    // tracking key, stored under it, as for a project known to the service.
    QString project(const QString &fileName, int captions, int clipSeconds, int wordsPerCaption = 4,
                    const std::optional<QString> &trackingKey = std::nullopt)
    {
        const QString video = dir.filePath(fileName);
        QFile::copy(clip, video);
        storeCaptions(database, StoredEditorState::keyFor(trackingKey, video, {}), captions, clipSeconds,
                      wordsPerCaption);
        return video;
    }
};

// The editor's services over the benchmark's store: what the editor builds for itself over the
// application's store, built here over this one.
inline VideoEditorServices servicesOver(DatabaseService &database, VideoEditorServices services = {})
{
    services.projects = std::make_shared<ProjectRepositoryImpl>(database);
    if (!services.captionRepository)
        services.captionRepository = std::make_shared<CaptionRepositoryImpl>(HttpClient::instance(), services.projects);
    if (!services.videoRepository)
        services.videoRepository = std::make_shared<VideoRepositoryImpl>(HttpClient::instance(), services.projects);
    return services;
}

// One store write of the editor's whole state as it stands, its caption list already encoded
// (as the editor's own saves find it): the median of five, in milliseconds.
inline double storeWriteMs(DatabaseService &database, const VideoEditorPageState &state)
{
    StoredEditorState stored(std::make_shared<ProjectRepositoryImpl>(database));
    const QList<CaptionSegment> &segments = state.captionSegments();
    stored.rememberEncoded(segments, StoredEditorState::encodeSegments(segments));
    QList<double> writes;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer write;
        write.start();
        stored.save(state.videoIdentifierForState(), {state.style(), state.wordsPerSegment()},
                    state.hiddenSegmentIndices(), segments);
        writes << write.nsecsElapsed() / 1e6;
    }
    return median(writes);
}

// The editor as the application shows it: dark, right to left, in a 1280x800 window.
struct EditorWindow
{
    QWidget frame;
    VideoEditorPage *page = nullptr;

    EditorWindow(DatabaseService &database, const QString &video, VideoEditorServices services = {},
                 std::optional<QString> trackingKey = std::nullopt)
    {
        AppTheme::applyDark(&frame);
        frame.setLayoutDirection(Qt::RightToLeft);
        frame.resize(1280, 800);
        services = servicesOver(database, std::move(services));
        services.playerSettings.audioOutput = QStringLiteral("null");
        VideoEditorInputs inputs;
        inputs.videoUrl = video;
        inputs.trackingKey = std::move(trackingKey);
        page = new VideoEditorPage(inputs, services, &frame);
        page->setGeometry(frame.rect());
        frame.show();
    }
    bool waitReady(int ms = 20000)
    {
        VideoEditorPageState *state = page->state();
        wait([&] { return state->playback().videoState() == EditorPlayback::VideoState::Ready; }, ms);
        return state->playback().videoState() == EditorPlayback::VideoState::Ready;
    }
};

// The longest stretch the event loop was busy, seen by a 2 ms timer.
class GapProbe : public QObject
{
public:
    GapProbe()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(2);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            const double gap = m_since.nsecsElapsed() / 1e6 - 2.0;
            m_longest = std::max(m_longest, gap);
            if (gap > m_threshold)
                m_over << QPointF(m_run.nsecsElapsed() / 1e6, gap);
            m_since.restart();
        });
    }
    // Gaps above thresholdMs are kept with the time they ended, counted from start().
    void start(double thresholdMs = 1e9)
    {
        m_longest = 0;
        m_threshold = thresholdMs;
        m_over.clear();
        m_run.start();
        m_since.start();
        m_timer.start();
    }
    double stop()
    {
        m_timer.stop();
        return m_longest;
    }

    const QList<QPointF> &gapsOver() const { return m_over; }

private:
    QTimer m_timer;
    QElapsedTimer m_since;
    QElapsedTimer m_run;
    double m_longest = 0;
    double m_threshold = 1e9;
    QList<QPointF> m_over;
};

// How often the main thread wakes: its voluntary context switches, each one a wait that ended.
class WakeCounter
{
public:
    // Wake-ups a second over ms of letting the event loop run.
    static double perSecond(int ms)
    {
        const qint64 before = switches();
        QElapsedTimer elapsed;
        elapsed.start();
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
        return (switches() - before) * 1000.0 / elapsed.elapsed();
    }

private:
    static qint64 switches()
    {
        QFile status(QStringLiteral("/proc/self/task/%1/status").arg(QCoreApplication::applicationPid()));
        if (!status.open(QIODevice::ReadOnly))
            return 0;
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("voluntary_ctxt_switches:"))
                return line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
        }
        return 0;
    }
};

} // namespace quillet::bench
