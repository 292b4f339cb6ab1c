#include "core/services/http/bounded_network_access_manager.h"

#include "core/services/http/bounded_network_reply.h"

#include <QAbstractNetworkCache>

namespace quillet {

QNetworkReply *BoundedNetworkAccessManager::createRequest(Operation operation, const QNetworkRequest &request,
                                                          QIODevice *outgoingData)
{
    const QString scheme = request.url().scheme().toLower();
    if ((scheme != QLatin1String("http") && scheme != QLatin1String("https")) || cacheServes(operation, request))
        return QNetworkAccessManager::createRequest(operation, request, outgoingData);
    return new BoundedNetworkReply(operation, request, outgoingData, redirectPolicy(), this);
}

// Answers from the cache are already bounded by what was stored.
bool BoundedNetworkAccessManager::cacheServes(Operation operation, const QNetworkRequest &request)
{
    const auto control = request.attribute(QNetworkRequest::CacheLoadControlAttribute).toInt();
    if (!cache() || operation != GetOperation
        || (control != QNetworkRequest::PreferCache && control != QNetworkRequest::AlwaysCache))
        return false;
    return control == QNetworkRequest::AlwaysCache || cache()->metaData(request.url()).isValid();
}

} // namespace quillet
