#pragma once

#include "core/services/http/http_connection_pool.h"
#include "core/services/http/http_request.h"
#include "core/services/http/http_response.h"
#include "core/services/http/interceptor.h"
#include "core/utils/json.h"

#include <QCoroTask>
#include <QUrlQuery>

#include <memory>
#include <vector>

class QNetworkAccessManager;
class QObject;

namespace quillet {

// An HTTP client over its own QNetworkAccessManager with an ordered interceptor chain.
// A request passes every onRequest hook and is sent; an answer of 200 to 299 passes every
// onResponse hook; anything else becomes a TransportError that passes the onError hooks until
// one of them answers. Redirects are followed only within the same origin; TLS errors are
// never ignored. An answer body is taken in, decoded, only up to the request's answer limit,
// and the whole exchange ends by the request's deadline. Requests still under way when the
// transport is destroyed end as cancelled. A transport without interceptors is a "plain" one.
class HttpTransport
{
public:
    // Connections are kept in pool, by default the one every client of the application's thread
    // shares; a null pool: one of the transport's own.
    explicit HttpTransport(RequestOptions defaultOptions = {}, QList<HttpHeader> defaultHeaders = {},
                           HttpConnectionPool *pool = HttpConnectionPool::shared());
    ~HttpTransport();
    HttpTransport(const HttpTransport &) = delete;
    HttpTransport &operator=(const HttpTransport &) = delete;

    const RequestOptions &defaultOptions() const { return m_defaultOptions; }
    void setDefaultOptions(const RequestOptions &options) { m_defaultOptions = options; }

    void addInterceptor(std::shared_ptr<Interceptor> interceptor);
    const std::vector<std::shared_ptr<Interceptor>> &interceptors() const { return m_interceptors; }

    // A request with the default headers and options, ready to be changed and sent.
    HttpRequest request(const QByteArray &method, const QUrl &url) const;

    QCoro::Task<HttpResponse> send(HttpRequest request);
    QCoro::Task<HttpResponse> get(QUrl url, QUrlQuery query = {});
    QCoro::Task<HttpResponse> post(QUrl url, Json body);

private:
    QCoro::Task<HttpResponse> fetch(HttpRequest request); // one exchange, no interceptors

    struct DeleteLater
    {
        void operator()(QObject *object) const;
    };
    // Released through the event loop: a transport may be dropped by a coroutine that one of
    // its own replies is resuming, while that reply is still inside its signal.
    std::unique_ptr<QNetworkAccessManager, DeleteLater> m_manager;
    RequestOptions m_defaultOptions;
    QList<HttpHeader> m_defaultHeaders;
    std::vector<std::shared_ptr<Interceptor>> m_interceptors;
    std::shared_ptr<const bool> m_alive = std::make_shared<const bool>(true); // watched by requests in flight
};

} // namespace quillet
