/*
 * Holds or drops a screen saver inhibition over D-Bus to follow setEnabled. Inhibit is sent
 * asynchronously, and m_inhibiting holds back any further request until its reply arrives.
 * onInhibitAnswered then stores the cookie and, if the wish turned off meanwhile, hands the cookie
 * straight back. UnInhibit is sent without waiting, and its cookie is cleared at once, so a later
 * enable asks anew.
 */
#include "host/plugins/screen_saver_keep_awake.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QLoggingCategory>

namespace quillet::host {
namespace {

Q_LOGGING_CATEGORY(keepAwakeLog, "quillet.keepawake")

const QString kService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kPath = QStringLiteral("/org/freedesktop/ScreenSaver");
const QString kInterface = QStringLiteral("org.freedesktop.ScreenSaver");

} // namespace

// Nothing is handed back on destruction: the plug-in lives until the process ends, and the
// service drops the inhibitions of a client that leaves the bus.
ScreenSaverKeepAwake::ScreenSaverKeepAwake(QDBusConnection bus) : m_bus(std::move(bus))
{
}

void ScreenSaverKeepAwake::setEnabled(bool enabled)
{
    m_enabled = enabled;
    // While a request is pending, only the wish is updated. Enable, disable, enable before the
    // reply leaves m_enabled true, so the reply simply keeps its cookie.
    if (m_inhibiting)
        return; // settled when the reply comes
    if (enabled && !m_cookie)
        inhibit();
    else if (!enabled && m_cookie)
        uninhibit();
}

void ScreenSaverKeepAwake::inhibit()
{
    QDBusMessage message = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Inhibit"));
    message << QCoreApplication::applicationName() << QStringLiteral("Playing a video");
    m_inhibiting = true;
    auto *call = new QDBusPendingCallWatcher(m_bus.asyncCall(message), this);
    connect(call, &QDBusPendingCallWatcher::finished, this, &ScreenSaverKeepAwake::onInhibitAnswered);
}

void ScreenSaverKeepAwake::uninhibit()
{
    QDBusMessage message = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("UnInhibit"));
    message << *m_cookie;
    m_cookie.reset();
    m_bus.send(message); // nothing to do with the reply
}

void ScreenSaverKeepAwake::onInhibitAnswered(QDBusPendingCallWatcher *call)
{
    call->deleteLater();
    m_inhibiting = false;
    const QDBusPendingReply<uint> reply = *call;
    if (reply.isError()) {
        // A failure is logged once per object; the cookie stays empty, so the next enable tries
        // again.
        if (!m_saidUnavailable) {
            m_saidUnavailable = true;
            qCInfo(keepAwakeLog).noquote() << "Keep-awake unavailable, the display may sleep during playback:"
                                           << reply.error().message();
        }
        return;
    }
    m_cookie = reply.value();
    if (!m_enabled)
        uninhibit();
}

} // namespace quillet::host
