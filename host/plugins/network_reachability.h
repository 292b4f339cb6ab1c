#pragma once

#include "platform/reachability.h"

#include <QObject>

#include <map>

namespace quillet::host {

// Reachability from QNetworkInformation. When no backend can be loaded, or the backend cannot
// tell, the machine counts as online.
class NetworkReachability : public QObject, public platform::Reachability
{
    Q_OBJECT
public:
    NetworkReachability();

    bool isOnline() const override;
    int subscribe(std::function<void(bool online)> listener) override;
    void unsubscribe(int id) override;

private:
    std::map<int, std::function<void(bool)>> m_listeners;
    int m_nextId = 1;
};

} // namespace quillet::host
