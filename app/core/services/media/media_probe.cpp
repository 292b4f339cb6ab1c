#include "core/services/media/media_probe.h"

#include <cmath>

namespace quillet {

namespace {

// ffprobe reports rotation in a display-matrix side data entry, older files in a "rotate" tag.
std::optional<double> streamRotation(const Json &stream)
{
    if (const Json *sideData = json::optArray(stream, "side_data_list")) {
        for (const Json &entry : *sideData) {
            if (entry.is_object() && entry.contains("rotation") && entry["rotation"].is_number())
                return entry["rotation"].get<double>();
        }
    }
    if (const Json *tags = json::optObject(stream, "tags")) {
        if (tags->contains("rotate") && (*tags)["rotate"].is_string()) {
            bool ok = false;
            const double rotate = QString::fromStdString((*tags)["rotate"].get<std::string>()).toDouble(&ok);
            if (ok)
                return rotate;
        }
    }
    return std::nullopt;
}

void orientForDisplay(Json &stream)
{
    if (!stream.is_object() || !stream.contains("width") || !stream.contains("height"))
        return;
    const auto rotation = streamRotation(stream);
    if (!rotation)
        return;
    if (!std::isfinite(*rotation))
        return;
    const long quarterTurns = std::lround(std::fmod(*rotation, 360.0) / 90.0);
    if (quarterTurns % 2 != 0)
        std::swap(stream["width"], stream["height"]);
}

} // namespace

QStringList MediaProbe::arguments(const QString &path)
{
    return {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-hide_banner"),
            QStringLiteral("-print_format"), QStringLiteral("json"), QStringLiteral("-show_format"),
            QStringLiteral("-show_streams"), QStringLiteral("-show_chapters"), QStringLiteral("-i"), path};
}

QCoro::Task<std::optional<Json>> MediaProbe::probe(QString path)
{
    const FfmpegSession::Result result = co_await FfmpegSession::runProbe(arguments(path));
    co_return parse(result);
}

std::optional<Json> MediaProbe::parse(const FfmpegSession::Result &result)
{
    // On a file it cannot read, ffprobe still prints "{ }" and exits with 1.
    if (!result.isSuccess() || result.standardOutput.trimmed().isEmpty())
        return std::nullopt;
    Json information;
    try {
        information = json::parse(result.standardOutput);
    } catch (const JsonFormatError &) {
        return std::nullopt;
    }
    if (!information.is_object() || !information.contains("format") || !information["format"].is_object())
        return std::nullopt;
    try {
        if (information.contains("streams") && information["streams"].is_array()) {
            for (Json &stream : information["streams"])
                orientForDisplay(stream);
        }
    } catch (const JsonFormatError &) {
        // Odd side data leaves the stream as ffprobe described it.
    }
    return information;
}

std::optional<double> MediaProbe::formatDuration(const Json &information)
{
    const Json *format = json::optObject(information, "format");
    if (!format || !format->contains("duration") || !(*format)["duration"].is_string())
        return std::nullopt;
    bool ok = false;
    const double seconds = QString::fromStdString((*format)["duration"].get<std::string>()).toDouble(&ok);
    // "nan", "inf" and absurd lengths are no duration: every user turns it into whole numbers.
    return ok && seconds >= 0.0 && seconds < 1e9 ? std::optional<double>(seconds) : std::nullopt;
}

} // namespace quillet
