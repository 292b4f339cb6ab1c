#pragma once

// What Tab may stop on. Header only, so that the whole-application driver, which acts inside the
// real program without the test framework, judges the real window by the same rule.

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextEdit>
#include <QWidget>

#include <algorithm>

namespace quillet::test {

// Whether Tab can reach widget now: shown, enabled and taking Tab.
inline bool takesTab(const QWidget *widget)
{
    return widget->isVisible() && widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus);
}

// Whether a person can use widget once Tab has reached it: a button, a field, a slider, a list,
// a keyboard link, a control of the application's own (a class of quillet's that takes Tab on
// purpose: a project card, the caption strip), or a scroll area that has something to scroll and
// no control inside (a long text, scrolled by the arrow keys). A page's container, a text or a
// plain frame is none.
inline bool isControl(const QWidget *widget)
{
    if (!widget)
        return false;
    if (const auto *label = qobject_cast<const QLabel *>(widget))
        return label->textInteractionFlags() & Qt::LinksAccessibleByKeyboard;
    if (qobject_cast<const QAbstractButton *>(widget) || qobject_cast<const QLineEdit *>(widget)
        || qobject_cast<const QAbstractSpinBox *>(widget) || qobject_cast<const QComboBox *>(widget)
        || qobject_cast<const QAbstractSlider *>(widget) || qobject_cast<const QAbstractItemView *>(widget)
        || qobject_cast<const QTextEdit *>(widget) || qobject_cast<const QPlainTextEdit *>(widget))
        return true;
    if (const auto *area = qobject_cast<const QAbstractScrollArea *>(widget)) {
        const bool scrolls = area->verticalScrollBar()->maximum() > 0 || area->horizontalScrollBar()->maximum() > 0;
        const QList<QWidget *> inside = area->findChildren<QWidget *>();
        return scrolls && std::none_of(inside.begin(), inside.end(), [](const QWidget *w) { return takesTab(w); });
    }
    for (const char *kind : {"quillet::ProjectCard", "quillet::CaptionTimeline", "quillet::TrackSlider"}) {
        if (widget->inherits(kind))
            return true;
    }
    return false;
}

} // namespace quillet::test
