// Connections kept for the next request to the same origin: reused only after an answer that
// leaves them open, never beyond the pool's bounds or its idle time, and a failed reuse sent
// once more on a fresh connection only when the request is safe to repeat.
#include "core/services/http/bounded_network_access_manager.h"
#include "core/services/http/http_connection_pool.h"
#include "core/services/http/http_transport.h"
#include "fake_service/fake_caption_service.h"
#include "support/await_task.h"
#include "network/reply_wait.h"
#include "support/loopback_certificate.h"
#include "support/patience.h"

#include <QNetworkReply>
#include <QSslConfiguration>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace quillet::test {
namespace {

using namespace std::chrono_literals;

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
class KeepingServer : public QTcpServer
{
public:
    using Script = std::function<Turn(int requestOnConnection)>;

    explicit KeepingServer(Script script) : m_script(std::move(script))
    {
        connect(this, &QTcpServer::pendingConnectionAvailable, this, [this] {
            while (QTcpSocket *socket = nextPendingConnection())
                serve(socket);
        });
        listen(QHostAddress::LocalHost);
    }
    // Its connections go while it is still whole: closing one reaches back into it.
    ~KeepingServer() override { qDeleteAll(findChildren<QTcpSocket *>()); }

    QUrl url(const QString &path = QStringLiteral("/")) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(serverPort()).arg(path));
    }
    int connections() const { return m_connections; }
    int closedByClient() const { return m_closedByClient; }
    const QList<QByteArray> &methods() const { return m_methods; }

private:
    void serve(QTcpSocket *socket)
    {
        ++m_connections;
        auto pending = std::make_shared<QByteArray>();
        auto served = std::make_shared<int>(0);
        auto answered = std::make_shared<bool>(false); // the client closes before we do
        connect(socket, &QAbstractSocket::disconnected, socket, [this, socket, answered] {
            if (!*answered)
                ++m_closedByClient;
            socket->deleteLater();
        });
        connect(socket, &QIODevice::readyRead, socket, [this, socket, pending, served, answered] {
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
                    *answered = true;
                    socket->abort();
                    return;
                }
                socket->write(turn.answer);
                if (turn.then == Turn::Close) {
                    *answered = true;
                    socket->disconnectFromHost();
                    return;
                }
            }
        });
    }

    Script m_script;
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

Outcome exchange(QNetworkAccessManager &manager, const QUrl &url, const QByteArray &method = "GET",
                 const QByteArray &body = {})
{
    QNetworkRequest request(url);
    if (!body.isEmpty())
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("text/plain"));
    std::unique_ptr<QNetworkReply> reply(body.isEmpty() ? manager.sendCustomRequest(request, method)
                                                        : manager.sendCustomRequest(request, method, body));
    EXPECT_TRUE(waitForFinished(*reply));
    return {reply->error(), reply->readAll()};
}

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
