/*
 * Produces ffprobe-shaped JSON for a media file, either by reading it in this process with
 * libavformat (read, or probe on a worker thread) or by parsing the real program's output (parse).
 * read opens the file through the file protocol only, with an interrupt callback that caps the
 * bytes read, gathers stream info, then builds "streams", "chapters" and "format" with the
 * describe helpers, which format values the way ffprobe prints them. Both paths end in
 * orientStreams, which swaps width and height of streams turned an odd number of quarter turns.
 * formatDuration reads the format's duration text back as seconds.
 */
#include "core/services/media/media_probe.h"

#include <QCoroFuture>
#include <QFile>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>
#include <memory>
#include <mutex>

extern "C" {
#include <libavcodec/codec_desc.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
#include <libavutil/channel_layout.h>
#include <libavutil/display.h>
#include <libavutil/pixdesc.h>
}

namespace quillet {

namespace {

// ffprobe reports rotation in a display-matrix side data entry, older files in a "rotate" tag.
std::optional<double> streamRotation(const Json &stream)
{
    // Side data wins over the tag: the first entry with a numeric "rotation" is returned, so a
    // stream that has both never consults the tag.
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
    // Audio streams, and any stream without both dimensions, are left as they are.
    if (!stream.is_object() || !stream.contains("width") || !stream.contains("height"))
        return;
    const auto rotation = streamRotation(stream);
    if (!rotation)
        return;
    // A NaN or infinite angle would leave lround's result unspecified, so the size stays as
    // reported.
    if (!std::isfinite(*rotation))
        return;
    // fmod keeps the angle inside (-360, 360) before rounding to quarter turns: 270 gives 3 and
    // swaps, -90 gives -1 and swaps (the remainder is -1, not 0), 180 gives 2 and keeps the size,
    // 89 rounds to 1 and swaps.
    const long quarterTurns = std::lround(std::fmod(*rotation, 360.0) / 90.0);
    if (quarterTurns % 2 != 0)
        std::swap(stream["width"], stream["height"]);
}

void orientStreams(Json &information)
{
    // The catch is outside the loop: a JsonFormatError stops orientation at that stream, leaving
    // earlier streams already swapped and later ones untouched.
    try {
        if (information.contains("streams") && information["streams"].is_array()) {
            for (Json &stream : information["streams"])
                orientForDisplay(stream);
        }
    } catch (const JsonFormatError &) {
        // Odd side data leaves the stream as it was described.
    }
}

// Texts from a file may be any bytes; JSON needs valid UTF-8.
std::string text(const char *value)
{
    // Null becomes an empty string; invalid UTF-8 sequences are replaced while decoding, so the
    // re-encoded text is valid UTF-8.
    return value ? QString::fromUtf8(value).toStdString() : std::string();
}

// Times are written as ffprobe writes them: seconds with six decimals, as text.
std::string seconds(int64_t value, AVRational timeBase)
{
    // Example: 90090 ticks in a time base of 1/90000 is 1.001 seconds, written "1.001000".
    return QString::number(value * av_q2d(timeBase), 'f', 6).toStdString();
}

std::string rational(AVRational value)
{
    // Numerator and denominator as stored, unreduced: 30000/1001 stays "30000/1001".
    return QStringLiteral("%1/%2").arg(value.num).arg(value.den).toStdString();
}

Json tags(const AVDictionary *metadata)
{
    Json object = Json::object();
    const AVDictionaryEntry *entry = nullptr;
    // An empty key with AV_DICT_IGNORE_SUFFIX matches every entry, and passing the previous entry
    // steps to the next; a null dictionary yields no entries and an empty object.
    while ((entry = av_dict_get(metadata, "", entry, AV_DICT_IGNORE_SUFFIX)))
        object[text(entry->key)] = text(entry->value);
    return object;
}

Json describeStream(const AVStream *stream)
{
    const AVCodecParameters *parameters = stream->codecpar;
    Json object = Json::object();
    object["index"] = stream->index;
    // A codec id without a descriptor leaves both codec names out instead of writing empty text.
    if (const AVCodecDescriptor *codec = avcodec_descriptor_get(parameters->codec_id)) {
        object["codec_name"] = text(codec->name);
        object["codec_long_name"] = text(codec->long_name);
    }
    const char *type = av_get_media_type_string(parameters->codec_type);
    object["codec_type"] = type ? std::string(type) : std::string("unknown");
    if (parameters->codec_type == AVMEDIA_TYPE_VIDEO) {
        object["width"] = parameters->width;
        object["height"] = parameters->height;
        // An unset pixel format has no name, and then "pix_fmt" is omitted.
        if (const char *format = av_get_pix_fmt_name(static_cast<AVPixelFormat>(parameters->format)))
            object["pix_fmt"] = std::string(format);
    } else if (parameters->codec_type == AVMEDIA_TYPE_AUDIO) {
        // Sample rate as text and channel count as a number, the types ffprobe's own JSON uses.
        object["sample_rate"] = std::to_string(parameters->sample_rate);
        object["channels"] = parameters->ch_layout.nb_channels;
        char layout[128] = {};
        // A layout of unspecified order is not described; only a positive result from the describe
        // call, which writes into the 128-byte buffer, is used.
        if (parameters->ch_layout.order != AV_CHANNEL_ORDER_UNSPEC
            && av_channel_layout_describe(&parameters->ch_layout, layout, sizeof layout) > 0)
            object["channel_layout"] = text(layout);
    }
    object["r_frame_rate"] = rational(stream->r_frame_rate);
    object["avg_frame_rate"] = rational(stream->avg_frame_rate);
    object["time_base"] = rational(stream->time_base);
    // Unknown times (AV_NOPTS_VALUE) leave the keys out instead of converting the sentinel into
    // seconds.
    if (stream->start_time != AV_NOPTS_VALUE)
        object["start_time"] = seconds(stream->start_time, stream->time_base);
    if (stream->duration != AV_NOPTS_VALUE) {
        object["duration_ts"] = stream->duration;
        object["duration"] = seconds(stream->duration, stream->time_base);
    }
    // Zero and negative values mean unknown and are omitted; present ones are strings, as ffprobe
    // writes them.
    if (parameters->bit_rate > 0)
        object["bit_rate"] = std::to_string(parameters->bit_rate);
    if (stream->nb_frames > 0)
        object["nb_frames"] = std::to_string(stream->nb_frames);
    const Json streamTags = tags(stream->metadata);
    if (!streamTags.empty())
        object["tags"] = streamTags;

    Json sideData = Json::array();
    for (int i = 0; i < stream->nb_side_data; ++i) {
        const AVPacketSideData &entry = stream->side_data[i];
        Json described = Json::object();
        const char *name = av_packet_side_data_name(entry.type);
        described["side_data_type"] = name ? std::string(name) : std::string("unknown");
        // A display matrix is nine 32-bit integers; a shorter entry is listed by its type only, so
        // nothing past its data is read.
        if (entry.type == AV_PKT_DATA_DISPLAYMATRIX && entry.size >= static_cast<int>(9 * sizeof(int32_t))) {
            // A degenerate matrix gives NaN, so only finite angles are stored; the cast truncates
            // toward zero, -90.0 giving -90, and streamRotation reads it back later.
            const double rotation = av_display_rotation_get(reinterpret_cast<const int32_t *>(entry.data));
            if (std::isfinite(rotation))
                described["rotation"] = static_cast<int64_t>(rotation); // whole degrees, as ffprobe prints
        }
        sideData.push_back(std::move(described));
    }
    if (!sideData.empty())
        object["side_data_list"] = std::move(sideData);
    return object;
}

// Start and duration are in AV_TIME_BASE units (microseconds): a duration of 12345678 prints
// "12.345678".
Json describeFormat(const AVFormatContext *context, const QString &path)
{
    Json object = Json::object();
    object["filename"] = path.toStdString();
    object["nb_streams"] = context->nb_streams;
    object["nb_programs"] = context->nb_programs;
    object["format_name"] = text(context->iformat->name);
    object["format_long_name"] = text(context->iformat->long_name);
    if (context->start_time != AV_NOPTS_VALUE)
        object["start_time"] = seconds(context->start_time, AV_TIME_BASE_Q);
    if (context->duration != AV_NOPTS_VALUE)
        object["duration"] = seconds(context->duration, AV_TIME_BASE_Q);
    if (context->pb) {
        // avio_size returns a negative code when the size cannot be known, and such a size is left
        // out.
        const int64_t size = avio_size(context->pb);
        if (size >= 0)
            object["size"] = std::to_string(size);
    }
    if (context->bit_rate > 0)
        object["bit_rate"] = std::to_string(context->bit_rate);
    object["probe_score"] = context->probe_score;
    const Json formatTags = tags(context->metadata);
    if (!formatTags.empty())
        object["tags"] = formatTags;
    return object;
}

Json describeChapters(const AVFormatContext *context)
{
    // Always an array, empty for a file without chapters; each chapter has raw ticks and seconds
    // in its own time base.
    Json chapters = Json::array();
    for (unsigned i = 0; i < context->nb_chapters; ++i) {
        const AVChapter *chapter = context->chapters[i];
        Json object = Json::object();
        object["id"] = chapter->id;
        object["time_base"] = rational(chapter->time_base);
        object["start"] = chapter->start;
        object["start_time"] = seconds(chapter->start, chapter->time_base);
        object["end"] = chapter->end;
        object["end_time"] = seconds(chapter->end, chapter->time_base);
        const Json chapterTags = tags(chapter->metadata);
        if (!chapterTags.empty())
            object["tags"] = chapterTags;
        chapters.push_back(std::move(object));
    }
    return chapters;
}

// A little more than libavformat's own probe size (5 MB of packets), with the container's headers.
constexpr int64_t kMaxBytesRead = 6 * 1000 * 1000;

struct InputCloser
{
    // avformat_close_input takes the pointer's address and nulls it; the local copy lets
    // unique_ptr own the context.
    void operator()(AVFormatContext *context) const { avformat_close_input(&context); }
};

} // namespace

QStringList MediaProbe::arguments(const QString &path)
{
    // Mirrors what read builds: format, streams and chapters as JSON, errors only.
    return {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-hide_banner"),
            QStringLiteral("-print_format"), QStringLiteral("json"), QStringLiteral("-show_format"),
            QStringLiteral("-show_streams"), QStringLiteral("-show_chapters"), QStringLiteral("-i"), path};
}

QCoro::Task<std::optional<Json>> MediaProbe::probe(QString path)
{
    // Opening a file and reading its first packets blocks for a moment (longer on slow disks).
    // The future is named: g++ 12 destroys a lambda's captures twice when the lambda is a
    // temporary inside a co_await expression.
    QFuture<std::optional<Json>> reading = QtConcurrent::run([path] { return read(path); });
    co_return co_await reading;
}

std::optional<Json> MediaProbe::read(const QString &path)
{
    if (path.isEmpty())
        return std::nullopt;
    // The log level is global to libav in this process, so it is lowered once for every later
    // user; call_once keeps concurrent workers from racing on it.
    static std::once_flag quiet;
    std::call_once(quiet, [] {
        // As the probe program was run: errors only, no warnings about odd files.
        if (av_log_get_level() > AV_LOG_ERROR)
            av_log_set_level(AV_LOG_ERROR);
    });
    // Local files only: a name that looks like an address ("a:b.mp4") is still a file name.
    const QByteArray location = QByteArrayLiteral("file:") + QFile::encodeName(path);
    AVDictionary *options = nullptr;
    // With only the file protocol allowed, references a container holds to other protocols are
    // refused as well.
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    AVFormatContext *opened = avformat_alloc_context();
    if (!opened) {
        av_dict_free(&options);
        return std::nullopt;
    }
    // Reading stops after a bounded amount: a file that never yields a frame (zeros, noise with a
    // media name) would otherwise be read to its end and buffered whole.
    opened->interrupt_callback.callback = [](void *context) -> int {
        const AVIOContext *io = static_cast<AVFormatContext *>(context)->pb;
        return io && io->bytes_read > kMaxBytesRead ? 1 : 0;
    };
    // opaque is the context itself, which avformat_open_input keeps using when handed a
    // preallocated one, so the callback sees its pb once the file is open.
    opened->interrupt_callback.opaque = opened;
    const int openResult = avformat_open_input(&opened, location.constData(), nullptr, &options);
    // The dictionary may still hold options libavformat did not consume, and is freed on both
    // outcomes.
    av_dict_free(&options);
    if (openResult < 0 || !opened) // a failed open has released the context
        return std::nullopt;
    const std::unique_ptr<AVFormatContext, InputCloser> context(opened);
    // The stream search reads packets, also under the byte cap; a failure here closes the input
    // through the deleter.
    if (avformat_find_stream_info(context.get(), nullptr) < 0)
        return std::nullopt;

    // Streams are built before orientStreams runs, because it reads the side_data_list
    // describeStream writes; any standard exception while building means no result.
    try {
        Json information = Json::object();
        Json streams = Json::array();
        for (unsigned i = 0; i < context->nb_streams; ++i)
            streams.push_back(describeStream(context->streams[i]));
        information["streams"] = std::move(streams);
        information["chapters"] = describeChapters(context.get());
        information["format"] = describeFormat(context.get(), path);
        orientStreams(information);
        return information;
    } catch (const std::exception &) {
        return std::nullopt;
    }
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
    // Without a "format" object the output counts as unreadable, whatever streams it lists.
    if (!information.is_object() || !information.contains("format") || !information["format"].is_object())
        return std::nullopt;
    // The same orientation as read, so both sources report sizes alike.
    orientStreams(information);
    return information;
}

std::optional<double> MediaProbe::formatDuration(const Json &information)
{
    const Json *format = json::optObject(information, "format");
    // Only text durations count, as both sources write them: "12.5" gives 12.5, a numeric 12.5
    // gives nothing.
    if (!format || !format->contains("duration") || !(*format)["duration"].is_string())
        return std::nullopt;
    bool ok = false;
    const double seconds = QString::fromStdString((*format)["duration"].get<std::string>()).toDouble(&ok);
    // "nan", "inf" and absurd lengths are no duration: every user turns it into whole numbers.
    return ok && seconds >= 0.0 && seconds < 1e9 ? std::optional<double>(seconds) : std::nullopt;
}

} // namespace quillet
