/*
 * Tests sign-in, profile, style preset and app update code against RepositoryTest's fake service.
 * Each test enqueues or sets a FakeReply for a method and path, runs the call with awaitTask or
 * failureOf, and checks the stored tokens, the recorded request, or the exception's message and
 * status. The plain TEST cases cover the static validators and the version rules without any
 * service.
 */
#include "repository_fixture.h"

#include "core/utils/clock.h"
#include "data/repositories/auth_repository.h"
#include "data/repositories/user_repository.h"
#include "data/services/app_update_service.h"
#include "data/services/style_preset_service.h"

namespace quillet::test {
namespace {

using SignInTest = RepositoryTest;

TEST(AuthValidation, PatternsAndFormatting)
{
    // Spaces, parentheses and dashes are removed, and the leading plus is kept.
    EXPECT_EQ(AuthRepository::formatPhoneNumber(QStringLiteral("+98 (912) 123-45 67")), QStringLiteral("+989121234567"));
    // Accepted inputs have ten to fifteen digits with an optional plus; nine or sixteen digits, a
    // letter, or a newline at either end are rejected.
    for (const char *valid : {"0912345678", "+989121234567", "123456789012345"})
        EXPECT_TRUE(AuthRepository::isValidPhoneNumber(QString::fromLatin1(valid))) << valid;
    for (const char *invalid : {"", "091234567", "1234567890123456", "09123a5678", "0912345678\n", "\n0912345678"})
        EXPECT_FALSE(AuthRepository::isValidPhoneNumber(QString::fromLatin1(invalid))) << invalid;
    EXPECT_TRUE(AuthRepository::isValidOtp(QStringLiteral("0123")));
    // Only four ASCII digits pass: a letter, five digits, or four non-Latin digits all fail.
    for (const QString &invalid : {QStringLiteral("12a4"), QStringLiteral("12345"), QStringLiteral("۱۲۳۴")})
        EXPECT_FALSE(AuthRepository::isValidOtp(invalid)) << invalid.toStdString();
    // Surrounding spaces are tolerated, but a space inside the address is not.
    EXPECT_TRUE(AuthRepository::isValidEmail(QStringLiteral("  a@b.io ")));
    EXPECT_FALSE(AuthRepository::isValidEmail(QStringLiteral("a b@c.io")));
}

TEST_F(SignInTest, PhoneSignInStoresTokensAndTheProfileFollows)
{
    // Cleared first, so the access token read back can only have come from verifyOtp.
    awaitTask(m_tokens.clearTokens());
    AuthRepository auth(m_client);
    awaitTask(auth.requestOtp(QStringLiteral("+989121234567")));
    // The fake service remembers the code it issued for the number, so the sign-in uses a real
    // code.
    const auto code = m_service.lastCode("+989121234567");
    ASSERT_TRUE(code);
    const QString token = awaitTask(auth.verifyOtp(QStringLiteral("+989121234567"), QString::fromStdString(*code)));
    EXPECT_EQ(awaitTask(m_tokens.getAccessToken()), token);
    // The last recorded request is the verify call, and its body must name registration_source as
    // mac.
    EXPECT_EQ(m_service.requests().back().json().value("registration_source", ""), "mac");

    UserRepository users(m_client);
    const UserProfile profile = awaitTask(users.getUserProfile());
    EXPECT_FALSE(profile.alert);
}

TEST_F(SignInTest, PhoneFailures)
{
    AuthRepository auth(m_client);
    const std::string requestOtp = "/api/v2/users/request-otp";
    // A 429 answer shows the server's message as it stands, while a 422 answer gets the Failed to
    // send OTP prefix.
    m_service.enqueue("POST", requestOtp, FakeReply::json(429, Json{{"message", "Slow down"}}));
    EXPECT_EQ(failureOf<VideoException>(auth.requestOtp(QStringLiteral("+989121234567")))->message(), QStringLiteral("Slow down"));
    m_service.enqueue("POST", requestOtp, FakeReply::json(422, Json{{"message", "Odd"}}));
    EXPECT_EQ(failureOf<VideoException>(auth.requestOtp(QStringLiteral("+989121234567")))->message(),
              QStringLiteral("Failed to send OTP: Odd"));
    // A malformed code fails with a local format message.
    EXPECT_EQ(failureOf<VideoException>(auth.verifyOtp(QStringLiteral("+989121234567"), QStringLiteral("12a4")))->message(),
              QStringLiteral("Invalid OTP format. Please enter a 4-digit code."));

    const std::string verify = "/api/v2/users/verify-otp";
    // The answer has a token but no secure_token in user, so the access token is also stored as
    // the refresh token.
    m_service.enqueue("POST", verify,
                      FakeReply::json(200, Json{{"success", true}, {"data", {{"token", "t-only-access-token-xyz"}, {"user", Json::object()}}}}));
    awaitTask(auth.verifyOtp(QStringLiteral("+989121234567"), QStringLiteral("1234")));
    EXPECT_EQ(awaitTask(m_tokens.getRefreshToken()), QStringLiteral("t-only-access-token-xyz"));
}

TEST_F(SignInTest, EmailSignInAndItsFailures)
{
    AuthRepository auth(m_client);
    const std::string reg = "/api/v2/auth/email/register";
    const Json signedIn{{"success", true}, {"data", {{"token", "email-access-token-0123456789"}, {"user", {{"secure_token", "r"}}}}}};
    // A 201 answer with a token signs in, and the e-mail is sent with its spaces trimmed.
    m_service.enqueue("POST", reg, FakeReply::json(201, signedIn));
    awaitTask(auth.registerWithEmail(QStringLiteral(" 1234 "), QStringLiteral(" me@x.io "), QStringLiteral("secret1")));
    EXPECT_EQ(m_service.requests().back().json().value("email", ""), "me@x.io");
    EXPECT_EQ(awaitTask(m_tokens.getAccessToken()), QStringLiteral("email-access-token-0123456789"));

    // The same body under 202 is refused with the generic message, even though it carries a token.
    m_service.enqueue("POST", reg, FakeReply::json(202, signedIn));
    auto failure = failureOf<AuthException>(auth.registerWithEmail(QStringLiteral("1234"), QStringLiteral("me@x.io"), QStringLiteral("secret1")));
    EXPECT_EQ(failure->message(), QStringLiteral("Email registration failed"));

    // A five-character password fails with status 400 and the minimum-length message.
    failure = failureOf<AuthException>(auth.loginWithEmail(QStringLiteral("me@x.io"), QStringLiteral("12345")));
    EXPECT_EQ(failure->message(), QStringLiteral("Password must be at least 6 characters"));
    EXPECT_EQ(failure->statusCode(), 400);

    const std::string login = "/api/v2/auth/email/login";
    m_service.enqueue("POST", login, FakeReply::json(401, Json{{"message", "Wrong password"}}));
    failure = failureOf<AuthException>(auth.loginWithEmail(QStringLiteral("me@x.io"), QStringLiteral("secret1")));
    EXPECT_EQ(failure->message(), QStringLiteral("Wrong password"));
    EXPECT_EQ(failure->statusCode(), 401);
    // An empty body gives no server message, so the generic text is used and the 401 status is
    // kept.
    m_service.enqueue("POST", login, FakeReply{401, "", "application/json"});
    failure = failureOf<AuthException>(auth.loginWithEmail(QStringLiteral("me@x.io"), QStringLiteral("secret1")));
    EXPECT_EQ(failure->message(), QStringLiteral("Email login failed"));
    EXPECT_EQ(failure->statusCode(), 401);
}

TEST_F(SignInTest, AnAnswerWithoutATokenSaysWhichAnswerItWas)
{
    AuthRepository auth(m_client);
    struct Outcome
    {
        QString message;
        std::optional<int> status;
        QString text; // what the sign-in screens show
    };
    // The phone path's exception carries the status as its code, the e-mail path's as its own field.
    const auto phoneOutcome = [](const std::optional<VideoException> &failure) {
        // Without a failure the Outcome is empty and has no status, so the status check fails.
        if (!failure)
            return Outcome{};
        const ErrorCode &code = failure->code();
        // The status is taken only when the code is a status code.
        return Outcome{failure->message(), code.isStatus() ? std::optional(code.status()) : std::nullopt, failure->toString()};
    };
    const auto emailOutcome = [](const std::optional<AuthException> &failure) {
        if (!failure)
            return Outcome{};
        return Outcome{failure->message(), failure->statusCode(), failure->toString()};
    };
    struct Case
    {
        const char *path;
        int status;
        std::function<Outcome()> signIn;
        QString text;
    };
    const QString noToken = QStringLiteral("No token received from server");
    // Each answer succeeds but carries an empty token; only the phone path's text appends the
    // status, for example No token received from server: 200.
    const std::vector<Case> cases{
        {"/api/v2/users/verify-otp", 200,
         [&] { return phoneOutcome(failureOf<VideoException>(auth.verifyOtp(QStringLiteral("+989121234567"), QStringLiteral("1234")))); },
         noToken + QStringLiteral(": 200")},
        {"/api/v2/auth/email/register", 201,
         [&] {
             return emailOutcome(failureOf<AuthException>(
                 auth.registerWithEmail(QStringLiteral("1234"), QStringLiteral("me@x.io"), QStringLiteral("secret1"))));
         },
         noToken},
        {"/api/v2/auth/email/login", 200,
         [&] { return emailOutcome(failureOf<AuthException>(auth.loginWithEmail(QStringLiteral("me@x.io"), QStringLiteral("secret1")))); },
         noToken},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        // One reply is queued per case, to be taken by that case's call.
        m_service.enqueue("POST", c.path,
                          FakeReply::json(c.status, Json{{"success", true}, {"data", {{"token", ""}, {"user", Json::object()}}}}));
        const Outcome outcome = c.signIn();
        EXPECT_EQ(outcome.message, noToken);
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_EQ(outcome.text, c.text);
    }
}

TEST_F(SignInTest, ProfileAnswersAndFailures)
{
    UserRepository users(m_client);
    const std::string me = "/api/v2/users/me";
    m_service.enqueue("GET", me, FakeReply::json(200, Json{{"success", true},
        {"data", {{"alert", {{"title", "Hi"}}}, {"secure_token", "very-secret-refresh-token-value"}}}}));
    const UserProfile profile = awaitTask(users.getUserProfile());
    ASSERT_TRUE(profile.alert);
    // An alert that has no active flag is read as inactive.
    EXPECT_FALSE(profile.alert->isActive);
    // The secure_token in the answer must not reach the log output, while the data type is still
    // logged.
    EXPECT_FALSE(output().contains(QStringLiteral("very-secret-refresh-token-value")));
    EXPECT_TRUE(output().contains(QStringLiteral("[UserRepository] Response data type: object")));

    m_service.enqueue("GET", me, FakeReply::json(404, Json{{"message", "gone"}}));
    // A 404 answer becomes User not found, with the server's message appended.
    EXPECT_EQ(failureOf<VideoException>(users.getUserProfile())->message(), QStringLiteral("User not found: gone"));
    // An alert that is a number, and an HTML page, both fail to parse and carry the generic
    // prefix.
    m_service.enqueue("GET", me, FakeReply::json(200, Json{{"success", true}, {"data", {{"alert", 5}}}}));
    EXPECT_TRUE(failureOf<VideoException>(users.getUserProfile())->message().startsWith(QStringLiteral("Failed to fetch user profile: ")));
    m_service.enqueue("GET", me, FakeReply{200, "<html>", "text/html"});
    EXPECT_TRUE(failureOf<VideoException>(users.getUserProfile())->message().startsWith(QStringLiteral("Failed to fetch user profile: ")));
}

TEST_F(SignInTest, StylePresetsAreCachedForADay)
{
    // A clock that runs, moved ahead by offset: a frozen one would stall other timing.
    qint64 offset = 0;
    const ScopedClock clock([&] { return QDateTime::currentDateTime().addSecs(offset); });
    StylePresetService presets(m_client);
    // The first call fetches from the service and fills the cache.
    const QList<StylePreset> fetched = awaitTask(presets.getStylePresets());
    ASSERT_FALSE(fetched.isEmpty());
    EXPECT_EQ(presets.getCachedPresets(), fetched) << "the cache reads back into equal presets";
    const std::string path = "/api/v2/style-presets";

    // At 23 hours the cache is still fresh, so the GET count stays at 1; at 25 hours it is stale
    // and a second GET is made.
    offset = 23 * 3600;
    awaitTask(presets.getStylePresets());
    EXPECT_EQ(m_service.count("GET", path), 1);
    offset = 25 * 3600;
    awaitTask(presets.getStylePresets());
    EXPECT_EQ(m_service.count("GET", path), 2);

    offset = 4 * 24 * 3600;
    // Four days on, the cache is stale and the service fails, yet the cached presets are returned.
    m_service.setReply("GET", path, FakeReply::json(500, Json{{"message", "down"}}));
    EXPECT_EQ(awaitTask(presets.getStylePresets()), fetched);

    // With a damaged cache and the service still failing, the call ends in a VideoException.
    m_preferences->setString(QString::fromLatin1(StylePresetService::kCacheKey), QStringLiteral("{damaged"));
    EXPECT_TRUE(failureOf<VideoException>(presets.getStylePresets()));
}

TEST(AppUpdates, VersionsAndNotices)
{
    // Missing parts count as zero, parts compare as numbers (2 < 10), and a non-numeric part
    // compares as zero.
    EXPECT_EQ(AppUpdateService::compareVersions(QStringLiteral("1.2"), QStringLiteral("1.2.0")), 0);
    EXPECT_EQ(AppUpdateService::compareVersions(QStringLiteral("1.2"), QStringLiteral("1.10")), -1);
    EXPECT_EQ(AppUpdateService::compareVersions(QStringLiteral("2.0.0"), QStringLiteral("1.9.9")), 1);
    EXPECT_EQ(AppUpdateService::compareVersions(QStringLiteral("1.x"), QStringLiteral("1.0")), 0);

    AppUpdate notice = AppUpdate::fromJson(Json{{"platform", "MacOS"}, {"marketPlaceName", "mac"},
                                                {"minimumVersion", "1.0.0"}, {"maximumVersion", "1.5.0"}});
    // Both bounds are inclusive: 1.0.0 and 1.5.0 apply, and so does 1.2 between them.
    for (const char *version : {"1.0.0", "1.2", "1.5.0"})
        EXPECT_TRUE(AppUpdateService::applies(notice, QString::fromLatin1(version))) << version;
    for (const char *version : {"0.9.9", "1.5.1"})
        EXPECT_FALSE(AppUpdateService::applies(notice, QString::fromLatin1(version))) << version;
    // The platform value all does not match here.
    notice.platform = QStringLiteral("all");
    EXPECT_FALSE(AppUpdateService::applies(notice, QStringLiteral("1.2")));
    // A notice with no version bounds does not apply.
    const AppUpdate openEnded = AppUpdate::fromJson(Json{{"platform", "macos"}, {"marketPlaceName", "mac"}});
    EXPECT_FALSE(AppUpdateService::applies(openEnded, QStringLiteral("0.1")));
}

TEST_F(SignInTest, UpdateCheckNeverFails)
{
    AppUpdateService updates(m_client);
    const std::string path = "/api/v2/app-updates";
    // The android entry is skipped and the macos entry with title New is returned.
    m_service.enqueue("GET", path, FakeReply::json(200, Json{{"success", true}, {"data", {{"updates", Json::array({
        Json{{"platform", "android"}, {"marketPlaceName", "mac"}, {"minimumVersion", "0"}, {"maximumVersion", "9"}},
        Json{{"platform", "macos"}, {"marketPlaceName", "mac"}, {"minimumVersion", "0"}, {"maximumVersion", "9"}, {"title", "New"}}})}}}}));
    const auto found = awaitTask(updates.checkForUpdates());
    ASSERT_TRUE(found);
    EXPECT_EQ(found->title, QStringLiteral("New"));
    // A server error, a non-JSON body and an answer without updates each give no update rather
    // than a failure.
    for (const FakeReply &bad : {FakeReply::json(500, Json::object()), FakeReply{200, "nope", "text/plain"},
                                 FakeReply::json(200, Json{{"success", true}})}) {
        m_service.enqueue("GET", path, bad);
        EXPECT_FALSE(awaitTask(updates.checkForUpdates()));
    }
}

} // namespace
} // namespace quillet::test
