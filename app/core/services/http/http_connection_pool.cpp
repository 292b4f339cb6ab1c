/*
 * Keeps idle connections in a deque ordered oldest first, each paired with the time it expires.
 * keep appends a connection after evicting any over the per-origin or overall cap, and watches its
 * socket so that a close, an error or unasked bytes close it. take searches newest first and
 * unhooks those watchers before handing a connection over. close removes, aborts and deletes a
 * connection still in the pool. Every change re-arms one single-shot timer for the earliest
 * expiry.
 */
#include "core/services/http/http_connection_pool.h"

#include "core/services/http/http_connection.h"

#include <QAbstractSocket>
#include <QCoreApplication>
#include <QPointer>
#include <QThread>

#include <algorithm>
#include <vector>

namespace quillet {

HttpConnectionPool::HttpConnectionPool(QObject *parent) : QObject(parent)
{
    m_expiry.setSingleShot(true);
    connect(&m_expiry, &QTimer::timeout, this, &HttpConnectionPool::closeExpired);
}

HttpConnectionPool *HttpConnectionPool::shared()
{
    QCoreApplication *application = QCoreApplication::instance();
    if (!application || QThread::currentThread() != application->thread())
        return nullptr;
    // The QPointer turns null once the application object deletes the pool, its child, so a later
    // application object gets a fresh pool rather than a dangling one.
    static QPointer<HttpConnectionPool> pool; // touched on the application's thread only
    if (!pool)
        pool = new HttpConnectionPool(application);
    return pool;
}

HttpConnectionPool::~HttpConnectionPool()
{
    for (const Idle &idle : m_idle)
        delete idle.connection;
}

HttpConnection *HttpConnectionPool::take(const QUrl &url, const QSslConfiguration &tls)
{
    // Searching from the back reaches the most recently kept match first.
    for (auto it = m_idle.rbegin(); it != m_idle.rend(); ++it) {
        HttpConnection *connection = it->connection;
        // The whole TLS configuration must match, not just the origin, so a connection opened
        // under other settings is not reused.
        if (!HttpConnection::sameOrigin(connection->origin(), url) || !(connection->tls() == tls))
            continue;
        // Whatever came while it was idle, or its end, may not have reached Qt yet.
        if (!connection->isQuiet()) {
            close(connection);
            // The search restarts because close erased an element and invalidated the iterators.
            // Each restart has one fewer idle connection, so the recursion ends.
            return take(url, tls);
        }
        // For a reverse iterator, next(it).base() points at the same element: rbegin's base is
        // end, so next(rbegin).base() is the last element.
        m_idle.erase(std::next(it).base());
        // Drops the watchers keep connected, so the caller's own reading of the socket no longer
        // closes the connection.
        connection->socket()->disconnect(this);
        connection->setParent(nullptr);
        scheduleExpiry();
        return connection;
    }
    return nullptr;
}

void HttpConnectionPool::keep(HttpConnection *connection)
{
    const auto sameOrigin = [connection](const Idle &idle) {
        return HttpConnection::sameOrigin(idle.connection->origin(), connection->origin());
    };
    // The count compares origin only, not TLS settings. find_if from the front hits that origin's
    // oldest. close shrinks m_idle first, so the total check below sees the new size.
    if (std::count_if(m_idle.begin(), m_idle.end(), sameOrigin) >= kMaxIdlePerOrigin)
        close(std::find_if(m_idle.begin(), m_idle.end(), sameOrigin)->connection);
    if (int(m_idle.size()) >= kMaxIdle)
        close(m_idle.front().connection);

    connection->setParent(this);
    // The expiry uses the idle time in force now, so setIdleTime affects only connections kept
    // later.
    m_idle.push_back({connection, std::chrono::steady_clock::now() + m_idleTime});
    // Nothing is asked of an idle connection: a close, an error or bytes from its peer end it.
    QAbstractSocket *socket = connection->socket();
    // A second signal for the same connection, such as an error followed by disconnected, finds it
    // gone and returns early.
    const auto end = [this, connection] { close(connection); };
    connect(socket, &QAbstractSocket::disconnected, this, end);
    connect(socket, &QAbstractSocket::errorOccurred, this, end);
    connect(socket, &QIODevice::readyRead, this, end);
    scheduleExpiry();
}

void HttpConnectionPool::close(HttpConnection *connection)
{
    const auto it = std::find_if(m_idle.begin(), m_idle.end(),
                                 [connection](const Idle &idle) { return idle.connection == connection; });
    if (it == m_idle.end())
        return; // taken meanwhile
    m_idle.erase(it);
    // Disconnecting before abort means any signal the abort raises no longer reaches this pool.
    connection->socket()->disconnect(this);
    connection->abort();
    connection->deleteLater(); // it may be inside one of its socket's signals
    scheduleExpiry();
}

void HttpConnectionPool::closeExpired()
{
    const auto now = std::chrono::steady_clock::now();
    // Expired connections are gathered first because close erases from m_idle while it is being
    // walked.
    std::vector<HttpConnection *> expired;
    for (const Idle &idle : m_idle) {
        if (idle.until <= now)
            expired.push_back(idle.connection);
    }
    for (HttpConnection *connection : expired)
        close(connection);
    scheduleExpiry();
}

void HttpConnectionPool::scheduleExpiry()
{
    if (m_idle.empty()) {
        m_expiry.stop();
        return;
    }
    const auto first = std::min_element(m_idle.begin(), m_idle.end(),
                                        [](const Idle &a, const Idle &b) { return a.until < b.until; });
    // Rounding up keeps the timer from firing before the earliest expiry: 3.2 ms left becomes 4
    // ms. A time already past gives a negative value, clamped to 0.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(first->until - std::chrono::steady_clock::now());
    m_expiry.start(std::max(left, std::chrono::milliseconds(0)));
}

} // namespace quillet
