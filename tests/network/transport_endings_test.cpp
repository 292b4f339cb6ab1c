// How a service call ends when the server ends the connection under TLS or the client refuses
// what the server asks for: each named for what it is.
#include "network/network_fixture.h"
#include "support/closing_alert_tls_server.h"
#include "support/hostile_server.h"
#include "support/loopback_certificate.h"
#include "support/loopback_tls.h"
#include "support/renegotiating_tls_server.h"

#include <gtest/gtest.h>

namespace quillet::test {
namespace {

using TransportEndingsTest = NetworkTest;

// Long beside an exchange on loopback, short enough that a call waiting for it fails soon.
constexpr std::chrono::milliseconds kLongBesideTheAnswer{10000};

QCoro::Task<HttpResponse> call(HttpTransport &transport, const std::string &address)
{
    HttpRequest request = transport.request("GET", QUrl(QString::fromStdString(address)));
    request.options.receiveTimeout = kLongBesideTheAnswer;
    request.options.deadline = 2 * kLongBesideTheAnswer;
    co_return co_await transport.send(std::move(request));
}

// The server sends part of an answer, then its closing alert, and keeps the connection beneath
// open. The call ends then and there, as the same cut ends it over plain TCP; a body read until
// the close is whole.
TEST_F(TransportEndingsTest, AServiceCallEndsAtTheClosingAlertAsAtAClose)
{
    const LoopbackTrustedByDefault trusted;
    const std::string ok = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n";
    const struct
    {
        const char *name;
        std::string answer;
        bool whole;
    } cases[]{
        {"a body of announced length", ok + "Content-Length: 11\r\n\r\n{\"ok\":", false},
        {"a chunked body", ok + "Transfer-Encoding: chunked\r\n\r\n6\r\n{\"ok\":\r\n", false},
        {"a body until the close", ok + "\r\n{\"ok\":true}", true},
    };
    HttpTransport &transport = m_client.transport();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ClosingAlertTlsServer secure(c.answer);
        ASSERT_TRUE(secure.start());
        if (c.whole) {
            const HttpResponse response = awaitTask(call(transport, secure.baseUrl() + "/ping"));
            ASSERT_TRUE(response.json);
            EXPECT_EQ(*response.json, Json({{"ok", true}}));
            continue;
        }
        HostileServer plain(std::vector<std::string>{c.answer});
        ASSERT_TRUE(plain.start());
        const std::optional<TransportError> cut = failureOf<TransportError>(call(transport, plain.baseUrl() + "/ping"));
        const std::optional<TransportError> alerted = failureOf<TransportError>(call(transport, secure.baseUrl() + "/ping"));
        ASSERT_TRUE(cut);
        ASSERT_TRUE(alerted);
        EXPECT_EQ(cut->kind(), TransportError::Kind::ConnectionError);
        EXPECT_EQ(alerted->kind(), cut->kind()) << alerted->toString().toStdString();
        EXPECT_EQ(alerted->message().value_or(QString()).toStdString(), cut->message().value_or(QString()).toStdString());
    }
}

// Refused redirects, and a renegotiation the server asks for in the middle of a call (under a
// certificate that is otherwise fine), each end the call with a kind and a message of their own:
// not as the redirect's status, nor as a bad certificate. Nothing goes out in plain.
TEST_F(TransportEndingsTest, RefusalsAreNamedForWhatTheyAre)
{
    const LoopbackTrustedByDefault trusted;
    FakeCaptionService plain;
    ASSERT_TRUE(plain.start());
    FakeCaptionService secure({true, false});
    ASSERT_TRUE(secure.start());
    FakeReply toPlain{302, "", "text/plain"};
    toPlain.headers = {{"Location", plain.baseUrl() + "/ping"}};
    secure.setReply("GET", "/to-plain", toPlain);
    FakeReply again{302, "", "text/plain"};
    again.headers = {{"Location", "/again"}};
    plain.setReply("GET", "/again", again);
    const TlsIdentity loopback{kLoopbackCertificate, kLoopbackKey};
    RenegotiatingTlsServer renegotiating(loopback, loopback, RenegotiatingTlsServer::When::BeforeFirstAnswer);
    ASSERT_TRUE(renegotiating.start());

    const struct
    {
        const char *name;
        std::string address;
        TransportError::Kind kind;
        QString message;
    } cases[]{
        {"a redirect from https to http", secure.baseUrl() + "/to-plain", TransportError::Kind::InsecureRedirect,
         QStringLiteral("A redirect from https to plain http was refused")},
        {"a redirect loop", plain.baseUrl() + "/again", TransportError::Kind::TooManyRedirects,
         QStringLiteral("The request was redirected more than 5 times and was stopped")},
        {"a renegotiation", renegotiating.baseUrl() + "/ping", TransportError::Kind::RenegotiationRefused,
         QStringLiteral("The server asked to renegotiate the secure connection, which is refused")},
    };
    HttpTransport &transport = m_client.transport();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<TransportError> failure = failureOf<TransportError>(call(transport, c.address));
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->kind(), c.kind) << failure->toString().toStdString();
        EXPECT_EQ(failure->message().value_or(QString()).toStdString(), c.message.toStdString());
        EXPECT_FALSE(failure->response());
        ASSERT_TRUE(failure->wrappedError());
        EXPECT_EQ(failure->wrappedError()->message().toStdString(), c.message.toStdString()); // what the user is told
    }
    EXPECT_EQ(plain.count("GET", "/ping"), 0);
    EXPECT_EQ(plain.count("GET", "/again"), 6);
}

} // namespace
} // namespace quillet::test
