/*
 * Chooses, for each request, between Qt's own reply and a BoundedNetworkReply. Non-network
 * addresses and requests the cache answers go to Qt; the rest get a bounded reply that carries the
 * manager's redirect policy, cache and connection pool.
 */
#include "core/services/http/bounded_network_access_manager.h"

#include "core/services/http/bounded_network_reply.h"
#include "core/services/http/http_connection_pool.h"
#include "core/utils/network_address.h"

#include <QAbstractNetworkCache>
#include <QDateTime>

namespace quillet {

BoundedNetworkAccessManager::BoundedNetworkAccessManager(QObject *parent)
    : BoundedNetworkAccessManager(nullptr, parent)
{
}

// A null pool gives one parented to the manager and deleted with it; a pool passed in is not
// owned.
BoundedNetworkAccessManager::BoundedNetworkAccessManager(HttpConnectionPool *pool, QObject *parent)
    : QNetworkAccessManager(parent), m_pool(pool ? pool : new HttpConnectionPool(this))
{
}

QNetworkReply *BoundedNetworkAccessManager::createRequest(Operation operation, const QNetworkRequest &request,
                                                          QIODevice *outgoingData)
{
    if (!isNetworkAddress(request.url()) || cacheServes(operation, request))
        return QNetworkAccessManager::createRequest(operation, request, outgoingData);
    return new BoundedNetworkReply(operation, request, outgoingData, redirectPolicy(), cache(), m_pool, this);
}

// Qt answers these from its cache without the network: bounded by what was stored. A stored
// copy past its expiry would send Qt to the server, so that request is ours.
bool BoundedNetworkAccessManager::cacheServes(Operation operation, const QNetworkRequest &request)
{
    // An unset attribute reads as 0, AlwaysNetwork, so such a request goes the bounded way.
    const auto control = request.attribute(QNetworkRequest::CacheLoadControlAttribute).toInt();
    if (!cache() || operation != GetOperation
        || (control != QNetworkRequest::PreferCache && control != QNetworkRequest::AlwaysCache))
        return false;
    // Qt serves AlwaysCache from the cache alone, so no stored copy is checked.
    if (control == QNetworkRequest::AlwaysCache)
        return true;
    const QNetworkCacheMetaData stored = cache()->metaData(request.url());
    // PreferCache goes to Qt only for a copy kept on disk with an expiry still ahead; one without
    // an expiry counts as stale.
    return stored.isValid() && stored.saveToDisk() && stored.expirationDate().isValid()
        && stored.expirationDate() > QDateTime::currentDateTimeUtc();
}

} // namespace quillet
