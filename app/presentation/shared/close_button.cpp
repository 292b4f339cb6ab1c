/*
 * Makes a push button labelled with a cross and styled by Look. Each look sets its own size and
 * sheet, and the disc looks take their sheet from discSheet.
 */
#include "presentation/shared/close_button.h"

#include "presentation/theme/app_fonts.h"
#include "presentation/theme/app_theme.h"

namespace quillet {
namespace {

// The radius is half the diameter, which makes a circle; for example, diameter 40 gives a 20px
// radius. A positive fontPixels sets the font size and leaves the height to setFixedSize, while 0
// keeps the default font size and pins the height in the sheet instead.
QString discSheet(int diameter, AppTheme::Color fill, int fontPixels)
{
    // The window's button rules would pad the cross out of so small a button, and their minimum
    // sizes win over a fixed size: the sheet states the disc's own.
    QString sheet = QStringLiteral("QPushButton { background: %1; border-radius: %2px; color: %3; border: none;"
                                   " padding: 0; min-width: %4px; max-width: %4px;")
                        .arg(AppTheme::css(fill))
                        .arg(diameter / 2)
                        .arg(AppTheme::css(AppTheme::Color::Text))
                        .arg(diameter);
    if (fontPixels > 0)
        sheet += QStringLiteral(" font-size: %1px;").arg(fontPixels);
    else
        sheet += QStringLiteral(" min-height: %1px; max-height: %1px;").arg(diameter);
    return sheet + QStringLiteral(" }");
}

} // namespace

CloseButton::CloseButton(Look look, const QString &objectName, QWidget *parent)
    : QPushButton(QStringLiteral("\u2715"), parent)
    , m_look(look)
{
    setObjectName(objectName);
    switch (look) {
    case Look::Disc:
        setFixedSize(32, 32);
        // Disc buttons take focus from Tab only, not from clicks.
        setFocusPolicy(Qt::TabFocus);
        setStyleSheet(discSheet(32, AppTheme::Color::ControlFill, 0));
        break;
    case Look::Quiet:
        setFlat(true);
        setFont(AppFonts::uiFont(16));
        // min-width 0 lets the quiet cross shrink to its glyph plus 4px of padding.
        setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent; border: none; padding: 4px;"
                                     " min-width: 0; }")
                          .arg(AppTheme::css(AppTheme::Color::MutedText)));
        break;
    case Look::Large:
        setFlat(true);
        setFixedSize(44, 44);
        setStyleSheet(QStringLiteral("QPushButton { color: %1; font-size: 22px; padding: 0; }")
                          .arg(AppTheme::css(AppTheme::Color::Text)));
        break;
    case Look::LargeDisc:
        setFixedSize(40, 40);
        // LargeDisc gets an 18px font and a stronger fill than Disc.
        setStyleSheet(discSheet(40, AppTheme::Color::ControlFillStrong, 18));
        break;
    }
}

} // namespace quillet
