#include "presentation/shared/video_view.h"

#include "core/services/video/app_video_controller.h"
#include "core/services/video/mpv_video_output.h"

#include <QPainter>

namespace quillet {

VideoView::VideoView(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void VideoView::setPlayer(AppVideoController *player)
{
    m_keepAwake.watch(player);
    disconnect(m_frameConnection);
    MpvVideoOutput *output = player ? player->videoController() : nullptr;
    m_output = output;
    if (output) {
        m_frameConnection = connect(output, &MpvVideoOutput::frameChanged, this, [this] {
            placeCaptionLayer();
            update();
        });
    }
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
    if (!m_output || m_output->frame().isNull())
        return rect();
    const QSize fitted = m_output->frame().size().scaled(size(), Qt::KeepAspectRatio);
    return QRect(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
}

void VideoView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (m_output && !m_output->frame().isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(videoRect(), m_output->frame());
    }
}

void VideoView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeCaptionLayer();
}

void VideoView::placeCaptionLayer()
{
    if (m_captionLayer && m_captionLayer->geometry() != videoRect())
        m_captionLayer->setGeometry(videoRect());
}

} // namespace quillet
