#include "presentation/shared/window_overlay.h"

#include "presentation/theme/app_theme.h"

#include <QCoroFuture>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>

namespace quillet {

WindowOverlay::WindowOverlay(QWidget *host)
    : QWidget(host->window())
    , m_panel(new QWidget(this))
{
    m_panel->setObjectName(QStringLiteral("overlayPanel"));
    m_panel->setAttribute(Qt::WA_StyledBackground);
    setLayoutDirection(host->layoutDirection());
    // Takes the focus when it opens and on a click, but is no stop of its own for Tab.
    setFocusPolicy(Qt::ClickFocus);
    parentWidget()->installEventFilter(this);
    m_outcome.start();
}

WindowOverlay::~WindowOverlay()
{
    if (!m_closed) {
        m_closed = true;
        settle({});
    }
}

void WindowOverlay::showOverlay()
{
    setGeometry(parentWidget()->rect());
    placePanel();
    raise();
    show();
    setFocus();
}

void WindowOverlay::close(const QVariant &result)
{
    if (m_closed)
        return;
    m_closed = true;
    hide();
    settle(result);
    deleteLater();
}

void WindowOverlay::settle(const QVariant &result)
{
    m_outcome.addResult(result);
    m_outcome.finish();
    emit closed(result);
}

QCoro::Task<QVariant> WindowOverlay::result()
{
    // The future outlives the overlay, so awaiting it never depends on the overlay being there.
    co_return co_await m_outcome.future();
}

bool WindowOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void WindowOverlay::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), AppTheme::color(AppTheme::Color::Scrim, 138));
}

void WindowOverlay::mousePressEvent(QMouseEvent *event)
{
    if (m_dismissible && !m_panel->geometry().contains(event->position().toPoint()))
        close();
}

void WindowOverlay::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        if (m_dismissible)
            close();
        return; // Escape never reaches the page under a modal layer
    }
    QWidget::keyPressEvent(event);
}

void WindowOverlay::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placePanel();
}

} // namespace quillet
