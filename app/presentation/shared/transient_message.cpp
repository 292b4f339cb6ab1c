#include "presentation/shared/transient_message.h"

#include "presentation/theme/app_theme.h"

#include <QHBoxLayout>
#include <QLabel>

namespace quillet {

TransientMessage::TransientMessage(QWidget *host, const QString &message, std::chrono::milliseconds duration)
    : FootNotice(host, QStringLiteral("transientMessage"), duration, 48)
    , m_message(new QLabel(message, this))
{
    setStyleSheet(QStringLiteral("#transientMessage { background: %1; border-radius: %2px; }"
                                 "#transientMessage QLabel { color: %3; }")
                      .arg(AppTheme::css(AppTheme::Color::TransientMessage))
                      .arg(AppTheme::kSheetRadius)
                      .arg(AppTheme::css(AppTheme::Color::Text)));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_message->setTextFormat(Qt::PlainText);
    m_message->setFont(AppTheme::font(AppTheme::TextRole::BodyMedium));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 8, 16, 8);
    layout->addWidget(m_message);
}

TransientMessage *TransientMessage::show(QWidget *host, const QString &message, std::chrono::milliseconds duration)
{
    auto *notice = new TransientMessage(host, message, duration);
    notice->showNotice();
    return notice;
}

QString TransientMessage::message() const
{
    return m_message->text();
}

} // namespace quillet
