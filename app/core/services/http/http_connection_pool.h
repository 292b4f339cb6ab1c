#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>
#include <deque>

class QSslConfiguration;
class QUrl;

namespace quillet {

class HttpConnection;

// Connections kept open after a whole answer, for the next request to the same origin under
// the same TLS settings: a few per origin and a few in all (the oldest goes first), each
// closed once it has been unused for the idle time, or at once when its peer closes it or
// sends anything unasked.
class HttpConnectionPool : public QObject
{
    Q_OBJECT
public:
    static constexpr int kMaxIdlePerOrigin = 4;
    static constexpr int kMaxIdle = 16;
    // Shorter than the time servers commonly keep an idle connection.
    static constexpr std::chrono::milliseconds kIdleTime{std::chrono::seconds(4)};

    explicit HttpConnectionPool(QObject *parent = nullptr);
    ~HttpConnectionPool() override;

    // The pool of the application's thread, made on first use and gone with the application
    // object, so that every client there (the service's calls, a storage upload, a token
    // refresh, pictures, a video download) reuses the others' connections. Null on any other
    // thread, whose sockets this one could not use, and before the application object exists.
    static HttpConnectionPool *shared();

    void setIdleTime(std::chrono::milliseconds idleTime) { m_idleTime = idleTime; }

    // The most recently kept connection for url's origin under tls, handed over to the caller
    // (who becomes its parent), or null. One that its peer wrote on or closed meanwhile is
    // closed instead, even when Qt has not read that yet (HttpConnection::isQuiet).
    HttpConnection *take(const QUrl &url, const QSslConfiguration &tls);
    // Keeps an open connection with nothing under way.
    void keep(HttpConnection *connection);

    int idleCount() const { return int(m_idle.size()); }
    // Connections opened by the manager's replies, for measurements.
    int openedCount() const { return m_opened; }
    void countOpened() { ++m_opened; }

private:
    struct Idle
    {
        HttpConnection *connection;
        std::chrono::steady_clock::time_point until;
    };
    void close(HttpConnection *connection);
    void closeExpired();
    void scheduleExpiry();

    std::deque<Idle> m_idle; // oldest first
    std::chrono::milliseconds m_idleTime = kIdleTime;
    QTimer m_expiry;
    int m_opened = 0;
};

} // namespace quillet
