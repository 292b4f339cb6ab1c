#pragma once

#include "core/models/caption_segment.h"
#include "core/models/caption_style.h"
#include "core/services/render/overlay_caption_plan.h"
#include "core/utils/json.h"

#include <QRgb>
#include <QSet>
#include <QSize>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace quillet {

// Burns captions into a copy of a video on the device. Every distinct caption image is painted
// once on the thread pool, a transparent 30-per-second PNG frame sequence is written from those
// images, and one FFmpeg run lays the sequence over the video. With no visible caption the video
// is copied unchanged. One compositor serves one render.
class OverlayDirectCompositor
{
public:
    struct Settings
    {
        QString inputPath;
        QString outputPath;
        QString workDir; // frames go to its "frames" subdirectory
        int fps = 30;    // the rate FFmpeg reads the frame sequence at
        std::optional<int> videoWidth;
        std::optional<int> videoHeight;
        CaptionStyle style; // the font size on the 1080 x 1920 design canvas
    };

    using Progress = std::function<void(double fraction)>;

    explicit OverlayDirectCompositor(Settings settings);
    ~OverlayDirectCompositor();

    // Resolves to the output path once the MP4 is written and checked. Throws
    // CompositingException, RenderingException or FileException.
    QCoro::Task<QString> compose(QList<CaptionSegment> segments, QSet<int> hiddenIndices, Progress onProgress,
                                 std::chrono::milliseconds duration);
    // Honoured at the next check; stops every running FFmpeg session. Safe at any time.
    void cancel();

    int frameWidth() const;
    int frameHeight() const;
    const Settings &settings() const { return m_settings; }

    static constexpr char kLogTag[] = "DirectCompositor";
    static constexpr int kHeartbeatMs = 10'000;
    // FFmpeg's progress scale when the duration is unknown.
    static constexpr double kUnknownDurationMs = 300'000.0;
    static constexpr char kFilterGraph[] =
        "[1:v][0:v]scale2ref=w=iw:h=ih[ovr][base];[base][ovr]overlay=0:0:format=auto:shortest=1[v]";

    // The overlay filter graph for a source of sourceSize (when known): an odd-sized source loses
    // its last row or column, as yuv420p needs even sizes.
    static QString filterGraph(std::optional<QSize> sourceSize);
    // The H.264 encoder of this platform.
    static QString videoEncoder();

    // The FFmpeg arguments of the overlay run, for a source of sourceSize (when known) whose sound
    // is in sourceAudioCodec (ffprobe's codec name, when known).
    QStringList ffmpegArguments(const QString &encoder, std::optional<QSize> sourceSize,
                                const std::optional<QString> &sourceAudioCodec = std::nullopt) const;
    // "copy" when the MP4 container takes the source's sound as it is (or the codec is unknown),
    // else "aac": MP4 refuses PCM and other camera sound, which is then encoded.
    static QString audioCodecFor(const std::optional<QString> &sourceAudioCodec);
    // The first video stream's display-oriented size in ffprobe's media information.
    static std::optional<QSize> videoSize(const Json &information);
    // ffprobe's codec name of the first sound stream in its media information.
    static std::optional<QString> audioCodecOf(const Json &information);
    // "…" + the last 500 characters of a longer output, else the output whole.
    static QString outputTail(const QString &output);

private:
    struct PaintedImages;
    // What one probe of the input tells: its display-oriented size, that size made even (the
    // canvas), and its duration in milliseconds.
    struct ProbedVideo
    {
        std::optional<QSize> size;
        std::optional<QSize> evenSize;
        std::optional<double> durationMs;
        std::optional<QString> audioCodec;
    };
    QCoro::Task<ProbedVideo> probeVideo() const;
    bool highlightActiveWord() const;
    void log(const QString &message) const;
    void throwIfCancelled(const QString &message) const;

    QCoro::Task<PaintedImages> paintDistinctImages(const OverlayCaptionPlan &plan, const Progress &onProgress);
    QCoro::Task<> writeFrameSequence(const OverlayCaptionPlan &plan, PaintedImages images, qint64 durationMs,
                                     const QString &framesDir, const Progress &onProgress);
    QCoro::Task<> copyInput(const Progress &onProgress);
    QCoro::Task<> executeWithProgress(QStringList arguments, const Progress &onProgress,
                                      std::optional<double> durationMs);

    Settings m_settings;
    std::shared_ptr<std::atomic_bool> m_cancelled;
};

} // namespace quillet
