/*
 * Paints a colour tab as a rounded key. Its fill and text strength follow the selected flag
 * inherited from SelectableButton.
 */
#include "presentation/features/video_editor/style/tab_button.h"

#include "presentation/theme/app_theme.h"

#include "presentation/theme/app_fonts.h"

#include <QPainter>

namespace quillet {

TabButton::TabButton(const QString &text, QWidget *parent)
    : SelectableButton(parent)
{
    setText(text);
    setFont(AppFonts::uiFont(11, QFont::DemiBold));
    setMinimumHeight(64);
    // Ignored horizontally, so a layout may make the tab narrower than its text, which then wraps.
    // This policy replaces the base class's height-for-width one; the height stays fixed, at least
    // 64 pixels.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

void TabButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(isSelected() ? AppTheme::color(AppTheme::Color::Accent)
                                  : AppTheme::color(AppTheme::Color::Text, 18));
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 10, 10);
    painter.setPen(isSelected() ? AppTheme::color(AppTheme::Color::Text) : AppTheme::color(AppTheme::Color::Text, 180));
    painter.drawText(rect().adjusted(2, 2, -2, -2), Qt::AlignCenter | Qt::TextWordWrap, text());
}

} // namespace quillet
