// ffprobe's answer on arbitrary bytes: the media probe and what the renderers read from it.
#include "core/services/media/media_probe.h"
#include "core/services/render/overlay_direct_compositor.h"

#include <cmath>
#include <cstdint>

using namespace quillet;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // A result with the success code carries the input bytes as its standard output.
    FfmpegSession::Result result;
    result.returnCode = FfmpegSession::Result::kSuccess;
    result.standardOutput = QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const std::optional<Json> information = MediaProbe::parse(result);
    // Bytes the probe cannot read end the run.
    if (!information)
        return 0;
    // Turning the duration into whole milliseconds runs the float-to-integer cast on any duration
    // the input carries, huge values included.
    if (const std::optional<double> seconds = MediaProbe::formatDuration(*information))
        (void)static_cast<qint64>(std::ceil(*seconds * 1000.0));
    (void)OverlayDirectCompositor::videoSize(*information);
    (void)OverlayDirectCompositor::audioCodecFor(OverlayDirectCompositor::audioCodecOf(*information));
    return 0;
}
