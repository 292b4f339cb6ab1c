/*
 * Creates a snack bar: a FootNotice styled as a rounded, wrapping bar with a bottom margin of 24.
 * The constructor is private, so show() is the only way to make one. show() adds an optional flat
 * action button, sets the width and shows the bar.
 */
#include "presentation/shared/snack_bar.h"

#include <QLayout>
#include <QPushButton>

namespace quillet {

SnackBar::SnackBar(QWidget *host, const QString &message, std::chrono::milliseconds duration)
    : FootNotice(host,
                 {.kind = QStringLiteral("snackBar"), .fill = AppTheme::Color::SnackBar, .radius = AppTheme::kButtonRadius,
                  .padding = {16, 12, 8, 12}, .bottomMargin = 24, .wrapsMessage = true},
                 message, duration)
{
}

SnackBar *SnackBar::show(QWidget *host, const QString &message, std::chrono::milliseconds duration,
                         const QString &actionText, std::function<void()> action)
{
    auto *bar = new SnackBar(host, message, duration);
    if (!actionText.isEmpty()) {
        bar->m_action = new QPushButton(actionText, bar);
        bar->m_action->setFlat(true);
        // The click runs the caller's action, if there is one, and then dismisses the bar. The
        // connection's context is the bar, so it goes away with it.
        connect(bar->m_action, &QPushButton::clicked, bar, [bar, action] {
            if (action)
                action();
            bar->dismiss();
        });
        bar->layout()->addWidget(bar->m_action);
    }
    // The width is 344 pixels, or 32 less than the window's width when that is smaller: a 300-wide
    // window gives 268.
    bar->setMinimumWidth(qMin(344, host->window()->width() - 32));
    bar->showNotice();
    return bar;
}

} // namespace quillet
