#pragma once

#include <QObject>
#include <QStringList>

#include <memory>

namespace quillet {

// The current connection types, "none" among them when there is no connection. Changes are
// reported only when the list differs from the previous one.
class NetworkReachability : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    virtual QStringList currentTypes() const = 0;

    // Connected when any type is other than "none"; an empty list is not connected.
    static bool isConnected(const QStringList &types);

    // The system's reachability. Where no backend can tell (no network manager, a container) or
    // it does not know, the network counts as up: uploads are never blocked by a missing answer.
    static std::shared_ptr<NetworkReachability> system();

signals:
    void typesChanged(const QStringList &types);
};

} // namespace quillet
