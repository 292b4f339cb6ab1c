/*
 * A framed error row that starts hidden: an icon label and a word-wrapped plain-text label side by
 * side, styled with the theme's error colours at two alphas for fill and border. setMessage sets
 * the text and also shows or hides the frame. message reads the text back only while the frame
 * isn't hidden. addRetryButton appends a flat button to the same row, after the text.
 */
#include "presentation/shared/error_box.h"

#include "presentation/shared/line_icons.h"
#include "presentation/theme/app_fonts.h"
#include "presentation/theme/app_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace quillet {

ErrorBox::ErrorBox(QWidget *parent)
    : QFrame(parent)
    , m_icon(new QLabel)
    , m_text(new QLabel)
{
    setObjectName(QStringLiteral("errorBox"));
    setStyleSheet(QStringLiteral("#errorBox { background: %1; border: 1px solid %2; border-radius: %3px; }"
                                 "#errorBox QLabel { color: %4; background: transparent; border: none; }")
                      .arg(AppTheme::css(AppTheme::Color::Error, 30), AppTheme::css(AppTheme::Color::Error, 153))
                      .arg(AppTheme::kCardRadius)
                      .arg(AppTheme::css(AppTheme::Color::ErrorText)));
    // The 20 px icon is drawn once, at the device pixel ratio the box has at construction.
    m_icon->setPixmap(LineIcons::pixmap(LineIcons::Kind::Error, 20, AppTheme::color(AppTheme::Color::ErrorText),
                                        devicePixelRatioF()));
    m_icon->setAlignment(Qt::AlignTop);
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    m_text->setFont(AppFonts::uiFont(13));
    m_text->setObjectName(QStringLiteral("errorText"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(10);
    layout->addWidget(m_icon);
    layout->addWidget(m_text, 1);
    hide();
}

void ErrorBox::setMessage(const std::optional<QString> &message)
{
    m_text->setText(message.value_or(QString()));
    // An empty optional clears the text and hides the box. An optional holding an empty string
    // still shows it.
    setVisible(message.has_value());
}

QString ErrorBox::message() const
{
    // isHidden, not isVisible, is checked, so a box set to show inside a hidden parent still
    // reports its message.
    return isHidden() ? QString() : m_text->text();
}

QPushButton *ErrorBox::addRetryButton(std::function<void()> retry)
{
    auto *button = new QPushButton;
    button->setObjectName(QStringLiteral("retryButton"));
    button->setIcon(LineIcons::icon(LineIcons::Kind::Reload, 20, AppTheme::color(AppTheme::Color::ErrorText)));
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    // The callback is moved into the lambda. The connection ends when this box is destroyed.
    connect(button, &QPushButton::clicked, this, [retry = std::move(retry)] { retry(); });
    layout()->addWidget(button);
    return button;
}

} // namespace quillet
