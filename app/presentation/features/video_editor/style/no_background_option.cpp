/*
 * Paints the no-background choice as a rounded rectangle. While it is selected, the border and
 * fill take the accent colour and a check appears near its trailing end.
 */
#include "presentation/features/video_editor/style/no_background_option.h"

#include "presentation/theme/app_theme.h"

#include <QPainter>

namespace quillet {

NoBackgroundOption::NoBackgroundOption(QWidget *parent)
    : SelectableButton(parent)
{
    setMinimumHeight(64);
}

void NoBackgroundOption::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(isSelected() ? AppTheme::color(AppTheme::Color::Accent)
                                     : AppTheme::color(AppTheme::Color::Divider),
                        isSelected() ? 2 : 1));
    painter.setBrush(isSelected() ? AppTheme::color(AppTheme::Color::Accent, 40)
                                  : AppTheme::color(AppTheme::Color::Text, 12));
    // A one-pixel inset keeps the border inside the widget, since a pen up to 2 wide is centred on
    // the path.
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 12, 12);
    if (isSelected()) {
        // In right-to-left layouts the trailing end is on the left.
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        paintCheck(painter, QPointF(rtl ? 20 : width() - 20, height() / 2.0), 9);
    }
}

} // namespace quillet
