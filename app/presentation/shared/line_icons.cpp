#include "presentation/shared/line_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QTransform>

namespace quillet {

namespace {

// Each icon is drawn on a 24 x 24 grid.
void drawIcon(QPainter &p, LineIcons::Kind kind, const QColor &color)
{
    QPen pen(color, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    switch (kind) {
    case LineIcons::Kind::Back: {
        p.drawLine(QPointF(19, 12), QPointF(5, 12));
        p.drawPolyline(QPolygonF({QPointF(11, 6), QPointF(5, 12), QPointF(11, 18)}));
        break;
    }
    case LineIcons::Kind::Download: {
        p.drawLine(QPointF(12, 4), QPointF(12, 15));
        p.drawPolyline(QPolygonF({QPointF(7, 10), QPointF(12, 15), QPointF(17, 10)}));
        p.drawPolyline(QPolygonF({QPointF(4, 16), QPointF(4, 20), QPointF(20, 20), QPointF(20, 16)}));
        break;
    }
    case LineIcons::Kind::Translate: {
        // A glyph box and a Latin "A" side by side.
        p.drawPolyline(QPolygonF({QPointF(3, 6), QPointF(12, 6)}));
        p.drawLine(QPointF(7.5, 4), QPointF(7.5, 6));
        QPainterPath curve;
        curve.moveTo(10, 6);
        curve.cubicTo(9, 10, 7, 13, 4, 15);
        p.drawPath(curve);
        p.drawLine(QPointF(6, 9), QPointF(11, 14));
        p.drawPolyline(QPolygonF({QPointF(12, 21), QPointF(16.5, 10), QPointF(21, 21)}));
        p.drawLine(QPointF(13.6, 17.5), QPointF(19.4, 17.5));
        break;
    }
    case LineIcons::Kind::Play: {
        p.setBrush(color);
        p.drawPolygon(QPolygonF({QPointF(8, 5), QPointF(19, 12), QPointF(8, 19)}));
        break;
    }
    case LineIcons::Kind::Pause: {
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawRoundedRect(QRectF(6.5, 5, 3.5, 14), 1, 1);
        p.drawRoundedRect(QRectF(14, 5, 3.5, 14), 1, 1);
        break;
    }
    case LineIcons::Kind::Camera: {
        p.drawRoundedRect(QRectF(2.5, 7, 13, 10), 2, 2);
        p.drawPolygon(QPolygonF({QPointF(15.5, 10.5), QPointF(21.5, 7.5), QPointF(21.5, 16.5), QPointF(15.5, 13.5)}));
        break;
    }
    case LineIcons::Kind::Pencil: {
        p.drawPolygon(QPolygonF({QPointF(4, 20), QPointF(5, 15.5), QPointF(16, 4.5), QPointF(19.5, 8), QPointF(8.5, 19)}));
        p.drawLine(QPointF(13.5, 7), QPointF(17, 10.5));
        break;
    }
    case LineIcons::Kind::Eye:
    case LineIcons::Kind::EyeOff: {
        QPainterPath eye;
        eye.moveTo(2, 12);
        eye.quadTo(12, 2, 22, 12);
        eye.quadTo(12, 22, 2, 12);
        p.drawPath(eye);
        p.drawEllipse(QPointF(12, 12), 3, 3);
        if (kind == LineIcons::Kind::EyeOff)
            p.drawLine(QPointF(4, 4), QPointF(20, 20));
        break;
    }
    }
}

} // namespace

QPixmap LineIcons::pixmap(Kind kind, int size, const QColor &color, qreal devicePixelRatio)
{
    QPixmap pixmap(QSize(size, size) * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / 24.0, size / 24.0);
    drawIcon(painter, kind, color);
    return pixmap;
}

QIcon LineIcons::icon(Kind kind, int size, const QColor &color)
{
    QIcon icon;
    icon.addPixmap(pixmap(kind, size, color, 1.0));
    icon.addPixmap(pixmap(kind, size, color, 2.0));
    return icon;
}

QIcon LineIcons::backIcon(Qt::LayoutDirection direction, int size, const QColor &color)
{
    QIcon icon;
    for (const qreal ratio : {1.0, 2.0}) {
        QPixmap arrow = pixmap(Kind::Back, size, color, ratio);
        if (direction == Qt::RightToLeft)
            arrow = arrow.transformed(QTransform().scale(-1, 1));
        arrow.setDevicePixelRatio(ratio);
        icon.addPixmap(arrow);
    }
    return icon;
}

} // namespace quillet
