#include "core/services/http/error_wrapper_interceptor.h"

#include "core/services/http/http_client.h"

namespace quillet {

QCoro::Task<ErrorOutcome> ErrorWrapperInterceptor::onError(TransportError error)
{
    VideoException mapped = HttpClient::mapTransportErrorToAppException(error);
    co_return ErrorOutcome(TransportError(error.request(), error.kind(), error.response(), std::nullopt, std::move(mapped)));
}

} // namespace quillet
