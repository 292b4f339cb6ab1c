/*
 * Disables and re-enables one control. On disable it remembers whether the control had its
 * window's focus and which widget took the focus over. On enable it gives the focus back only if
 * that widget still holds it.
 */
#include "presentation/shared/focus_keeping_switch.h"

#include <QWidget>

#include <utility>

namespace quillet {

void FocusKeepingSwitch::setEnabled(bool enabled)
{
    const bool switchedOff = m_control->testAttribute(Qt::WA_ForceDisabled); // by itself, not by a parent
    // A call that asks for the state the control already has does nothing.
    if (switchedOff == !enabled)
        return;
    QWidget *window = m_control->window();
    if (!enabled) {
        m_hadFocus = window->focusWidget() == m_control;
        m_control->setEnabled(false);
        m_focusPassedTo = window->focusWidget();
        return;
    }
    m_control->setEnabled(true);
    if (std::exchange(m_hadFocus, false) && m_control->isVisible() && window->focusWidget() == m_focusPassedTo)
        m_control->setFocus(Qt::OtherFocusReason);
}

} // namespace quillet
