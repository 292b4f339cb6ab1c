#pragma once

#include "core/services/http/http_request.h"
#include "core/utils/json.h"

#include <QString>

#include <optional>

namespace quillet {

// An answer of the service. A body sent as JSON (its Content-Type names json) and readable
// as JSON is decoded; any other body, malformed JSON included, is text.
struct HttpResponse
{
    HttpRequest request;
    int statusCode = 0;
    QString statusMessage;
    QList<HttpHeader> headers;
    QByteArray rawBody;
    std::optional<Json> json;

    bool hasBody() const { return !rawBody.isEmpty(); }
    QString text() const { return QString::fromUtf8(rawBody); }
    // The body's "message" when the body is a JSON object and its "message" is a text.
    std::optional<QString> bodyMessage() const;
};

} // namespace quillet
