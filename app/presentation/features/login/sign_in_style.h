#pragma once

#include "presentation/theme/app_theme.h"

#include <QColor>
#include <QFont>
#include <QString>

class QLabel;
class QPushButton;

namespace quillet {

// The look shared by the sign-in screens: texts in the UI family, bordered fields whose border
// brightens with the focus, and underlined text links.
class SignInStyle
{
public:
    static inline const QColor kDimmed = AppTheme::color(AppTheme::Color::Text, 153);

    // Plain, wrapped text in the UI family.
    static QLabel *wrappedText(const QString &text, int pointSize, int weight, const QColor &color);
    static QString colorRule(const QColor &color);
    static QString fieldRule();
    // A flat, underlined text button, with room round its letters for the keyboard's ring.
    static QPushButton *linkButton(const QString &text, int pointSize, const QColor &color = AppTheme::color(AppTheme::Color::Text, 179));
};

} // namespace quillet
