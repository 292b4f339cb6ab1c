/*
 * Stands in for the desktop's screen saver on a D-Bus connection. The constructor exports this
 * object's slots at the screen saver path and claims its service name. Inhibit and UnInhibit log
 * each call and track which cookies are still held.
 */
#include "support/fake_screen_saver.h"

namespace quillet::test {
namespace {

const QString kService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kPath = QStringLiteral("/org/freedesktop/ScreenSaver");

} // namespace

FakeScreenSaver::FakeScreenSaver(QDBusConnection connection) : m_connection(std::move(connection))
{
    m_serving = m_connection.registerObject(kPath, this, QDBusConnection::ExportAllSlots)
                && m_connection.registerService(kService);
}

FakeScreenSaver::~FakeScreenSaver()
{
    m_connection.unregisterService(kService);
    m_connection.unregisterObject(kPath);
}

uint FakeScreenSaver::Inhibit(const QString &application, const QString &)
{
    // Cookies count up from 41, one for each Inhibit.
    const uint cookie = m_nextCookie++;
    m_calls.push_back({QStringLiteral("Inhibit"), cookie, application});
    m_held.insert(cookie);
    return cookie;
}

void FakeScreenSaver::UnInhibit(uint cookie)
{
    m_calls.push_back({QStringLiteral("UnInhibit"), cookie, QString()});
    m_held.remove(cookie);
}

} // namespace quillet::test
