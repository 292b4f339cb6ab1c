/*
 * Draws one hue's saturation-value square and turns left-button presses and drags into picked
 * signals. setColor stores hue, saturation and value and repaints. A press only emits picked; the
 * marker moves only when setColor is called with new values. saturationValueAt maps a point to
 * saturation along x and value down y. markerCenter maps the stored pair back to a point, kept one
 * marker radius inside the edges.
 */
#include "presentation/features/video_editor/style/saturation_value_square.h"

#include "presentation/features/video_editor/style/hsv_color.h"
#include "presentation/theme/app_theme.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace quillet {

SaturationValueSquare::SaturationValueSquare(QWidget *parent)
    : QWidget(parent)
{
    // Pinned to left-to-right so a right-to-left parent does not hand its direction down; the
    // gradient and saturationValueAt both count x from the left edge.
    setLayoutDirection(Qt::LeftToRight);
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::CrossCursor);
}

void SaturationValueSquare::setColor(double hue, double saturation, double value)
{
    m_hue = hue;
    m_saturation = saturation;
    m_value = value;
    update();
}

QPointF SaturationValueSquare::saturationValueAt(QPointF point, double width)
{
    // A zero or negative width gives saturation 0 instead of a division by zero. Example: x 150 in
    // a 300-wide square gives 0.5, and y 45 gives value 1 - 45/180 = 0.75.
    const double saturation = width > 0 ? std::clamp(point.x() / width, 0.0, 1.0) : 0.0;
    const double value = std::clamp(1.0 - point.y() / kHeight, 0.0, 1.0);
    return {saturation, value};
}

QPointF SaturationValueSquare::markerCenter() const
{
    const double w = width();
    // The upper bound is raised to at least the radius, so a square narrower than one marker never
    // hands std::clamp a high bound below its low one. Example: saturation 1 at width 300 gives
    // 300, clamped to 290 so the 10-pixel radius stays inside.
    const double x = std::clamp(m_saturation * w, kMarkerRadius, std::max(kMarkerRadius, w - kMarkerRadius));
    const double y = std::clamp((1.0 - m_value) * kHeight, kMarkerRadius, kHeight - kMarkerRadius);
    return {x, y};
}

void SaturationValueSquare::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area(rect());
    QPainterPath rounded;
    rounded.addRoundedRect(area, 12, 12);
    // Both gradient layers are clipped to the rounded rectangle with 12-pixel corners; save and
    // restore drop the clip again so the marker is drawn unclipped.
    painter.save();
    painter.setClipPath(rounded);
    QLinearGradient saturation(area.topLeft(), area.topRight());
    saturation.setColorAt(0, Qt::white);
    saturation.setColorAt(1, QColor::fromRgba(HsvColor{m_hue, 1.0, 1.0}.toRgb()));
    painter.fillRect(area, saturation);
    // The second layer runs from transparent at the top to black at the bottom, darkening the hue
    // gradient row by row so the bottom edge is value 0.
    QLinearGradient value(area.topLeft(), area.bottomLeft());
    value.setColorAt(0, Qt::transparent);
    value.setColorAt(1, Qt::black);
    painter.fillRect(area, value);
    painter.restore();

    const QPointF centre = markerCenter();
    painter.setBrush(QColor::fromRgba(HsvColor{m_hue, m_saturation, m_value}.toRgb()));
    painter.setPen(QPen(AppTheme::color(AppTheme::Color::Text), 3.0));
    // The fill shows the current colour; shrinking by half the 3-pixel pen puts the stroke's outer
    // edge on the marker radius.
    painter.drawEllipse(centre, kMarkerRadius - 1.5, kMarkerRadius - 1.5);
}

void SaturationValueSquare::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPointF sv = saturationValueAt(event->position(), width());
    emit picked(sv.x(), sv.y());
}

void SaturationValueSquare::mouseMoveEvent(QMouseEvent *event)
{
    // buttons() is read because button() reports no button during a move; moves without the left
    // button held are ignored.
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const QPointF sv = saturationValueAt(event->position(), width());
    emit picked(sv.x(), sv.y());
}

} // namespace quillet
