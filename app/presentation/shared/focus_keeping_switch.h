#pragma once

#include <QPointer>

class QWidget;

namespace quillet {

// Switches a control off while its work runs (the file dialog it opened, say) and on again after
// it. Switched off, a control hands its focus to the next one in its window; one that had the
// focus takes it back when switched on, unless the focus has moved on from there meanwhile.
class FocusKeepingSwitch
{
public:
    explicit FocusKeepingSwitch(QWidget *control) : m_control(control) {}

    void setEnabled(bool enabled);

private:
    QWidget *m_control;
    QPointer<QWidget> m_focusPassedTo; // where the focus went when the control was switched off
    bool m_hadFocus = false;
};

} // namespace quillet
