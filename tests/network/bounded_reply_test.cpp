// Our own HTTP/1.1 reply against a server of the tests' own that answers with exact bytes: the
// body framed right however the bytes are cut, malformed or cut-off answers ending with the
// error Qt's replies give, and redirects followed as Qt follows them.
#include "core/services/http/answer_reader.h"
#include "core/services/http/bounded_network_access_manager.h"
#include "core/services/http/bounded_network_reply.h"
#include "l10n/toolkit_translation.h"
#include "network/reply_wait.h"
#include "support/closing_alert_tls_server.h"
#include "support/hostile_server.h"
#include "support/loopback_certificate.h"
#include "support/loopback_tls.h"

#include <QEventLoop>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/socket.h>

#include <memory>

namespace quillet::test {
namespace {

using namespace std::string_literals;

struct Outcome
{
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    int status = 0;
    QByteArray body;
    QUrl url;
    QString text; // the error's
};

QNetworkRequest requestTo(const HostileServer &server)
{
    return QNetworkRequest(QUrl(QString::fromStdString(server.baseUrl() + "/first")));
}

// Sends one request and reads its answer as the program's reader does, on each readyRead,
// with the reply's read buffer at bufferBytes: at 1 the parser gets the answer a byte at a time.
Outcome exchange(QNetworkAccessManager &manager, QNetworkRequest request, qint64 bufferBytes,
                 const QByteArray &verb = "GET", const QByteArray &body = {}, int timeoutMs = kPatienceMs)
{
    if (!body.isEmpty())
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("text/plain"));
    std::unique_ptr<QNetworkReply> reply(verb == "GET" ? manager.get(request)
                                         : body.isEmpty() ? manager.sendCustomRequest(request, verb)
                                                          : manager.sendCustomRequest(request, verb, body));
    reply->setReadBufferSize(bufferBytes);
    Outcome outcome;
    QObject::connect(reply.get(), &QNetworkReply::readyRead, [&] { outcome.body += reply->readAll(); });
    EXPECT_TRUE(waitForFinished(*reply, timeoutMs));
    outcome.body += reply->readAll();
    outcome.error = reply->error();
    outcome.text = reply->errorString();
    outcome.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    outcome.url = reply->url();
    return outcome;
}

Outcome exchange(const HostileServer &server, qint64 bufferBytes, const QByteArray &verb = "GET",
                 const QByteArray &body = {})
{
    BoundedNetworkAccessManager manager;
    manager.setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
    return exchange(manager, requestTo(server), bufferBytes, verb, body);
}

TEST(BoundedReplyTest, AnswersAreFramedRightAndBrokenOnesEndWithQtsError)
{
    const std::string ok = "HTTP/1.1 200 OK\r\n";
    const std::string chunked = ok + "Transfer-Encoding: chunked\r\n\r\n";
    const std::string chunks = "4\r\nWiki\r\n5;name=value\r\npedia\r\nE\r\n in\r\n\r\nchunks.\r\n";
    const struct
    {
        const char *name;
        std::string answer;
        QNetworkReply::NetworkError error;
        int status;
        QByteArray body; // checked for answers that come whole
        HostileServer::Ending ending = HostileServer::Ending::Close;
    } cases[]{
        {"chunked, with extensions and trailers", chunked + chunks + "0\r\nExpires: never\r\n\r\n",
         QNetworkReply::NoError, 200, "Wikipedia in\r\n\r\nchunks."},
        {"an interim answer first", "HTTP/1.1 100 Continue\r\n\r\n" + ok + "Content-Length: 5\r\n\r\nhello",
         QNetworkReply::NoError, 200, "hello"},
        {"a body until the close", "HTTP/1.0 200 OK\r\n\r\nuntil the close", QNetworkReply::NoError, 200,
         "until the close"},
        {"no body after 204, whatever is announced", "HTTP/1.1 204 No Content\r\nContent-Length: 5\r\n\r\n",
         QNetworkReply::NoError, 204, ""},
        {"an error status with its body", "HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\n\r\ngone",
         QNetworkReply::ContentNotFoundError, 404, "gone"},
        {"a malformed status line", "HTTP/1.1 2OO OK\r\nContent-Length: 0\r\n\r\n", QNetworkReply::ProtocolFailure, 0,
         {}},
        {"not HTTP at all", "SSH-2.0-Server\r\n\r\n", QNetworkReply::ProtocolFailure, 0, {}},
        {"status 000", "HTTP/1.1 000 OK\r\nContent-Length: 0\r\n\r\n", QNetworkReply::ProtocolFailure, 0, {}},
        {"status 099", "HTTP/1.1 099 OK\r\nContent-Length: 0\r\n\r\n", QNetworkReply::ProtocolFailure, 0, {}},
        {"status 600", "HTTP/1.1 600 Odd\r\nContent-Length: 0\r\n\r\n", QNetworkReply::ProtocolFailure, 0, {}},
        {"a malformed chunk size", chunked + "zz\r\nhello\r\n0\r\n\r\n", QNetworkReply::ProtocolFailure, 200, {}},
        {"a chunk size beyond any body", chunked + "FFFFFFFFFFFFFFFFF\r\nhello", QNetworkReply::ProtocolFailure, 200,
         {}},
        {"chunk data running past its size", chunked + "4\r\nWikipedia\r\n0\r\n\r\n", QNetworkReply::ProtocolFailure,
         200, {}},
        {"a bare CR inside a header value", ok + "X-Note: a\rInjected: b\r\nContent-Length: 0\r\n\r\n",
         QNetworkReply::ProtocolFailure, 0, {}},
        {"a bare CR inside the reason phrase", "HTTP/1.1 200 OK\rInjected: b\r\nContent-Length: 0\r\n\r\n",
         QNetworkReply::ProtocolFailure, 0, {}},
        {"a NUL inside a header value", ok + "X-Note: a\0b\r\nContent-Length: 0\r\n\r\n"s, QNetworkReply::ProtocolFailure,
         0, {}},
        {"a NUL inside the reason phrase", "HTTP/1.1 200 O\0K\r\nContent-Length: 0\r\n\r\n"s,
         QNetworkReply::ProtocolFailure, 0, {}},
        {"two different lengths", ok + "Content-Length: 5\r\nContent-Length: 6\r\n\r\nhello!",
         QNetworkReply::ProtocolFailure, 0, {}},
        {"a header block too large", ok + "X-Padding: " + std::string(HttpAnswerParser::kMaxHeadBytes, 'a') + "\r\n\r\n",
         QNetworkReply::ProtocolFailure, 0, {}},
        {"closed before any answer", "", QNetworkReply::RemoteHostClosedError, 0, {}},
        {"closed inside the head", ok + "Content-Le", QNetworkReply::RemoteHostClosedError, 0, {}},
        {"closed inside a body of announced length", ok + "Content-Length: 10\r\n\r\nabc",
         QNetworkReply::RemoteHostClosedError, 200, {}},
        {"closed inside a chunk", chunked + "4\r\nWi", QNetworkReply::RemoteHostClosedError, 200, {}},
        {"closed before the last chunk", chunked + chunks, QNetworkReply::RemoteHostClosedError, 200, {}},
        // Only a close the server meant ends a body read until the close.
        {"a body until the close, cut by a reset", ok + "\r\n" + std::string(1000, 'v'),
         QNetworkReply::RemoteHostClosedError, 200, {}, HostileServer::Ending::Reset},
        {"a body of announced length, then a reset", ok + "Content-Length: 5\r\n\r\nhello", QNetworkReply::NoError,
         200, "hello", HostileServer::Ending::Reset},
    };
    for (const auto &c : cases) {
        for (const qint64 bufferBytes : {qint64(1), qint64(3), AnswerReader::kReadAheadBytes}) {
            SCOPED_TRACE(std::string(c.name) + ", read buffer " + std::to_string(bufferBytes));
            HostileServer server(std::vector<std::string>{c.answer}, c.ending);
            ASSERT_TRUE(server.start());
            const Outcome outcome = exchange(server, bufferBytes);
            EXPECT_EQ(outcome.error, c.error);
            EXPECT_EQ(outcome.status, c.status);
            if (c.error == QNetworkReply::NoError || c.status >= 400) {
                EXPECT_EQ(outcome.body.toStdString(), c.body.toStdString());
            }
        }
    }
}

TEST(BoundedReplyTest, RedirectsWithinTheOriginAreFollowedAsQtFollowsThem)
{
    const std::string done = "HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\ndone";
    const struct
    {
        int status;
        const char *method;
        const char *followedWith; // the method of the second request
        bool bodyAgain;
    } cases[]{
        {301, "POST", "GET", false}, {302, "PUT", "GET", false},  {303, "POST", "GET", false},
        {303, "PUT", "GET", false},   {307, "POST", "POST", true}, {308, "PUT", "PUT", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.status) + " after " + c.method);
        const std::string redirect = "HTTP/1.1 " + std::to_string(c.status)
                                   + " Moved\r\nLocation: /final?x=1\r\nContent-Length: 3\r\n\r\nold";
        HostileServer server(std::vector<std::string>{redirect, done});
        ASSERT_TRUE(server.start());
        const Outcome outcome = exchange(server, 64 << 10, c.method, "payload");
        EXPECT_EQ(outcome.error, QNetworkReply::NoError);
        EXPECT_EQ(outcome.body, "done");
        EXPECT_EQ(outcome.url.path() + '?' + outcome.url.query(), QStringLiteral("/final?x=1"));
        const std::vector<std::string> requests = server.requests();
        ASSERT_EQ(requests.size(), 2u);
        EXPECT_EQ(requests[1].rfind(std::string(c.followedWith) + " /final?x=1 HTTP/1.1\r\n", 0), 0u) << requests[1];
        EXPECT_EQ(requests[1].find("payload") != std::string::npos, c.bodyAgain) << requests[1];
        EXPECT_EQ(requests[1].find("Content-Type") != std::string::npos, c.bodyAgain) << requests[1];
    }

    // A redirect to itself ends after a few hops.
    HostileServer loop(std::vector<std::string>{"HTTP/1.1 302 Found\r\nLocation: /again\r\nContent-Length: 0\r\n\r\n"});
    ASSERT_TRUE(loop.start());
    EXPECT_EQ(exchange(loop, 64 << 10).error, QNetworkReply::TooManyRedirectsError);
    EXPECT_EQ(loop.requests().size(), std::size_t(BoundedNetworkReply::kMaxRedirects + 1));
}

struct MalformedRequest
{
    const char *name;
    QByteArray method;
    QByteArray field;
    QByteArray value;
};
const MalformedRequest kMalformedRequests[]{
    {"a method with CR LF and no header", "GET / HTTP/1.1\r\nHost: x\r\n\r\nDELETE", {}, {}},
    {"a method with a space", "GET /other", {}, {}},
    {"a value with CR LF", "GET", "X-Note", "a\r\nX-Injected: b"},
    {"a space before the colon", "GET", "X-Note ", "a"},
    {"a colon inside the name", "GET", "X-Injected: b\r\nX-Note", "a"},
    {"a colon ending the name", "GET", "X-Injected:", "b"},
};

// Whoever built a request, one that would send a second request or a field of its own making
// never goes out: a method or a field value breaking its line, a field name that is no token.
TEST(BoundedReplyTest, AMalformedRequestIsRefusedBeforeAnythingIsSent)
{
    for (const auto &c : kMalformedRequests) {
        SCOPED_TRACE(c.name);
        HostileServer server(std::vector<std::string>{"HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n"});
        ASSERT_TRUE(server.start());
        BoundedNetworkAccessManager manager;
        QNetworkRequest request = requestTo(server);
        if (!c.field.isEmpty())
            request.setRawHeader(c.field, c.value);
        std::unique_ptr<QNetworkReply> reply(manager.sendCustomRequest(request, c.method));
        waitForFinished(*reply);
        EXPECT_EQ(reply->error(), QNetworkReply::ProtocolInvalidOperationError);
        server.stop();
        EXPECT_TRUE(server.requests().empty());
    }
}

// Nor does it open a connection, nor take a kept one: the server never hears of it.
TEST(BoundedReplyTest, AMalformedRequestOpensNoConnection)
{
    QTcpServer listener;
    ASSERT_TRUE(listener.listen(QHostAddress::LocalHost));
    const QUrl url(QStringLiteral("http://127.0.0.1:%1/first").arg(listener.serverPort()));
    for (const auto &c : kMalformedRequests) {
        SCOPED_TRACE(c.name);
        BoundedNetworkAccessManager manager;
        QNetworkRequest request(url);
        if (!c.field.isEmpty())
            request.setRawHeader(c.field, c.value);
        std::unique_ptr<QNetworkReply> reply(manager.sendCustomRequest(request, c.method));
        waitForFinished(*reply);
        EXPECT_EQ(reply->error(), QNetworkReply::ProtocolInvalidOperationError);
        EXPECT_FALSE(listener.waitForNewConnection(0));
        EXPECT_FALSE(listener.hasPendingConnections());
    }
}

// A request says it has a body only when it has one, or when its method always carries one:
// a bodiless GET with "Content-Length: 0" is refused by some servers and proxies.
TEST(BoundedReplyTest, OnlyARequestWithABodyOrMeantForOneAnnouncesItsLength)
{
    const struct
    {
        QByteArray method;
        QByteArray body;
        const char *length; // the Content-Length sent, or none
    } cases[]{
        {"GET", {}, nullptr},      {"HEAD", {}, nullptr},      {"DELETE", {}, nullptr},
        {"OPTIONS", {}, nullptr},  {"POST", {}, "0"},          {"PUT", {}, "0"},
        {"PATCH", {}, "0"},        {"POST", "body", "4"},      {"DELETE", "body", "4"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.method.toStdString() + (c.body.isEmpty() ? " without a body" : " with a body"));
        HostileServer server(std::vector<std::string>{"HTTP/1.1 204 No Content\r\n\r\n"});
        ASSERT_TRUE(server.start());
        // As the service transport sends it: Qt hands every request a device, empty or not.
        BoundedNetworkAccessManager manager;
        std::unique_ptr<QNetworkReply> reply(manager.sendCustomRequest(requestTo(server), c.method, c.body));
        ASSERT_TRUE(waitForFinished(*reply));
        EXPECT_EQ(reply->error(), QNetworkReply::NoError);
        server.stop();
        ASSERT_EQ(server.requests().size(), 1u);
        const QByteArray head = QByteArray::fromStdString(server.requests()[0]).toLower();
        const QByteArray field = "\r\ncontent-length: ";
        if (c.length)
            EXPECT_TRUE(head.contains(field + c.length + "\r\n")) << head.toStdString();
        else
            EXPECT_FALSE(head.contains(field)) << head.toStdString();
    }
}

// The manager's cache keeps what Qt's replies would keep, so a request preferring the cache
// finds it there; an answer cut short, or one the server asks not to store, is not kept.
TEST(BoundedReplyTest, AWholeAnswerIsStoredInTheCacheAndNoOtherIs)
{
    const std::string ok = "HTTP/1.1 200 OK\r\nCache-Control: max-age=3600\r\n";
    const struct
    {
        const char *name;
        std::string answer;
        bool stored;
    } cases[]{
        {"whole", ok + "Content-Length: 5\r\n\r\nhello", true},
        {"chunked", ok + "Transfer-Encoding: chunked\r\n\r\n2\r\nhe\r\n3\r\nllo\r\n0\r\n\r\n", true},
        {"cut short", ok + "Content-Length: 10\r\n\r\nhello", false},
        {"not to be stored", "HTTP/1.1 200 OK\r\nCache-Control: no-store\r\nContent-Length: 5\r\n\r\nhello", false},
        {"an error status", "HTTP/1.1 404 Not Found\r\nContent-Length: 5\r\n\r\nhello", false},
    };
    QTemporaryDir folder;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        HostileServer server(std::vector<std::string>{c.answer});
        ASSERT_TRUE(server.start());
        BoundedNetworkAccessManager manager;
        auto *cache = new QNetworkDiskCache(&manager);
        cache->setCacheDirectory(folder.filePath(QString::fromLatin1(c.name)));
        manager.setCache(cache);
        QNetworkRequest request = requestTo(server);
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);

        exchange(manager, request, 64 << 10);
        const Outcome again = exchange(manager, request, 64 << 10);
        EXPECT_EQ(server.requests().size(), c.stored ? 1u : 2u);
        if (c.stored) {
            EXPECT_EQ(again.error, QNetworkReply::NoError);
            EXPECT_EQ(again.body, "hello");
        }
    }
}

// Over TLS the reply checks the server's certificate as Qt's defaults do and never lets an
// error pass: an untrusted server ends it in the handshake, a trusted one answers.
TEST(BoundedReplyTest, TlsIsVerifiedAndItsErrorsNeverIgnored)
{
    QSslServer server;
    QSslConfiguration serving = QSslConfiguration::defaultConfiguration();
    serving.setLocalCertificate(QSslCertificate(kLoopbackCertificate));
    serving.setPrivateKey(QSslKey(kLoopbackKey, QSsl::Ec));
    server.setSslConfiguration(serving);
    QObject::connect(&server, &QTcpServer::pendingConnectionAvailable, [&server] {
        QTcpSocket *socket = server.nextPendingConnection();
        QObject::connect(socket, &QIODevice::readyRead, socket, [socket] {
            if (socket->readAll().contains("\r\n\r\n")) {
                socket->write("HTTP/1.1 200 OK\r\nContent-Length: 6\r\n\r\nsecure");
                socket->disconnectFromHost();
            }
        });
    });
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    const QUrl address(QStringLiteral("https://127.0.0.1:%1/").arg(server.serverPort()));

    BoundedNetworkAccessManager manager;
    QNetworkRequest untrusted(address);
    EXPECT_EQ(exchange(manager, untrusted, 64 << 10).error, QNetworkReply::SslHandshakeFailedError);

    QNetworkRequest trusted(address);
    QSslConfiguration trusting = QSslConfiguration::defaultConfiguration();
    trusting.addCaCertificate(QSslCertificate(kLoopbackCertificate));
    trusted.setSslConfiguration(trusting);
    const Outcome outcome = exchange(manager, trusted, 64 << 10);
    EXPECT_EQ(outcome.error, QNetworkReply::NoError);
    EXPECT_EQ(outcome.body, "secure");
}

// Over TLS a body read until the close is whole only when the server's closing alert came
// before the close; a cut that only closes the connection beneath is no end. The same with the
// toolkit's texts in Persian, as the program shows them: Qt's report of the alert is translated.
TEST(BoundedReplyTest, OverTlsABodyUntilTheCloseEndsOnlyWithTheClosingAlert)
{
    for (const char *language : {"en", "fa"}) {
        ToolkitTranslation texts;
        texts.use(QLatin1String(language));
        const char *closed = "The TLS/SSL connection has been closed";
        ASSERT_EQ(QSslSocket::tr(closed) == QLatin1String(closed), language == std::string("en")); // translated
        for (const bool alert : {true, false}) {
            SCOPED_TRACE(std::string(alert ? "with the closing alert" : "closed beneath TLS") + ", texts in " + language);
            QSslServer server;
            server.setSslConfiguration(loopbackServing());
            QObject::connect(&server, &QTcpServer::pendingConnectionAvailable, [&server, alert] {
                QTcpSocket *socket = server.nextPendingConnection();
                QObject::connect(socket, &QIODevice::readyRead, socket, [socket, alert] {
                    if (!socket->readAll().contains("\r\n\r\n"))
                        return;
                    socket->write("HTTP/1.1 200 OK\r\n\r\nsecure");
                    socket->flush();
                    if (alert)
                        socket->disconnectFromHost();
                    else
                        ::shutdown(int(socket->socketDescriptor()), SHUT_RDWR);
                });
            });
            ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
            QNetworkRequest request(QUrl(QStringLiteral("https://127.0.0.1:%1/").arg(server.serverPort())));
            request.setSslConfiguration(trustingLoopback());
            BoundedNetworkAccessManager manager;
            const Outcome outcome = exchange(manager, request, 64 << 10);
            EXPECT_EQ(outcome.error, alert ? QNetworkReply::NoError : QNetworkReply::RemoteHostClosedError);
            if (alert) {
                EXPECT_EQ(outcome.body, "secure");
            }
        }
    }
}

// After the server's closing alert nothing more comes over TLS, though the connection beneath
// stays open: the answer ends there and then, whole when its framing is complete, else cut as
// a close cuts it. A connection that had the alert is never kept, not even after a whole answer.
TEST(BoundedReplyTest, OverTlsTheClosingAlertEndsTheAnswerAtOnce)
{
    // Long beside an exchange on loopback, and the only bound: the reply has no time-out of its own.
    constexpr int kNoWait = 5000;
    const std::string ok = "HTTP/1.1 200 OK\r\n";
    const std::string chunked = ok + "Transfer-Encoding: chunked\r\n\r\n";
    const struct
    {
        const char *name;
        std::string answer;
        bool whole;
    } cases[]{
        {"a body of announced length, cut", ok + "Content-Length: 10\r\n\r\nsecure", false},
        {"a chunked body, cut", chunked + "6\r\nsecure\r\n", false},
        {"a body until the close", ok + "\r\nsecure", true},
        {"a body of announced length, whole", ok + "Content-Length: 6\r\n\r\nsecure", true},
        {"a chunked body, whole", chunked + "6\r\nsecure\r\n0\r\n\r\n", true},
    };
    for (const auto &c : cases) {
        for (const qint64 bufferBytes : {qint64(1), qint64(3), AnswerReader::kReadAheadBytes}) {
            SCOPED_TRACE(std::string(c.name) + ", read buffer " + std::to_string(bufferBytes));
            ClosingAlertTlsServer server(c.answer);
            ASSERT_TRUE(server.start());
            QNetworkRequest request(QUrl(QString::fromStdString(server.baseUrl() + "/")));
            request.setSslConfiguration(trustingLoopback());
            BoundedNetworkAccessManager manager;
            const Outcome outcome = exchange(manager, request, bufferBytes, "GET", {}, kNoWait);
            if (!c.whole) {
                EXPECT_EQ(outcome.error, QNetworkReply::RemoteHostClosedError);
                EXPECT_EQ(outcome.text.toStdString(), "Connection closed before the answer was complete");
                continue;
            }
            EXPECT_EQ(outcome.error, QNetworkReply::NoError) << outcome.text.toStdString();
            EXPECT_EQ(outcome.body, "secure");
            const Outcome next = exchange(manager, request, bufferBytes, "GET", {}, kNoWait);
            EXPECT_EQ(next.error, QNetworkReply::NoError) << next.text.toStdString();
            EXPECT_EQ(next.body, "secure");
            EXPECT_EQ(server.connections(), 2);
        }
    }
}

// An upload goes out only as fast as the other end takes it. To a server that takes nothing,
// no more than the connection can hold is counted as sent and the request is not reported
// sent, plain or over TLS (where a write is done once encrypted, not once passed on).
TEST(BoundedReplyTest, AnUploadIsCountedAsTheConnectionTakesIt)
{
    constexpr qint64 kBody = 32 << 20;
    for (const bool secure : {false, true}) {
        SCOPED_TRACE(secure ? "TLS" : "plain");
        QSslServer tlsServer;
        QTcpServer plainServer;
        QTcpServer &server = secure ? tlsServer : plainServer;
        if (secure) {
            QSslConfiguration serving = QSslConfiguration::defaultConfiguration();
            serving.setLocalCertificate(QSslCertificate(kLoopbackCertificate));
            serving.setPrivateKey(QSslKey(kLoopbackKey, QSsl::Ec));
            tlsServer.setSslConfiguration(serving);
        }
        QTcpSocket *taker = nullptr;
        QObject::connect(&server, &QTcpServer::pendingConnectionAvailable, [&] {
            taker = server.nextPendingConnection();
            taker->setReadBufferSize(1024); // and reads nothing for now
        });
        ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
        QNetworkRequest request(QUrl(QStringLiteral("%1://127.0.0.1:%2/upload")
                                         .arg(secure ? QStringLiteral("https") : QStringLiteral("http"))
                                         .arg(server.serverPort())));
        QSslConfiguration trusting = QSslConfiguration::defaultConfiguration();
        trusting.addCaCertificate(QSslCertificate(kLoopbackCertificate));
        request.setSslConfiguration(trusting);
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/octet-stream"));

        BoundedNetworkAccessManager manager;
        std::unique_ptr<QNetworkReply> reply(manager.put(request, QByteArray(kBody, 'x')));
        qint64 counted = 0;
        bool reportedSent = false;
        QObject::connect(reply.get(), &QNetworkReply::uploadProgress, [&](qint64 sent, qint64) { counted = sent; });
        QObject::connect(reply.get(), &QNetworkReply::requestSent, [&] { reportedSent = true; });
        QEventLoop loop;
        QTimer::singleShot(1500, &loop, &QEventLoop::quit);
        loop.exec();
        EXPECT_FALSE(reply->isFinished()) << reply->errorString().toStdString();
        EXPECT_LT(counted, kBody / 2);
        EXPECT_FALSE(reportedSent);

        // Once the server takes it all, the whole body is counted and the request reported sent.
        ASSERT_NE(taker, nullptr);
        QByteArray head;
        qint64 bodyTaken = -1; // until the head has ended
        const auto takeAll = [&] {
            const QByteArray piece = taker->readAll();
            if (bodyTaken < 0) {
                head += piece;
                if (const qsizetype end = head.indexOf("\r\n\r\n"); end >= 0)
                    bodyTaken = head.size() - (end + 4);
            } else {
                bodyTaken += piece.size();
            }
            if (bodyTaken == kBody)
                taker->write("HTTP/1.1 204 No Content\r\n\r\n");
        };
        QObject::connect(taker, &QIODevice::readyRead, takeAll);
        taker->setReadBufferSize(0);
        takeAll();
        QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        loop.exec();
        EXPECT_EQ(reply->error(), QNetworkReply::NoError) << reply->errorString().toStdString();
        EXPECT_EQ(counted, kBody);
        EXPECT_TRUE(reportedSent);
    }
}

} // namespace
} // namespace quillet::test
