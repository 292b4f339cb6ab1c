#include "presentation/shared/video_view.h"

#include "core/services/video/mpv_video_output.h"

#include <QPainter>

namespace quillet {

VideoView::VideoView(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void VideoView::setVideoOutput(MpvVideoOutput *output)
{
    disconnect(m_frameConnection);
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

void VideoView::setCaptionLayer(QWidget *layer)
{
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
    if (!m_output || m_output->frame().isNull() || m_output->displaySize().isEmpty())
        return rect();
    const QSize fitted = m_output->displaySize().scaled(size(), Qt::KeepAspectRatio);
    return QRect(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
}

void VideoView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QImage frame = m_output ? m_output->frame() : QImage();
    if (frame.isNull()) {
        painter.fillRect(rect(), Qt::black);
        return;
    }
    const QRect picture = videoRect();
    for (const QRect &bar : QRegion(rect()).subtracted(picture))
        painter.fillRect(bar, Qt::black);
    // Frames are rendered at the size they are shown at, so normally this is a plain copy;
    // only a frame from before a resize is scaled.
    if (frame.size() != picture.size() * devicePixelRatio())
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(picture, frame);
}

void VideoView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    tellViewSize();
    placeCaptionLayer();
}

void VideoView::tellViewSize()
{
    if (m_output)
        m_output->setViewSize(size() * devicePixelRatio());
}

void VideoView::placeCaptionLayer()
{
    if (m_captionLayer && m_captionLayer->geometry() != videoRect())
        m_captionLayer->setGeometry(videoRect());
}

} // namespace quillet
