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

    // Colours the screens share; a screen names the role, never the value.
    enum class Color {
        Scaffold,
        Dialog,
        Card,
        Error,
        Accent,
        Text,
        MutedText,   // secondary text and quiet controls on dark fills
        FaintText,   // hints and captions under the secondary text
        Divider,     // hair lines and outlines
        ControlFill, // round icon buttons and chips
        ControlFillStrong,
        Handle, // grab handles and bright scroll bar handles
    };
    static constexpr QRgb rgba(Color color);
    // The colour as style sheet text ("#RRGGBB", or "#AARRGGBB" when not opaque).
    static QString css(QRgb rgba);
    static QString css(Color color) { return css(rgba(color)); }

    static constexpr int kSheetRadius = 16;
    static constexpr int kDialogRadius = 12;
    static constexpr int kCardRadius = 10;
    static constexpr int kButtonRadius = 8;

    // Scroll bars of a few screens are slimmer than the theme's own.
    enum class ScrollBarLook {
        SlimVertical,   // sheets and message areas: 6 px, faint handle
        SlimHorizontal, // a row of chips: 6 px, a little brighter
        Grid,           // the projects grid: 10 px with a hover shade
    };
    // The look's rules; with a scope ("#someArea") they apply only to scroll bars inside it.
    static QString scrollBarSheet(ScrollBarLook look, const QString &scope = QString());

    static constexpr QRgb kScaffoldBackground = 0xFF000004;
    static constexpr QRgb kDialogBackground = 0xFF0A0A0D;
    static constexpr QRgb kCardColor = 0xFF212121;
    static constexpr QRgb kError = 0xFFFF5252;
    static constexpr QRgb kAccent = 0xFF6C63FF;
};

constexpr QRgb AppTheme::rgba(Color color)
{
    switch (color) {
    case Color::Scaffold: return kScaffoldBackground;
    case Color::Dialog: return kDialogBackground;
    case Color::Card: return kCardColor;
    case Color::Error: return kError;
    case Color::Accent: return kAccent;
    case Color::Text: return 0xFFFFFFFF;
    case Color::MutedText: return 0xB2FFFFFF;
    case Color::FaintText: return 0x99FFFFFF;
    case Color::Divider: return 0x1EFFFFFF;
    case Color::ControlFill: return 0x19FFFFFF;
    case Color::ControlFillStrong: return 0x1EFFFFFF;
    case Color::Handle: return 0x4CFFFFFF;
    }
    return 0xFFFFFFFF;
}

} // namespace quillet
