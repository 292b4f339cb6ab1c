#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>

class QWidget;

namespace quillet {

// The application's look. The dark theme is the one in use whatever the desktop's own colour
// scheme; the light theme is defined for completeness and never selected.
class AppTheme
{
public:
    enum class TextRole {
        DisplayLarge, DisplayMedium, DisplaySmall,
        HeadlineLarge, HeadlineMedium, HeadlineSmall,
        TitleLarge, TitleMedium, TitleSmall,
        BodyLarge, BodyMedium, BodySmall,
        LabelLarge, LabelMedium, LabelSmall,
    };

    struct Theme
    {
        QPalette palette;
        QString styleSheet;
        QColor textBase;
    };

    static const Theme &darkTheme();
    static const Theme &lightTheme();

    // Palette, style sheet and UI font of the dark theme on root and everything inside it.
    static void applyDark(QWidget *root);
    // The same for every widget of the application, whichever window it sits in.
    static void applyDarkToApplication();

    static QFont font(TextRole role);
    // The role's colour over the given base (some roles are dimmed).
    static QColor color(TextRole role, const QColor &base);

    static constexpr QRgb kScaffoldBackground = 0xFF000004;
    static constexpr QRgb kDialogBackground = 0xFF0A0A0D;
    static constexpr QRgb kCardColor = 0xFF212121;
    static constexpr QRgb kError = 0xFFFF5252;
};

} // namespace quillet
