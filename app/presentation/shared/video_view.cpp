/*
 * Paints a player's current frame fitted into the widget on the backdrop colour, optionally
 * clipped to rounded corners, and keeps a caption layer's geometry on the picture's rectangle.
 * setPlayer swaps the frame connection, so each new frame moves the layer and repaints. Resizing
 * and showing report the widget's size in device pixels to the output. Painting compares the
 * frame's size with that size to decide whether to scale smoothly.
 */
#include "presentation/shared/video_view.h"

#include "core/services/video/app_video_controller.h"
#include "core/services/video/mpv_video_output.h"
#include "presentation/theme/app_theme.h"

#include <QPainter>
#include <QPainterPath>

namespace quillet {

VideoView::VideoView(QWidget *parent) : QWidget(parent)
{
    // The view paints every pixel itself, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void VideoView::setPlayer(AppVideoController *player)
{
    m_keepAwake.watch(player);
    // The previous output's connection is dropped first, so an old player no longer repaints this
    // view.
    disconnect(m_frameConnection);
    MpvVideoOutput *output = player ? player->videoController() : nullptr;
    m_output = output;
    if (output) {
        m_frameConnection = connect(output, &MpvVideoOutput::frameChanged, this, [this] {
            placeCaptionLayer();
            update();
        });
    }
    tellViewSize();
    placeCaptionLayer();
    update();
}

void VideoView::setCornerRadius(qreal radius)
{
    m_cornerRadius = radius;
    // Rounded corners leave the outside unpainted, so the widget is opaque only when there is no
    // radius.
    setAttribute(Qt::WA_OpaquePaintEvent, radius <= 0);
    update();
}

void VideoView::setCaptionLayer(QWidget *layer)
{
    // A replaced layer is deleted later; passing in the current layer again keeps it.
    if (m_captionLayer && m_captionLayer != layer)
        m_captionLayer->deleteLater();
    m_captionLayer = layer;
    if (layer) {
        layer->setParent(this);
        layer->setAttribute(Qt::WA_TranslucentBackground);
        layer->show();
        layer->raise();
    }
    placeCaptionLayer();
}

QRect VideoView::videoRect() const
{
    // Without an output, a frame or a display size, the picture is the whole widget.
    if (!m_output || m_output->frame().isNull() || m_output->displaySize().isEmpty())
        return rect();
    // Example: a 1920x1080 display size in a 1000x1000 view fits as 1000x562 and is placed at (0,
    // 219).
    const QSize fitted = m_output->displaySize().scaled(size(), Qt::KeepAspectRatio);
    return QRect(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
}

void VideoView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QImage frame = m_output ? m_output->frame() : QImage();
    if (m_cornerRadius > 0) {
        paintRounded(painter, frame);
        return;
    }
    if (frame.isNull()) {
        painter.fillRect(rect(), AppTheme::color(AppTheme::Color::Backdrop));
        return;
    }
    const QRect picture = videoRect();
    // Only the letterbox bars around the picture are filled, so the frame's area is not painted
    // twice.
    for (const QRect &bar : QRegion(rect()).subtracted(picture))
        painter.fillRect(bar, AppTheme::color(AppTheme::Color::Backdrop));
    // Frames are rendered at the size they are shown at, so normally this is a plain copy;
    // only a frame from before a resize is scaled.
    if (frame.size() != picture.size() * devicePixelRatio())
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(picture, frame);
}

void VideoView::paintRounded(QPainter &painter, const QImage &frame)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    QPainterPath outline;
    outline.addRoundedRect(QRectF(rect()), m_cornerRadius, m_cornerRadius);
    painter.fillPath(outline, AppTheme::color(AppTheme::Color::Backdrop));
    if (frame.isNull())
        return;
    // The frame fills the picture's part of the outline through a brush, so its corners are
    // smoothed like the outline's own.
    const QRectF picture = videoRect();
    QBrush pixels(frame);
    // The brush pattern moves to the picture's corner and scales frame pixels to widget units: a
    // 1920-wide frame in a 960-wide picture scales by 0.5.
    pixels.setTransform(QTransform::fromTranslate(picture.x(), picture.y())
                            .scale(picture.width() / frame.width(), picture.height() / frame.height()));
    QPainterPath shown;
    shown.addRect(picture);
    if (frame.size() != picture.size().toSize() * devicePixelRatio())
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Filling the intersection keeps the frame inside both the picture and the rounded outline.
    painter.fillPath(outline.intersected(shown), pixels);
}

void VideoView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    tellViewSize();
    placeCaptionLayer();
}

void VideoView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    tellViewSize();
}

void VideoView::tellViewSize()
{
    // A view of the same player on a page left beneath another does not decide the size.
    if (m_output && isVisible())
        m_output->setViewSize(size() * devicePixelRatio());
}

void VideoView::placeCaptionLayer()
{
    // The geometry is set only when it differs, so frames that do not move the picture cause no
    // move or resize events.
    if (m_captionLayer && m_captionLayer->geometry() != videoRect())
        m_captionLayer->setGeometry(videoRect());
}

} // namespace quillet
