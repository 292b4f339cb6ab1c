/*
 * Builds small icons by running a drawing function on a 48 by 48 transparent pixmap. Each public
 * function supplies only the drawing, in those 48-pixel coordinates, and drawn wraps the painted
 * pixmap in a QIcon. The pen and brush colours come from the app theme.
 */
#include "presentation/features/video_editor/style/style_icons.h"

#include "presentation/theme/app_theme.h"

#include <QConicalGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <functional>

namespace quillet {
namespace {

QIcon drawn(const std::function<void(QPainter &)> &draw)
{
    QPixmap pixmap(48, 48);
    // A new pixmap's contents are undefined, so it is cleared to transparent first, leaving the
    // area around the shapes see-through.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
    return QIcon(pixmap);
}

} // namespace

QIcon StyleIcons::paste()
{
    return drawn([](QPainter &painter) {
        painter.setPen(QPen(AppTheme::color(AppTheme::Color::Text), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawRoundedRect(QRectF(10, 8, 28, 34), 4, 4);
        // The board outline above was drawn with the painter's default empty brush, so it stays
        // hollow. Only the clip drawn after this line is filled.
        painter.setBrush(AppTheme::color(AppTheme::Color::Text));
        painter.drawRoundedRect(QRectF(17, 4, 14, 8), 2, 2);
        painter.drawLine(QPointF(17, 24), QPointF(31, 24));
        painter.drawLine(QPointF(17, 32), QPointF(27, 32));
    });
}

QIcon StyleIcons::upload()
{
    return drawn([](QPainter &painter) {
        painter.setPen(QPen(AppTheme::color(AppTheme::Color::Text), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // An upward arrow stands over an open tray whose top edge is left undrawn.
        painter.drawLine(QPointF(24, 32), QPointF(24, 8));
        painter.drawPolyline(QPolygonF({QPointF(14, 18), QPointF(24, 8), QPointF(34, 18)}));
        painter.drawPolyline(QPolygonF({QPointF(8, 30), QPointF(8, 40), QPointF(40, 40), QPointF(40, 30)}));
    });
}

QIcon StyleIcons::colorWheel()
{
    return drawn([](QPainter &painter) {
        QConicalGradient hues(QPointF(24, 24), 0);
        const QRgb stops[] = {0xFFFF0000, 0xFFFF00FF, 0xFF0000FF, 0xFF00FFFF, 0xFF00FF00, 0xFFFFFF00, 0xFFFF0000};
        // Seven stops at steps of one sixth from 0 to 1; the first and last stops are equal, so
        // the conical sweep meets itself without a seam.
        for (int i = 0; i < 7; ++i)
            hues.setColorAt(i / 6.0, QColor::fromRgba(stops[i]));
        painter.setPen(Qt::NoPen);
        painter.setBrush(hues);
        painter.drawEllipse(QRectF(4, 4, 40, 40));
    });
}

} // namespace quillet
