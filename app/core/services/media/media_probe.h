#pragma once

#include "core/services/media/ffmpeg_session.h"
#include "core/utils/json.h"

#include <QCoroTask>

#include <optional>

namespace quillet {

// The one ffprobe call that reads a file's media information: the JSON object ffprobe prints,
// with its "format" object and "streams" list. Video sizes are display-oriented: a stream with
// rotation metadata reports its width and height after the rotation.
class MediaProbe
{
public:
    static QStringList arguments(const QString &path);

    // The media information, or nothing when ffprobe produced none (an unreadable file).
    // Throws only when the probe cannot run at all.
    static QCoro::Task<std::optional<Json>> probe(QString path);

    // Reads a finished ffprobe session.
    static std::optional<Json> parse(const FfmpegSession::Result &result);

    // The format's "duration" in seconds, when it is a number.
    static std::optional<double> formatDuration(const Json &information);
};

} // namespace quillet
