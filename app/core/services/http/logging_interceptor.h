#pragma once

#include "core/services/http/interceptor.h"

namespace quillet {

// Prints each request, answer and failure as a boxed block to standard output. Bodies are
// never shown, the authorisation header only masked, and an address's query only as "?***".
class LoggingInterceptor : public Interceptor
{
public:
    QCoro::Task<HttpRequest> onRequest(HttpRequest request) override;
    void onResponse(const HttpResponse &response) override;
    QCoro::Task<ErrorOutcome> onError(TransportError error) override;

    static const QString kTop;
    static const QString kDivider;
    static const QString kBottom;
};

} // namespace quillet
