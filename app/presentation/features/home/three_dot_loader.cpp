/*
 * Paints three dots over a scrim, driven by an endlessly looping animation whose every value
 * change repaints the widget. dotAt turns the animation value into each dot's scale and opacity.
 */
#include "presentation/features/home/three_dot_loader.h"

#include "presentation/theme/app_theme.h"

#include <QPainter>

#include <cmath>

namespace quillet {

ThreeDotLoader::ThreeDotLoader(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("threeDotLoader"));
    m_controller.setStartValue(0.0);
    m_controller.setEndValue(1.0);
    m_controller.setDuration(kPeriodMs);
    m_controller.setLoopCount(-1);
    connect(&m_controller, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    m_controller.start();
}

ThreeDotLoader::Dot ThreeDotLoader::dotAt(int i, double v)
{
    // Each dot lags the one before by a fifth of the period; b rises from 0 to 1 over half a cycle
    // and falls back. Example: v = 0.9 and i = 1 give m = 0.1 and b = 0.2, so scale 0.68 and
    // opacity 0.52.
    const double m = std::fmod(v + 0.2 * i, 1.0);
    const double b = m < 0.5 ? 2 * m : 2 - 2 * m;
    return {0.6 + 0.4 * b, 0.4 + 0.6 * b};
}

void ThreeDotLoader::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), AppTheme::color(AppTheme::Color::Scrim, 115));
    const double v = m_controller.currentValue().toDouble();
    const double rowWidth = 3 * kDotSize + 2 * kDotGap;
    // The row is 3 * 8 + 2 * 4 = 32 pixels wide and is centred.
    const QPointF origin(width() / 2.0 - rowWidth / 2.0, height() / 2.0);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < 3; ++i) {
        const Dot dot = dotAt(i, v);
        const QPointF centre = origin + QPointF(i * (kDotSize + kDotGap) + kDotSize / 2.0, 0);
        const double radius = kDotSize / 2.0 * dot.scale;
        QColor colour = AppTheme::color(AppTheme::Color::Text);
        colour.setAlphaF(dot.opacity);
        painter.setBrush(colour);
        painter.drawEllipse(centre, radius, radius);
    }
}

} // namespace quillet
