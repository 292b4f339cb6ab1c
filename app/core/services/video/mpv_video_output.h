#pragma once

#include <QImage>
#include <QObject>
#include <QSize>

struct mpv_render_context;

namespace quillet {

class MpvPlayer;

// The player's video output: renders each new frame in software into an image that video
// views paint. Created before any media is loaded, as libmpv requires.
class MpvVideoOutput : public QObject
{
    Q_OBJECT

public:
    explicit MpvVideoOutput(MpvPlayer *player, QObject *parent = nullptr);
    ~MpvVideoOutput() override;

    bool isValid() const { return m_context != nullptr; }
    // The latest frame, upright; null before the first one.
    const QImage &frame() const { return m_displayFrame; }
    // Frames are rendered at the video's decoded size and then turned by the rotation
    // (clockwise degrees): libmpv's software renderer cannot rotate.
    void setFrameSize(const QSize &decodedSize, int rotation);
    // Frees the render context; the player must still exist.
    void release();

signals:
    void frameChanged();

private:
    Q_INVOKABLE void update();

    MpvPlayer *m_player;
    mpv_render_context *m_context = nullptr;
    QSize m_frameSize;
    int m_rotation = 0;
    QImage m_frame;
    QImage m_displayFrame;
};

} // namespace quillet
