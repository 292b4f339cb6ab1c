#pragma once

#include <QList>
#include <Qt>

class QWidget;

namespace quillet::test {

// Presses key through the window, as a keyboard does: the window's focus widget receives it.
void pressInWindow(QWidget *window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// Checks, with test expectations, that Tab and Shift+Tab, pressed through window from where its
// focus is, stop only on controls (isControl, in support/controls.h) and reach every control of
// the window that Tab can reach.
void expectTabStopsOnlyOnControls(QWidget *window);

// Checks, with test expectations, that layer (just opened over page, where pageFocus had the
// focus) holds the keyboard: Tab and Shift+Tab pressed through the window stay inside the layer
// and reach every control of it and nothing else, and Space and Enter, pressed through the
// window or sent to pageFocus itself, never reach a widget of the page.
void expectLayerHoldsKeyboard(QWidget *layer, QWidget *page, QWidget *pageFocus);

} // namespace quillet::test
