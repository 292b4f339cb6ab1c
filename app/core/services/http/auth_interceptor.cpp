/*
 * Adds a bearer token to outgoing requests and tries to recover from 401 answers. onRequest leaves
 * public auth, feature-flag and update paths without a token and sets Authorization on the rest.
 * For a 401 to a request that carried a token, onError re-sends at once with the stored token if
 * it changed meanwhile. Otherwise it runs tryRefreshToken through m_refresh and re-sends on a
 * plain transport. A refusal clears the tokens, while a refresh or re-send that got no answer
 * keeps them and marks the error.
 */
#include "core/services/http/auth_interceptor.h"

#include "core/constants/api_constants.h"
#include "core/services/auth_token_manager.h"
#include "core/services/http/http_transport.h"
#include "core/utils/log.h"

#include <array>

namespace quillet {

namespace {

// Matched as path endings, so "/api/v2/auth/login" is public whatever prefix precedes it.
constexpr std::array kPublicPathEndings{
    "/auth/login", "/auth/refresh", "/auth/google/login", "/auth/google/callback",
    "/auth/phone/send-otp", "/auth/phone/verify-otp", "/auth/email/login", "/auth/email/register",
    "/auth/email/send-otp", "/users/request-otp", "/users/verify-otp", "/feature-flags",
    "/app-updates", "/app-updates/check",
};
// Compared exactly: the root and the API base paths.
constexpr std::array kPublicPaths{"/", "/api/v2", "/api/v2/"};

const QByteArray kAuthorization = "Authorization";
const QByteArray kBearer = "Bearer ";

QByteArray bearer(const QString &token)
{
    return kBearer + token.toUtf8();
}

} // namespace

AuthInterceptor::AuthInterceptor(std::shared_ptr<AuthTokenManager> tokenManager,
                                 std::function<RequestOptions()> plainOptions)
    : m_tokenManager(std::move(tokenManager)), m_plainOptions(std::move(plainOptions))
{
}

AuthInterceptor::~AuthInterceptor() = default;

QString AuthInterceptor::extractPath(const QUrl &url)
{
    // An invalid URL falls back to its whole string, so the path checks still see its text.
    return url.isValid() ? url.path() : url.toString();
}

bool AuthInterceptor::shouldSkipAuth(const QString &path)
{
    for (const char *ending : kPublicPathEndings) {
        if (path.endsWith(QLatin1String(ending)))
            return true;
    }
    for (const char *publicPath : kPublicPaths) {
        if (path == QLatin1String(publicPath))
            return true;
    }
    // Any path under feature-flags is public, beyond the exact "/feature-flags" ending.
    return path.contains(QLatin1String("/feature-flags/"));
}

QCoro::Task<HttpRequest> AuthInterceptor::onRequest(HttpRequest request)
{
    if (shouldSkipAuth(extractPath(request.url)))
        co_return request;
    // A token that cannot be read is logged, and the request goes out without Authorization rather
    // than failing.
    try {
        // Held for the read, which may end after this interceptor is gone.
        const std::shared_ptr<AuthTokenManager> tokens = m_tokenManager;
        const std::optional<QString> token = co_await tokens->getAccessToken();
        if (token && !token->isEmpty())
            request.setHeader(kAuthorization, bearer(*token));
    } catch (const std::exception &error) {
        Log::line(QStringLiteral("AuthInterceptor: ERROR - Failed to retrieve token: ") + QString::fromUtf8(error.what()));
    }
    co_return request;
}

QCoro::Task<ErrorOutcome> AuthInterceptor::onError(TransportError error)
{
    // Only 401s are handled; other errors, and errors without a response, pass through unchanged.
    if (!error.response() || error.response()->statusCode != 401)
        co_return ErrorOutcome(std::move(error));
    const std::optional<QByteArray> sentAuthorization = error.request().header(kAuthorization);
    // A 401 to a request sent without a token cannot be a stale token, so no refresh is tried.
    if (!sentAuthorization)
        co_return ErrorOutcome(std::move(error));

    // The transport that owns this interceptor may be dropped while the keyring or the service is
    // awaited; the request then ends with its failure and nothing here is touched again.
    const std::weak_ptr<AuthInterceptor> alive = weak_from_this();
    // When the tokens were renewed after this request went out, its 401 belongs to the refresh
    // that already happened: re-send with the new token instead of refreshing again.
    const std::optional<QString> current = co_await storedAccessToken();
    if (alive.expired())
        co_return ErrorOutcome(std::move(error));
    // Example: the request carried "Bearer A" and the store now holds B. bearer(B) differs, so the
    // refresh is skipped and the request is re-sent with B.
    const bool renewedMeanwhile = current && !current->isEmpty() && bearer(*current) != *sentAuthorization;
    RefreshOutcome outcome = RefreshOutcome::Refreshed;
    if (!renewedMeanwhile)
        outcome = co_await m_refresh.run([this] { return tryRefreshToken(); });
    if (alive.expired())
        co_return ErrorOutcome(std::move(error));
    // No answer from the refresh server leaves the tokens as they are; the error is marked
    // instead.
    if (outcome == RefreshOutcome::NoAnswer) {
        error.setRefreshGotNoAnswer();
        co_return ErrorOutcome(std::move(error));
    }
    // A refused refresh clears the stored tokens, and the caller still receives the original 401.
    if (outcome == RefreshOutcome::Refused) {
        co_await clearTokensQuietly();
        co_return ErrorOutcome(std::move(error));
    }

    bool keepTokens = false;
    try {
        const std::shared_ptr<AuthTokenManager> tokens = m_tokenManager;
        const std::optional<QString> token = co_await tokens->getAccessToken();
        if (!token || alive.expired())
            co_return ErrorOutcome(std::move(error));
        HttpRequest again = error.request();
        again.setHeader(kAuthorization, bearer(*token));
        HttpTransport plain(m_plainOptions());
        // The re-send's answer replaces the 401 as the outcome; a re-send that throws falls into
        // the handlers below.
        co_return ErrorOutcome(co_await plain.send(std::move(again)));
    } catch (const TransportError &resendError) {
        // Only a re-send that got no answer keeps the tokens; every other failure clears them.
        keepTokens = resendError.gotNoAnswer();
    } catch (...) {
    }
    if (alive.expired())
        co_return ErrorOutcome(std::move(error));
    if (keepTokens)
        error.setRefreshGotNoAnswer();
    else
        co_await clearTokensQuietly();
    co_return ErrorOutcome(std::move(error));
}

QCoro::Task<RefreshOutcome> AuthInterceptor::tryRefreshToken()
{
    const std::weak_ptr<AuthInterceptor> alive = weak_from_this();
    const std::shared_ptr<AuthTokenManager> tokens = m_tokenManager;
    try {
        const std::optional<QString> refreshToken = co_await tokens->getRefreshToken();
        if (!refreshToken || refreshToken->isEmpty() || alive.expired())
            co_return RefreshOutcome::Refused;

        HttpTransport plain(m_plainOptions());
        // The request body is a JSON object holding only refresh_token.
        HttpRequest request = plain.request("POST", QUrl(ApiConstants::baseUrl() + QLatin1String(ApiConstants::kAuthRefresh)));
        request.setHeader("Content-Type", "application/json");
        Json body = Json::object();
        body["refresh_token"] = refreshToken->toStdString();
        request.body = json::dump(body);
        const HttpResponse response = co_await plain.send(std::move(request));
        if (alive.expired())
            co_return RefreshOutcome::Refused;

        // Anything but a 200 carrying a JSON object counts as refused.
        if (response.statusCode != 200 || !response.json || !response.json->is_object())
            co_return RefreshOutcome::Refused;
        const std::optional<QString> accessToken = json::optString(*response.json, "access_token");
        const std::optional<QString> newRefreshToken = json::optString(*response.json, "refresh_token");
        if (!accessToken || accessToken->isEmpty())
            co_return RefreshOutcome::Refused;
        // When the server sends a new refresh token both tokens are saved; otherwise only the
        // access token is replaced.
        if (newRefreshToken)
            co_await tokens->saveTokens(*accessToken, *newRefreshToken);
        else
            co_await tokens->saveAccessToken(*accessToken);
        co_return RefreshOutcome::Refreshed;
    } catch (const TransportError &error) {
        // A transport failure without an answer keeps the tokens upstream; any other failure
        // refuses.
        co_return error.gotNoAnswer() ? RefreshOutcome::NoAnswer : RefreshOutcome::Refused;
    } catch (...) {
        co_return RefreshOutcome::Refused;
    }
}

// A failed read becomes none, which onError treats as not renewed, so it goes on to refresh.
QCoro::Task<std::optional<QString>> AuthInterceptor::storedAccessToken()
{
    const std::shared_ptr<AuthTokenManager> tokens = m_tokenManager;
    try {
        co_return co_await tokens->getAccessToken();
    } catch (...) {
        co_return std::nullopt;
    }
}

QCoro::Task<void> AuthInterceptor::clearTokensQuietly()
{
    const std::shared_ptr<AuthTokenManager> tokens = m_tokenManager;
    try {
        co_await tokens->clearTokens();
    } catch (...) {
        // The caller still receives its 401; the next session check signs the user out.
    }
}

} // namespace quillet
