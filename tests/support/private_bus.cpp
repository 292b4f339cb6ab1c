/*
 * Starts a private dbus-daemon and takes the address it prints as its first output line. connect()
 * hands out named connections to that address, and the destructor drops them all before killing
 * the daemon. When no address comes, the daemon's error output becomes the error.
 */
#include "support/private_bus.h"
#include "support/patience.h"

namespace quillet::test {

PrivateBus::PrivateBus()
{
    m_daemon.start(QStringLiteral("dbus-daemon"),
                   {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address")});
    if (!m_daemon.waitForStarted(kPatienceMs)) {
        m_error = m_daemon.errorString();
        return;
    }
    // A single read may hold only part of the address, so this waits until a whole line is there
    // or a wait fails.
    while (!m_daemon.canReadLine() && m_daemon.waitForReadyRead(kPatienceMs)) {
    }
    m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    if (m_address.isEmpty())
        m_error = QString::fromUtf8(m_daemon.readAllStandardError());
}

PrivateBus::~PrivateBus()
{
    for (const QString &name : std::as_const(m_connectionNames))
        QDBusConnection::disconnectFromBus(name);
    m_daemon.kill();
    m_daemon.waitForFinished(5000);
}

QDBusConnection PrivateBus::connect()
{
    const QString name = QStringLiteral("private-bus-%1-%2")
                             .arg(reinterpret_cast<quintptr>(this))
                             .arg(m_connectionNames.size());
    m_connectionNames.append(name);
    return QDBusConnection::connectToBus(m_address, name);
}

} // namespace quillet::test
