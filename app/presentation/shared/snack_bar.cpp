#include "presentation/shared/snack_bar.h"

#include "presentation/theme/app_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace quillet {

SnackBar::SnackBar(QWidget *host, const QString &message, std::chrono::milliseconds duration)
    : FootNotice(host, QStringLiteral("snackBar"), duration, 24)
    , m_message(new QLabel(message, this))
{
    setStyleSheet(QStringLiteral("#snackBar { background: %1; border-radius: %2px; }"
                                 "#snackBar QLabel { color: %3; }")
                      .arg(AppTheme::css(AppTheme::Color::SnackBar))
                      .arg(AppTheme::kButtonRadius)
                      .arg(AppTheme::css(AppTheme::Color::Text)));
    m_message->setTextFormat(Qt::PlainText);
    m_message->setWordWrap(true);
    m_message->setFont(AppTheme::font(AppTheme::TextRole::BodyMedium));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 12, 8, 12);
    layout->addWidget(m_message, 1);
}

SnackBar *SnackBar::show(QWidget *host, const QString &message, std::chrono::milliseconds duration,
                         const QString &actionText, std::function<void()> action)
{
    auto *bar = new SnackBar(host, message, duration);
    if (!actionText.isEmpty()) {
        bar->m_action = new QPushButton(actionText, bar);
        bar->m_action->setFlat(true);
        connect(bar->m_action, &QPushButton::clicked, bar, [bar, action] {
            if (action)
                action();
            bar->dismiss();
        });
        bar->layout()->addWidget(bar->m_action);
    }
    bar->setMinimumWidth(qMin(344, host->window()->width() - 32));
    bar->showNotice();
    return bar;
}

QString SnackBar::message() const
{
    return m_message->text();
}

} // namespace quillet
