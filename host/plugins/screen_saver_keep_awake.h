#pragma once

#include "platform/keep_awake.h"

#include <QDBusConnection>
#include <QObject>

#include <optional>

class QDBusPendingCallWatcher;

namespace quillet::host {

// Keeps the display awake through the desktop's screen saver service on the session bus: an
// inhibition is held while enabled and handed back when disabled. No call blocks the event loop;
// a reply that arrives after the wish changed is settled when it comes. Without the service
// nothing happens, and that is logged once.
class ScreenSaverKeepAwake : public QObject, public platform::KeepAwake
{
    Q_OBJECT

public:
    explicit ScreenSaverKeepAwake(QDBusConnection bus = QDBusConnection::sessionBus());

    void setEnabled(bool enabled) override;
    bool isEnabled() const override { return m_enabled; }

private:
    void inhibit();
    void uninhibit();
    void onInhibitAnswered(QDBusPendingCallWatcher *call);

    QDBusConnection m_bus;
    bool m_enabled = false;
    bool m_inhibiting = false;   // an Inhibit call awaits its reply
    std::optional<uint> m_cookie; // the inhibition held
    bool m_saidUnavailable = false;
};

} // namespace quillet::host
