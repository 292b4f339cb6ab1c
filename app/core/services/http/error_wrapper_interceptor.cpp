#include "core/services/http/error_wrapper_interceptor.h"

#include "core/services/http/http_client.h"

namespace quillet {

QCoro::Task<ErrorOutcome> ErrorWrapperInterceptor::onError(TransportError error)
{
    VideoException mapped = HttpClient::mapTransportErrorToAppException(error);
    // A failure without an answer keeps its own words (an answer too large, a damaged one):
    // for kinds without a message of their own they are what the user is shown.
    std::optional<QString> reason = error.response() ? std::nullopt : error.message();
    TransportError wrapped(error.request(), error.kind(), error.response(), std::move(reason), std::move(mapped));
    if (error.refreshGotNoAnswer())
        wrapped.setRefreshGotNoAnswer();
    co_return ErrorOutcome(std::move(wrapped));
}

} // namespace quillet
