/*
 * Tells whether the network is reachable through Qt's network information. Subscribed listeners
 * are called with the new state on every reachability change. Each listener is kept under an
 * increasing id that unsubscribe uses to remove it.
 */
#include "host/plugins/network_reachability.h"

#include <QNetworkInformation>

namespace quillet::host {

NetworkReachability::NetworkReachability()
{
    // The default backend needs NetworkManager; the generic one works without it.
    if (!QNetworkInformation::loadDefaultBackend())
        QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability);
    if (auto *information = QNetworkInformation::instance()) {
        connect(information, &QNetworkInformation::reachabilityChanged, this, [this] {
            const bool online = isOnline();
            const auto listeners = m_listeners; // a listener may unsubscribe while called
            for (const auto &[id, listener] : listeners)
                listener(online);
        });
    }
}

bool NetworkReachability::isOnline() const
{
    const auto *information = QNetworkInformation::instance();
    // With no backend loaded, the network is assumed to be reachable.
    if (!information)
        return true;
    const auto reachability = information->reachability();
    // Every state except Disconnected counts as online, including Unknown and local-only
    // reachability.
    return reachability != QNetworkInformation::Reachability::Disconnected;
}

int NetworkReachability::subscribe(std::function<void(bool online)> listener)
{
    const int id = m_nextId++;
    m_listeners.emplace(id, std::move(listener));
    return id;
}

void NetworkReachability::unsubscribe(int id)
{
    m_listeners.erase(id);
}

} // namespace quillet::host
