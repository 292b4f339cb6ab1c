#pragma once

#include "core/services/video/mpv_video_output.h"
#include "presentation/shared/playback_keep_awake.h"

#include <QPointer>
#include <QWidget>

namespace quillet {

class AppVideoController;

// Shows a player's frames, fitted and centred on black, with an optional caption layer widget
// kept exactly over the picture. While shown, the view tells the player its size, so frames
// arrive already at the size they are shown at. The display stays awake while the player plays.
class VideoView : public QWidget
{
    Q_OBJECT

public:
    explicit VideoView(QWidget *parent = nullptr);

    // nullptr shows black.
    void setPlayer(AppVideoController *player);
    // Rounds the view's corners; outside them whatever lies beneath shows through.
    void setCornerRadius(qreal radius);
    // The layer becomes a child of this view, covering the picture's rectangle.
    void setCaptionLayer(QWidget *layer);
    // The picture's rectangle in this widget; the whole widget before the first frame.
    QRect videoRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void placeCaptionLayer();
    void paintRounded(QPainter &painter, const QImage &frame);
    void tellViewSize();

    QPointer<MpvVideoOutput> m_output;
    QPointer<QWidget> m_captionLayer;
    QMetaObject::Connection m_frameConnection;
    PlaybackKeepAwake m_keepAwake;
    qreal m_cornerRadius = 0;
};

} // namespace quillet
