#include "presentation/shared/keyboard_hold.h"

#include <QApplication>
#include <QEvent>
#include <QList>
#include <QTimer>
#include <QWidget>

namespace quillet {
namespace {

bool isInside(const QWidget *widget, const QWidget *layer)
{
    return widget == layer || layer->isAncestorOf(widget);
}

// Back to the control inside the layer that had the focus last, or to the layer itself.
void focusInside(QWidget *layer)
{
    QWidget *last = layer->focusWidget();
    if (last && isInside(last, layer) && last->isVisible() && last->isEnabled())
        last->setFocus(Qt::OtherFocusReason);
    else
        layer->setFocus(Qt::OtherFocusReason);
}

// The application-wide half: while any layer holds, key events meant for a widget outside the
// holding layer of its window are dropped, and focus that lands outside it is brought back.
class KeyboardGuard : public QObject
{
public:
    static KeyboardGuard &instance()
    {
        static KeyboardGuard guard;
        return guard;
    }

    void add(QWidget *layer)
    {
        if (m_layers.isEmpty())
            qApp->installEventFilter(this);
        m_layers.append(layer);
    }

    void remove(QWidget *layer)
    {
        m_layers.removeAll(layer);
        if (m_layers.isEmpty() && qApp)
            qApp->removeEventFilter(this);
    }

    QWidget *holding(const QWidget *widget) const
    {
        const QWidget *window = widget->window();
        for (auto it = m_layers.crbegin(); it != m_layers.crend(); ++it) {
            if ((*it)->window() == window)
                return *it;
        }
        return nullptr;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride &&
            type != QEvent::Shortcut && type != QEvent::FocusIn)
            return false;
        auto *widget = qobject_cast<QWidget *>(watched);
        // A shortcut belongs to the widget it was made for.
        for (QObject *owner = watched->parent(); !widget && type == QEvent::Shortcut && owner; owner = owner->parent())
            widget = qobject_cast<QWidget *>(owner);
        QWidget *layer = widget ? holding(widget) : nullptr;
        if (!layer || isInside(widget, layer))
            return false;
        if (type != QEvent::FocusIn)
            return true; // meant for what lies under the layer
        QTimer::singleShot(0, layer, [this, layer] {
            const QWidget *focus = layer->window()->focusWidget();
            if (holding(layer) == layer && (!focus || !isInside(focus, layer)))
                focusInside(layer);
        });
        return false;
    }

private:
    QList<QWidget *> m_layers; // in the order they were shown
};

} // namespace

KeyboardHold::KeyboardHold(QWidget *layer) : m_layer(layer)
{
    // Tab and Shift+Tab stop at a sub-window's edge instead of walking on into the page.
    layer->setWindowFlag(Qt::SubWindow);
    layer->installEventFilter(this);
}

KeyboardHold::~KeyboardHold()
{
    release();
}

QWidget *KeyboardHold::layerHolding(const QWidget *widget)
{
    return KeyboardGuard::instance().holding(widget);
}

bool KeyboardHold::eventFilter(QObject *watched, QEvent *event)
{
    // A minimised window hides and shows its layers spontaneously; they hold on meanwhile.
    if (watched == m_layer && !event->spontaneous()) {
        if (event->type() == QEvent::Show)
            engage();
        else if (event->type() == QEvent::Hide)
            release();
    }
    return QObject::eventFilter(watched, event);
}

void KeyboardHold::engage()
{
    if (m_engaged)
        return;
    m_engaged = true;
    QWidget *focus = m_layer->window()->focusWidget();
    const bool focusOutside = !focus || !isInside(focus, m_layer);
    if (focusOutside)
        m_previousFocus = focus;
    KeyboardGuard::instance().add(m_layer);
    if (focusOutside)
        m_layer->setFocus(Qt::OtherFocusReason);
}

void KeyboardHold::release()
{
    if (!m_engaged)
        return;
    m_engaged = false;
    KeyboardGuard &guard = KeyboardGuard::instance();
    guard.remove(m_layer);
    QWidget *window = m_layer->window();
    if (!window->isVisible())
        return; // a closing window: nothing to give the focus to
    QWidget *focus = window->focusWidget();
    if (focus && !isInside(focus, m_layer))
        return; // the focus has moved on by itself
    QWidget *below = guard.holding(m_layer);
    if (below && !(m_previousFocus && isInside(m_previousFocus, below)))
        focusInside(below);
    else if (m_previousFocus && m_previousFocus->isVisible() && m_previousFocus->isEnabled())
        m_previousFocus->setFocus(Qt::OtherFocusReason);
    else if (focus)
        focus->clearFocus(); // never leave the keyboard with a hidden control
}

} // namespace quillet
