/*
 * Overlays a numbered PNG frame sequence on a video with FFmpeg and writes an H.264 MP4.
 * composeToH264Mp4 checks that the input file and frames folder exist, probes the input, and
 * builds one FFmpeg command. The filter graph, video encoder and audio codec for that command come
 * from OverlayDirectCompositor. It runs the command through FfmpegSession, turning its statistics
 * into progress fractions. A failed run's output is deleted, and the cancel flag set by cancel()
 * is checked only after FFmpeg returns.
 */
#include "core/services/render/overlay_ffmpeg_compositor.h"

#include "core/errors/app_exception.h"
#include "core/services/media/ffmpeg_session.h"
#include "core/services/media/media_probe.h"
#include "core/services/render/overlay_direct_compositor.h"
#include "core/utils/log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <optional>

namespace quillet {
namespace {

// Each field stays empty when probing fails or the information lacks that value.
struct ProbedInput
{
    std::optional<double> durationMs;
    std::optional<QSize> size;
    std::optional<QString> audioCodec;
};

// Never lets a std::exception escape: a failure is logged and the fields found so far are kept, so
// size and audio codec are still filled when only the duration is missing.
QCoro::Task<ProbedInput> probeInput(QString path)
{
    ProbedInput probed;
    QString failure;
    try {
        const std::optional<Json> information = co_await MediaProbe::probe(path);
        if (!information) {
            failure = QStringLiteral("no media information");
        } else {
            if (const std::optional<double> seconds = MediaProbe::formatDuration(*information))
                probed.durationMs = *seconds * 1000.0;
            else
                failure = QStringLiteral("no duration");
            probed.size = OverlayDirectCompositor::videoSize(*information);
            probed.audioCodec = OverlayDirectCompositor::audioCodecOf(*information);
        }
    } catch (const std::exception &error) {
        failure = QString::fromUtf8(error.what());
    }
    if (!failure.isEmpty())
        Log::line(QStringLiteral("Failed to get video duration via ffprobe: ") + failure);
    co_return probed;
}

} // namespace

OverlayFFmpegCompositor::OverlayFFmpegCompositor(QString inputPath, QString framesDir, int fps)
    : m_inputPath(std::move(inputPath)), m_framesDir(std::move(framesDir)), m_fps(fps)
{
}

QCoro::Task<QString> OverlayFFmpegCompositor::composeToH264Mp4(Progress onProgress, QString outputPath)
{
    if (!QFileInfo(m_inputPath).isFile())
        throw CompositingException(QStringLiteral("Input video not found: ") + m_inputPath);
    if (!QFileInfo(m_framesDir).isDir())
        throw CompositingException(QStringLiteral("Overlay directory not found: ") + m_framesDir);

    const QString input = FfmpegSession::pathArgument(m_inputPath);
    const ProbedInput probed = co_await probeInput(input);

    // A '%' in the folder path is doubled so that FFmpeg's image-sequence pattern reads only the
    // appended %06d, e.g. "a%b" becomes "a%%b/overlay_%06d.png".
    const QString frames = FfmpegSession::pathArgument(m_framesDir).replace(QLatin1Char('%'), QStringLiteral("%%")) +
                           QStringLiteral("/overlay_%06d.png");
    const QString output = FfmpegSession::pathArgument(outputPath);
    // Option order matters: -framerate before the second -i applies to the frame sequence only,
    // and "0:a?" maps the video's audio only when it has some.
    QStringList arguments{QStringLiteral("-i"), input,
                          QStringLiteral("-framerate"), QString::number(m_fps),
                          QStringLiteral("-i"), frames,
                          QStringLiteral("-filter_complex"), OverlayDirectCompositor::filterGraph(probed.size),
                          QStringLiteral("-map"), QStringLiteral("[v]"),
                          QStringLiteral("-map"), QStringLiteral("0:a?"),
                          QStringLiteral("-c:v"), OverlayDirectCompositor::videoEncoder(),
                          QStringLiteral("-crf"), QStringLiteral("23"),
                          QStringLiteral("-preset"), QStringLiteral("ultrafast"),
                          QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
                          QStringLiteral("-c:a"), OverlayDirectCompositor::audioCodecFor(probed.audioCodec),
                          QStringLiteral("-movflags"), QStringLiteral("+faststart"),
                          output,
                          QStringLiteral("-y")};
    Log::line(QStringLiteral("Running FFmpeg overlay command: ") +
              FfmpegSession::describe(arguments, {input, frames, output}));

    const std::optional<double> durationMs = probed.durationMs;
    // Statistics without a positive time are ignored. With a known duration, 30000 ms of 60000
    // gives 0.5. Without one, time is divided by kUnknownDurationMs and capped at 0.99, so
    // progress never reads complete before FFmpeg ends.
    const auto onStatistics = [onProgress, durationMs](const platform::FfmpegStatistics &stats) {
        if (stats.timeMs <= 0)
            return;
        onProgress(durationMs && *durationMs > 0
                       ? std::clamp(stats.timeMs / *durationMs, 0.0, 1.0)
                       : std::clamp(stats.timeMs / OverlayDirectCompositor::kUnknownDurationMs, 0.0, 0.99));
    };
    const FfmpegSession::Result result = co_await FfmpegSession::run(std::move(arguments), {}, onStatistics);
    // Canonical paths are compared so that an output path naming the input itself never deletes
    // the input.
    if (!result.isSuccess() && QFileInfo(outputPath).canonicalFilePath() != QFileInfo(m_inputPath).canonicalFilePath())
        QFile::remove(outputPath); // a failed run leaves no partial output behind
    // A cancel takes precedence: a failed run after cancel reports the cancellation, and even a
    // successful run after cancel throws.
    if (!result.isSuccess() && !m_cancelled)
        throw CompositingException(QStringLiteral("FFmpeg overlay failed: ") + result.output);
    if (m_cancelled)
        throw CompositingException(QStringLiteral("FFmpeg overlay was cancelled by user"));
    co_return outputPath;
}

} // namespace quillet
