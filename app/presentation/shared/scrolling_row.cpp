#include "presentation/shared/scrolling_row.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QScrollBar>
#include <QWheelEvent>

namespace quillet {

ScrollingRow::ScrollingRow(QWidget *parent) : QScrollArea(parent), m_row(new QWidget), m_layout(new QHBoxLayout(m_row))
{
    // The entries are the stops, not the area around them.
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setWidgetResizable(false);
    setWidget(m_row);
}

void ScrollingRow::setEntryMargins(int margin, int spacing)
{
    m_layout->setContentsMargins(margin, margin, margin, margin);
    m_layout->setSpacing(spacing);
    m_row->adjustSize();
}

void ScrollingRow::addEntry(QAbstractButton *entry)
{
    m_layout->addWidget(entry);
    m_entries.append(entry);
    entry->installEventFilter(this);
    m_row->adjustSize();
    if (!m_current)
        setCurrentEntry(entry);
    else
        entry->setFocusPolicy(Qt::ClickFocus);
}

void ScrollingRow::setCurrentEntry(QAbstractButton *entry)
{
    if (!m_entries.contains(entry) || entry == m_current)
        return;
    if (m_current)
        m_current->setFocusPolicy(Qt::ClickFocus);
    m_current = entry;
    entry->setFocusPolicy(Qt::StrongFocus);
}

void ScrollingRow::focusEntry(int index)
{
    QAbstractButton *entry = m_entries.value(qBound(0, index, int(m_entries.size()) - 1));
    if (entry)
        entry->setFocus(Qt::TabFocusReason);
}

void ScrollingRow::bringIntoView(const QWidget *entry)
{
    // QScrollArea::ensureWidgetVisible takes the bar's value for a left offset, which a
    // right-to-left row counts from its right end.
    constexpr int kMargin = 8;
    const int viewWidth = viewport()->width();
    const int viewLeft = -m_row->x();
    const QRect wanted = entry->geometry().adjusted(-kMargin, 0, kMargin, 0);
    int left = viewLeft;
    if (wanted.left() < viewLeft)
        left = wanted.left();
    else if (wanted.right() >= viewLeft + viewWidth)
        left = wanted.right() + 1 - viewWidth;
    else
        return;
    QScrollBar *bar = horizontalScrollBar();
    bar->setValue(isRightToLeft() ? bar->maximum() - left : left);
}

void ScrollingRow::wheelEvent(QWheelEvent *event)
{
    // A plain wheel turns vertically; Shift turns it sideways on some desktops and not on others.
    const QPoint pixels = event->pixelDelta();
    const QPoint angle = event->angleDelta();
    const int step = !pixels.isNull() ? (pixels.x() != 0 ? pixels.x() : pixels.y())
                                      : (angle.x() != 0 ? angle.x() : angle.y());
    QScrollBar *bar = horizontalScrollBar();
    if (step == 0 || bar->maximum() == 0) {
        event->ignore();
        return;
    }
    // Turning down or right moves on towards the row's end, whichever side that is.
    bar->setValue(bar->value() - step);
    event->accept();
}

bool ScrollingRow::eventFilter(QObject *watched, QEvent *event)
{
    auto *entry = qobject_cast<QAbstractButton *>(watched);
    const int index = entry ? int(m_entries.indexOf(entry)) : -1;
    if (index < 0)
        return QScrollArea::eventFilter(watched, event);
    if (event->type() == QEvent::FocusIn) {
        setCurrentEntry(entry);
        bringIntoView(entry);
    } else if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->modifiers() & ~Qt::KeypadModifier)
            return false;
        // The entry after this one lies to the left in a right-to-left row.
        const int towardsRight = isRightToLeft() ? -1 : 1;
        switch (key->key()) {
        case Qt::Key_Left: focusEntry(index - towardsRight); return true;
        case Qt::Key_Right: focusEntry(index + towardsRight); return true;
        case Qt::Key_Home: focusEntry(0); return true;
        case Qt::Key_End: focusEntry(int(m_entries.size()) - 1); return true;
        default: break;
        }
    }
    return QScrollArea::eventFilter(watched, event);
}

} // namespace quillet
