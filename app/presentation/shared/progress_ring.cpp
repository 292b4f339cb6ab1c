/*
 * Draws a fixed-size ring: a faint full track, then an arc whose length follows the clamped value.
 */
#include "presentation/shared/progress_ring.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace quillet {

ProgressRing::ProgressRing(int diameter, QWidget *parent) : QWidget(parent), m_diameter(diameter)
{
    setFixedSize(diameter, diameter);
}

void ProgressRing::setValue(double value)
{
    // A non-finite value counts as 0.
    const double clamped = std::isfinite(value) ? std::clamp(value, 0.0, 1.0) : 0.0;
    if (clamped == m_value)
        return;
    m_value = clamped;
    update();
}

void ProgressRing::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Example: diameter 48 gives a 4-pixel stroke, inset 2 on each side so it is not clipped; a
    // small ring never gets a stroke under 3.
    const qreal stroke = std::max(3.0, m_diameter / 12.0);
    const QRectF ring = QRectF(rect()).adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2);
    painter.setPen(QPen(m_track, stroke));
    painter.drawEllipse(ring);
    if (m_value <= 0)
        return;
    painter.setPen(QPen(m_arc, stroke, Qt::SolidLine, Qt::RoundCap));
    // Qt angles are sixteenths of a degree, counted counter-clockwise from three o'clock. Starting
    // at 90 degrees puts the start at the top, and the negative span runs clockwise; 0.25 gives
    // -1440.
    painter.drawArc(ring, 90 * 16, -static_cast<int>(std::lround(m_value * 360 * 16)));
}

} // namespace quillet
