#pragma once

#include "core/services/http/interceptor.h"
#include "core/services/http/shared_token_refresh.h"

#include <functional>
#include <memory>

namespace quillet {

class AuthTokenManager;

// Adds the bearer token to every request of a non-public path and, when the service answers
// 401 to an authorised request, renews the tokens once and sends that request again.
// Overlapping 401 answers share one refresh. A refresh or re-send that got no answer at all
// keeps the tokens, so a dropped connection never signs the user out.
class AuthInterceptor : public Interceptor, public std::enable_shared_from_this<AuthInterceptor>
{
public:
    // plainOptions gives the time limits of the refresh request, read when it is made.
    AuthInterceptor(std::shared_ptr<AuthTokenManager> tokenManager, std::function<RequestOptions()> plainOptions);
    ~AuthInterceptor() override;

    QCoro::Task<HttpRequest> onRequest(HttpRequest request) override;
    QCoro::Task<ErrorOutcome> onError(TransportError error) override;

private:
    static QString extractPath(const QUrl &url);
    static bool shouldSkipAuth(const QString &path);
    QCoro::Task<RefreshOutcome> tryRefreshToken();
    QCoro::Task<std::optional<QString>> storedAccessToken(); // none when it cannot be read
    QCoro::Task<void> clearTokensQuietly();

    std::shared_ptr<AuthTokenManager> m_tokenManager;
    std::function<RequestOptions()> m_plainOptions;
    SharedTokenRefresh m_refresh;
};

} // namespace quillet
