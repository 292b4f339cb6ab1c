/*
 * Burns captions into a video in three phases driven by compose: the input is probed once for its
 * size, duration and sound codec, an OverlayCaptionPlan picks the distinct caption images, each is
 * painted on BulkWorkPool, a FrameSequenceWriter lays them out as numbered PNG frames under the
 * work directory, and one FFmpeg run overlays that sequence on the video. Progress runs 0–0.1
 * while painting, 0.1–0.3 while writing frames and 0.3–1.0 during FFmpeg. The shared m_cancelled
 * flag is read by the pool tasks' owner, the writer's callback and FFmpeg's statistics callback.
 * compose clears that flag when it starts, so a cancel has effect only once compose is running.
 */
#include "core/services/render/overlay_direct_compositor.h"

#include "core/errors/app_exception.h"
#include "core/services/media/ffmpeg_session.h"
#include "core/services/media/media_probe.h"
#include "core/services/render/frame_sequence_writer.h"
#include "core/services/render/overlay_image_painter.h"
#include "core/utils/work_pools.h"
#include "core/utils/caption_layout.h"
#include "core/utils/private_files.h"
#include "core/utils/render_logger.h"

#include <QCoroFuture>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>
#include <exception>

namespace quillet {
namespace {

// The canvas used when neither the settings nor the probe give a size, matching the 1080 x 1920
// design canvas of the style.
constexpr int kDefaultFrameWidth = 1080;
constexpr int kDefaultFrameHeight = 1920;
// A file smaller than this after a successful FFmpeg run is reported as corrupt.
constexpr qint64 kMinimumOutputBytes = 1024;
// Handed to the painter as the text of its encode failure.
constexpr char kEncodeFailure[] = "Failed to encode overlay frame as PNG";

QString megabytes(qint64 bytes)
{
    // Bytes over 1048576, two decimals: 5242880 gives "5.00".
    return QString::number(static_cast<double>(bytes) / 1048576.0, 'f', 2);
}

QString quoted(const QString &text)
{
    // Only for the logged command line, so paths with spaces read as one argument.
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// A number as the log shows it: shortest exact form, with ".0" when it is whole.
QString decimalText(double value)
{
    // The shortest exact form: 1500.0 gives "1500", which becomes "1500.0"; 1500.5 stays as it is,
    // and exponent forms such as "1e+06" get no suffix.
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
        text += QStringLiteral(".0");
    return text;
}

// One image painted on the pool: its bytes and painting time, or the error that stopped it.
struct PaintedImage
{
    QByteArray bytes;
    qint64 elapsedMs = 0;
    std::exception_ptr error;
};

// Runs on a pool thread. Every exception is caught and carried back in the result, so it is
// rethrown on the awaiting side rather than lost on the worker.
PaintedImage paintOnPool(const std::shared_ptr<const OverlayImagePainter> &painter,
                         const std::optional<OverlayCaptionPlan::FrameCaption> &caption,
                         const std::shared_ptr<std::atomic_bool> &abandoned)
{
    PaintedImage result;
    // The result then has empty bytes and no error; nobody awaits it once the flag is set.
    if (abandoned->load())
        return result; // compose has already failed or been cancelled
    QElapsedTimer timer;
    timer.start();
    try {
        result.bytes = painter->renderFrame(caption);
    } catch (...) {
        result.error = std::current_exception();
    }
    // Measures the painting alone, not the time spent queued.
    result.elapsedMs = timer.elapsed();
    return result;
}

// Empty when the copy worked, else why it did not.
QString copyFile(const QString &from, const QString &to)
{
    QFile::remove(to); // QFile::copy never overwrites
    QFile source(from);
    return source.copy(to) ? QString() : source.errorString();
}

// The first video stream's display-oriented size, both sides at least 1.
std::optional<QSize> videoSize(const Json &information)
{
    try {
        const Json *streams = json::optArray(information, "streams");
        if (!streams)
            return std::nullopt;
        for (const Json &stream : *streams) {
            if (!stream.is_object() || json::stringOr(stream, "codec_type").toLower() != QStringLiteral("video"))
                continue;
            const std::optional<double> width = json::optDouble(stream, "width");
            const std::optional<double> height = json::optDouble(stream, "height");
            // Sizes outside 1 .. 2^24 are damaged probe data, not frames anyone can render.
            if (!width || !height || !(*width >= 1 && *width <= 16777216.0) || !(*height >= 1 && *height <= 16777216.0))
                continue;
            // Fractional sizes are truncated: 1080.7 becomes 1080.
            return QSize(static_cast<int>(*width), static_cast<int>(*height));
        }
    } catch (const std::exception &) {
        // A malformed entry leaves the size unknown.
    }
    return std::nullopt;
}

// Marks queued paintings as no longer wanted when compose leaves phase 1 early.
struct AbandonOnExit
{
    std::shared_ptr<std::atomic_bool> flag;
    // Runs whenever the coroutine frame ends, on success too; by then every future has been taken,
    // so setting the flag costs nothing.
    ~AbandonOnExit() { flag->store(true); }
};

} // namespace

struct OverlayDirectCompositor::PaintedImages
{
    // Same order as plan.distinctImages(), which is what the indices from frameImages point into.
    QList<QByteArray> images; // by index in the plan's distinct images
    QByteArray empty;
};

// The flag is held by shared pointer so the writer's and FFmpeg's callbacks each keep their own
// reference to it.
OverlayDirectCompositor::OverlayDirectCompositor(Settings settings)
    : m_settings(std::move(settings)), m_cancelled(std::make_shared<std::atomic_bool>(false))
{
}

OverlayDirectCompositor::~OverlayDirectCompositor() = default;

int OverlayDirectCompositor::frameWidth() const
{
    // compose may fill videoWidth and videoHeight from the probe before this is read for painting.
    return m_settings.videoWidth.value_or(kDefaultFrameWidth);
}

int OverlayDirectCompositor::frameHeight() const
{
    return m_settings.videoHeight.value_or(kDefaultFrameHeight);
}

bool OverlayDirectCompositor::highlightActiveWord() const
{
    const CaptionStyle &style = m_settings.style;
    // Per-word highlighting only when an active-word colour is set and differs from the text
    // colour; otherwise the plan makes one image per caption instead of one per word.
    return style.activeWordColor && *style.activeWordColor != style.textColor;
}

void OverlayDirectCompositor::log(const QString &message) const
{
    RenderLogger::log(QString::fromLatin1(kLogTag), message);
}

void OverlayDirectCompositor::throwIfCancelled(const QString &message) const
{
    if (m_cancelled->load())
        throw CompositingException(message);
}

QString OverlayDirectCompositor::outputTail(const QString &output)
{
    constexpr int kTailLength = 500;
    if (output.size() <= kTailLength)
        return output;
    // An 800-character output gives "…" followed by its last 500 characters.
    return QStringLiteral("…") + output.right(kTailLength);
}

QString OverlayDirectCompositor::videoEncoder()
{
#ifdef Q_OS_MACOS
    return QStringLiteral("h264_videotoolbox");
#else
    return QStringLiteral("libx264");
#endif
}

QString OverlayDirectCompositor::filterGraph(std::optional<QSize> sourceSize)
{
    QString graph = QString::fromLatin1(kFilterGraph);
    // Only a known odd width or height adds the crop; an unknown size keeps the plain graph.
    if (sourceSize && (sourceSize->width() % 2 != 0 || sourceSize->height() % 2 != 0)) {
        graph.chop(QStringLiteral("[v]").size());
        // Removes the trailing "[v]" label and re-adds it after the crop: a 1081 x 1920 source is
        // cut to 1080 x 1920, the same even size probeVideo picks for the canvas.
        graph += QStringLiteral(",crop=trunc(iw/2)*2:trunc(ih/2)*2[v]");
    }
    return graph;
}

std::optional<QSize> OverlayDirectCompositor::videoSize(const Json &information)
{
    return quillet::videoSize(information);
}

QString OverlayDirectCompositor::audioCodecFor(const std::optional<QString> &sourceAudioCodec)
{
    // Sound formats the MP4 writer accepts; these keep the stream as it is.
    static const QStringList kMp4Codecs{QStringLiteral("aac"),  QStringLiteral("mp3"),  QStringLiteral("mp2"),
                                        QStringLiteral("opus"), QStringLiteral("ac3"),  QStringLiteral("eac3"),
                                        QStringLiteral("alac"), QStringLiteral("flac"), QStringLiteral("vorbis")};
    // Comparison is lower-case, so "AAC" is copied; an unknown codec is copied too, while
    // "pcm_s16le" is re-encoded to AAC.
    if (!sourceAudioCodec || kMp4Codecs.contains(sourceAudioCodec->toLower()))
        return QStringLiteral("copy");
    return QStringLiteral("aac");
}

std::optional<QString> OverlayDirectCompositor::audioCodecOf(const Json &information)
{
    try {
        const Json *streams = json::optArray(information, "streams");
        if (!streams)
            return std::nullopt;
        for (const Json &stream : *streams) {
            if (stream.is_object() && json::stringOr(stream, "codec_type").toLower() == QStringLiteral("audio"))
                return json::optString(stream, "codec_name");
        }
    } catch (const std::exception &) {
        // A malformed entry leaves the codec unknown.
    }
    return std::nullopt;
}

QStringList OverlayDirectCompositor::ffmpegArguments(const QString &encoder, std::optional<QSize> sourceSize,
                                                     const std::optional<QString> &sourceAudioCodec) const
{
    // The image sequence reader treats "%" as a pattern: the directory's own ones are escaped.
    const QString framesPattern =
        FfmpegSession::pathArgument(m_settings.workDir).replace(QLatin1Char('%'), QStringLiteral("%%")) +
        QStringLiteral("/frames/overlay_%06d.png");
    // Input 0 is the video and input 1 the frame sequence read at settings.fps from number 1.
    // "0:a?" maps sound only if present, so a silent video does not fail. compose relies on the
    // positions of the input path, frames pattern, filter graph, "[v]" label and output path here
    // when quoting its log line.
    return {QStringLiteral("-i"), FfmpegSession::pathArgument(m_settings.inputPath),
            QStringLiteral("-framerate"), QString::number(m_settings.fps),
            QStringLiteral("-start_number"), QStringLiteral("1"),
            QStringLiteral("-i"), framesPattern,
            QStringLiteral("-filter_complex"), filterGraph(sourceSize),
            QStringLiteral("-map"), QStringLiteral("[v]"),
            QStringLiteral("-map"), QStringLiteral("0:a?"),
            QStringLiteral("-c:v"), encoder,
            QStringLiteral("-crf"), QStringLiteral("23"),
            QStringLiteral("-preset"), QStringLiteral("ultrafast"),
            QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
            QStringLiteral("-c:a"), audioCodecFor(sourceAudioCodec),
            QStringLiteral("-movflags"), QStringLiteral("+faststart"),
            FfmpegSession::pathArgument(m_settings.outputPath),
            QStringLiteral("-y")};
}

void OverlayDirectCompositor::cancel()
{
    // The running coroutine notices the flag at its next throwIfCancelled or through the writer's
    // and FFmpeg's callbacks.
    m_cancelled->store(true);
    FfmpegSession::cancelAll();
}

QCoro::Task<OverlayDirectCompositor::PaintedImages>
OverlayDirectCompositor::paintDistinctImages(const OverlayCaptionPlan &plan, const Progress &onProgress)
{
    const QList<OverlayCaptionPlan::DistinctImage> &distinct = plan.distinctImages();
    const int count = static_cast<int>(distinct.size());
    log(QStringLiteral("Phase 1 started – rendering %1 unique PNGs (from %2 segments, highlight=%3)")
            .arg(count)
            .arg(plan.entries().size())
            .arg(highlightActiveWord() ? QStringLiteral("true") : QStringLiteral("false")));
    QElapsedTimer phaseTimer;
    phaseTimer.start();

    // One immutable painter shared by every pool task; the shared pointer keeps it alive until the
    // last queued task has finished.
    const auto painter = std::make_shared<const OverlayImagePainter>(
        m_settings.style,
        QSize(frameWidth(), frameHeight()), QString::fromLatin1(kEncodeFailure));
    const AbandonOnExit abandon{std::make_shared<std::atomic_bool>(false)};

    // Every image is queued on the pool at once; the results are taken in order, so the log,
    // the progress and the cancel checks run exactly as if they were painted one by one.
    QThreadPool *pool = BulkWorkPool::instance();
    // The caption-less image is queued first and awaited first; it fills frames that show no
    // caption.
    QFuture<PaintedImage> emptyFuture = QtConcurrent::run(pool, paintOnPool, painter,
                                                          std::optional<OverlayCaptionPlan::FrameCaption>(),
                                                          abandon.flag);
    QList<QFuture<PaintedImage>> futures;
    futures.reserve(count);
    for (const OverlayCaptionPlan::DistinctImage &image : distinct)
        futures.append(QtConcurrent::run(pool, paintOnPool, painter,
                                         std::optional<OverlayCaptionPlan::FrameCaption>(image.caption),
                                         abandon.flag));

    PaintedImages painted;
    // Awaiting resumes on the event loop, where a painting error is rethrown and ends compose.
    PaintedImage empty = co_await emptyFuture;
    if (empty.error)
        std::rethrow_exception(empty.error);
    painted.empty = std::move(empty.bytes);
    log(QStringLiteral("Phase 1 – empty frame rendered (%1 bytes)").arg(painted.empty.size()));

    painted.images.reserve(count);
    // Results are taken in plan order. Progress is j × 0.1 / count: with 4 images, the second
    // reports 0.05 and the last 0.1.
    for (int j = 1; j <= count; ++j) {
        // Checked before each wait, so a cancel takes effect within one image; leaving here then
        // marks the rest as abandoned.
        throwIfCancelled(QStringLiteral("Cancelled by user"));
        PaintedImage image = co_await futures[j - 1];
        if (image.error)
            std::rethrow_exception(image.error);
        log(QStringLiteral("Phase 1 – PNG %1/%2 (%3 bytes, %4ms)")
                .arg(j)
                .arg(count)
                .arg(image.bytes.size())
                .arg(image.elapsedMs));
        painted.images.append(std::move(image.bytes));
        onProgress(j * 0.1 / count);
    }
    log(QStringLiteral("Phase 1 done in %1ms").arg(phaseTimer.elapsed()));
    co_return painted;
}

QCoro::Task<> OverlayDirectCompositor::writeFrameSequence(const OverlayCaptionPlan &plan, PaintedImages images,
                                                          qint64 durationMs, const QString &framesDir,
                                                          const Progress &onProgress)
{
    // One frame past the end: the sequence's last frame starts at or after the video's last one,
    // so shortest=1 keeps every source frame even when the source runs above the sequence's rate.
    const int frameCount = OverlayCaptionPlan::frameCount(durationMs) + 1;
    log(QStringLiteral("Phase 2 started – writing %1 overlay frames to disk (%2 unique + 1 empty)")
            .arg(frameCount)
            .arg(images.images.size()));
    QElapsedTimer phaseTimer;
    phaseTimer.start();

    FrameSequenceWriter writer(framesDir, std::move(images.images), std::move(images.empty));
    int lastLoggedPercent = -1;
    // Progress spans 0.1 to 0.3. Starting lastLoggedPercent at -1 makes the first log appear at 9%
    // or more, then each later one at least ten points above the previous.
    const auto batchWritten = [&](int written, int total) {
        const double fraction = static_cast<double>(written) / total;
        onProgress(0.1 + 0.2 * fraction);
        const int percent = static_cast<int>(std::floor(fraction * 100.0));
        if (percent >= lastLoggedPercent + 10) {
            log(QStringLiteral("Phase 2 – wrote %1/%2 frames (%3%)").arg(written).arg(total).arg(percent));
            lastLoggedPercent = percent;
        }
    };
    // Copied so the writer's callback owns a reference to the flag instead of capturing this.
    const std::shared_ptr<std::atomic_bool> cancelled = m_cancelled;
    std::vector<int> frameImages = plan.frameImages(frameCount);
    FrameSequenceWriter::IsCancelled isCancelled = [cancelled] { return cancelled->load(); };
    co_await writer.write(std::move(frameImages), std::move(isCancelled), batchWritten);

    // The writer may stop early on cancel, so the flag is checked again before the phase is
    // reported done.
    throwIfCancelled(QStringLiteral("Cancelled by user"));
    log(QStringLiteral("Phase 2 done in %1ms").arg(phaseTimer.elapsed()));
}

QCoro::Task<> OverlayDirectCompositor::copyInput(const Progress &onProgress)
{
    log(QStringLiteral("No visible captions – copying input video as-is"));
    QElapsedTimer timer;
    timer.start();
    // The copy runs on Qt's global pool so the event loop stays free.
    QFuture<QString> copying = QtConcurrent::run(copyFile, m_settings.inputPath, m_settings.outputPath);
    const QString copyError = co_await copying;
    if (!copyError.isEmpty())
        throw FileException(QStringLiteral("Cannot copy %1 to %2: %3")
                                .arg(m_settings.inputPath, m_settings.outputPath, copyError));
    onProgress(1.0);
    log(QStringLiteral("Copy finished in %1ms").arg(timer.elapsed()));
}

QCoro::Task<QString> OverlayDirectCompositor::compose(QList<CaptionSegment> segments, QSet<int> hiddenIndices,
                                                      Progress onProgress, std::chrono::milliseconds duration)
{
    // Clears any cancel left from before, so one compositor object can compose again.
    m_cancelled->store(false);
    QElapsedTimer total;
    total.start();
    log(QStringLiteral("compose() started – input=%1, output=%2, workDir=%3, fps=%4, duration=%5s, segments=%6, hidden=%7")
            .arg(m_settings.inputPath, m_settings.outputPath, m_settings.workDir, QString::number(m_settings.fps),
                 QString::number(duration.count() / 1000), QString::number(segments.size()),
                 QString::number(hiddenIndices.size())));

    const QFileInfo input(m_settings.inputPath);
    if (!input.isFile()) {
        log(QStringLiteral("ERROR: input video not found at ") + m_settings.inputPath);
        throw CompositingException(QStringLiteral("Input video not found: ") + m_settings.inputPath);
    }
    log(QStringLiteral("Input video size: %1 MB").arg(megabytes(input.size())));

    // One probe serves the canvas size, the frame count and FFmpeg's progress scale.
    const ProbedVideo probed = co_await probeVideo();
    // Only when either side is missing from the settings, and then both sides come from the probe;
    // with no probed size the defaults stay.
    if (!m_settings.videoWidth || !m_settings.videoHeight) {
        if (probed.evenSize) {
            m_settings.videoWidth = probed.evenSize->width();
            m_settings.videoHeight = probed.evenSize->height();
        }
    }
    log(QStringLiteral("Overlay canvas: %1x%2 (designScale=%3)")
            .arg(frameWidth())
            .arg(frameHeight())
            .arg(QString::number(CaptionLayout::designScale(frameWidth(), frameHeight()), 'f', 3)));

    const OverlayCaptionPlan plan(segments, hiddenIndices, highlightActiveWord());
    log(QStringLiteral("Phase 0 done – %1 visible captions (%2ms)").arg(plan.entries().size()).arg(total.elapsed()));
    // Nothing to burn in: the input is copied and no frames or FFmpeg run are made.
    if (plan.entries().isEmpty()) {
        co_await copyInput(onProgress);
        co_return m_settings.outputPath;
    }

    const QString framesDir = QDir(m_settings.workDir).filePath(QStringLiteral("frames"));
    if (!PrivateFiles::makeFolder(framesDir))
        throw FileException(QStringLiteral("Cannot create ") + framesDir);

    PaintedImages images = co_await paintDistinctImages(plan, onProgress);
    throwIfCancelled(QStringLiteral("Cancelled by user"));

    // The overlay never ends before the video: with shortest=1 a short sequence would cut it.
    const qint64 probedMs = probed.durationMs ? static_cast<qint64>(std::ceil(*probed.durationMs)) : 0;
    co_await writeFrameSequence(plan, std::move(images), std::max<qint64>(duration.count(), probedMs), framesDir,
                                onProgress);

    log(QStringLiteral("Phase 3 started – ffprobe duration=%1ms")
            .arg(probed.durationMs ? decimalText(*probed.durationMs) : QStringLiteral("unknown")));
    const QString encoder = videoEncoder();
    const QStringList arguments = ffmpegArguments(encoder, probed.size, probed.audioCodec);
    // The three paths (input, frames, output), the filter graph and the mapped label are quoted.
    QStringList shown = arguments;
    // Indices 1, 7, 9 and 11 are the input path, frames pattern, filter graph and "[v]"; size − 2
    // is the output path, as "-y" is last. Quoting affects the log only.
    for (const qsizetype index : {qsizetype(1), qsizetype(7), qsizetype(9), qsizetype(11), arguments.size() - 2})
        shown[index] = quoted(shown.at(index));
    log(QStringLiteral("Phase 3 – FFmpeg command (%1): %2").arg(encoder, shown.join(QLatin1Char(' '))));
    QElapsedTimer ffmpegTimer;
    ffmpegTimer.start();
    // A cancel that came during the probe finds no session to stop: honour it before starting one.
    throwIfCancelled(QStringLiteral("Composition cancelled by user"));
    // Maps FFmpeg's 0..1 onto 0.3..1.0: a half-done run reports 0.65.
    const auto ffmpegProgress = [&onProgress](double p) { onProgress(0.3 + 0.7 * p); };
    std::exception_ptr failure;
    try {
        co_await executeWithProgress(arguments, ffmpegProgress, probed.durationMs);
        log(QStringLiteral("Phase 3 FFmpeg finished in %1ms").arg(ffmpegTimer.elapsed()));
        throwIfCancelled(QStringLiteral("Composition cancelled by user"));
        const QFileInfo written(m_settings.outputPath);
        if (written.isFile() && written.size() < kMinimumOutputBytes)
            throw CompositingException(
                QStringLiteral("Output video is too small (%1 bytes) – likely corrupt").arg(written.size()));
    } catch (...) {
        // Stored rather than handled in place, so cleanup runs for FFmpeg failures, cancels and
        // the size check alike.
        failure = std::current_exception();
    }
    if (failure) {
        // A failed or cancelled run leaves no partial output behind.
        if (QFileInfo(m_settings.outputPath).canonicalFilePath() != QFileInfo(m_settings.inputPath).canonicalFilePath())
            QFile::remove(m_settings.outputPath);
        std::rethrow_exception(failure);
    }

    const QFileInfo output(m_settings.outputPath);
    // Also catches a run that reported success but wrote no file, which the size check above lets
    // through.
    if (!output.isFile())
        throw CompositingException(QStringLiteral("Output video was not created"));
    log(QStringLiteral("compose() finished – output %1 MB, total %2ms").arg(megabytes(output.size())).arg(total.elapsed()));
    co_return m_settings.outputPath;
}

QCoro::Task<OverlayDirectCompositor::ProbedVideo> OverlayDirectCompositor::probeVideo() const
{
    std::optional<Json> information;
    try {
        // Any probe failure leaves every field empty, so the default canvas, unknown duration and
        // copied sound apply.
        information = co_await MediaProbe::probe(FfmpegSession::pathArgument(m_settings.inputPath));
    } catch (const std::exception &) {
        // A probe that cannot run is no error: the defaults apply.
    }
    ProbedVideo probed;
    if (!information)
        co_return probed;
    if (const std::optional<double> seconds = MediaProbe::formatDuration(*information))
        probed.durationMs = *seconds * 1000.0;
    probed.size = quillet::videoSize(*information);
    probed.audioCodec = audioCodecOf(*information);
    if (probed.size)
        probed.evenSize = QSize(probed.size->width() - probed.size->width() % 2,
                                probed.size->height() - probed.size->height() % 2);
    co_return probed;
}

QCoro::Task<> OverlayDirectCompositor::executeWithProgress(QStringList arguments, const Progress &onProgress,
                                                          std::optional<double> durationMs)
{
    // Shared with the session's callbacks, which hold it for as long as they may be called.
    struct Run
    {
        QElapsedTimer stopwatch;
        QElapsedTimer sinceStatistics;
        int statisticsCount = 0;
        int lastLoggedPercent = -1;
    };
    // Shared, as the heartbeat and statistics callbacks capture it by value.
    const auto run = std::make_shared<Run>();
    run->stopwatch.start();
    run->sinceStatistics.start();

    // Logs every kHeartbeatMs while FFmpeg runs; it fires only while the event loop is turning
    // during the await.
    QTimer heartbeat;
    heartbeat.setInterval(kHeartbeatMs);
    QObject::connect(&heartbeat, &QTimer::timeout, [this, run] {
        log(QStringLiteral("FFmpeg heartbeat – running %1s, stats=%2, idle %3s (no stats callback may mean encoder is stuck)")
                .arg(run->stopwatch.elapsed() / 1000)
                .arg(run->statisticsCount)
                .arg(run->sinceStatistics.elapsed() / 1000));
    });
    heartbeat.start();

    const std::shared_ptr<std::atomic_bool> cancelled = m_cancelled;
    const auto onStatistics = [this, run, cancelled, onProgress, durationMs](const platform::FfmpegStatistics &stats) {
        ++run->statisticsCount;
        run->sinceStatistics.restart();
        // Counts and idle time still update after a cancel or a zero time, though no progress is
        // reported.
        if (cancelled->load() || stats.timeMs <= 0)
            return;
        // With a 60000 ms duration, time 30000 gives 0.5. Unknown duration uses the 300000 ms
        // scale capped at 0.99, so 150000 gives 0.5 and the bar never reaches 1 this way.
        const double p = durationMs && *durationMs > 0 ? std::clamp(stats.timeMs / *durationMs, 0.0, 1.0)
                                                       : std::clamp(stats.timeMs / kUnknownDurationMs, 0.0, 0.99);
        onProgress(p);
        const int percent = static_cast<int>(std::floor(p * 100.0));
        // Logs at most once per five percentage points; the first log comes at 4% or more.
        if (percent >= run->lastLoggedPercent + 5) {
            log(QStringLiteral("FFmpeg progress %1% – time=%2ms, frame=%3, fps=%4, speed=%5x")
                    .arg(percent)
                    .arg(static_cast<qint64>(stats.timeMs))
                    .arg(stats.frame)
                    .arg(QString::number(stats.fps, 'f', 1), QString::number(stats.speed, 'f', 2)));
            run->lastLoggedPercent = percent;
        }
    };
    const auto onLog = [this](const QString &line) {
        static const QStringList kKeywords{QStringLiteral("error"),  QStringLiteral("failed"),
                                           QStringLiteral("frame="), QStringLiteral("time="),
                                           QStringLiteral("speed="), QStringLiteral("videotoolbox"),
                                           QStringLiteral("encoder")};
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty())
            return;
        // Matching is lower-case, so "Error" and "ERROR" lines are kept as well.
        const QString lower = trimmed.toLower();
        if (std::any_of(kKeywords.cbegin(), kKeywords.cend(), [&](const QString &k) { return lower.contains(k); }))
            log(QStringLiteral("FFmpeg log: ") + trimmed);
    };

    const FfmpegSession::Result result = co_await FfmpegSession::run(std::move(arguments), onLog, onStatistics);
    // Stopped before the final logs; the stack timer goes away with the coroutine frame.
    heartbeat.stop();

    log(QStringLiteral("FFmpeg session complete – returnCode=%1, elapsed=%2ms, stats=%3")
            .arg(result.returnCode)
            .arg(run->stopwatch.elapsed())
            .arg(run->statisticsCount));
    if (!result.output.trimmed().isEmpty())
        log(QStringLiteral("FFmpeg output tail: ") + outputTail(result.output));
    // A run stopped by cancel ends normally here; compose reports the cancellation.
    if (!result.isSuccess() && !m_cancelled->load())
        throw CompositingException(QStringLiteral("FFmpeg failed: ") + result.output);
}

} // namespace quillet
