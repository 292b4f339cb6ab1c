/*
 * Paints the card's frame: a faint text-tinted fill inside a one-pixel divider-coloured border
 * with 14-pixel corners, inset half a pixel so the stroke is not clipped.
 */
#include "presentation/features/video_editor/style/color_card.h"

#include "presentation/theme/app_theme.h"

#include <QPainter>

namespace quillet {

ColorCard::ColorCard(QWidget *parent)
    : SelectableButton(parent)
{
    setMinimumHeight(72);
}

void ColorCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(AppTheme::color(AppTheme::Color::Divider), 1));
    painter.setBrush(AppTheme::color(AppTheme::Color::Text, 12));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
}

} // namespace quillet
