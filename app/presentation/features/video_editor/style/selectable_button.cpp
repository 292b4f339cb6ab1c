/*
 * Adds a selected flag and a shared accent-check painter to a clickable button. The flag is
 * mirrored into a dynamic "selected" property, so anything that reads properties sees the same
 * state as isSelected.
 */
#include "presentation/features/video_editor/style/selectable_button.h"

#include "presentation/theme/app_theme.h"

#include <QPainter>
#include <QPolygonF>

#include <algorithm>

namespace quillet {

SelectableButton::SelectableButton(QWidget *parent)
    : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    // Set here so the property exists, as false, before any selection change.
    setProperty("selected", false);
    // Buttons holding wrapped labels grow in height as the panel narrows.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void SelectableButton::setSelected(bool selected)
{
    // Setting the same state again skips the property write and the repaint.
    if (m_selected == selected)
        return;
    m_selected = selected;
    setProperty("selected", selected);
    update();
}

void SelectableButton::paintCheck(QPainter &painter, QPointF centre, double radius)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(AppTheme::color(AppTheme::Color::Accent));
    painter.drawEllipse(centre, radius, radius);
    // The stroke widens with the circle but never drops below 1.5 pixels; the three points, scaled
    // by the radius, form a tick.
    painter.setPen(QPen(AppTheme::color(AppTheme::Color::Text), std::max(1.5, radius / 4), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPolyline(QPolygonF({centre + QPointF(-radius * 0.45, 0), centre + QPointF(-radius * 0.1, radius * 0.35),
                                    centre + QPointF(radius * 0.45, -radius * 0.35)}));
    painter.restore();
}

} // namespace quillet
