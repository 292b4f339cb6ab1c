/*
 * Draws a font tile: a rounded frame, two pixels wide and accent-coloured when selected, the
 * display name set in the entry's own font, elided to fit and laid out in the name's own
 * direction, and, for a new font, a badge in a corner.
 */
#include "presentation/features/video_editor/style/font_tile.h"

#include "presentation/theme/app_theme.h"

#include "presentation/theme/app_fonts.h"

#include <QPainter>

#include <algorithm>

namespace quillet {
namespace {

// Any single character from U+0600 to U+06FF, the Arabic block, makes a name right to left, even
// when the rest is Latin.
bool holdsArabicScript(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(),
                       [](QChar c) { return c.unicode() >= 0x0600 && c.unicode() <= 0x06FF; });
}

} // namespace

FontTile::FontTile(const CaptionFontEntry &entry, const QString &newBadge, QWidget *parent)
    : SelectableButton(parent)
    , m_entry(entry)
    , m_badge(entry.isNew ? newBadge : QString())
{
    setObjectName(QStringLiteral("fontTile"));
    setProperty("family", entry.name);
    setProperty("rightToLeft", textDirection() == Qt::RightToLeft);
    setText(entry.displayName);
    setAccessibleName(entry.displayName);
    setFont(AppFonts::font(entry.name, 17));
}

Qt::LayoutDirection FontTile::textDirection() const
{
    return holdsArabicScript(m_entry.displayName) ? Qt::RightToLeft : Qt::LeftToRight;
}

void FontTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(isSelected() ? AppTheme::color(AppTheme::Color::Accent)
                                     : AppTheme::color(AppTheme::Color::Divider),
                        isSelected() ? 2 : 1));
    painter.setBrush(isSelected() ? AppTheme::color(AppTheme::Color::Accent, 46)
                                  : AppTheme::color(AppTheme::Color::Text, 14));
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 10, 10);

    const QRect textArea = rect().adjusted(8, 4, -8, -4);
    painter.setFont(font());
    painter.setPen(AppTheme::color(AppTheme::Color::Text));
    painter.setLayoutDirection(textDirection());
    // The text area is 8 pixels in from each side, so on a 120-wide tile names are elided at 104
    // pixels.
    const QString shown = painter.fontMetrics().elidedText(m_entry.displayName, Qt::ElideRight, textArea.width());
    painter.drawText(textArea, Qt::AlignCenter | Qt::TextSingleLine, shown);

    if (!m_badge.isEmpty()) {
        painter.setLayoutDirection(Qt::LeftToRight);
        QFont badgeFont = AppFonts::uiFont(9, QFont::Bold);
        painter.setFont(badgeFont);
        // The badge is its text's width plus 10, 15 high and 4 from the top. It sits at the left
        // corner when the tile's layout is right to left and at the right corner otherwise,
        // whatever the name's direction.
        const int badgeWidth = painter.fontMetrics().horizontalAdvance(m_badge) + 10;
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        const QRectF badge(rtl ? 4 : width() - badgeWidth - 4, 4, badgeWidth, 15);
        painter.setPen(Qt::NoPen);
        painter.setBrush(AppTheme::color(AppTheme::Color::NewBadge));
        painter.drawRoundedRect(badge, 7, 7);
        painter.setPen(AppTheme::color(AppTheme::Color::Text));
        painter.drawText(badge, Qt::AlignCenter, m_badge);
    }
}

} // namespace quillet
