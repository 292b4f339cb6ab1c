#pragma once

#include <QtGlobal>

#include <xcb/xcb.h>

class QWidget;

namespace quillet::test {

// The X server's keyboard as a person's keys meet it: where the server sends keys now (its
// input focus), and a key pressed there. The driver's other key presses go straight to a widget
// and cannot tell whether the program's window would have had them.
class ServerKeyboard
{
public:
    ServerKeyboard(); // over the program's own connection to the X server

    // Whether the server's input focus is window's, so that keys go into it.
    bool sendsKeysTo(const QWidget *window) const;
    // A key, by its X key symbol, pressed and released where the server sends keys.
    void press(quint32 keySymbol) const;

private:
    xcb_keycode_t keycodeOf(quint32 keySymbol) const;

    xcb_connection_t *m_connection;
};

} // namespace quillet::test
