#pragma once

#include "core/services/http/interceptor.h"

namespace quillet {

// Last in the shared chain: every failure leaves with the same request, answer and kind, no
// message, and HttpClient's Persian VideoException as its wrapped error.
class ErrorWrapperInterceptor : public Interceptor
{
public:
    QCoro::Task<ErrorOutcome> onError(TransportError error) override;
};

} // namespace quillet
