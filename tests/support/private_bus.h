#pragma once

#include <QDBusConnection>
#include <QProcess>
#include <QStringList>

namespace quillet::test {

// A D-Bus bus of the test's own: tests that run side by side in one desktop session never see
// each other's services on it.
class PrivateBus
{
public:
    PrivateBus();
    ~PrivateBus();
    PrivateBus(const PrivateBus &) = delete;
    PrivateBus &operator=(const PrivateBus &) = delete;

    bool isRunning() const { return !m_address.isEmpty(); }
    const QString &error() const { return m_error; }
    // A new connection to this bus; all of them are closed with it.
    QDBusConnection connect();

private:
    QProcess m_daemon;
    QString m_address;
    QString m_error;
    QStringList m_connectionNames;
};

} // namespace quillet::test
