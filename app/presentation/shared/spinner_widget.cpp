/*
 * Draws a three-quarter ring that a looping animation turns once a second, repainting on each new
 * value. Showing the widget starts or resumes the turn and hiding pauses it, so the ring turns
 * only while visible.
 */
#include "presentation/shared/spinner_widget.h"

#include <QPainter>

namespace quillet {

SpinnerWidget::SpinnerWidget(QWidget *parent, QColor color, int diameter)
    : QWidget(parent)
    , m_color(color)
    , m_diameter(diameter)
{
    setFixedSize(diameter, diameter);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_rotation.setStartValue(0);
    m_rotation.setEndValue(360);
    m_rotation.setDuration(1000);
    // A loop count of -1 repeats the animation until it is stopped or paused.
    m_rotation.setLoopCount(-1);
    connect(&m_rotation, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
}

void SpinnerWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_rotation.state() == QAbstractAnimation::Paused)
        m_rotation.resume();
    else
        m_rotation.start();
}

void SpinnerWidget::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (m_rotation.state() == QAbstractAnimation::Running)
        m_rotation.pause();
}

void SpinnerWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The stroke is a ninth of the diameter and at least 2: the default 36 gives 4. The ring is
    // inset by the stroke on every side, so the pen stays inside the widget.
    const int stroke = qMax(2, m_diameter / 9);
    painter.setPen(QPen(m_color, stroke, Qt::SolidLine, Qt::RoundCap));
    const QRectF ring = QRectF(rect()).adjusted(stroke, stroke, -stroke, -stroke);
    // Arc angles are in sixteenths of a degree, positive counter-clockwise. Negating the rotation
    // turns the arc clockwise, and 270 * 16 draws three quarters of the circle.
    const int start = -m_rotation.currentValue().toInt() * 16;
    painter.drawArc(ring, start, 270 * 16);
}

} // namespace quillet
