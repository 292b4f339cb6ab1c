/*
 * Fetches pictures by address once for the whole application. fetch either answers at once from
 * what is already known, or queues the caller under the address, and only the first caller for an
 * address starts a request. The reply's handler passes a successful body to decode, which decodes
 * it on a worker. finish then records the picture or the failure and calls every waiter that still
 * lives.
 */
#include "presentation/shared/network_image_cache.h"

#include "core/services/http/bounded_exchange.h"
#include "core/services/http/bounded_network_access_manager.h"
#include "core/services/http/http_connection_pool.h"
#include "core/utils/standard_directories.h"

#include <QCoreApplication>
#include <QCoroFuture>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

namespace quillet {
namespace {

// Runs on a worker: a null image when the bytes are no picture Qt can read.
QImage decodePicture(const QByteArray &bytes)
{
    QImage image;
    image.loadFromData(bytes);
    return image;
}

} // namespace

NetworkImageCache &NetworkImageCache::instance()
{
    // Lives with the application object, so no reply outlives the event loop.
    static QPointer<NetworkImageCache> cache;
    if (!cache)
        cache = new NetworkImageCache(QCoreApplication::instance());
    return *cache;
}

NetworkImageCache::NetworkImageCache(QObject *parent) : QObject(parent), m_network(new BoundedNetworkAccessManager(HttpConnectionPool::shared(), this))
{
    auto *disk = new QNetworkDiskCache(this);
    disk->setCacheDirectory(StandardDirectories::applicationSupport() + QStringLiteral("/image_cache"));
    m_network->setCache(disk);
    m_network->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
}

void NetworkImageCache::fetch(const QString &url, QObject *receiver, std::function<void(const QImage &)> done)
{
    // A failed address stays failed for the rest of the process. The answer is posted with a
    // zero-delay timer so done never runs inside fetch. For a failed address, m_images.value gives
    // a null image.
    if (m_images.contains(url) || m_failed.contains(url)) {
        const QImage image = m_images.value(url);
        QPointer<QObject> guard(receiver);
        QTimer::singleShot(0, this, [guard, done = std::move(done), image] {
            if (guard)
                done(image);
        });
        return;
    }
    auto &waiters = m_waiting[url];
    waiters.push_back({receiver, std::move(done)});
    // Later callers for an address that is already in flight only join the queue.
    if (waiters.size() > 1)
        return;
    QNetworkRequest request = BoundedExchange::prepared(QNetworkRequest(QUrl(url)));
    // PreferCache takes the disk cache's copy when there is one, and goes to the network
    // otherwise.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
    QNetworkReply *reply = m_network->get(request);
    BoundedExchange *exchange = BoundedExchange::watch(reply, m_limits, false);
    connect(reply, &QNetworkReply::finished, this, [this, reply, exchange, url] {
        reply->deleteLater();
        // Only a success carries the picture asked for; any other answer's body is something else.
        if (exchange->finish().answered())
            decode(url, exchange->takeBody());
        else
            finish(url, QImage());
    });
}

QCoro::Task<> NetworkImageCache::decode(QString url, QByteArray body)
{
    QPointer<NetworkImageCache> self(this);
    // Counted before the worker starts, and uncounted only if the cache still exists afterwards.
    ++m_decoding;
    QFuture<QImage> decoding = QtConcurrent::run(&decodePicture, std::move(body));
    // Suspends until the worker returns, leaving the event loop free meanwhile.
    const QImage image = co_await std::move(decoding);
    if (!self)
        co_return; // the application is gone, and every receiver with it
    --m_decoding;
    finish(url, image);
}

void NetworkImageCache::finish(const QString &url, const QImage &image)
{
    // A null image marks the address failed, so later fetches answer null without a new request.
    if (image.isNull())
        m_failed.insert(url, true);
    else
        m_images.insert(url, image);
    // Taken out as a copy, so a done that calls fetch and changes m_waiting cannot disturb the
    // loop.
    const std::vector<Waiter> waiters = m_waiting.take(url);
    for (const Waiter &waiter : waiters) {
        // A receiver destroyed while waiting is skipped.
        if (waiter.receiver)
            waiter.done(image);
    }
}

} // namespace quillet
