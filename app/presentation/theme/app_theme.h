#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>

#include <optional>

class QWidget;

namespace quillet {

// The application's look: the dark theme, whatever the desktop's own colour scheme.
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
    };

    static const Theme &darkTheme();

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
        ErrorText, // error messages and their icons on dark fills
        Accent,
        Text,
        MutedText,   // secondary text and quiet controls on dark fills
        FaintText,   // hints and captions under the secondary text
        Divider,     // hair lines and outlines
        ControlFill, // round icon buttons and chips
        ControlFillStrong,
        Handle, // grab handles and bright scroll bar handles
        Scrim,  // the black of dimming layers, shadows and letterboxes
        TextOnLight, // text, marks and spinners on white fills
        LightFillHover, // a white button under the pointer
        QuietText,   // opaque grey of subtitles and hints on black
        Surface,     // raised panels and text fields on black
        DarkLine,    // progress tracks and field outlines on black
        DisabledFill, // buttons that cannot be pressed
        Info,        // information boxes: their fill and outline at low alpha
        Success,
        Backdrop,    // pages and video areas drawn on plain black
        Panel,       // framed boxes and text fields of the sign-in and settings screens
        Row,         // rows of a menu
        RowHover,    // a row under the pointer; empty thumbnails
        // Colours of one screen each, named here so that every colour of the application is in one place.
        InfoIcon,
        InfoText,
        ErrorHintText,
        NoteText,      // the note under the upload progress
        OfflineBanner,
        SuccessText,   // the overlay test's output path
        Destructive,   // the overlay test's cancel button
        DestructiveDisabled,
        DestructiveDisabledText,
        DisabledText,  // the overlay test's disabled buttons
        DisabledTextDim, // the upload button while it cannot be pressed
        SupportChannel,  // the support chat's own blue
        SnackBar,
        TransientMessage,
        ChosenMark, // the tick on a chosen translation
        Pill,       // caption pills of the timeline
        NewBadge,   // the "new" badge on a font tile
        NoColourMark, // the stroke through a swatch that stands for no colour
    };
    static constexpr QRgb rgba(Color color);
    // The role's colour with the given alpha (0 to 255), for the translucent shades of a role.
    static constexpr QRgb rgba(Color color, int alpha) { return (rgba(color) & 0x00FFFFFFu) | (QRgb(alpha) << 24); }
    static QColor color(Color color) { return QColor::fromRgba(rgba(color)); }
    static QColor color(Color color, int alpha) { return QColor::fromRgba(rgba(color, alpha)); }
    // The colour as style sheet text ("#RRGGBB", or "#AARRGGBB" when not opaque).
    static QString css(QRgb rgba);
    static QString css(Color color) { return css(rgba(color)); }
    static QString css(Color color, int alpha) { return css(rgba(color, alpha)); }

    // The white button that carries a screen's main action.
    static QString lightButtonSheet();
    // How a text field shows that it has the focus (it takes no ring: its caret says where the
    // keyboard is): its outline brightens. selector names the fields, as in the field's own sheet
    // ("QLineEdit", "#picker QLineEdit"), so that the rule weighs as much as the outline it changes.
    static QString fieldFocusRule(const QString &selector = QStringLiteral("QLineEdit"));

    // How a box paints itself behind its children: its fill, rounded corners when radius is above
    // 0, a one-pixel outline when one is given.
    struct BoxLook
    {
        BoxLook(QRgb fill, int radius = 0, std::optional<QRgb> outline = std::nullopt)
            : fill(fill), radius(radius), outline(outline)
        {
        }

        QRgb fill;
        int radius;
        std::optional<QRgb> outline;
    };
    // Names the box and gives it the look by a rule on that name alone, so that nothing inside
    // the box takes it.
    static void styleBox(QWidget *box, const QString &objectName, const BoxLook &look);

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
    case Color::ErrorText: return 0xFFFF8A80;
    case Color::Accent: return kAccent;
    case Color::Text: return 0xFFFFFFFF;
    case Color::MutedText: return 0xB2FFFFFF;
    case Color::FaintText: return 0x99FFFFFF;
    case Color::Divider: return 0x1EFFFFFF;
    case Color::ControlFill: return 0x19FFFFFF;
    case Color::ControlFillStrong: return 0x1EFFFFFF;
    case Color::Handle: return 0x4CFFFFFF;
    case Color::Scrim: return 0xFF000000;
    case Color::TextOnLight: return 0xFF000000;
    case Color::LightFillHover: return 0xFFE8E8E8;
    case Color::QuietText: return 0xFF9E9E9E;
    case Color::Surface: return 0xFF1C1C1F;
    case Color::DarkLine: return 0xFF333333;
    case Color::DisabledFill: return 0xFF424242;
    case Color::Info: return 0xFF2196F3;
    case Color::Success: return 0xFF4CAF50;
    case Color::Backdrop: return 0xFF000000;
    case Color::Panel: return 0xFF141417;
    case Color::Row: return 0xFF121214;
    case Color::RowHover: return 0xFF1A1A1E;
    case Color::InfoIcon: return 0xFF64B5F6;
    case Color::InfoText: return 0xFFCFD8DC;
    case Color::ErrorHintText: return 0xFFFFCDD2;
    case Color::NoteText: return 0xFFBDBDBD;
    case Color::OfflineBanner: return 0xFF7F1D1D;
    case Color::SuccessText: return 0xFFA5D6A7;
    case Color::Destructive: return 0xFFD32F2F;
    case Color::DestructiveDisabled: return 0xFF4A2020;
    case Color::DestructiveDisabledText: return 0xFF8A6A6A;
    case Color::DisabledText: return 0xFF8A8A8A;
    case Color::DisabledTextDim: return 0xFF757575;
    case Color::SupportChannel: return 0xFF2AABEE;
    case Color::SnackBar: return 0xFF2A2A2E;
    case Color::TransientMessage: return 0xE63C3C40;
    case Color::ChosenMark: return 0xFF2E7D32;
    case Color::Pill: return 0xFF2C2C2E;
    case Color::NewBadge: return 0xFFFF4081;
    case Color::NoColourMark: return 0xFFF44336;
    }
    return 0xFFFFFFFF;
}

} // namespace quillet
