#pragma once

#include "core/services/media/ffmpeg_session.h"
#include "core/utils/json.h"

#include <QCoroTask>

#include <optional>

namespace quillet {

// Reads a file's media information in this process with libavformat, off the UI thread: the
// JSON object ffprobe would print for `arguments(path)`, with its "format" object, "streams"
// list and "chapters" list. Video sizes are display-oriented: a stream with rotation metadata
// reports its width and height after the rotation.
class MediaProbe
{
public:
    // The equivalent ffprobe command, for logs and for running the program by hand.
    static QStringList arguments(const QString &path);

    // The media information, or nothing when the file cannot be read as media.
    static QCoro::Task<std::optional<Json>> probe(QString path);

    // The same reading, on the calling thread.
    static std::optional<Json> read(const QString &path);

    // Reads a finished ffprobe session (the program's JSON), with the same display orientation.
    static std::optional<Json> parse(const FfmpegSession::Result &result);

    // The format's "duration" in seconds, when it is a number.
    static std::optional<double> formatDuration(const Json &information);
};

} // namespace quillet
