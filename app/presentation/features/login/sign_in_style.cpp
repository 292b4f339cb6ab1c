/*
 * Builds the widgets and style-sheet strings that the sign-in screens share, from AppFonts and
 * AppTheme. The widgets come back without a parent, so the caller places and owns them.
 */
#include "presentation/features/login/sign_in_style.h"

#include "presentation/shared/plain_label.h"
#include "presentation/theme/app_fonts.h"
#include "presentation/theme/app_theme.h"

#include <QLabel>
#include <QPushButton>

namespace quillet {

QLabel *SignInStyle::wrappedText(const QString &text, int pointSize, int weight, const QColor &color)
{
    return PlainLabel(text, AppFonts::uiFont(pointSize, weight)).colour(color.rgba()).clearBackground().wrapped().build();
}

QString SignInStyle::colorRule(const QColor &color)
{
    // Written as #AARRGGBB so that a translucent colour keeps its alpha inside the style sheet.
    return QStringLiteral("color: %1; background: transparent;").arg(color.name(QColor::HexArgb));
}

QString SignInStyle::fieldRule()
{
    // The first arg fills %1 to %3 with the panel, text and border colours, and the second fills
    // %4 with the card radius. The focus rule is appended last so it follows the base QLineEdit
    // rule.
    return QStringLiteral("QLineEdit { background: %1; color: %2; border: 1px solid %3;"
                          " border-radius: %4px; padding: 0 14px; }")
               .arg(AppTheme::css(AppTheme::Color::Panel), AppTheme::css(AppTheme::Color::Text),
                    AppTheme::css(AppTheme::Color::Text, 45))
               .arg(AppTheme::kCardRadius)
           + AppTheme::fieldFocusRule();
}

QPushButton *SignInStyle::linkButton(const QString &text, int pointSize, const QColor &color)
{
    auto *button = new QPushButton(text);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    QFont font = AppFonts::uiFont(pointSize);
    font.setUnderline(true);
    button->setFont(font);
    // Room round the letters for the keyboard's ring, which is drawn just inside the button.
    button->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none; padding: 4px 8px;"
                                         " min-height: 0; color: %1; }")
                              .arg(color.name(QColor::HexArgb)));
    return button;
}

} // namespace quillet
