/*
 * Default hooks: a request passes on unchanged, an answer is ignored, and a failure goes on as a
 * failure.
 */
#include "core/services/http/interceptor.h"

namespace quillet {

QCoro::Task<HttpRequest> Interceptor::onRequest(HttpRequest request)
{
    co_return request;
}

void Interceptor::onResponse(const HttpResponse &)
{
}

QCoro::Task<ErrorOutcome> Interceptor::onError(TransportError error)
{
    co_return ErrorOutcome(std::move(error));
}

} // namespace quillet
