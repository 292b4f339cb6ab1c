#include "core/services/http/error_wrapper_interceptor.h"

#include "core/services/http/http_client.h"

namespace quillet {

QCoro::Task<ErrorOutcome> ErrorWrapperInterceptor::onError(TransportError error)
{
    VideoException mapped = HttpClient::mapTransportErrorToAppException(error);
    TransportError wrapped(error.request(), error.kind(), error.response(), std::nullopt, std::move(mapped));
    if (error.refreshGotNoAnswer())
        wrapped.setRefreshGotNoAnswer();
    co_return ErrorOutcome(std::move(wrapped));
}

} // namespace quillet
