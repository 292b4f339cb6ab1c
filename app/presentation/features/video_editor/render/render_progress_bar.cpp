/*
 * Paints a thin rounded progress track. The fill width follows a value clamped to 0..1 and uses a
 * rainbow gradient, with a glow drawn as rings inside a margin kept around the track. setValue
 * repaints only when the value changes. paintEvent takes the fill from fillWidth, which measures
 * it against trackRect.
 */
#include "presentation/features/video_editor/render/render_progress_bar.h"

#include "presentation/theme/app_theme.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace quillet {

RenderProgressBar::RenderProgressBar(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("renderProgressBar"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // 8 + 2 × 3 = 14 px tall, so the glow rings around the track fit inside the widget.
    setFixedHeight(kHeight + 2 * kGlowMargin);
}

void RenderProgressBar::setValue(double value)
{
    // NaN never equals itself, so setting NaN always triggers a repaint.
    if (value == m_value)
        return;
    m_value = value;
    update();
}

QRect RenderProgressBar::trackRect() const
{
    // qMax keeps the width at zero when the widget is narrower than its two margins.
    return QRect(kGlowMargin, kGlowMargin, qMax(0, width() - 2 * kGlowMargin), kHeight);
}

int RenderProgressBar::fillWidth() const
{
    // std::clamp passes NaN through unchanged, so NaN is caught first and drawn as empty. For
    // example, 0.5 on a 206-px widget (a 200-px track) gives a 100-px fill.
    const double fraction = std::isnan(m_value) ? 0.0 : std::clamp(m_value, 0.0, 1.0);
    return static_cast<int>(std::lround(fraction * trackRect().width()));
}

void RenderProgressBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track = trackRect();
    const qreal radius = kHeight / 2.0;
    painter.setPen(Qt::NoPen);
    painter.setBrush(AppTheme::color(AppTheme::Color::Text, 51));
    painter.drawRoundedRect(track, radius, radius);

    const int fill = fillWidth();
    if (fill <= 0)
        return;
    // The fill grows from the leading edge: from the right in a right-to-left layout.
    const qreal left = layoutDirection() == Qt::RightToLeft ? track.right() - fill : track.left();
    const QRectF filled(left, track.top(), fill, track.height());
    // Glow: white at 30 % spread 1 px and blurred over a few pixels, drawn as fading rings.
    for (int ring = kGlowMargin; ring >= 1; --ring) {
        const qreal grow = ring;
        // The alpha is 77/(ring+1): 19, 25 and 38 for rings 3, 2 and 1. The wider, fainter rings
        // are drawn first and the closer, stronger ones on top.
        painter.setBrush(AppTheme::color(AppTheme::Color::Text, static_cast<int>(77.0 / (ring + 1))));
        painter.drawRoundedRect(filled.adjusted(-grow, -grow, grow, grow), radius + grow, radius + grow);
    }
    QLinearGradient gradient(filled.topLeft(), filled.topRight());
    static const std::pair<qreal, QRgb> kStops[] = {
        {0.0, 0xFF6B6B}, {0.14, 0xFF8E53}, {0.28, 0xFFA500}, {0.42, 0xFFD700},
        {0.57, 0x32CD32}, {0.71, 0x00CED1}, {0.85, 0x4169E1}, {1.0, 0x9370DB},
    };
    for (const auto &[stop, rgb] : kStops)
        gradient.setColorAt(stop, QColor::fromRgb(rgb));
    painter.setBrush(gradient);
    painter.drawRoundedRect(filled, radius, radius);
}

} // namespace quillet
