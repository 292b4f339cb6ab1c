/*
 * Paints a rounded placeholder bar whose opacity follows a shared animation. Every bar repaints on
 * each animation tick, and each is offset by its own phase.
 */
#include "presentation/features/splash/caption_skeleton.h"

#include "presentation/theme/app_theme.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace quillet {

CaptionSkeleton::CaptionSkeleton(int width, QVariantAnimation *animation, qreal phase, QWidget *parent)
    : QWidget(parent)
    , m_animation(animation)
    , m_phase(phase)
{
    setFixedSize(width, kHeight);
    // Every change of the animation's value repaints this bar, so all bars that share one
    // animation pulse together.
    connect(animation, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
}

qreal CaptionSkeleton::opacityAt(qreal value, qreal phase)
{
    // d is the distance from the middle of the cycle. For example, value 0.25 with phase 0.25
    // gives d 0 and opacity 0.22, while value 0 with phase 0 gives d 0.5 and opacity 0.02.
    const qreal d = std::abs(std::fmod(value + phase, 1.0) - 0.5);
    return 0.1 + 0.4 * (0.3 - d);
}

void CaptionSkeleton::paintEvent(QPaintEvent *)
{
    // Once the animation has been deleted, the bar is drawn at value 0 and stays still.
    const qreal value = m_animation ? m_animation->currentValue().toReal() : 0.0;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath bar;
    bar.addRoundedRect(QRectF(rect()), 8, 8);
    QColor white = AppTheme::color(AppTheme::Color::Text);
    white.setAlphaF(float(opacityAt(value, m_phase)));
    painter.fillPath(bar, white);
}

} // namespace quillet
