// Connections kept for the next request to the same origin: reused only after an answer that
// leaves them open and only while nothing has come on them since, never beyond the pool's bounds
// or its idle time, and a failed reuse sent once more on a fresh connection only when the
// request is safe to repeat.
#include "core/services/http/bounded_network_access_manager.h"
#include "core/services/http/http_connection_pool.h"
#include "core/services/http/http_transport.h"
#include "fake_service/fake_caption_service.h"
#include "support/await_task.h"
#include "network/reply_wait.h"
#include "support/certificate_authority.h"
#include "support/loopback_certificate.h"
#include "support/loopback_listener.h"
#include "support/loopback_tls.h"
#include "support/patience.h"
#include "support/renegotiating_tls_server.h"

#include <QDeadlineTimer>
#include <QNetworkReply>
#include <QSslConfiguration>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <linux/sockios.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace quillet::test {
namespace {

using namespace std::chrono_literals;

// Waits until the peer's kernel has taken in all that was written on socket, its end included:
// a write returns before then on a busy machine.
void waitUntilDelivered(int socket)
{
    int unacknowledged = 0;
    const QDeadlineTimer patience(kPatienceMs);
    while (::ioctl(socket, SIOCOUTQ, &unacknowledged) == 0 && unacknowledged > 0 && !patience.hasExpired())
        std::this_thread::yield();
}

// What the server does with a request: answers and keeps the connection, answers and closes
// it, or drops it without an answer.
struct Turn
{
    enum Then { Keep, Close, Drop };
    QByteArray answer;
    Then then = Keep;
};

// A server of the test's own on 127.0.0.1 that reads requests one after another on each
// connection and answers each as its script says for the connection's n-th request.
class KeepingServer : public QSslServer
{
public:
    using Script = std::function<Turn(int requestOnConnection)>;
    enum class Transport { Plain, Tls };

    explicit KeepingServer(Script script, Transport transport = Transport::Plain)
        : m_script(std::move(script)), m_transport(transport)
    {
        setSslConfiguration(loopbackServing());
        connect(this, &QTcpServer::pendingConnectionAvailable, this, [this] {
            while (QTcpSocket *socket = nextPendingConnection())
                serve(socket);
        });
        listen(QHostAddress::LocalHost);
    }
    // Its connections go while it is still whole: closing one reaches back into it.
    ~KeepingServer() override { qDeleteAll(findChildren<QTcpSocket *>(Qt::FindDirectChildrenOnly)); }

    QUrl url(const QString &path = QStringLiteral("/")) const
    {
        const QString scheme = m_transport == Transport::Tls ? QStringLiteral("https") : QStringLiteral("http");
        return QUrl(QStringLiteral("%1://127.0.0.1:%2%3").arg(scheme).arg(serverPort()).arg(path));
    }
    // A request to url that trusts the server's certificate.
    QNetworkRequest request() const
    {
        QNetworkRequest request(url());
        request.setSslConfiguration(trustingLoopback());
        return request;
    }
    int connections() const { return m_connections; }
    int closedByClient() const { return m_closedByClient; }
    const QList<QByteArray> &methods() const { return m_methods; }

    // Writes bytes on every open connection, closing it after them when asked, at once: the
    // client's thread learns of it only on a later turn of its event loop, as a busy one does.
    void writeOnIdleConnections(const QByteArray &bytes, bool thenClose)
    {
        for (QTcpSocket *socket : findChildren<QTcpSocket *>(Qt::FindDirectChildrenOnly)) {
            if (socket->state() != QAbstractSocket::ConnectedState)
                continue;
            socket->write(bytes);
            socket->flush();
            if (thenClose) {
                socket->setProperty(kClosedHere, true);
                ::shutdown(int(socket->socketDescriptor()), SHUT_WR);
            }
            waitUntilDelivered(int(socket->socketDescriptor()));
            if (thenClose)
                socket->disconnectFromHost();
        }
    }

protected:
    void incomingConnection(qintptr descriptor) override
    {
        if (m_transport == Transport::Tls) {
            QSslServer::incomingConnection(descriptor);
            return;
        }
        auto *socket = new QTcpSocket(this);
        socket->setSocketDescriptor(descriptor);
        addPendingConnection(socket);
    }

private:
    static constexpr const char *kClosedHere = "closedByServer";

    void serve(QTcpSocket *socket)
    {
        ++m_connections;
        auto pending = std::make_shared<QByteArray>();
        auto served = std::make_shared<int>(0);
        connect(socket, &QAbstractSocket::disconnected, socket, [this, socket] {
            if (!socket->property(kClosedHere).toBool())
                ++m_closedByClient;
            socket->deleteLater();
        });
        connect(socket, &QIODevice::readyRead, socket, [this, socket, pending, served] {
            *pending += socket->readAll();
            for (;;) {
                const qsizetype headEnd = pending->indexOf("\r\n\r\n");
                if (headEnd < 0)
                    return;
                qsizetype bodyBytes = 0;
                for (const QByteArray &line : pending->left(headEnd).split('\n')) {
                    if (line.toLower().startsWith("content-length:"))
                        bodyBytes = line.mid(15).trimmed().toLongLong();
                }
                if (pending->size() < headEnd + 4 + bodyBytes)
                    return;
                m_methods << pending->left(pending->indexOf(' '));
                pending->remove(0, headEnd + 4 + bodyBytes);
                const Turn turn = m_script((*served)++);
                if (turn.then == Turn::Drop) {
                    socket->setProperty(kClosedHere, true);
                    socket->abort();
                    return;
                }
                socket->write(turn.answer);
                if (turn.then == Turn::Close) {
                    socket->setProperty(kClosedHere, true);
                    socket->disconnectFromHost();
                    return;
                }
            }
        });
    }

    Script m_script;
    Transport m_transport;
    int m_connections = 0;
    int m_closedByClient = 0;
    QList<QByteArray> m_methods;
};

const QByteArray kOk = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok";

struct Outcome
{
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QByteArray body;
};

Outcome exchange(QNetworkAccessManager &manager, QNetworkRequest request, const QByteArray &method = "GET",
                 const QByteArray &body = {})
{
    if (!body.isEmpty())
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("text/plain"));
    std::unique_ptr<QNetworkReply> reply(body.isEmpty() ? manager.sendCustomRequest(request, method)
                                                        : manager.sendCustomRequest(request, method, body));
    EXPECT_TRUE(waitForFinished(*reply));
    return {reply->error(), reply->readAll()};
}

Outcome exchange(QNetworkAccessManager &manager, const QUrl &url, const QByteArray &method = "GET",
                 const QByteArray &body = {})
{
    return exchange(manager, QNetworkRequest(url), method, body);
}

// A server of the test's own, on threads of its own, that keeps connections and answers every
// request with the target it asked for, and a GET a second time with "stray", in a write of its
// own right after the first.
class StrayAnswerServer
{
public:
    StrayAnswerServer() : m_listener([this](int socket, int) { serve(socket); }) { m_listener.start(); }

    QUrl url(const QString &path) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_listener.port()).arg(path));
    }
    // Second answers that have reached the client's kernel.
    int straysDelivered() const { return m_straysDelivered; }
    QList<QByteArray> received() const
    {
        std::lock_guard lock(m_mutex);
        return m_received;
    }

private:
    void serve(int socket)
    {
        std::string pending;
        char piece[4096];
        const auto readUntil = [&](auto enough) {
            while (!enough()) {
                const ssize_t read = m_listener.waitFor(socket, POLLIN) ? ::recv(socket, piece, sizeof piece, 0) : -1;
                if (read <= 0)
                    return false;
                pending.append(piece, size_t(read));
            }
            return true;
        };
        for (;;) {
            if (!readUntil([&] { return pending.find("\r\n\r\n") != std::string::npos; }))
                return;
            const QByteArray head = QByteArray::fromStdString(pending.substr(0, pending.find("\r\n\r\n") + 4));
            const QList<QByteArray> requestLine = head.left(head.indexOf("\r\n")).split(' ');
            const qsizetype lengthAt = head.toLower().indexOf("content-length:");
            const qsizetype bodyBytes =
                lengthAt < 0 ? 0 : head.mid(lengthAt + 15, head.indexOf("\r\n", lengthAt) - lengthAt - 15).trimmed().toLongLong();
            if (!readUntil([&] { return qsizetype(pending.size()) >= head.size() + bodyBytes; }))
                return;
            pending.erase(0, size_t(head.size() + bodyBytes));
            {
                std::lock_guard lock(m_mutex);
                m_received << requestLine.value(1);
            }
            const QByteArray answer = "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(requestLine.value(1).size())
                                    + "\r\n\r\n" + requestLine.value(1);
            ::send(socket, answer.constData(), size_t(answer.size()), MSG_NOSIGNAL);
            if (requestLine.value(0) == "GET") {
                const QByteArray stray = "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nstray";
                ::send(socket, stray.constData(), size_t(stray.size()), MSG_NOSIGNAL);
                waitUntilDelivered(socket);
                ++m_straysDelivered;
            }
        }
    }

    std::atomic<int> m_straysDelivered{0};
    mutable std::mutex m_mutex;
    QList<QByteArray> m_received;
    LoopbackListener m_listener; // last: stopped first
};

TEST(ConnectionReuseTest, OnlyAnAnswerThatLeavesTheConnectionOpenLetsItCarryTheNext)
{
    const struct
    {
        const char *name;
        Turn turn;
        bool kept;
    } cases[]{
        {"a length", {kOk}, true},
        {"chunks", {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nok\r\n0\r\n\r\n"}, true},
        {"an error status with its length", {"HTTP/1.1 404 Not Found\r\nContent-Length: 2\r\n\r\nno"}, true},
        {"no body", {"HTTP/1.1 204 No Content\r\n\r\n"}, true},
        {"the server closing", {"HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: 2\r\n\r\nok"}, false},
        {"HTTP/1.0", {"HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nok"}, false},
        {"a body until the close", {"HTTP/1.1 200 OK\r\n\r\nok", Turn::Close}, false},
        {"more than the answer", {kOk + "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        KeepingServer server([&c](int) { return c.turn; });
        BoundedNetworkAccessManager manager;
        exchange(manager, server.url());
        EXPECT_EQ(manager.connectionPool().idleCount(), c.kept ? 1 : 0);
        exchange(manager, server.url());
        EXPECT_EQ(server.connections(), c.kept ? 1 : 2);
        EXPECT_EQ(manager.connectionPool().openedCount(), c.kept ? 1 : 2);
    }
}

// The server drops a kept connection as the second request arrives on it, as one that timed it
// out meanwhile does. Only a request that means the same when repeated goes once more, on a
// fresh connection; the retry is never reused, and never repeated.
TEST(ConnectionReuseTest, AFailedReuseIsRetriedOnceOnAFreshConnectionWhenTheRequestIsSafeToRepeat)
{
    const struct
    {
        const char *method;
        QByteArray body;
        bool retried;
    } cases[]{{"GET", {}, true}, {"PUT", "content", true}, {"DELETE", {}, true}, {"POST", "content", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.method);
        KeepingServer server([](int request) { return request == 0 ? Turn{kOk} : Turn{{}, Turn::Drop}; });
        BoundedNetworkAccessManager manager;
        ASSERT_EQ(exchange(manager, server.url()).error, QNetworkReply::NoError);
        const Outcome second = exchange(manager, server.url(), c.method, c.body);
        if (c.retried) {
            EXPECT_EQ(second.error, QNetworkReply::NoError);
            EXPECT_EQ(second.body, "ok");
            EXPECT_EQ(server.methods(), QList<QByteArray>({"GET", c.method, c.method}));
            EXPECT_EQ(server.connections(), 2);
        } else {
            EXPECT_EQ(second.error, QNetworkReply::RemoteHostClosedError);
            EXPECT_EQ(server.methods(), QList<QByteArray>({"GET", c.method}));
        }
    }
    // A fresh connection that fails is no failed reuse: nothing is sent again.
    KeepingServer dropping([](int) { return Turn{{}, Turn::Drop}; });
    BoundedNetworkAccessManager manager;
    EXPECT_EQ(exchange(manager, dropping.url()).error, QNetworkReply::RemoteHostClosedError);
    EXPECT_EQ(dropping.methods().size(), 1);
}

// While the client's thread is busy, the server writes on a kept connection or closes it: a
// second answer to the last request, an idle time-out's 408 before its close, or the close
// alone, plain or over TLS (where all the client can see unread is encrypted). None of it
// answers the next request, which goes once, on a fresh connection, whatever its method:
// nothing of it went on the kept one.
TEST(ConnectionReuseTest, WhatComesOnAnIdleConnectionAnswersNothingAndTheNextRequestGoesOnAFreshOne)
{
    const struct
    {
        const char *name;
        QByteArray bytes;
        bool thenClose;
    } idle[]{
        {"a second answer", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nstray", false},
        {"an idle time-out, then the close",
         "HTTP/1.1 408 Request Timeout\r\nConnection: close\r\nContent-Length: 0\r\n\r\n", true},
        {"the close alone", {}, true},
    };
    using Transport = KeepingServer::Transport;
    for (const auto &c : idle) {
        for (const auto &[transport, method] : {std::pair{Transport::Plain, "GET"}, std::pair{Transport::Plain, "POST"},
                                               std::pair{Transport::Tls, "GET"}, std::pair{Transport::Tls, "POST"}}) {
            SCOPED_TRACE(std::string(c.name) + ", then a " + method + (transport == Transport::Tls ? " over TLS" : ""));
            KeepingServer server([](int) { return Turn{kOk}; }, transport);
            BoundedNetworkAccessManager manager;
            ASSERT_EQ(exchange(manager, server.request()).error, QNetworkReply::NoError);
            server.writeOnIdleConnections(c.bytes, c.thenClose);
            const Outcome next = exchange(manager, server.request(), method, method == QByteArray("POST") ? "content" : QByteArray());
            EXPECT_EQ(next.error, QNetworkReply::NoError);
            EXPECT_EQ(next.body, "ok");
            EXPECT_EQ(server.methods(), QList<QByteArray>({"GET", method}));
            EXPECT_EQ(server.connections(), 2);
        }
    }
}

// The same in many pairs of a GET and a POST, against a server on a thread of its own: the GET's
// second answer comes while the client's thread is busy, or while it serves its events, and is
// never taken for the POST's answer, nor is a POST reported answered that the server never
// received. The POST is asked for once the second answer has reached the client's kernel: one
// that comes after the request went out cannot be told from its answer, by any client.
TEST(ConnectionReuseTest, ASecondAnswerIsNeverTakenForTheNextRequestsInManyPairs)
{
    constexpr int kPairs = 200;
    StrayAnswerServer server;
    BoundedNetworkAccessManager manager;
    QList<QByteArray> answeredPosts;
    for (int pair = 0; pair < kPairs; ++pair) {
        SCOPED_TRACE(pair);
        const QString get = QStringLiteral("/get-%1").arg(pair);
        EXPECT_EQ(exchange(manager, server.url(get)).body, get.toLatin1());
        const auto strayDelivered = [&] { return server.straysDelivered() == pair + 1; };
        if (pair % 2 == 0) { // busy, with no turn of the event loop
            const QDeadlineTimer patience(kPatienceMs);
            while (!strayDelivered() && !patience.hasExpired())
                std::this_thread::yield();
        } else {
            EXPECT_TRUE(QTest::qWaitFor(strayDelivered, kPatienceMs));
            QCoreApplication::processEvents();
        }
        const QString post = QStringLiteral("/post-%1").arg(pair);
        const Outcome answered = exchange(manager, server.url(post), "POST", "call");
        EXPECT_EQ(answered.error, QNetworkReply::NoError);
        EXPECT_EQ(answered.body, post.toLatin1());
        if (answered.error == QNetworkReply::NoError)
            answeredPosts << answered.body;
    }
    const QList<QByteArray> received = server.received();
    for (const QByteArray &post : answeredPosts)
        EXPECT_EQ(received.count(post), 1) << post.toStdString();
    EXPECT_EQ(answeredPosts.size(), kPairs);
}

// A TLS 1.2 server renegotiates a kept connection after the first call, to a certificate for
// another name or to an expired one. The client refuses, and the next call goes on a fresh
// connection, whose handshake checks that certificate, and fails.
TEST(ConnectionReuseTest, ARenegotiationTheServerStartsIsRefused)
{
    const CertificateAuthority authority;
    const struct
    {
        const char *name;
        TlsIdentity renegotiatedTo;
    } cases[]{
        {"to another name", authority.issue("DNS:elsewhere.invalid")},
        {"to an expired certificate", authority.issue("IP:127.0.0.1", -48h, -24h)},
    };
    QSslConfiguration trusting = QSslConfiguration::defaultConfiguration();
    trusting.addCaCertificate(QSslCertificate(QByteArray::fromStdString(authority.certificate())));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        RenegotiatingTlsServer server(authority.issue("IP:127.0.0.1"), c.renegotiatedTo);
        ASSERT_TRUE(server.start());
        QNetworkRequest request(QUrl(QString::fromStdString(server.baseUrl() + "/")));
        request.setSslConfiguration(trusting);
        BoundedNetworkAccessManager manager;
        const Outcome first = exchange(manager, request);
        EXPECT_EQ(first.error, QNetworkReply::NoError);
        EXPECT_EQ(first.body, "served");
        using Renegotiation = RenegotiatingTlsServer::Renegotiation;
        EXPECT_TRUE(QTest::qWaitFor([&] { return server.renegotiation() != Renegotiation::NotYet; }, kPatienceMs));
        EXPECT_EQ(server.renegotiation(), Renegotiation::Refused);

        EXPECT_EQ(exchange(manager, request).error, QNetworkReply::SslHandshakeFailedError);
        EXPECT_EQ(server.requests(), 1);
        EXPECT_EQ(server.connections(), 2);
    }
}

TEST(ConnectionReuseTest, KeptConnectionsAreBoundedAndClosedAfterTheirIdleTime)
{
    KeepingServer server([](int) { return Turn{kOk}; });
    BoundedNetworkAccessManager manager;
    // Requests at once each take a connection of their own; only the pool's bound is kept.
    std::vector<std::unique_ptr<QNetworkReply>> replies;
    for (int i = 0; i < HttpConnectionPool::kMaxIdlePerOrigin + 2; ++i)
        replies.emplace_back(manager.get(QNetworkRequest(server.url())));
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return std::all_of(replies.begin(), replies.end(), [](const auto &reply) { return reply->isFinished(); });
    }, kPatienceMs));
    EXPECT_EQ(server.connections(), HttpConnectionPool::kMaxIdlePerOrigin + 2);
    EXPECT_EQ(manager.connectionPool().idleCount(), HttpConnectionPool::kMaxIdlePerOrigin);
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.closedByClient() == 2; }, kPatienceMs));


    // Unused for its idle time, a kept connection is closed.
    KeepingServer idle([](int) { return Turn{kOk}; });
    BoundedNetworkAccessManager briefly;
    briefly.connectionPool().setIdleTime(50ms);
    exchange(briefly, idle.url());
    EXPECT_EQ(briefly.connectionPool().idleCount(), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return briefly.connectionPool().idleCount() == 0; }, kPatienceMs));
    EXPECT_TRUE(QTest::qWaitFor([&] { return idle.closedByClient() == 1; }, kPatienceMs));
}

// Against the service, plain and over TLS: calls in a row share one connection, whatever their
// method.
TEST(ConnectionReuseTest, ServiceCallsInARowShareOneConnection)
{
    const QSslConfiguration standard = QSslConfiguration::defaultConfiguration();
    QSslConfiguration trusting = standard;
    trusting.addCaCertificate(QSslCertificate(kLoopbackCertificate));
    for (const bool tls : {false, true}) {
        SCOPED_TRACE(tls ? "TLS" : "plain");
        FakeCaptionService service({tls, true});
        ASSERT_TRUE(service.start());
        service.setReply("GET", "/ping", FakeReply::json(200, {{"ok", true}}));
        service.setReply("POST", "/ping", FakeReply::json(200, {{"ok", true}}));
        QSslConfiguration::setDefaultConfiguration(trusting);
        const QUrl url(QString::fromStdString(service.baseUrl() + "/ping"));
        {
            HttpTransport transport;
            for (int i = 0; i < 5; ++i) {
                awaitTask(transport.get(url));
                awaitTask(transport.post(url, Json{{"call", i}}));
            }
        }
        QSslConfiguration::setDefaultConfiguration(standard);
        EXPECT_EQ(service.requests().size(), 10u);
        EXPECT_EQ(service.connectionCount(), 1);
        service.stop();
    }
}

} // namespace
} // namespace quillet::test
