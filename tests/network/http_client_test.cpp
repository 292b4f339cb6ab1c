// The shared transport against the fake service: authorisation, refresh, logging, error mapping.
#include "network/network_fixture.h"

#include "core/errors/state_error.h"
#include "core/services/http/logging_interceptor.h"
#include "core/services/http/secret_masking.h"

#include <QCoroTimer>

namespace quillet::test {
namespace {

using Json = nlohmann::ordered_json;
using HttpClientTest = NetworkTest;

// The path that tests here treat as needing a bearer, so it is the one that draws the 401, refresh
// and re-send flow.
const std::string kMe = "/api/v2/users/me";

// Builds a scripted answer; with the defaults, status(401) sends an empty body labelled as JSON,
// which the mapping tests rely on to reach the transport's own status message.
FakeReply status(int code, std::string body = {}, std::string contentType = "application/json")
{
    FakeReply reply;
    reply.status = code;
    reply.body = std::move(body);
    reply.contentType = std::move(contentType);
    return reply;
}

// The mapped Persian exception the shared chain wraps into every failure.
QString wrappedMessage(const TransportError &error)
{
    // Falls back to a visible marker rather than dereferencing, so a missing wrapped error fails
    // the comparison with readable output.
    return error.wrappedError() ? error.wrappedError()->message() : QStringLiteral("<none>");
}

// Checks two rules: transport() refuses to run before initialize() with this exact text, and a
// second initialize() keeps the same transport object.
TEST(HttpClientStateTest, TransportBeforeInitializeIsAStateErrorAndInitializeRunsOnce)
{
    HttpClient client;
    try {
        client.transport();
        FAIL() << "no state error";
    } catch (const StateError &error) {
        EXPECT_STREQ(error.what(), "HttpClient not initialized. Call initialize() before using.");
    }
    client.initialize();
    HttpTransport *first = &client.transport();
    // If the second call rebuilt the transport, the address check below would fail; if it appended
    // its interceptors again, the size check would not find exactly three.
    client.initialize();
    EXPECT_EQ(&client.transport(), first);
    EXPECT_EQ(client.transport().interceptors().size(), 3u);
}

// The boundary is by total length: twenty characters or fewer vanish entirely into "***", longer
// values keep their first and last eight.
TEST(SecretMaskingTest, MasksTwentyCharactersWhollyAndLongerOnesToTheirEnds)
{
    // "Bearer " plus thirteen letters is exactly 20 characters, the longest value still masked
    // wholly.
    EXPECT_EQ(secrets::mask(QStringLiteral("Bearer abcdefghijklm")), QStringLiteral("***")); // 20
    // One more letter makes 21, so the first eight ("Bearer a") and last eight ("ghijklmn")
    // survive around "...".
    EXPECT_EQ(secrets::mask(QStringLiteral("Bearer abcdefghijklmn")), // 21
              QStringLiteral("Bearer a...ghijklmn"));
    EXPECT_EQ(secrets::mask(QString()), QStringLiteral("***"));
}

// Only members whose name passes the predicate are masked, at any nesting level, including inside
// array elements.
TEST(SecretMaskingTest, MasksNamedTextMembersAtAnyDepth)
{
    const std::string secret = "0123456789abcdefghijklmnop";
    const Json answer{{"token", secret},
                      {"items", Json::array({Json{{"token", "short"}, {"name", secret}}})},
                      {"auth", Json{{"token", secret}}}, // a named member that is no text is walked into
                      {"count", 3}};
    // The 26-character secret keeps "01234567" and "ijklmnop"; "short" is under 21 characters so
    // it becomes "***"; "name" and "count" are not named and stay as they are.
    const Json expected{{"token", "01234567...ijklmnop"},
                        {"items", Json::array({Json{{"token", "***"}, {"name", secret}}})},
                        {"auth", Json{{"token", "01234567...ijklmnop"}}},
                        {"count", 3}};
    EXPECT_EQ(secrets::withMembersMasked(answer, [](const std::string &name) { return name == "token" || name == "auth"; }),
              expected);
}

// Public paths, including both spellings of the API root, must carry no Authorization header even
// when a token is stored.
TEST_F(HttpClientTest, BearerGoesOnlyToPathsThatAreNotPublic)
{
    storeTokens(QStringLiteral("stored-access-token"), QStringLiteral("stored-refresh-token"));
    const std::vector<std::pair<std::string, bool>> cases{
        {"/api/v2/users/request-otp", false}, {"/api/v2/", false},           {"/api/v2", false},
        {"/api/v2/feature-flags/beta", false}, {"/app-updates/check", false}, {"/api/v2/users/me", true},
        {"/api/v2/style-presets", true},
    };
    for (const auto &[path, authorised] : cases) {
        // Each case scripts its own answer, so requests().back() is always the request this case
        // just sent.
        m_service.enqueue("GET", path, status(200, "{}"));
        awaitTask(m_client.transport().get(url(path)));
        const RecordedRequest request = m_service.requests().back();
        EXPECT_EQ(request.header("Authorization").has_value(), authorised) << path;
        if (authorised) {
            EXPECT_EQ(request.header("Authorization"), "Bearer stored-access-token") << path;
        }
    }
}

// An empty stored access token must add no header at all, rather than a bare "Bearer ".
TEST_F(HttpClientTest, EmptyStoredTokenAddsNoHeader)
{
    storeTokens(QString(), QStringLiteral("refresh"));
    m_service.enqueue("GET", kMe, status(200, "{}"));
    awaitTask(m_client.transport().get(url(kMe)));
    EXPECT_FALSE(m_service.requests().back().header("Authorization"));
}

// A failing request must log its headers with the bearer masked, and never the body, the query,
// the answer body or the refresh token.
TEST_F(HttpClientTest, FailingRequestLogsMaskedHeaderButNoBodyTokenOrQuery)
{
    const QString token = QStringLiteral("secret-access-token-0123456789");
    storeTokens(token, QStringLiteral("refresh-token-abcdef"));
    m_service.enqueue("POST", kMe, status(500, R"({"message":"boom","token":"leaked-in-body"})"));
    m_service.enqueue("POST", "/auth/refresh", status(500));

    HttpTransport &transport = m_client.transport();
    // The query carries a signature that may appear in the log only as "?***".
    HttpRequest request = transport.request("POST", url(kMe + "?presigned=SIGNATURE123"));
    request.body = R"({"password":"hunter22"})";
    const auto error = failureOf<TransportError>(transport.send(request));
    ASSERT_TRUE(error);

    const QString base = QString::fromStdString(m_service.baseUrl());
    const QString top = LoggingInterceptor::kTop, divider = LoggingInterceptor::kDivider,
                  bottom = LoggingInterceptor::kBottom;
    // "Bearer secret-access-token-0123456789" is 37 characters, so masking keeps "Bearer s" and
    // "23456789".
    const QStringList requestBlock{top, "║ REQUEST", divider, "║ POST " + base + "/api/v2/users/me?***",
                                   "║ Headers:", "║   Content-Type: application/json",
                                   "║   Accept: application/json", "║   Authorization: Bearer s...23456789", bottom};
    const QStringList errorBlock{top, "║ ERROR", divider, "║ POST " + base + "/api/v2/users/me?***",
                                 "║ Error: badResponse",
                                 "║ Message: The request returned an invalid status code of 500.", "║ Status: 500",
                                 bottom};
    // Exact equality means nothing besides these two blocks may be logged, so neither the request
    // body nor any answer body is written out.
    EXPECT_EQ(output(), requestBlock.join('\n') + '\n' + errorBlock.join('\n') + '\n');
    for (const char *secret : {"secret-access-token", "SIGNATURE123", "hunter22", "leaked-in-body", "refresh-token"})
        EXPECT_FALSE(output().contains(QLatin1String(secret))) << secret;
    // The signature must also stay out of the exception text, which may reach other logs.
    EXPECT_FALSE(QString::fromUtf8(error->what()).contains(QLatin1String("SIGNATURE123")));
    EXPECT_EQ(error->message(), std::nullopt);
}

// A successful answer is logged as a RESPONSE block; endsWith is used because the REQUEST block is
// written before it.
TEST_F(HttpClientTest, SuccessfulAnswerIsLogged)
{
    m_service.enqueue("GET", "/api/v2/", status(200, "{}"));
    const HttpResponse response = awaitTask(m_client.transport().get(url("/api/v2/")));
    EXPECT_EQ(response.statusCode, 200);
    EXPECT_TRUE(output().endsWith(LoggingInterceptor::kTop + "\n║ RESPONSE\n" + LoggingInterceptor::kDivider + "\n║ GET "
                                  + QString::fromStdString(m_service.baseUrl()) + "/api/v2/\n║ Status: 200 OK\n"
                                  + LoggingInterceptor::kBottom + "\n"))
        << output().toStdString();
}

// verify-otp is a public path, so its 401 carries no bearer to renew: it is mapped and passed on,
// with no refresh request and the stored tokens left alone.
TEST_F(HttpClientTest, UnauthorisedRequestWithoutBearerIsPassedOnAndKeepsTokens)
{
    storeTokens(QStringLiteral("access"), QStringLiteral("refresh"));
    m_service.enqueue("POST", "/api/v2/users/verify-otp", status(401, R"({"message":"wrong code"})"));
    const auto error = failureOf<TransportError>(m_client.transport().post(url("/api/v2/users/verify-otp"), Json::object()));
    ASSERT_TRUE(error);
    // The expected text is the mapped prefix followed by the service's own "message" field.
    EXPECT_EQ(wrappedMessage(*error), QStringLiteral("عدم احراز هویت: wrong code"));
    EXPECT_EQ(m_service.count("POST", "/auth/refresh"), 0);
    EXPECT_EQ(awaitTask(m_tokens.getAccessToken()), QStringLiteral("access"));
}

// With only an access token stored there is nothing to refresh, so a 401 ends the session by
// clearing the stored access token.
TEST_F(HttpClientTest, UnauthorisedWithoutRefreshTokenClearsTheSession)
{
    awaitTask(m_tokens.saveAccessToken(QStringLiteral("expired-access")));
    const auto error = failureOf<TransportError>(m_client.transport().get(url(kMe)));
    ASSERT_TRUE(error && error->response());
    EXPECT_EQ(error->response()->statusCode, 401);
    EXPECT_EQ(m_service.count("POST", "/auth/refresh"), 0);
    EXPECT_EQ(awaitTask(m_tokens.getAccessToken()), std::nullopt);
}

// A refresh answer without a refresh_token keeps the stored one, and the request is re-sent with
// the new bearer.
TEST_F(HttpClientTest, RefreshWithOnlyAnAccessTokenKeepsTheRefreshTokenAndResendsUnlogged)
{
    storeTokens(QStringLiteral("expired-access"), QStringLiteral("the-refresh-token"));
    m_service.enqueue("GET", kMe, status(401));
    m_service.enqueue("POST", "/auth/refresh", status(200, R"({"access_token":"fresh-access"})"));
    m_service.enqueue("GET", kMe, status(200, R"({"success":true})"));

    const HttpResponse response = awaitTask(m_client.transport().get(url(kMe)));
    EXPECT_EQ(response.statusCode, 200);
    EXPECT_EQ(response.json, Json::parse(R"({"success":true})"));

    const auto requests = m_service.requests();
    ASSERT_EQ(requests.size(), 3u);
    // The refresh call sends the stored refresh token as a JSON member named refresh_token.
    EXPECT_EQ(requests[1].json(), Json::parse(R"({"refresh_token":"the-refresh-token"})"));
    EXPECT_EQ(requests[2].header("Authorization"), "Bearer fresh-access");
    EXPECT_EQ(awaitTask(m_tokens.getAccessToken()), QStringLiteral("fresh-access"));
    EXPECT_EQ(awaitTask(m_tokens.getRefreshToken()), QStringLiteral("the-refresh-token"));
    // Only the first attempt is logged: the chain ended with the re-sent answer, unlogged.
    EXPECT_EQ(output().count(QStringLiteral("║ REQUEST")), 1);
    // The re-sent answer goes back to the caller without an ERROR block for the first 401 or a
    // RESPONSE block for the retry.
    EXPECT_EQ(output().count(QStringLiteral("║ ERROR")), 0);
    EXPECT_EQ(output().count(QStringLiteral("║ RESPONSE")), 0);
}

// The refresh and the re-sent request are calls of their own, yet go on the connection the
// refused call came on.
TEST_F(HttpClientTest, ARefreshAfterAServiceCallReusesItsConnection)
{
    // A second service of its own, so connections can be counted without those from the fixture.
    FakeCaptionService keeping({false, true});
    ASSERT_TRUE(keeping.start());
    // Set before initialize() so this client addresses the second service; restored at the end for
    // the fixture's teardown and later tests.
    qputenv("QUILLET_API_BASE_URL", QByteArray::fromStdString(keeping.baseUrl()));
    HttpClient client;
    client.initialize();
    client.transport().setDefaultOptions(kShortLimits);
    storeTokens(QStringLiteral("expired-access"), QStringLiteral("the-refresh-token"));
    keeping.setReply("GET", "/api/v2/status", status(200, R"({"status":"processing"})"));
    keeping.enqueue("GET", kMe, status(401));
    keeping.enqueue("POST", "/auth/refresh", status(200, R"({"access_token":"fresh-access"})"));
    keeping.enqueue("GET", kMe, status(200, R"({"success":true})"));
    const auto at = [&keeping](const std::string &path) { return QUrl(QString::fromStdString(keeping.baseUrl() + path)); };

    // This first call opens the connection that the 401, the refresh and the re-send are all
    // expected to reuse.
    awaitTask(client.transport().get(at("/api/v2/status")));
    EXPECT_EQ(awaitTask(client.transport().get(at(kMe))).statusCode, 200);

    // Four requests: status, the refused call, the refresh and the re-send.
    EXPECT_EQ(keeping.requests().size(), 4u);
    EXPECT_EQ(keeping.count("POST", "/auth/refresh"), 1);
    EXPECT_EQ(keeping.connectionCount(), 1);
    keeping.stop();
    qputenv("QUILLET_API_BASE_URL", QByteArray::fromStdString(m_service.baseUrl()));
}

// Each case is a refresh that must count as refused; every one clears both tokens and surfaces the
// original 401's message.
TEST_F(HttpClientTest, RefusedRefreshOrSecondUnauthorisedClearsTheSession)
{
    struct Case
    {
        const char *name;
        FakeReply refresh;
        FakeReply resend;
    };
    const std::vector<Case> cases{
        {"refresh answered 201", status(201, R"({"access_token":"a","refresh_token":"r"})"), status(200, "{}")},
        {"refresh without access token", status(200, R"({"refresh_token":"r"})"), status(200, "{}")},
        {"refresh body is a list", status(200, R"(["a"])"), status(200, "{}")},
        {"refresh body is an HTML page", status(200, "<html>ok</html>", "text/html"), status(200, "{}")},
        {"refresh access token of wrong type", status(200, R"({"access_token":7})"), status(200, "{}")},
        {"re-send answered 401 again", status(200, R"({"access_token":"new-access"})"), status(401)},
    };
    for (const Case &c : cases) {
        storeTokens(QStringLiteral("expired-access"), QStringLiteral("refresh"));
        m_service.enqueue("GET", kMe, status(401, R"({"message":"expired"})"));
        m_service.enqueue("POST", "/auth/refresh", c.refresh);
        m_service.enqueue("GET", kMe, c.resend);
        const auto error = failureOf<TransportError>(m_client.transport().get(url(kMe)));
        ASSERT_TRUE(error) << c.name;
        EXPECT_EQ(wrappedMessage(*error), QStringLiteral("عدم احراز هویت: expired")) << c.name;
        EXPECT_EQ(awaitTask(m_tokens.getAccessToken()), std::nullopt) << c.name;
        EXPECT_EQ(awaitTask(m_tokens.getRefreshToken()), std::nullopt) << c.name;
        // Drops any scripted answer a case left unused, so it cannot answer the next case's
        // request.
        m_service.clearScripts();
    }
}

// A refresh or re-send that times out is no proof that the session is invalid, so the tokens must
// survive.
TEST_F(HttpClientTest, RefreshOrResendWithoutAnyAnswerKeepsTheTokens)
{
    // The refresh never answers: a receive time-out.
    storeTokens(QStringLiteral("expired-access"), QStringLiteral("refresh"));
    m_service.enqueue("GET", kMe, status(401));
    m_service.enqueue("POST", "/auth/refresh", never());
    auto error = failureOf<TransportError>(m_client.transport().get(url(kMe)));
    // The error still carries the original 401 answer, not the refresh failure.
    ASSERT_TRUE(error && error->response());
    EXPECT_EQ(error->response()->statusCode, 401);
    EXPECT_EQ(awaitTask(m_tokens.getAccessToken()), QStringLiteral("expired-access"));
    EXPECT_EQ(awaitTask(m_tokens.getRefreshToken()), QStringLiteral("refresh"));

    // The refresh succeeds but the re-send never answers: the new tokens stay.
    m_service.clearScripts();
    m_service.enqueue("GET", kMe, status(401));
    m_service.enqueue("POST", "/auth/refresh", status(200, R"({"access_token":"new-access","refresh_token":"new-refresh"})"));
    m_service.enqueue("GET", kMe, never());
    error = failureOf<TransportError>(m_client.transport().get(url(kMe)));
    ASSERT_TRUE(error);
    // The rotated pair stored by the successful refresh remains, though the re-send later failed.
    EXPECT_EQ(awaitTask(m_tokens.getAccessToken()), QStringLiteral("new-access"));
    EXPECT_EQ(awaitTask(m_tokens.getRefreshToken()), QStringLiteral("new-refresh"));
}

// Two requests refused at once must wait on a single refresh, since the fake service rotates
// refresh tokens and a second refresh with the old one would be refused.
TEST_F(HttpClientTest, OverlappingUnauthorisedAnswersShareOneRefresh)
{
    // The built-in service rotates refresh tokens: a second refresh with the old one would fail.
    const FakeCaptionService::Tokens session = m_service.issueTokens();
    storeTokens(QStringLiteral("expired-access"), QString::fromStdString(session.refreshToken));
    m_service.enqueue("GET", kMe, status(401));
    m_service.enqueue("GET", kMe, status(401));
    m_service.setHandler("POST", "/auth/refresh", [this](const RecordedRequest &) {
        const FakeCaptionService::Tokens renewed = m_service.issueTokens();
        FakeReply reply = FakeReply::json(200, {{"access_token", renewed.accessToken}, {"refresh_token", renewed.refreshToken}});
        // Both 401 answers arrive while it runs: they were sent before it was asked for, and a
        // second leaves room for a loaded machine to read them.
        reply.delay = std::chrono::milliseconds(1000);
        return reply;
    });

    HttpTransport &transport = m_client.transport();
    // Both tasks exist before either is awaited, so their requests overlap.
    auto first = transport.get(url(kMe));
    auto second = transport.get(url(kMe));
    const HttpResponse firstAnswer = awaitTask(std::move(first));
    const HttpResponse secondAnswer = awaitTask(std::move(second));

    EXPECT_EQ(firstAnswer.statusCode, 200);
    EXPECT_EQ(secondAnswer.statusCode, 200);
    EXPECT_EQ(m_service.count("POST", "/auth/refresh"), 1);
    // Four GETs: each of the two requests is sent once and re-sent once.
    EXPECT_EQ(m_service.count("GET", kMe), 4); // two first attempts, each re-sent once
    const std::optional<QString> stored = awaitTask(m_tokens.getAccessToken());
    ASSERT_TRUE(stored);
    // The last re-send must use the token that ended up stored, not an earlier one.
    EXPECT_EQ(m_service.requests().back().header("Authorization"), "Bearer " + stored->toStdString());
}

// Every failure becomes a TransportError wrapping a Persian message chosen by status or by failure
// kind.
TEST_F(HttpClientTest, FailuresMapToPersianMessages)
{
    const QString ownMessage = QStringLiteral("The request returned an invalid status code of 418.");
    const std::vector<std::tuple<FakeReply, QString>> answered{
        {status(502, R"({"message":"x"})"), QStringLiteral("خطای سرور: x")},
        {status(418), QStringLiteral("خطای HTTP (418): ") + ownMessage},
        {status(400, R"({"message":7})"), QStringLiteral("درخواست نامعتبر: The request returned an invalid status code of 400.")},
        {status(404, R"({"message":"gone"})"), QStringLiteral("یافت نشد: gone")},
        {status(403, "<html><body>Forbidden</body></html>", "text/html"),
         QStringLiteral("دسترسی ممنوع: The request returned an invalid status code of 403.")},
        {status(503, "{not json", "application/json"),
         QStringLiteral("خطای سرور: The request returned an invalid status code of 503.")},
    };
    for (const auto &[reply, expected] : answered) {
        m_service.enqueue("GET", "/api/v2/", reply);
        const auto error = failureOf<TransportError>(m_client.transport().get(url("/api/v2/")));
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind(), TransportError::Kind::BadResponse);
        EXPECT_EQ(wrappedMessage(*error), expected);
    }

    // An answer that never comes must give ReceiveTimeout within the fixture's short limits, not
    // BadResponse.
    m_service.enqueue("GET", "/api/v2/", never());
    auto error = failureOf<TransportError>(m_client.transport().get(url("/api/v2/")));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), TransportError::Kind::ReceiveTimeout);
    EXPECT_EQ(wrappedMessage(*error), QStringLiteral("زمان اتصال به پایان رسید"));

    // A port with nothing listening gives ConnectionError and its own connection message.
    error = failureOf<TransportError>(
        m_client.transport().get(QUrl(QString::fromStdString(FakeCaptionService::closedPortUrl() + "/api/v2/"))));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), TransportError::Kind::ConnectionError);
    EXPECT_EQ(wrappedMessage(*error), QStringLiteral("خطای اتصال. لطفاً اتصال اینترنت خود را بررسی کنید."));
}

// A redirect to a different origin, here only another port, must fail rather than be followed, so
// the stored bearer never reaches the other service.
TEST_F(HttpClientTest, RedirectToAnotherOriginIsNotFollowed)
{
    FakeCaptionService elsewhere;
    ASSERT_TRUE(elsewhere.start());
    storeTokens(QStringLiteral("stored-access-token"), QStringLiteral("refresh"));
    FakeReply redirect = status(302);
    redirect.headers = {{"Location", "http://localhost:" + std::to_string(elsewhere.port()) + kMe}};
    m_service.enqueue("GET", kMe, redirect);

    const auto error = failureOf<TransportError>(m_client.transport().get(url(kMe)));
    EXPECT_TRUE(error);
    EXPECT_EQ(elsewhere.requests().size(), 0u);
}

} // namespace
} // namespace quillet::test
