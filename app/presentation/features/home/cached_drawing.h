#pragma once

#include <QPixmap>

#include <functional>

class QPainter;

namespace quillet {

// A drawing a widget makes once and shows at every paint until it is marked stale. It is drawn
// again into the same memory while that is large enough: the grid gives a card another project
// every few scroll steps, and fresh memory for each picture costs more than drawing it.
class CachedDrawing
{
public:
    using Draw = std::function<void(QPainter &)>;

    void invalidate() { m_stale = true; }

    // Shows the drawing of size (in device-independent pixels) with its upper left corner at
    // `at`; draw paints it on a transparent picture when it is stale or the size or ratio changed.
    void paint(QPainter &target, const QPoint &at, const QSize &size, qreal ratio, const Draw &draw);

private:
    QPixmap m_pixmap;
    QSize m_drawn; // in device pixels, from the upper left corner of m_pixmap
    bool m_stale = true;
};

} // namespace quillet
