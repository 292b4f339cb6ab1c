#include "core/services/http/http_transport.h"

#include "core/services/http/bounded_exchange.h"
#include "core/services/http/bounded_network_access_manager.h"
#include "core/utils/worker_task.h"

#include <QCoroNetworkReply>
#include <QIODevice>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <algorithm>

namespace quillet {

namespace {

TransportError cancelled(const HttpRequest &request)
{
    return TransportError(request, TransportError::Kind::Cancel, std::nullopt,
                          BoundedExchange::failureText(QNetworkReply::OperationCanceledError));
}

bool isJsonContentType(const QByteArray &contentType)
{
    return contentType.toLower().contains("json");
}

HttpResponse readResponse(const HttpRequest &request, QNetworkReply &reply, QByteArray body)
{
    HttpResponse response;
    response.request = request;
    response.statusCode = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    response.statusMessage = reply.attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    for (const auto &[name, value] : reply.rawHeaderPairs())
        response.headers.append({name, value});
    response.rawBody = std::move(body);
    return response;
}

// Above this a JSON body takes long enough to read (tens of milliseconds for a long caption list)
// to stall the window: a worker reads it.
constexpr qsizetype kWorkerJsonBytes = 256 << 10;

// A malformed JSON body stays text; the readers then reject it.
std::optional<Json> parsedOrNone(const QByteArray &body)
{
    try {
        return json::parse(body);
    } catch (const JsonFormatError &) {
        return std::nullopt;
    }
}

QCoro::Task<> readJson(HttpResponse &response, bool sentAsJson)
{
    if (!response.hasBody() || !sentAsJson)
        co_return;
    if (response.rawBody.size() <= kWorkerJsonBytes) {
        response.json = parsedOrNone(response.rawBody);
        co_return;
    }
    QCoro::Task<std::optional<Json>> reading = onWorker([body = response.rawBody] { return parsedOrNone(body); });
    response.json = co_await std::move(reading);
}

} // namespace

void HttpTransport::DeleteLater::operator()(QObject *object) const
{
    object->deleteLater();
}

HttpTransport::HttpTransport(RequestOptions defaultOptions, QList<HttpHeader> defaultHeaders, HttpConnectionPool *pool)
    : m_manager(new BoundedNetworkAccessManager(pool))
    , m_defaultOptions(defaultOptions)
    , m_defaultHeaders(std::move(defaultHeaders))
{
    m_manager->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
}

HttpTransport::~HttpTransport()
{
    m_alive.reset(); // requests in flight resume to find their transport gone
    const QList<QNetworkReply *> replies = m_manager->findChildren<QNetworkReply *>(Qt::FindDirectChildrenOnly);
    if (std::none_of(replies.begin(), replies.end(), [](const QNetworkReply *reply) { return reply->isRunning(); }))
        return; // nothing under way: the manager goes with the transport
    // A reply wait resumes on finished only, and a reply deleted unfinished never sends it: abort
    // what is still on the wire, so that those requests end as cancelled. From the event loop,
    // since a caller resumed inside this destructor could find its owner half destroyed; the
    // manager goes only after its replies are aborted.
    QNetworkAccessManager *manager = m_manager.release();
    QMetaObject::invokeMethod(
        manager,
        [manager] {
            for (QNetworkReply *reply : manager->findChildren<QNetworkReply *>(Qt::FindDirectChildrenOnly)) {
                if (reply->isRunning())
                    reply->abort();
            }
            manager->deleteLater();
        },
        Qt::QueuedConnection);
}

void HttpTransport::addInterceptor(std::shared_ptr<Interceptor> interceptor)
{
    m_interceptors.push_back(std::move(interceptor));
}

HttpRequest HttpTransport::request(const QByteArray &method, const QUrl &url) const
{
    return HttpRequest{method, url, m_defaultHeaders, {}, m_defaultOptions, {}, {}};
}

QCoro::Task<HttpResponse> HttpTransport::get(QUrl url, QUrlQuery query)
{
    if (!query.isEmpty())
        url.setQuery(query);
    co_return co_await send(request("GET", url));
}

QCoro::Task<HttpResponse> HttpTransport::post(QUrl url, Json body)
{
    HttpRequest postRequest = request("POST", url);
    postRequest.setHeader("Content-Type", "application/json");
    postRequest.body = json::dump(body);
    co_return co_await send(std::move(postRequest));
}

QCoro::Task<HttpResponse> HttpTransport::send(HttpRequest request)
{
    // A request can wait (on the keyring, say) longer than its transport lives: it then ends as
    // cancelled without touching the transport again.
    const std::weak_ptr<const bool> alive = m_alive;
    for (const auto &interceptor : m_interceptors) {
        request = co_await interceptor->onRequest(std::move(request));
        if (alive.expired())
            throw cancelled(request);
    }

    std::optional<TransportError> failure;
    try {
        HttpResponse response = co_await fetch(request);
        if (!alive.expired()) {
            for (const auto &interceptor : m_interceptors)
                interceptor->onResponse(response);
            co_return std::move(response);
        }
    } catch (const TransportError &error) {
        failure = error;
    }
    if (alive.expired())
        throw cancelled(request);

    for (const auto &interceptor : m_interceptors) {
        ErrorOutcome outcome = co_await interceptor->onError(std::move(*failure));
        if (alive.expired())
            throw cancelled(request);
        if (auto *answer = std::get_if<HttpResponse>(&outcome))
            co_return std::move(*answer);
        failure = std::get<TransportError>(std::move(outcome));
    }
    throw *failure;
}

QCoro::Task<HttpResponse> HttpTransport::fetch(HttpRequest request)
{
    QNetworkRequest networkRequest(request.url);
    for (const HttpHeader &header : request.headers)
        networkRequest.setRawHeader(header.name, header.value);
    networkRequest = BoundedExchange::prepared(std::move(networkRequest));
    if (request.bodyDevice)
        networkRequest.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);

    std::unique_ptr<QNetworkReply, HttpTransport::DeleteLater> reply(
        request.bodyDevice ? m_manager->sendCustomRequest(networkRequest, request.method, request.bodyDevice.get())
                           : m_manager->sendCustomRequest(networkRequest, request.method, request.body));
    RequestOptions limits = request.options;
    limits.deadline = limits.deadlineFor(request.bodyDevice ? request.bodyDevice->bytesAvailable() : request.body.size());
    BoundedExchange *exchange = BoundedExchange::watch(reply.get(), limits, request.hasBody());
    if (request.bodyDevice) // read until the reply is gone, which happens later than this frame
        QObject::connect(reply.get(), &QObject::destroyed, [device = request.bodyDevice] {});
    if (request.onUploadProgress)
        QObject::connect(reply.get(), &QNetworkReply::uploadProgress, reply.get(), request.onUploadProgress);
    co_await reply.get();

    const BoundedExchange::Outcome outcome = exchange->finish();
    if (!outcome.answered() && outcome.ending != BoundedExchange::Ending::BadStatus)
        throw TransportError(request, outcome.kind, std::nullopt, outcome.text);
    HttpResponse response = readResponse(request, *reply, exchange->takeBody());
    const bool sentAsJson = isJsonContentType(reply->rawHeader("Content-Type"));
    // Let go before the reading's wait: the transport, and with it the reply, may be gone by its end.
    reply.reset();
    co_await readJson(response, sentAsJson);
    if (!outcome.answered())
        throw TransportError(request, outcome.kind, std::move(response), outcome.text);
    co_return std::move(response);
}

} // namespace quillet
