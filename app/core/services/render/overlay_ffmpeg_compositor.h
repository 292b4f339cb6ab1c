#pragma once

#include <QString>

#include <QCoroTask>

#include <functional>

namespace quillet {

// The overlay test screen's compositor: lays a frame sequence "overlay_%06d.png" over a video with
// the same FFmpeg overlay command as OverlayDirectCompositor and encodes an H.264 MP4. Its cancel
// takes effect only once FFmpeg has finished.
class OverlayFFmpegCompositor
{
public:
    OverlayFFmpegCompositor(QString inputPath, QString framesDir, int fps = 15);

    using Progress = std::function<void(double fraction)>;
    // Resolves to outputPath; throws CompositingException.
    QCoro::Task<QString> composeToH264Mp4(Progress onProgress, QString outputPath);
    void cancel() { m_cancelled = true; }

    const QString &framesDir() const { return m_framesDir; }

private:
    QString m_inputPath;
    QString m_framesDir;
    int m_fps = 15;
    bool m_cancelled = false;
};

} // namespace quillet
