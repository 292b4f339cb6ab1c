/*
 * Turns a video into Base64 JPEG text of its middle frame. generateThumbnail keeps a process-wide
 * table of running generations keyed by video path, so overlapping calls wait on one QFuture
 * instead of starting FFmpeg again. generateOnce probes the duration through MediaProbe, runs
 * FFmpeg to write one frame into the cache folder under an MD5-derived name, reads that file
 * whole, encodes it and deletes it. Failures reach callers as CompositingExceptions.
 */
#include "core/services/media/video_thumbnail_generator.h"

#include "core/errors/app_exception.h"
#include "core/services/media/ffmpeg_session.h"
#include "core/services/media/media_probe.h"
#include "core/utils/log.h"
#include "core/utils/private_files.h"
#include "core/utils/standard_directories.h"
#include "core/utils/text_utils.h"

#include <QFile>
#include <QFileInfo>
#include <QFuture>
#include <QHash>
#include <QPromise>
#include <QScopeGuard>

#include <QCoroFuture>

#include <charconv>

namespace quillet {

QString VideoThumbnailGenerator::generateThumbnailFilename(const QString &videoPath)
{
    // One path always maps to one name, which is why two runs for the same video would share a
    // file.
    return text::md5Hex(videoPath) + QStringLiteral(".jpg");
}

QString VideoThumbnailGenerator::getThumbnailCacheDirectory()
{
    const QString directory = StandardDirectories::documents() + QStringLiteral("/thumbnails_cache");
    PrivateFiles::makeOwnFolder(directory); // a frame of the user's video passes through it
    return directory;
}

QString VideoThumbnailGenerator::seekArgument(double seconds)
{
    char buffer[64];
    // Fixed notation writes plain digits: 5.0 gives "5" and gains ".0", 2.25 stays "2.25"; a value
    // too long for 64 characters falls back to "1", then "1.0".
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, seconds, std::chars_format::fixed);
    QString text = error == std::errc() ? QString::fromLatin1(buffer, end - buffer) : QStringLiteral("1");
    if (!text.contains(QLatin1Char('.')))
        text += QStringLiteral(".0");
    return text;
}

QCoro::Task<std::optional<double>> VideoThumbnailGenerator::getVideoDuration(QString videoPath)
{
    try {
        // Any probe failure or exception becomes no duration, and generateOnce then seeks to one
        // second.
        const auto information = co_await MediaProbe::probe(FfmpegSession::pathArgument(videoPath));
        co_return information ? MediaProbe::formatDuration(*information) : std::nullopt;
    } catch (const std::exception &) {
        co_return std::nullopt;
    }
}

namespace {

// The generations running now, by video path.
QHash<QString, QFuture<QString>> &runningGenerations()
{
    static QHash<QString, QFuture<QString>> running;
    return running;
}

} // namespace

QCoro::Task<QString> VideoThumbnailGenerator::generateThumbnail(QString videoPath)
{
    // A second FFmpeg run on the same video would write the same file, and whichever run read
    // and deleted it first would leave the other without a thumbnail.
    QHash<QString, QFuture<QString>> &running = runningGenerations();
    // Lookup and insert both happen before the first co_await, so a call arriving while this one
    // is suspended finds the entry.
    if (const auto found = running.constFind(videoPath); found != running.constEnd()) {
        const QFuture<QString> shared = *found;
        co_return co_await shared;
    }
    QPromise<QString> promise;
    // start() puts the future in its running state before it is shared; the promise then carries
    // either the Base64 text or the exception to the waiters.
    promise.start();
    // Paths are compared as exact strings: two spellings of one file start separate runs.
    running.insert(videoPath, promise.future());
    // Whichever way this run ends, the next call for the video starts a run of its own.
    const auto ended = qScopeGuard([videoPath] { runningGenerations().remove(videoPath); });
    try {
        QString thumbnail = co_await generateOnce(videoPath);
        promise.addResult(thumbnail);
        promise.finish();
        co_return thumbnail;
    } catch (...) {
        promise.setException(std::current_exception());
        promise.finish();
        throw;
    }
}

QCoro::Task<QString> VideoThumbnailGenerator::generateOnce(QString videoPath)
{
    if (!QFileInfo::exists(videoPath))
        throw CompositingException(QStringLiteral("Video file not found: ") + videoPath);

    const std::optional<double> duration = co_await getVideoDuration(videoPath);
    // Example: a 90-second video seeks to 45.0; an unknown or zero duration seeks to 1.0.
    const double seekSeconds = duration && *duration > 0 ? *duration / 2 : 1.0;

    try {
        const QString thumbnailPath = getThumbnailCacheDirectory() + QLatin1Char('/') + generateThumbnailFilename(videoPath);
        // -ss before -i seeks in the input; -vframes 1 with -update 1 writes a single image to a
        // plain file name, -q:v 2 asks for high JPEG quality, -y overwrites a leftover file.
        const QStringList arguments{QStringLiteral("-ss"), seekArgument(seekSeconds), QStringLiteral("-i"),
                                    FfmpegSession::pathArgument(videoPath), QStringLiteral("-vframes"),
                                    QStringLiteral("1"), QStringLiteral("-q:v"), QStringLiteral("2"),
                                    QStringLiteral("-update"), QStringLiteral("1"),
                                    FfmpegSession::pathArgument(thumbnailPath), QStringLiteral("-y")};
        const FfmpegSession::Result result = co_await FfmpegSession::run(arguments);
        if (!result.isSuccess()) {
            // The stack trace is preferred, then the output text, then a fixed fallback.
            QString reason = !result.failStackTrace.isEmpty() ? result.failStackTrace : result.output;
            if (reason.isEmpty())
                reason = QStringLiteral("Unknown error");
            throw CompositingException(QStringLiteral("Failed to generate thumbnail: ") + reason);
        }

        // A successful exit that left no file is still a failure.
        if (!QFileInfo::exists(thumbnailPath))
            throw CompositingException(QStringLiteral("Thumbnail generation completed but file was not created"));
        QByteArray bytes;
        try {
            bytes = readThumbnailFile(thumbnailPath);
        } catch (const CompositingException &) {
            // A file that could not be read whole is removed before the error goes on.
            QFile::remove(thumbnailPath);
            throw;
        }
        const QString base64 = QString::fromLatin1(bytes.toBase64());

        QFile thumbnail(thumbnailPath);
        // A failed delete is only logged; the thumbnail is still returned.
        if (!thumbnail.remove())
            Log::line(QStringLiteral("Warning: Failed to delete temporary thumbnail file: ") + thumbnail.errorString());
        co_return base64;
    } catch (const CompositingException &) {
        throw;
    } catch (const std::exception &error) {
        throw CompositingException(QStringLiteral("Error generating thumbnail: ") + QString::fromUtf8(error.what()));
    }
}

QByteArray VideoThumbnailGenerator::readThumbnailFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw CompositingException(QStringLiteral("Failed to read thumbnail file: ") + file.errorString());
    const QByteArray bytes = file.readAll();
    // A read that fails part-way (or comes up short) is no thumbnail, even after a good open.
    if (file.error() != QFileDevice::NoError)
        throw CompositingException(QStringLiteral("Failed to read thumbnail file: ") + file.errorString());
    // A sequential device has no dependable size, so only random-access files get the length
    // comparison.
    if (!file.isSequential() && bytes.size() != file.size())
        throw CompositingException(QStringLiteral("Failed to read thumbnail file: read %1 of %2 bytes")
                                       .arg(bytes.size())
                                       .arg(file.size()));
    return bytes;
}

} // namespace quillet
