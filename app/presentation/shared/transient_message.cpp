/*
 * Creates a toast: a FootNotice styled as a single-line, translucent, rounded strip with a bottom
 * margin of 48. show() creates it and shows it at once; the constructor is private.
 */
#include "presentation/shared/transient_message.h"

namespace quillet {

TransientMessage::TransientMessage(QWidget *host, const QString &message, std::chrono::milliseconds duration)
    : FootNotice(host,
                 {.kind = QStringLiteral("transientMessage"), .fill = AppTheme::Color::TransientMessage,
                  .radius = AppTheme::kSheetRadius, .padding = {16, 8, 16, 8}, .bottomMargin = 48, .wrapsMessage = false},
                 message, duration)
{
    // Clicks pass through the message to the widgets beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

TransientMessage *TransientMessage::show(QWidget *host, const QString &message, std::chrono::milliseconds duration)
{
    auto *notice = new TransientMessage(host, message, duration);
    notice->showNotice();
    return notice;
}

} // namespace quillet
