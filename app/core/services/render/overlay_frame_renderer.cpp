/*
 * Writes a PNG frame sequence for a caption overlay. renderFrames first settles the duration, from
 * settings or a probe of the input. It then drops hidden captions and paints each distinct caption
 * text once on the bulk pool, plus one empty picture. Every frame becomes a hard link, or copy, to
 * the picture it shows, written chunk by chunk, after which the painted pictures are deleted. A
 * shared atomic flag set by cancel() is read by pool jobs and between chunks, so a cancel stops
 * painting, mapping and linking early.
 */
#include "core/services/render/overlay_frame_renderer.h"

#include "core/errors/app_exception.h"
#include "core/services/media/ffmpeg_session.h"
#include "core/services/media/media_probe.h"
#include "core/services/render/file_links.h"
#include "core/services/render/overlay_caption_plan.h"
#include "core/services/render/overlay_image_painter.h"
#include "core/utils/work_pools.h"
#include "core/utils/log.h"
#include "core/utils/private_files.h"
#include "core/utils/shown_caption.h"

#include <QCoroFuture>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>
#include <exception>
#include <vector>

namespace quillet {
namespace {

// Frames are linked this many at a time on the pool; progress is reported at the same cadence.
constexpr int kLinkChunk = 50;
// Frames 1, every multiple of this and the last are logged.
constexpr int kLogEvery = 100;
constexpr char kEncodeFailure[] = "Failed to convert overlay frame to PNG bytes";

void log(const QString &message)
{
    Log::line(QStringLiteral("[FrameRenderer] ") + message);
}

// Sorted so the log is stable, e.g. {3, 7} whatever the set's order.
QString setText(const QSet<int> &indices)
{
    QList<int> sorted = indices.values();
    std::sort(sorted.begin(), sorted.end());
    QStringList parts;
    for (const int index : sorted)
        parts << QString::number(index);
    return QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
}

// The number is zero-padded to six digits, e.g. prefix "overlay_" and 42 give
// "overlay_000042.png", matching FFmpeg's %06d pattern.
QString numberedFile(const QString &dir, const QString &prefix, int number)
{
    return QDir(dir).filePath(prefix + QStringLiteral("%1.png").arg(number, 6, 10, QLatin1Char('0')));
}

// Paints one picture and writes it, flushed, to path; an error is handed back to the event loop.
std::exception_ptr paintToFile(const std::shared_ptr<const OverlayImagePainter> &painter,
                               const std::optional<OverlayCaptionPlan::FrameCaption> &caption, const QString &path)
{
    // Runs on a pool thread, so every exception is returned to the awaiting coroutine rather than
    // thrown; only rendering errors are also logged here.
    try {
        const QByteArray bytes = painter->renderFrame(caption);
        QFile::remove(path); // never write through a link left in the folder
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() ||
            !file.flush())
            throw FileException(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
        return {};
    } catch (const RenderingException &error) {
        log(QStringLiteral("ERROR rendering frame: ") + error.toString());
        return std::current_exception();
    } catch (...) {
        return std::current_exception();
    }
}

// Which picture each frame shows: the first caption in the caller's order covering its time.
std::vector<QString> frameMapOf(const QList<CaptionSegmentData> &visible, const QHash<QString, QString> &pictureOfText,
                                const QString &emptyPicture, int frameCount, int fps,
                                const std::shared_ptr<std::atomic_bool> &cancelled)
{
    std::vector<QString> map;
    map.reserve(static_cast<size_t>(frameCount));
    // A cancel leaves the map shorter than frameCount, which linkChunk checks for.
    for (int j = 0; j < frameCount && !cancelled->load(); ++j) {
        // Frame time in seconds, e.g. j = 45 at 15 fps is 3.0 s. Both caption bounds are
        // inclusive, so a frame exactly on a boundary takes the caption that comes earlier in the
        // list.
        const double t = static_cast<double>(j) / fps;
        const auto shown = std::find_if(visible.cbegin(), visible.cend(),
                                        [t](const CaptionSegmentData &c) { return c.start <= t && t <= c.end; });
        // A text with no painted picture falls back to the empty picture.
        map.push_back(shown == visible.cend() ? emptyPicture : pictureOfText.value(shown->text, emptyPicture));
    }
    return map;
}

// The frames of one chunk linked: where it stopped (its end, or the frame a cancel came before)
// and why, when a frame could be neither linked nor copied.
QList<CaptionSegmentData> visibleCaptions(const QList<CaptionSegmentData> &captions, const QSet<int> &hiddenIndices)
{
    // Keeps the captions, in their given order, that isShownCaption accepts for their text and for
    // whether their index is hidden.
    QList<CaptionSegmentData> visible;
    for (int i = 0; i < captions.size(); ++i) {
        if (isShownCaption(captions.at(i).text, hiddenIndices.contains(i)))
            visible.append(captions.at(i));
    }
    return visible;
}

// stoppedAt is the first frame not linked; error is set only when a link and copy both failed.
struct LinkedChunk
{
    int stoppedAt = 0;
    QString error;
};

// Frame j is written as file number j + 1, so the sequence starts at overlay_000001.png as FFmpeg
// expects.
LinkedChunk linkChunk(const std::vector<QString> &frameMap, const QString &outputDir, int begin, int end,
                      const std::shared_ptr<std::atomic_bool> &cancelled)
{
    for (int j = begin; j < end; ++j) {
        if (cancelled->load() || j >= static_cast<int>(frameMap.size()))
            return {j, {}};
        const QString path = numberedFile(outputDir, QStringLiteral("overlay_"), j + 1);
        if (!FileLinks::linkOrCopy(frameMap[static_cast<size_t>(j)], path))
            return {j, QStringLiteral("Cannot write ") + path};
    }
    return {end, {}};
}

} // namespace

// The empty picture is the one with an empty text.
struct OverlayFrameRenderer::Picture
{
    QString text;
    QString path;
};

OverlayFrameRenderer::OverlayFrameRenderer(Settings settings)
    : m_settings(std::move(settings)), m_cancelled(std::make_shared<std::atomic_bool>(false))
{
}

QCoro::Task<QList<OverlayFrameRenderer::Picture>>
OverlayFrameRenderer::paintPictures(const QList<CaptionSegmentData> &visible, const QString &outputDir)
{
    // One immutable painter is shared by every pool job through the shared pointer, which keeps it
    // alive until the last job ends.
    const auto painter = std::make_shared<const OverlayImagePainter>(
        m_settings.style,
        QSize(m_settings.width, m_settings.height), QString::fromLatin1(kEncodeFailure));

    // A stable sort by start numbers the pictures in order of first appearance; captions with
    // equal starts keep their given order.
    QList<CaptionSegmentData> sorted = visible;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const CaptionSegmentData &a, const CaptionSegmentData &b) { return a.start < b.start; });

    // Distinct texts are painted on the pool side by side; a cancel stops the ones not yet begun.
    QThreadPool *pool = BulkWorkPool::instance();
    QList<Picture> pictures;
    QList<QFuture<std::exception_ptr>> painting;
    QSet<QString> seen;
    for (const CaptionSegmentData &caption : std::as_const(sorted)) {
        // A repeated text reuses the picture of its first occurrence.
        if (seen.contains(caption.text))
            continue;
        seen.insert(caption.text);
        const Picture picture{caption.text, numberedFile(outputDir, QStringLiteral("unique_"), pictures.size() + 1)};
        const std::shared_ptr<std::atomic_bool> cancelled = m_cancelled;
        const OverlayCaptionPlan::FrameCaption content{caption.text, caption.words, std::nullopt};
        // The job holds its own reference to the flag; a job that starts after a cancel paints
        // nothing and returns a "cancelled" error.
        painting.append(QtConcurrent::run(pool, [painter, content, path = picture.path, cancelled]() -> std::exception_ptr {
            if (cancelled->load())
                return std::make_exception_ptr(std::runtime_error("cancelled"));
            return paintToFile(painter, content, path);
        }));
        pictures.append(picture);
    }
    // Every painting is waited for, even after a cancel, so that nothing writes into the folder
    // once this returns; pictures that will not be used are removed.
    QList<Picture> painted;
    std::exception_ptr failure;
    bool stopped = false;
    for (int i = 0; i < painting.size(); ++i) {
        // Results are taken in order. Once a cancel is seen while every earlier picture succeeded,
        // the rest are discarded without counting their errors. E.g. with 5 pictures and a cancel
        // seen at i = 2, the first 2 are kept.
        std::exception_ptr error = co_await painting[i];
        if (m_cancelled->load() && painted.size() == i && !failure)
            stopped = true; // the pictures from here on are not used
        if (error && !failure && !stopped)
            failure = error;
        if (!failure && !stopped)
            painted.append(pictures.at(i));
    }
    // After a failure every picture goes; otherwise only those past the kept ones.
    for (qsizetype i = failure ? 0 : painted.size(); i < pictures.size(); ++i)
        QFile::remove(pictures.at(i).path);
    if (failure)
        std::rethrow_exception(failure);

    // Takes the number after the kept pictures, reusing the name of a picture just removed after a
    // cancel.
    const QString emptyPath = numberedFile(outputDir, QStringLiteral("unique_"), painted.size() + 1);
    QFuture<std::exception_ptr> emptyPainting =
        QtConcurrent::run(pool, paintToFile, painter, std::optional<OverlayCaptionPlan::FrameCaption>(), emptyPath);
    // If the empty picture fails, nothing painted is left behind.
    if (const std::exception_ptr error = co_await emptyPainting) {
        for (const Picture &picture : std::as_const(painted))
            QFile::remove(picture.path);
        QFile::remove(emptyPath);
        std::rethrow_exception(error);
    }
    // The empty picture is always last; linkFrames relies on this.
    painted.append(Picture{QString(), emptyPath});
    co_return painted;
}

QCoro::Task<QStringList> OverlayFrameRenderer::renderFrames(Progress onProgress, QString outputDir,
                                                            QList<CaptionSegmentData> captions,
                                                            QSet<int> hiddenIndices)
{
    const qint64 durationMs = co_await sequenceDurationMs();
    logStart(outputDir, captions.size(), hiddenIndices, durationMs);
    // The flag is cleared at the start of each run, after the probe, so an earlier cancel does not
    // stop this run.
    m_cancelled->store(false);
    prepareOutputDir(outputDir);

    const QList<CaptionSegmentData> visible = visibleCaptions(captions, hiddenIndices);
    log(QStringLiteral("Active captions after filtering: ") + QString::number(visible.size()));
    const int frameCount = OverlayCaptionPlan::frameCount(durationMs, m_settings.fps, kMaxFrameCount);
    log(QStringLiteral("Total frames needed: ") + QString::number(frameCount));

    const QList<Picture> pictures = co_await paintPictures(visible, outputDir);
    const int uniqueCount = static_cast<int>(pictures.size());
    log(QStringLiteral("Rendered %1 unique frames (vs %2 total frames needed)").arg(uniqueCount).arg(frameCount));

    const QStringList frames = co_await linkFrames(onProgress, outputDir, visible, pictures, frameCount);
    removePictures(pictures);
    // E.g. 3 unique pictures for 150 frames gives a 98.0% reduction.
    log(QStringLiteral("Frame sequence completed. Generated %1 frames from %2 unique renders using hard links (%3% reduction)")
            .arg(frames.size())
            .arg(uniqueCount)
            .arg(QString::number((1.0 - static_cast<double>(uniqueCount) / frameCount) * 100.0, 'f', 1)));
    co_return frames;
}

// The player's duration can be short of the file's: the sequence must cover the whole video.
QCoro::Task<qint64> OverlayFrameRenderer::sequenceDurationMs() const
{
    // Takes the larger of the given and probed durations, rounded up. E.g. 59900 ms given and
    // 60.0123 s probed gives 60013. A failed probe leaves the given duration.
    qint64 durationMs = m_settings.videoDuration.count();
    if (m_settings.inputPath.isEmpty())
        co_return durationMs;
    std::optional<Json> information;
    try {
        information = co_await MediaProbe::probe(FfmpegSession::pathArgument(m_settings.inputPath));
    } catch (const std::exception &) {
    }
    if (information) {
        if (const std::optional<double> seconds = MediaProbe::formatDuration(*information))
            durationMs = std::max(durationMs, static_cast<qint64>(std::ceil(*seconds * 1000.0)));
    }
    co_return durationMs;
}

void OverlayFrameRenderer::logStart(const QString &outputDir, qsizetype captionCount, const QSet<int> &hiddenIndices,
                                    qint64 durationMs) const
{
    log(QStringLiteral("Starting optimized frame rendering..."));
    log(QStringLiteral("Output directory: ") + outputDir);
    log(QStringLiteral("Caption segments: ") + QString::number(captionCount));
    log(QStringLiteral("Hidden indices: ") + setText(hiddenIndices));
    log(QStringLiteral("Video duration: ") + QString::number(durationMs) + QStringLiteral("ms"));
    log(QStringLiteral("FPS: ") + QString::number(m_settings.fps));
}

void OverlayFrameRenderer::prepareOutputDir(const QString &outputDir)
{
    // An existing folder is used as it is.
    if (QDir(outputDir).exists())
        return;
    if (!PrivateFiles::makeFolder(outputDir))
        throw FileException(QStringLiteral("Cannot create ") + outputDir);
    log(QStringLiteral("Created output directory"));
}

// Every frame a link to the picture it shows, written on the pool a chunk at a time so that
// progress and a cancel are seen between chunks. A cancelled run keeps the frames linked so far.
QCoro::Task<QStringList> OverlayFrameRenderer::linkFrames(const Progress &onProgress, const QString &outputDir,
                                                          const QList<CaptionSegmentData> &visible,
                                                          const QList<Picture> &pictures, int frameCount)
{
    QHash<QString, QString> pictureOfText;
    for (const Picture &picture : pictures)
        pictureOfText.insert(picture.text, picture.path);
    // paintPictures always appends the empty picture last, so it is the fallback for frames with
    // no caption.
    const QString emptyPicture = pictures.last().path;

    // The map is built off the event loop on the global pool, as it scans every caption for every
    // frame.
    QFuture<std::vector<QString>> mapping = QtConcurrent::run(frameMapOf, visible, pictureOfText, emptyPicture,
                                                              frameCount, m_settings.fps, m_cancelled);
    const std::vector<QString> frameMap = co_await mapping;

    QStringList frames;
    frames.reserve(frameCount);
    for (int chunkBegin = 0; chunkBegin < frameCount; chunkBegin += kLinkChunk) {
        const int chunkEnd = std::min(chunkBegin + kLinkChunk, frameCount);
        QFuture<LinkedChunk> linking =
            QtConcurrent::run(BulkWorkPool::instance(), linkChunk, std::cref(frameMap), outputDir, chunkBegin,
                              chunkEnd, m_cancelled);
        const LinkedChunk linked = co_await linking;
        if (!linked.error.isEmpty())
            throw FileException(linked.error);
        // Progress is reported only after a whole chunk is linked, frame by frame.
        for (int j = chunkBegin; j < linked.stoppedAt; ++j) {
            frames << numberedFile(outputDir, QStringLiteral("overlay_"), j + 1);
            reportLinked(onProgress, j + 1, frameCount);
        }
        // A short chunk means a cancel; the frames linked so far are returned.
        if (linked.stoppedAt < chunkEnd) {
            log(QStringLiteral("Rendering cancelled at frame ") + QString::number(linked.stoppedAt));
            break;
        }
    }
    co_return frames;
}

// The first frame, every chunk's end and the last frame report progress; fewer are logged.
void OverlayFrameRenderer::reportLinked(const Progress &onProgress, int number, int frameCount)
{
    // E.g. with 120 frames, progress is reported at 1, 50, 100 and 120, and the log at 1, 100 and
    // 120.
    const bool first = number == 1;
    const bool last = number == frameCount;
    if (first || number % kLogEvery == 0 || last)
        log(QStringLiteral("Linked frame %1/%2 (%3%)")
                .arg(number)
                .arg(frameCount)
                .arg(QString::number(100.0 * number / frameCount, 'f', 1)));
    if (first || number % kLinkChunk == 0 || last)
        onProgress(static_cast<double>(number) / frameCount);
}

// The frames are links of their own: the pictures they were linked from go.
void OverlayFrameRenderer::removePictures(const QList<Picture> &pictures)
{
    // Only files named "unique_" are removed; when several removals fail, only the last error is
    // reported.
    QString cleanupError;
    for (const Picture &picture : pictures) {
        QFile file(picture.path);
        if (picture.path.contains(QStringLiteral("unique_")) && file.exists() && !file.remove())
            cleanupError = picture.path + QStringLiteral(": ") + file.errorString();
    }
    if (cleanupError.isEmpty())
        log(QStringLiteral("Cleaned up temporary unique frame files"));
    else
        log(QStringLiteral("Warning: Failed to clean up temporary files: ") + cleanupError);
}

} // namespace quillet
