#pragma once

#include "core/services/http/interceptor.h"

namespace quillet {

// Last in the shared chain: every failure leaves with the same request, answer and kind,
// HttpClient's Persian VideoException as its wrapped error, and no message, except that a
// failure without an answer keeps its own (the reason the log shows), which callers show for
// kinds that have no message of their own instead of an unknown network error.
class ErrorWrapperInterceptor : public Interceptor
{
public:
    QCoro::Task<ErrorOutcome> onError(TransportError error) override;
};

} // namespace quillet
