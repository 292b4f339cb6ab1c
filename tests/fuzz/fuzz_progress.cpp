// FFmpeg's progress output on arbitrary bytes: split into lines and read into statistics whose
// numbers are always finite and in range.
#include "host/plugins/ffmpeg_progress_parser.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

using namespace quillet;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    host::LineSplitter splitter;
    host::FfmpegProgressParser parser;
    // Two feeds, so that a line may be split across them.
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    QList<QByteArray> lines = splitter.add(bytes.left(bytes.size() / 2));
    lines += splitter.add(bytes.mid(bytes.size() / 2));
    lines += splitter.takeRest();
    for (const QByteArray &line : std::as_const(lines)) {
        if (const auto statistics = parser.addLine(line)) {
            if (!std::isfinite(statistics->timeMs) || !std::isfinite(statistics->fps) ||
                !std::isfinite(statistics->speed) || statistics->frame < 0)
                std::abort();
            (void)static_cast<qint64>(statistics->timeMs);
        }
    }
    return 0;
}
