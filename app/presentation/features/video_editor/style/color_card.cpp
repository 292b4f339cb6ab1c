#include "presentation/features/video_editor/style/color_card.h"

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
    painter.setPen(QPen(QColor(255, 255, 255, 30), 1));
    painter.setBrush(QColor(255, 255, 255, 12));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
}

} // namespace quillet
