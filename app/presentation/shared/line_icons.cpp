/*
 * Paints the app's line icons into transparent pixmaps and QIcons. drawIcon draws each kind on a
 * 24-unit grid with a round-capped pen 2 units wide. pixmap scales that grid to the requested size
 * and device pixel ratio, and its direction overload mirrors the result horizontally for right to
 * left. icon bundles pixmaps at ratios 1 and 2.
 */
#include "presentation/shared/line_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QTransform>

namespace quillet {

namespace {

// Each icon is drawn on a 24 x 24 grid.
void drawIcon(QPainter &p, LineIcons::Kind kind, const QColor &color)
{
    // The stroke width is in grid units, so at size 20 it comes to about 1.67 logical pixels.
    QPen pen(color, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    switch (kind) {
    // An arrow pointing left. backIcon passes a direction, so on right-to-left screens it is
    // mirrored to point right.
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
    // The pen stays set, so the triangle is both filled and outlined, which makes it slightly
    // larger than its points.
    case LineIcons::Kind::Play: {
        p.setBrush(color);
        p.drawPolygon(QPolygonF({QPointF(8, 5), QPointF(19, 12), QPointF(8, 19)}));
        break;
    }
    // The pen is off, so each bar covers exactly its rectangle, with no stroke widening it.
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
        // Two quadratic curves with control points (12, 2) and (12, 22) close into an almond shape
        // from (2, 12) to (22, 12).
        eye.quadTo(12, 2, 22, 12);
        eye.quadTo(12, 22, 2, 12);
        p.drawPath(eye);
        p.drawEllipse(QPointF(12, 12), 3, 3);
        if (kind == LineIcons::Kind::EyeOff)
            p.drawLine(QPointF(4, 4), QPointF(20, 20));
        break;
    }
    case LineIcons::Kind::Info:
    case LineIcons::Kind::Error: {
        // A ring around an "i", or around an "!" for an error.
        p.drawEllipse(QPointF(12, 12), 9, 9);
        const bool info = kind == LineIcons::Kind::Info;
        // The stroke and the dot swap ends. For info the dot sits at 7.5 above a stroke from 11 to
        // 16.5; for error a stroke from 7.5 to 13 sits above a dot at 16.5.
        p.drawLine(QPointF(12, info ? 11 : 7.5), QPointF(12, info ? 16.5 : 13));
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(QPointF(12, info ? 7.5 : 16.5), 1.3, 1.3);
        break;
    }
    case LineIcons::Kind::NoNetwork: {
        // Two waves over a point, struck through.
        p.drawArc(QRectF(2, 5, 20, 20), 45 * 16, 90 * 16);
        p.drawArc(QRectF(6, 9, 12, 12), 45 * 16, 90 * 16);
        p.drawLine(QPointF(4, 3), QPointF(20, 21));
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(QPointF(12, 18.5), 1.6, 1.6);
        break;
    }
    case LineIcons::Kind::Reload: {
        // Most of a circle, its open end turning into an arrow head.
        p.drawArc(QRectF(5, 5, 14, 14), 60 * 16, 290 * 16);
        p.drawPolyline(QPolygonF({QPointF(13, 3.5), QPointF(16.5, 6), QPointF(13.5, 9)}));
        break;
    }
    case LineIcons::Kind::Support: {
        // A headset: the band, two ear pieces and the microphone's arm.
        p.drawArc(QRectF(4, 4, 16, 16), 0, 180 * 16);
        p.drawRoundedRect(QRectF(3, 12, 4, 6), 1.5, 1.5);
        p.drawRoundedRect(QRectF(17, 12, 4, 6), 1.5, 1.5);
        QPainterPath arm;
        arm.moveTo(19, 18);
        arm.quadTo(19, 21, 14, 21);
        p.drawPath(arm);
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(QPointF(12.5, 21), 1.5, 1.5);
        break;
    }
    case LineIcons::Kind::Chevron: {
        p.drawPolyline(QPolygonF({QPointF(9, 5.5), QPointF(15.5, 12), QPointF(9, 18.5)}));
        break;
    }
    case LineIcons::Kind::Send: {
        // A paper plane flying to the right.
        p.drawPolygon(QPolygonF({QPointF(3, 4.5), QPointF(21, 12), QPointF(3, 19.5), QPointF(6, 12)}));
        p.drawLine(QPointF(6, 12), QPointF(13, 12));
        break;
    }
    }
}

} // namespace

QPixmap LineIcons::pixmap(Kind kind, int size, const QColor &color, qreal devicePixelRatio)
{
    // The pixmap is size × ratio device pixels, e.g. 40 × 40 for size 20 at ratio 2. Setting the
    // ratio makes it paint as 20 logical pixels.
    QPixmap pixmap(QSize(size, size) * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Maps the 24-unit grid onto size logical pixels. The painter already applies the pixmap's
    // device pixel ratio.
    painter.scale(size / 24.0, size / 24.0);
    drawIcon(painter, kind, color);
    return pixmap;
}

QPixmap LineIcons::pixmap(Kind kind, Qt::LayoutDirection direction, int size, const QColor &color,
                          qreal devicePixelRatio)
{
    QPixmap drawn = pixmap(kind, size, color, devicePixelRatio);
    if (direction != Qt::RightToLeft)
        return drawn;
    // The mirrored copy is given the same device pixel ratio so it keeps the logical size of the
    // drawn one.
    QPixmap mirrored = drawn.transformed(QTransform().scale(-1, 1));
    mirrored.setDevicePixelRatio(devicePixelRatio);
    return mirrored;
}

QIcon LineIcons::icon(Kind kind, int size, const QColor &color)
{
    // This overload never mirrors.
    return icon(kind, Qt::LeftToRight, size, color);
}

QIcon LineIcons::icon(Kind kind, Qt::LayoutDirection direction, int size, const QColor &color)
{
    QIcon icon;
    // Only ratios 1 and 2 are supplied. QIcon chooses among these for the screen it is drawn on.
    for (const qreal ratio : {1.0, 2.0})
        icon.addPixmap(pixmap(kind, direction, size, color, ratio));
    return icon;
}

QIcon LineIcons::backIcon(Qt::LayoutDirection direction, int size, const QColor &color)
{
    return icon(Kind::Back, direction, size, color);
}

} // namespace quillet
