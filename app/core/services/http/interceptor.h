#pragma once

#include "core/services/http/http_request.h"
#include "core/services/http/http_response.h"
#include "core/services/http/transport_error.h"

#include <QCoroTask>

#include <variant>

namespace quillet {

// What a failure hook hands on: a failure for the next failure hook, or an answer that ends
// the chain and reaches the caller as the answer to its request.
using ErrorOutcome = std::variant<TransportError, HttpResponse>;

// A hook on every request, answer and failure of a transport. The defaults pass everything on.
class Interceptor
{
public:
    virtual ~Interceptor() = default;

    virtual QCoro::Task<HttpRequest> onRequest(HttpRequest request);
    virtual void onResponse(const HttpResponse &response);
    virtual QCoro::Task<ErrorOutcome> onError(TransportError error);
};

} // namespace quillet
