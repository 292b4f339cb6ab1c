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
    m_rotation.setLoopCount(-1);
    connect(&m_rotation, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    m_rotation.start();
}

void SpinnerWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int stroke = qMax(2, m_diameter / 9);
    painter.setPen(QPen(m_color, stroke, Qt::SolidLine, Qt::RoundCap));
    const QRectF ring = QRectF(rect()).adjusted(stroke, stroke, -stroke, -stroke);
    const int start = -m_rotation.currentValue().toInt() * 16;
    painter.drawArc(ring, start, 270 * 16);
}

} // namespace quillet
