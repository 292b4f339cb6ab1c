#pragma once

#include <QNetworkAccessManager>

namespace quillet {

// A QNetworkAccessManager whose http and https requests are BoundedNetworkReply's, read from
// the socket no faster than their reader takes them (and stored in the manager's cache, if it
// has one, as Qt stores them); other schemes, and answers the cache holds for a request that
// prefers it, go through Qt as before.
class BoundedNetworkAccessManager : public QNetworkAccessManager
{
    Q_OBJECT
public:
    using QNetworkAccessManager::QNetworkAccessManager;

protected:
    QNetworkReply *createRequest(Operation operation, const QNetworkRequest &request,
                                 QIODevice *outgoingData = nullptr) override;

private:
    bool cacheServes(Operation operation, const QNetworkRequest &request);
};

} // namespace quillet
