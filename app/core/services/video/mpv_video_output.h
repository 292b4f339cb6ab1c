#pragma once

#include <QCoroTask>
#include <QImage>
#include <QList>
#include <QObject>
#include <QSize>
#include <QThreadPool>

struct mpv_handle;
struct mpv_render_context;

namespace quillet {

struct MpvLibrary;
class MpvPlayer;

// The player's video output: renders each new frame in software into an image that video
// views paint. The rendering (colour conversion and scaling) runs on a worker thread and is
// awaited from the event loop. Started, after its player, before any media is loaded, as
// libmpv requires.
class MpvVideoOutput : public QObject
{
    Q_OBJECT

public:
    explicit MpvVideoOutput(MpvPlayer *player, QObject *parent = nullptr);
    ~MpvVideoOutput() override;

    // Creates the render context on the render thread, once the player has started. False when
    // it cannot be made or the output was released meanwhile.
    QCoro::Task<bool> start();
    // Makes a software render context for a core, on any one thread at a time; null when it
    // cannot be made. A start on a worker makes it this way, before any file is loaded.
    static mpv_render_context *createContext(const MpvLibrary *library, mpv_handle *handle);
    // Takes a render context made for this output's player, which must have its core already.
    void adopt(mpv_render_context *context);
    bool isValid() const { return m_context != nullptr; }
    // The latest frame, upright, at the render size; null before the first one.
    const QImage &frame() const { return m_frame; }
    // The picture's upright size: the decoded size turned by the rotation. Empty until known.
    QSize displaySize() const;
    // Frames are decoded at decodedSize and turned by the rotation (clockwise degrees):
    // libmpv's software renderer cannot rotate.
    void setFrameSize(const QSize &decodedSize, int rotation);
    // The area, in device pixels, that views fit the picture into. Frames are rendered at the
    // fitted size (never above the video's own), so a view paints them without scaling and a
    // tall video costs a preview's pixels, not its own. Empty: the video's own size.
    void setViewSize(const QSize &deviceSize);
    // Waits for a render or a start in progress and frees the render context; the player must
    // still exist.
    void release();

signals:
    void frameChanged();
    // libmpv has a frame, but its size has not been set yet: whoever knows the player may read
    // the size now and set it, rather than leave the frame undrawn until the size is reported.
    void frameSizeWanted();

private:
    Q_INVOKABLE void update();
    QCoro::Task<> renderWhileWanted();
    QSize renderTarget() const;
    QImage spareBuffer(const QSize &size);

    MpvPlayer *m_player;
    mpv_render_context *m_context = nullptr;
    mpv_render_context *m_created = nullptr; // made by start() on the render thread, not yet taken
    QThreadPool m_renderThread; // one thread: libmpv's render calls must never overlap
    bool m_wanted = false;    // libmpv has a new frame, or the target changed
    bool m_redraw = false;    // render even without a new frame
    bool m_hadFrame = false;  // libmpv has had a frame to draw; before it, a pass draws nothing
    bool m_rendering = false; // a render pass is being awaited
    QSize m_decodedSize;
    int m_rotation = 0;
    QSize m_viewSize;
    QImage m_frame;
    QList<QImage> m_spares; // frames shown earlier, reused once no view holds them
};

} // namespace quillet
