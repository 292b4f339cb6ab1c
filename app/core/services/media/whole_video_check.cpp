/*
 * Decides on a worker thread whether a video file is complete by reading every packet. isWhole
 * returns false for a file that does not open through the file protocol, has no video stream,
 * yields a packet reaching past the file's size or flagged corrupt, stops with an error other than
 * end of file, or gives a stream fewer packets than the frame count its header lists.
 */
#include "core/services/media/whole_video_check.h"

#include <QCoroFuture>
#include <QFile>
#include <QtConcurrent/QtConcurrentRun>

#include <memory>
#include <vector>

extern "C" {
#include <libavformat/avformat.h>
}

namespace quillet {

namespace {

struct InputCloser
{
    void operator()(AVFormatContext *context) const { avformat_close_input(&context); }
};

struct PacketFreer
{
    void operator()(AVPacket *packet) const { av_packet_free(&packet); }
};

} // namespace

QCoro::Task<bool> WholeVideoCheck::check(QString path)
{
    // Named: g++ 12 mishandles a temporary lambda inside a co_await expression.
    QFuture<bool> reading = QtConcurrent::run([path] { return isWhole(path); });
    co_return co_await reading;
}

bool WholeVideoCheck::isWhole(const QString &path)
{
    const QByteArray location = QByteArrayLiteral("file:") + QFile::encodeName(path);
    AVDictionary *options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    AVFormatContext *opened = nullptr;
    const int openResult = avformat_open_input(&opened, location.constData(), nullptr, &options);
    av_dict_free(&options);
    if (openResult < 0 || !opened)
        return false;
    const std::unique_ptr<AVFormatContext, InputCloser> context(opened);
    if (avformat_find_stream_info(context.get(), nullptr) < 0
        || av_find_best_stream(context.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0) < 0)
        return false;

    const int64_t fileBytes = avio_size(context->pb);
    // One counter per stream, indexed by stream_index.
    std::vector<int64_t> packets(context->nb_streams, 0);
    const std::unique_ptr<AVPacket, PacketFreer> packet(av_packet_alloc());
    if (!packet)
        return false;
    int result = 0;
    while ((result = av_read_frame(context.get(), packet.get())) >= 0) {
        // A container that indexes its packets up front (MP4 with its index first) still reads
        // when cut; a packet placed past the file's end, or one read short, gives it away.
        const bool pastTheEnd = packet->pos >= 0 && fileBytes > 0 && packet->pos + packet->size > fileBytes;
        const bool corrupt = packet->flags & AV_PKT_FLAG_CORRUPT;
        if (packet->stream_index >= 0 && unsigned(packet->stream_index) < context->nb_streams)
            ++packets[size_t(packet->stream_index)];
        av_packet_unref(packet.get());
        if (pastTheEnd || corrupt)
            return false;
    }
    // av_read_frame stops with a negative code; only AVERROR_EOF counts as reaching the end.
    if (result != AVERROR_EOF)
        return false;
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        const int64_t listed = context->streams[i]->nb_frames;
        // Example: a header listing 300 frames with 250 packets read fails; streams listing 0
        // frames are not compared.
        if (listed > 0 && packets[i] < listed)
            return false;
    }
    return true;
}

} // namespace quillet
