/*
 * Redraws the cached picture only when it is stale or its device-pixel size or ratio changed, then
 * copies the drawn part onto the target.
 */
#include "presentation/features/home/cached_drawing.h"

#include <QPainter>

namespace quillet {

void CachedDrawing::paint(QPainter &target, const QPoint &at, const QSize &size, qreal ratio, const Draw &draw)
{
    const QSize pixels = size * ratio;
    if (pixels.isEmpty())
        return;
    if (m_stale || m_drawn != pixels || m_pixmap.devicePixelRatio() != ratio) {
        // The pixmap only grows: holding 300x100 and needing 200x120 gives 300x120, and the source
        // rect below reads only the drawn 200x120 corner.
        if (m_pixmap.width() < pixels.width() || m_pixmap.height() < pixels.height())
            m_pixmap = QPixmap(pixels.expandedTo(m_pixmap.size()));
        m_pixmap.setDevicePixelRatio(ratio);
        m_pixmap.fill(Qt::transparent);
        QPainter painter(&m_pixmap);
        draw(painter);
        m_drawn = pixels;
        m_stale = false;
    }
    target.drawPixmap(QRectF(at, QSizeF(size)), m_pixmap, QRectF(QPointF(0, 0), QSizeF(pixels)));
}

} // namespace quillet
