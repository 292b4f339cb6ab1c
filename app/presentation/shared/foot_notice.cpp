/*
 * A notice frame that is a child of the host's window, centred near that window's bottom edge.
 * Construction dismisses earlier notices of the same kind, styles the frame by kind and watches
 * the window's resizes so the notice can re-place itself. showNotice places, raises and shows the
 * notice, then starts the single-shot timer whose timeout dismisses it.
 */
#include "presentation/shared/foot_notice.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>

namespace quillet {

FootNotice::FootNotice(QWidget *host, const Look &look, const QString &message, std::chrono::milliseconds duration)
    : QFrame(host->window())
    , m_bottomMargin(look.bottomMargin)
{
    // Only direct children of the window with the same object name match, so notices of other
    // kinds stay.
    for (auto *previous : parentWidget()->findChildren<FootNotice *>(look.kind, Qt::FindDirectChildrenOnly))
        previous->dismiss();
    setObjectName(look.kind);
    setAttribute(Qt::WA_StyledBackground);
    setLayoutDirection(host->layoutDirection());
    m_timer.setSingleShot(true);
    m_timer.setInterval(duration);
    connect(&m_timer, &QTimer::timeout, this, &FootNotice::dismiss);
    parentWidget()->installEventFilter(this);

    m_message = new QLabel(message, this);
    setStyleSheet(QStringLiteral("#%1 { background: %2; border-radius: %3px; }"
                                 "#%1 QLabel { color: %4; }")
                      .arg(look.kind, AppTheme::css(look.fill))
                      .arg(look.radius)
                      .arg(AppTheme::css(AppTheme::Color::Text)));
    m_message->setTextFormat(Qt::PlainText);
    m_message->setWordWrap(look.wrapsMessage);
    m_message->setFont(AppTheme::font(AppTheme::TextRole::BodyMedium));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(look.padding);
    row->addWidget(m_message, 1);
}

QString FootNotice::message() const
{
    return m_message->text();
}

void FootNotice::showNotice()
{
    place();
    raise();
    show();
    m_timer.start();
}

void FootNotice::dismiss()
{
    // Once a notice is hidden with its timer stopped, a later dismiss returns here and does
    // nothing more.
    if (!isVisible() && !m_timer.isActive())
        return;
    m_timer.stop();
    hide();
    deleteLater();
}

bool FootNotice::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    return QFrame::eventFilter(watched, event);
}

void FootNotice::place()
{
    const QWidget *window = parentWidget();
    // The width is capped at the window's width less 16 px per side, e.g. 268 in a 300 px window.
    // The height comes from heightForWidth when the layout supports it (a wrapping message),
    // otherwise from the size hint.
    const int width = qMin(sizeHint().width(), window->width() - 32);
    const int height = heightForWidth(width) > 0 ? heightForWidth(width) : sizeHint().height();
    setGeometry((window->width() - width) / 2, window->height() - m_bottomMargin - height, width, height);
}

} // namespace quillet
