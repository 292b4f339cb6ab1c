/*
 * Drives the X server's keyboard over the application's own xcb connection. It reads which window
 * holds the server's input focus, and it sends a synthetic press and release of a key symbol to
 * that focus. A key symbol becomes a keycode by scanning the server's full keyboard mapping.
 * Replies are owned by unique_ptr and freed with free(). Failures go through AppDriver::check.
 */
#include "server_keyboard.h"

#include "app_driver.h"

#include <QGuiApplication>
#include <QWidget>

#include <cstdlib>
#include <memory>

namespace quillet::test {
namespace {

// An xcb reply, freed with free() as xcb asks.
template<class Reply>
using ReplyOwner = std::unique_ptr<Reply, decltype(&std::free)>;

template<class Reply>
ReplyOwner<Reply> own(Reply *reply)
{
    return ReplyOwner<Reply>(reply, &std::free);
}

xcb_window_t inputFocus(xcb_connection_t *connection)
{
    const auto reply = own(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    // A failed request leaves the reply null and gives XCB_NONE instead of dereferencing it.
    return reply ? reply->focus : xcb_window_t(XCB_NONE);
}

} // namespace

ServerKeyboard::ServerKeyboard()
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    AppDriver::check(x11 && x11->connection(), QStringLiteral("the program runs on no X server"));
    m_connection = x11->connection();
}

bool ServerKeyboard::sendsKeysTo(const QWidget *window) const
{
    return inputFocus(m_connection) == xcb_window_t(window->winId());
}

void ServerKeyboard::press(quint32 keySymbol) const
{
    const xcb_keycode_t keycode = keycodeOf(keySymbol);
    const xcb_window_t focus = inputFocus(m_connection);
    // Press then release, so the key is not left held; each mask matches its event type so clients
    // selecting that kind receive it.
    for (const uint8_t type : {XCB_KEY_PRESS, XCB_KEY_RELEASE}) {
        xcb_key_press_event_t event{};
        event.response_type = type;
        event.detail = keycode;
        event.time = XCB_CURRENT_TIME;
        event.root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        event.event = focus;
        event.same_screen = 1;
        const uint32_t mask = type == XCB_KEY_PRESS ? XCB_EVENT_MASK_KEY_PRESS : XCB_EVENT_MASK_KEY_RELEASE;
        xcb_send_event(m_connection, false, XCB_SEND_EVENT_DEST_ITEM_FOCUS, mask, reinterpret_cast<const char *>(&event));
    }
    // xcb_send_event only queues the requests; without the flush the keys may not reach the server
    // before the caller starts waiting.
    xcb_flush(m_connection);
}

xcb_keycode_t ServerKeyboard::keycodeOf(quint32 keySymbol) const
{
    const xcb_setup_t *setup = xcb_get_setup(m_connection);
    // The mapping is flat, keysyms_per_keycode entries per keycode from min_keycode: with min 8
    // and 4 per keycode, a match at index 9 gives 8 + 9/4 = 10.
    const int count = setup->max_keycode - setup->min_keycode + 1;
    const auto mapping = own(xcb_get_keyboard_mapping_reply(
        m_connection, xcb_get_keyboard_mapping(m_connection, setup->min_keycode, uint8_t(count)), nullptr));
    AppDriver::check(mapping != nullptr, QStringLiteral("no keyboard mapping from the X server"));
    const xcb_keysym_t *symbols = xcb_get_keyboard_mapping_keysyms(mapping.get());
    const int length = xcb_get_keyboard_mapping_keysyms_length(mapping.get());
    for (int i = 0; i < length; ++i) {
        if (symbols[i] == keySymbol)
            return xcb_keycode_t(setup->min_keycode + i / mapping->keysyms_per_keycode);
    }
    AppDriver::check(false, QStringLiteral("no key on the X server's keyboard gives %1").arg(keySymbol, 0, 16));
    return 0;
}

} // namespace quillet::test
