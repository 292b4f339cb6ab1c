#include "presentation/shared/foot_notice.h"

#include <QEvent>

namespace quillet {

FootNotice::FootNotice(QWidget *host, const QString &kind, std::chrono::milliseconds duration, int bottomMargin)
    : QFrame(host->window())
    , m_bottomMargin(bottomMargin)
{
    for (auto *previous : parentWidget()->findChildren<FootNotice *>(kind, Qt::FindDirectChildrenOnly))
        previous->dismiss();
    setObjectName(kind);
    setAttribute(Qt::WA_StyledBackground);
    setLayoutDirection(host->layoutDirection());
    m_timer.setSingleShot(true);
    m_timer.setInterval(duration);
    connect(&m_timer, &QTimer::timeout, this, &FootNotice::dismiss);
    parentWidget()->installEventFilter(this);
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
    if (!isVisible() && !m_timer.isActive())
        return;
    m_timer.stop();
    hide();
    emit dismissed();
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
    const int width = qMin(sizeHint().width(), window->width() - 32);
    const int height = heightForWidth(width) > 0 ? heightForWidth(width) : sizeHint().height();
    setGeometry((window->width() - width) / 2, window->height() - m_bottomMargin - height, width, height);
}

} // namespace quillet
