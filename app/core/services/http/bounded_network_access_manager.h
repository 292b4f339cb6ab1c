#pragma once

#include <QNetworkAccessManager>

namespace quillet {

class HttpConnectionPool;

// A QNetworkAccessManager whose http and https requests are BoundedNetworkReply's, read from
// the socket no faster than their reader takes them (and stored in the manager's cache, if it
// has one, as Qt stores them); other schemes, and answers the cache holds for a request that
// prefers it, go through Qt as before. Connections are kept for reuse in a pool: one of the
// manager's own, or one that many managers share.
class BoundedNetworkAccessManager : public QNetworkAccessManager
{
    Q_OBJECT
public:
    explicit BoundedNetworkAccessManager(QObject *parent = nullptr);
    // Keeps connections in pool (HttpConnectionPool::shared(), say), which outlives the manager;
    // a null pool: one of the manager's own.
    explicit BoundedNetworkAccessManager(HttpConnectionPool *pool, QObject *parent = nullptr);

    HttpConnectionPool &connectionPool() const { return *m_pool; }

protected:
    QNetworkReply *createRequest(Operation operation, const QNetworkRequest &request,
                                 QIODevice *outgoingData = nullptr) override;

private:
    bool cacheServes(Operation operation, const QNetworkRequest &request);

    HttpConnectionPool *m_pool;
};

} // namespace quillet
