/*
 * Turns Qt's network reachability into a short list of connection type names. A backend is loaded
 * on first use if none is loaded yet. Changes are re-emitted only when the resulting list differs
 * from the last one seen.
 */
#include "presentation/features/video_processing/network_reachability.h"

#include <QNetworkInformation>

namespace quillet {
namespace {

class SystemReachability : public NetworkReachability
{
public:
    SystemReachability()
    {
        // Loading can fail; the instance then stays null, and currentTypes reports "other", which
        // counts as connected.
        if (!QNetworkInformation::instance())
            QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability);
        if (QNetworkInformation *information = QNetworkInformation::instance()) {
            connect(information, &QNetworkInformation::reachabilityChanged, this, [this] {
                const QStringList types = currentTypes();
                if (types != m_last) {
                    m_last = types;
                    emit typesChanged(types);
                }
            });
        }
        // Seeded after connecting, so the first signal is compared with the state at construction.
        m_last = currentTypes();
    }

    QStringList currentTypes() const override
    {
        const QNetworkInformation *information = QNetworkInformation::instance();
        if (!information)
            return {QStringLiteral("other")};
        switch (information->reachability()) {
        case QNetworkInformation::Reachability::Disconnected:
            return {QStringLiteral("none")};
        case QNetworkInformation::Reachability::Unknown:
            return {QStringLiteral("other")};
        // Any reachable level falls here and is reported as "wifi"; the actual medium is not
        // checked.
        default:
            return {QStringLiteral("wifi")};
        }
    }

private:
    QStringList m_last;
};

} // namespace

bool NetworkReachability::isConnected(const QStringList &types)
{
    // For example, {"none", "wifi"} is connected and {"none"} is not; an empty list skips the loop
    // and returns false.
    for (const QString &type : types) {
        if (type != QStringLiteral("none"))
            return true;
    }
    return false;
}

std::shared_ptr<NetworkReachability> NetworkReachability::system()
{
    return std::make_shared<SystemReachability>();
}

} // namespace quillet
