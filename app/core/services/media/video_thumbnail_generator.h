#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

namespace quillet {

// A still picture for project cards: one JPEG frame from the middle of a video, as Base64
// text. The JPEG file only carries the frame and is deleted once read. Failures are
// CompositingExceptions. Overlapping calls for one video share one generation, as they would
// share its file.
class VideoThumbnailGenerator
{
public:
    VideoThumbnailGenerator() = delete;

    static QCoro::Task<QString> generateThumbnail(QString videoPath);

    // The cache file name of a video path: the MD5 hex of the path's UTF-8 bytes plus ".jpg".
    static QString generateThumbnailFilename(const QString &videoPath);
    // "thumbnails_cache" under the documents directory, created when missing.
    static QString getThumbnailCacheDirectory();
    // Seconds as FFmpeg's "-ss" value, always with a decimal point ("1.0", "5.0", "2.25").
    static QString seekArgument(double seconds);
    // The whole file; any failure to read it is "Failed to read thumbnail file: " and the reason.
    static QByteArray readThumbnailFile(const QString &path);

private:
    static QCoro::Task<QString> generateOnce(QString videoPath);
    static QCoro::Task<std::optional<double>> getVideoDuration(QString videoPath);
};

} // namespace quillet
