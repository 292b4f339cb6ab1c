#include "presentation/theme/app_theme.h"

#include "presentation/theme/app_fonts.h"
#include "presentation/theme/keyboard_focus.h"

#include <QApplication>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOption>
#include <QStringList>
#include <QStyleFactory>
#include <QWidget>

namespace quillet {
namespace {

struct RoleStyle
{
    int pixelSize;
    int weight;
    qreal opacity;
};

// Display and headline roles take the usual type scale where the theme leaves the size open.
RoleStyle roleStyle(AppTheme::TextRole role)
{
    using R = AppTheme::TextRole;
    switch (role) {
    case R::DisplayLarge: return {57, 800, 1.0};
    case R::DisplayMedium: return {45, 800, 1.0};
    case R::DisplaySmall: return {36, 800, 1.0};
    case R::HeadlineLarge: return {32, 800, 1.0};
    case R::HeadlineMedium: return {28, 800, 1.0};
    case R::HeadlineSmall: return {24, 800, 1.0};
    case R::TitleLarge: return {20, 700, 1.0};
    case R::TitleMedium: return {16, 600, 1.0};
    case R::TitleSmall: return {14, 600, 1.0};
    case R::BodyLarge: return {14, 500, 1.0};
    case R::BodyMedium: return {13, 500, 1.0};
    case R::BodySmall: return {12, 400, 0.7};
    case R::LabelLarge: return {13, 600, 1.0};
    case R::LabelMedium: return {12, 600, 0.7};
    case R::LabelSmall: return {11, 600, 0.6};
    }
    return {14, 400, 1.0};
}

// Buttons, cards and dialogs; colours of the dense style come from the scheme.
QString styleSheet(const QString &buttonBackground, const QString &buttonForeground, const QString &dialogBackground)
{
    return QStringLiteral(
               "QPushButton { padding: 10px 16px; min-width: 32px; min-height: 16px; border-radius: 8px;"
               " background: %1; color: %2; border: none; }"
               "QPushButton:disabled { background: rgba(255,255,255,0.3); color: rgba(0,0,0,0.5); }"
               "QPushButton[flat=\"true\"] { background: transparent; color: %1; }"
               // The keyboard focus shows as the theme's ring alone (KeyboardFocus), not the style's box.
               "QPushButton, QToolButton { outline: none; }"
               "QFrame[card=\"true\"] { background: #212121; border-radius: 10px; }"
               "QFrame[dialog=\"true\"] { background: %3; border-radius: 12px; }"
               // Thin grey scroll bars without arrows, at home on the dark and the light scheme.
               "QScrollBar:vertical { width: 8px; background: transparent; margin: 0; }"
               "QScrollBar:horizontal { height: 8px; background: transparent; margin: 0; }"
               "QScrollBar::handle { background: rgba(128,128,128,0.55); border-radius: 4px; }"
               "QScrollBar::handle:vertical { min-height: 32px; }"
               "QScrollBar::handle:horizontal { min-width: 32px; }"
               "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }"
               "QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }")
        .arg(buttonBackground, buttonForeground, dialogBackground);
}

// The application's style under the style sheet: the toolkit's style with two of its choices
// settled, so that the toolkit's own dialogs (the file dialog where the desktop offers none)
// read whole in both languages.
class ThemeStyle : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;

    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        switch (hint) {
        case SH_UnderlineShortcut: {
            // The toolkit draws a shortcut's underlined letter as a run of its own, which breaks
            // the joining of Persian letters: "&بازکردن" shows a loose "ب" wider than the toolkit
            // measured, under the button's icon. Right to left the shortcut keys still work
            // but are not underlined; left to right they are, as the desktop shows them.
            const bool rightToLeft = widget ? widget->isRightToLeft()
                                            : option ? option->direction == Qt::RightToLeft
                                                     : QGuiApplication::isRightToLeft();
            return rightToLeft ? 0 : QProxyStyle::styleHint(hint, option, widget, returnData);
        }
        case SH_DialogButtonBox_ButtonsHaveIcons:
            // As the X desktop asks, on every platform alike (and offscreen, where tests look).
            return 1;
        default:
            return QProxyStyle::styleHint(hint, option, widget, returnData);
        }
    }
};

AppTheme::Theme makeDark()
{
    QPalette p;
    const QColor white(0xFFFFFFFF);
    p.setColor(QPalette::Window, QColor::fromRgba(AppTheme::kScaffoldBackground));
    p.setColor(QPalette::WindowText, white);
    p.setColor(QPalette::Base, QColor::fromRgba(0xFF121212));
    p.setColor(QPalette::AlternateBase, QColor::fromRgba(AppTheme::kCardColor));
    p.setColor(QPalette::Text, white);
    p.setColor(QPalette::PlaceholderText, QColor(255, 255, 255, 150));
    p.setColor(QPalette::Button, white);
    p.setColor(QPalette::ButtonText, QColor::fromRgba(AppTheme::kDialogBackground));
    p.setColor(QPalette::Highlight, white);
    p.setColor(QPalette::HighlightedText, QColor::fromRgba(AppTheme::kDialogBackground));
    p.setColor(QPalette::ToolTipBase, QColor::fromRgba(AppTheme::kDialogBackground));
    p.setColor(QPalette::ToolTipText, white);
    p.setColor(QPalette::BrightText, QColor::fromRgba(AppTheme::kError));
    p.setColor(QPalette::Link, white);
    return {p, styleSheet(QStringLiteral("#FFFFFF"), QStringLiteral("#000000"), AppTheme::css(AppTheme::Color::Dialog))};
}

} // namespace

const AppTheme::Theme &AppTheme::darkTheme()
{
    static const Theme theme = makeDark();
    return theme;
}

void AppTheme::applyDark(QWidget *root)
{
    const Theme &theme = darkTheme();
    root->setPalette(theme.palette);
    root->setFont(font(TextRole::BodyLarge));
    root->setStyleSheet(theme.styleSheet);
    KeyboardFocus::install();
}

void AppTheme::applyDarkToApplication()
{
    const Theme &theme = darkTheme();
    static QPointer<QStyle> style;
    if (!style) {
        // Over the toolkit's style the program chose (Fusion), before the style sheet wraps it.
        const QString base = QApplication::style()->name();
        QStyle *toolkit = QStyleFactory::create(base.isEmpty() ? QStringLiteral("Fusion") : base);
        style = new ThemeStyle(toolkit ? toolkit : QStyleFactory::create(QStringLiteral("Fusion")));
        QApplication::setStyle(style);
    }
    QApplication::setPalette(theme.palette);
    QApplication::setFont(font(TextRole::BodyLarge));
    qApp->setStyleSheet(theme.styleSheet);
    KeyboardFocus::install();
}

QFont AppTheme::font(TextRole role)
{
    const RoleStyle style = roleStyle(role);
    return AppFonts::uiFont(style.pixelSize, style.weight);
}

QString AppTheme::css(QRgb rgba)
{
    const QColor color = QColor::fromRgba(rgba);
    return color.name(qAlpha(rgba) == 0xFF ? QColor::HexRgb : QColor::HexArgb).toUpper();
}

QString AppTheme::lightButtonSheet()
{
    return QStringLiteral("QPushButton { background: %1; color: %2; padding: 14px; border-radius: %3px; }")
        .arg(css(Color::Text), css(Color::TextOnLight))
        .arg(kDialogRadius);
}

QString AppTheme::fieldFocusRule(const QString &selector)
{
    return QStringLiteral("%1:focus { border: 1px solid %2; }").arg(selector, css(Color::Text, 191));
}

void AppTheme::styleBox(QWidget *box, const QString &objectName, const BoxLook &look)
{
    QString rules = QStringLiteral("background: %1;").arg(css(look.fill));
    if (look.outline)
        rules += QStringLiteral(" border: 1px solid %1;").arg(css(*look.outline));
    if (look.radius > 0)
        rules += QStringLiteral(" border-radius: %1px;").arg(look.radius);
    box->setObjectName(objectName);
    box->setAttribute(Qt::WA_StyledBackground);
    box->setStyleSheet(QStringLiteral("#%1 { %2 }").arg(objectName, rules));
}

QString AppTheme::scrollBarSheet(ScrollBarLook look, const QString &scope)
{
    // Each selector of a rule, put inside the scope when there is one.
    const auto rule = [&scope](std::initializer_list<const char *> selectors, const QString &body) {
        QStringList scoped;
        for (const char *selector : selectors)
            scoped << (scope.isEmpty() ? QString::fromLatin1(selector) : scope + u' ' + QLatin1String(selector));
        return scoped.join(QStringLiteral(", ")) + QStringLiteral(" { ") + body + QStringLiteral(" }");
    };
    switch (look) {
    case ScrollBarLook::SlimVertical:
        return rule({"QScrollBar:vertical"}, QStringLiteral("background: transparent; width: 6px; margin: 0;"))
               + rule({"QScrollBar::handle:vertical"},
                      QStringLiteral("background: %1; border-radius: 3px; min-height: 24px;").arg(css(0x3FFFFFFF)))
               + rule({"QScrollBar::add-line:vertical", "QScrollBar::sub-line:vertical"}, QStringLiteral("height: 0;"))
               + rule({"QScrollBar::add-page:vertical", "QScrollBar::sub-page:vertical"},
                      QStringLiteral("background: none;"));
    case ScrollBarLook::SlimHorizontal:
        return rule({"QScrollBar:horizontal"}, QStringLiteral("height: 6px; background: transparent;"))
               + rule({"QScrollBar::handle:horizontal"},
                      QStringLiteral("background: %1; border-radius: 3px; min-width: 40px;").arg(css(Color::Handle)))
               + rule({"QScrollBar::add-line", "QScrollBar::sub-line"}, QStringLiteral("width: 0;"))
               + rule({"QScrollBar::add-page", "QScrollBar::sub-page"}, QStringLiteral("background: transparent;"));
    case ScrollBarLook::Grid:
        return rule({"QScrollBar:vertical"}, QStringLiteral("background: transparent; width: 10px; margin: 2px;"))
               + rule({"QScrollBar::handle:vertical"},
                      QStringLiteral("background: %1; border-radius: 3px; min-height: 40px;").arg(css(0x46FFFFFF)))
               + rule({"QScrollBar::handle:vertical:hover"}, QStringLiteral("background: %1;").arg(css(0x78FFFFFF)))
               + rule({"QScrollBar::add-line", "QScrollBar::sub-line"}, QStringLiteral("height: 0; width: 0;"))
               + rule({"QScrollBar::add-page", "QScrollBar::sub-page"}, QStringLiteral("background: transparent;"));
    }
    return QString();
}

QColor AppTheme::color(TextRole role, const QColor &base)
{
    QColor color = base;
    color.setAlphaF(base.alphaF() * roleStyle(role).opacity);
    return color;
}

} // namespace quillet
