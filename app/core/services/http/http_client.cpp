/*
 * Builds the process's single JSON transport once, with default JSON headers and the auth, logging
 * and error-wrapping interceptors in that order, after refusing a service address the policy
 * rejects. Separately, it turns a TransportError into a VideoException carrying the message the
 * user is shown. Without an answer the message is picked by the error's kind; with one it is
 * picked by status code, with the answer's own message as the detail.
 */
#include "core/services/http/http_client.h"

#include "core/constants/api_constants.h"
#include "core/errors/state_error.h"
#include "core/services/auth_token_manager.h"
#include "core/services/http/auth_interceptor.h"
#include "core/services/http/error_wrapper_interceptor.h"
#include "core/services/http/logging_interceptor.h"
#include "core/services/http/service_address_policy.h"
#include "core/utils/log.h"

namespace quillet {

namespace {

const QString kTimeout = QStringLiteral("زمان اتصال به پایان رسید");
const QString kBadResponse = QStringLiteral("پاسخ نامعتبر از سرور");
const QString kCancelled = QStringLiteral("درخواست لغو شد");
const QString kConnectionError = QStringLiteral("خطای اتصال. لطفاً اتصال اینترنت خود را بررسی کنید.");
const QString kUnknownNetworkError = QStringLiteral("خطای شبکه نامشخص");
const QString kBadRequest = QStringLiteral("درخواست نامعتبر: ");
const QString kUnauthorized = QStringLiteral("عدم احراز هویت: ");
const QString kForbidden = QStringLiteral("دسترسی ممنوع: ");
const QString kNotFound = QStringLiteral("یافت نشد: ");
const QString kServerError = QStringLiteral("خطای سرور: ");
const QString kHttpErrorOpen = QStringLiteral("خطای HTTP (");
const QString kHttpRequestFailed = QStringLiteral("درخواست HTTP ناموفق بود");

// All three timeout kinds share one message; kinds not listed fall back to the error's own
// message, which ErrorWrapperInterceptor keeps for answerless failures, and then to the
// unknown-error text.
QString messageWithoutAnswer(const TransportError &error)
{
    switch (error.kind()) {
    case TransportError::Kind::ConnectionTimeout:
    case TransportError::Kind::SendTimeout:
    case TransportError::Kind::ReceiveTimeout:
        return kTimeout;
    case TransportError::Kind::BadResponse:
        return kBadResponse;
    case TransportError::Kind::Cancel:
        return kCancelled;
    case TransportError::Kind::ConnectionError:
        return kConnectionError;
    default:
        return error.message().value_or(kUnknownNetworkError);
    }
}

// 500, 502 and 503 share one prefix, while other statuses get the generic one with the code.
// Example: 418 with detail "x" gives kHttpErrorOpen + "418): x".
QString messageForStatus(int status, const QString &detail)
{
    switch (status) {
    case 400: return kBadRequest + detail;
    case 401: return kUnauthorized + detail;
    case 403: return kForbidden + detail;
    case 404: return kNotFound + detail;
    case 500:
    case 502:
    case 503: return kServerError + detail;
    default: return kHttpErrorOpen + QString::number(status) + QStringLiteral("): ") + detail;
    }
}

} // namespace

HttpClient &HttpClient::instance()
{
    // Heap-allocated and never deleted, so nothing depends on destruction order at exit.
    static HttpClient *client = new HttpClient; // never released, like the process's transport
    return *client;
}

HttpClient::HttpClient() = default;
HttpClient::~HttpClient() = default;

void HttpClient::initialize()
{
    if (m_transport)
        return;
    // Tokens, one-time codes and the user's audio go to this address: beyond this machine,
    // only over TLS.
    if (const std::optional<QString> refusal = ServiceAddressPolicy::refusal(QUrl(ApiConstants::baseUrl()))) {
        Log::line(QStringLiteral("[HttpClient] ") + *refusal);
        throw InsecureServiceAddressError(refusal->toStdString());
    }
    auto transport = std::make_unique<HttpTransport>(
        RequestOptions{}, QList<HttpHeader>{{"Content-Type", "application/json"}, {"Accept", "application/json"}});
    // The lambda reads the transport's default options each time it runs rather than a copy taken
    // now, and it needs the transport to outlive the interceptor.
    HttpTransport *shared = transport.get();
    transport->addInterceptor(std::make_shared<AuthInterceptor>(std::make_shared<AuthTokenManager>(),
                                                                [shared] { return shared->defaultOptions(); }));
    transport->addInterceptor(std::make_shared<LoggingInterceptor>());
    transport->addInterceptor(std::make_shared<ErrorWrapperInterceptor>());
    m_transport = std::move(transport);
}

HttpTransport &HttpClient::transport() const
{
    if (!m_transport)
        throw StateError("HttpClient not initialized. Call initialize() before using.");
    return *m_transport;
}

VideoException HttpClient::mapTransportErrorToAppException(const TransportError &error)
{
    if (!error.response())
        return VideoException(messageWithoutAnswer(error));
    // The detail comes from the answer body's message, then the error's own message, then a
    // generic failure text.
    const QString detail = error.response()->bodyMessage().value_or(error.message().value_or(kHttpRequestFailed));
    return VideoException(messageForStatus(error.response()->statusCode, detail));
}

} // namespace quillet
