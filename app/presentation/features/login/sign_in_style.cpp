#include "presentation/features/login/sign_in_style.h"

#include "presentation/theme/app_fonts.h"

#include <QLabel>
#include <QPushButton>

namespace quillet {

QLabel *SignInStyle::wrappedText(const QString &text, int pointSize, int weight, const QColor &color)
{
    auto *label = new QLabel;
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setWordWrap(true);
    label->setFont(AppFonts::uiFont(pointSize, weight));
    label->setStyleSheet(colorRule(color));
    return label;
}

QString SignInStyle::colorRule(const QColor &color)
{
    return QStringLiteral("color: %1; background: transparent;").arg(color.name(QColor::HexArgb));
}

QString SignInStyle::fieldRule()
{
    return QStringLiteral("QLineEdit { background: #141417; color: white; border: 1px solid rgba(255,255,255,0.18);"
                          " border-radius: 10px; padding: 0 14px; }"
                          "QLineEdit:focus { border: 1px solid rgba(255,255,255,0.75); }");
}

QPushButton *SignInStyle::linkButton(const QString &text, int pointSize, const QColor &color)
{
    auto *button = new QPushButton(text);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    QFont font = AppFonts::uiFont(pointSize);
    font.setUnderline(true);
    button->setFont(font);
    button->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none; padding: 2px 4px;"
                                         " min-height: 0; color: %1; }")
                              .arg(color.name(QColor::HexArgb)));
    return button;
}

} // namespace quillet
