#pragma once

#include "core/models/caption_style.h"
#include "core/services/render/caption_segment_data.h"

#include <QList>
#include <QRgb>
#include <QSet>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

namespace quillet {

// The overlay test screen's frame renderer: writes a PNG sequence "overlay_%06d.png" at fps frames
// per second in which every distinct picture is painted once into a "unique_" file and every frame
// is a hard link to its picture (a copy where linking fails). No word is ever highlighted.
class OverlayFrameRenderer
{
public:
    struct Settings
    {
        std::chrono::milliseconds videoDuration{0};
        // The video the frames are for: when set, its probed duration is used whenever the given
        // one is shorter, so that the sequence never cuts the video short.
        QString inputPath;
        int fps = 15;
        int width = 1080;
        int height = 1920;
        CaptionStyle style; // no word is highlighted, whatever its active word colour
    };

    static constexpr int kMaxFrameCount = 1000000;

    explicit OverlayFrameRenderer(Settings settings);

    using Progress = std::function<void(double fraction)>;
    // The frame files written, in frame order. A cancelled run returns the frames linked so far.
    // Throws RenderingException when a picture cannot be painted, FileException when a file
    // cannot be written.
    QCoro::Task<QStringList> renderFrames(Progress onProgress, QString outputDir,
                                          QList<CaptionSegmentData> captions = {}, QSet<int> hiddenIndices = {});
    void cancel() { m_cancelled->store(true); }

private:
    struct Picture;
    // The steps of renderFrames, in order.
    QCoro::Task<qint64> sequenceDurationMs() const;
    void logStart(const QString &outputDir, qsizetype captionCount, const QSet<int> &hiddenIndices,
                  qint64 durationMs) const;
    static void prepareOutputDir(const QString &outputDir);
    QCoro::Task<QList<Picture>> paintPictures(const QList<CaptionSegmentData> &visible, const QString &outputDir);
    QCoro::Task<QStringList> linkFrames(const Progress &onProgress, const QString &outputDir,
                                        const QList<CaptionSegmentData> &visible, const QList<Picture> &pictures,
                                        int frameCount);
    static void reportLinked(const Progress &onProgress, int number, int frameCount);
    static void removePictures(const QList<Picture> &pictures);

    Settings m_settings;
    std::shared_ptr<std::atomic_bool> m_cancelled;
};

} // namespace quillet
