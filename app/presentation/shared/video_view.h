#pragma once

#include "core/services/video/mpv_video_output.h"

#include <QPointer>
#include <QWidget>

namespace quillet {

// Shows a player's frames, fitted and centred on black, with an optional caption layer widget
// kept exactly over the picture. The view tells the player its size, so frames arrive already
// at the size they are shown at.
class VideoView : public QWidget
{
    Q_OBJECT

public:
    explicit VideoView(QWidget *parent = nullptr);

    void setVideoOutput(MpvVideoOutput *output);
    // The layer becomes a child of this view, covering the picture's rectangle.
    void setCaptionLayer(QWidget *layer);
    QWidget *captionLayer() const { return m_captionLayer; }
    // The picture's rectangle in this widget; the whole widget before the first frame.
    QRect videoRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeCaptionLayer();
    void tellViewSize();

    QPointer<MpvVideoOutput> m_output;
    QPointer<QWidget> m_captionLayer;
    QMetaObject::Connection m_frameConnection;
};

} // namespace quillet
