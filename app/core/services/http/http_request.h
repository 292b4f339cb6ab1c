#pragma once

#include <QByteArray>
#include <QList>
#include <QUrl>

#include <chrono>
#include <optional>

namespace quillet {

// Time limits of one request. A limit of zero or less means no limit.
struct RequestOptions
{
    std::chrono::milliseconds connectTimeout{30000}; // until the request starts going out
    std::chrono::milliseconds sendTimeout{30000};    // longest pause while the body goes out
    std::chrono::milliseconds receiveTimeout{30000}; // longest wait for the next answer bytes
};

struct HttpHeader
{
    QByteArray name;
    QByteArray value;
};

// One request as the interceptors see it. Headers keep their order (the log shows them so);
// the body is kept whole so that the request can be sent again after a token refresh.
struct HttpRequest
{
    QByteArray method;
    QUrl url;
    QList<HttpHeader> headers;
    QByteArray body;
    RequestOptions options;

    // Header names compare case-insensitively, as in HTTP.
    std::optional<QByteArray> header(const QByteArray &name) const;
    void setHeader(const QByteArray &name, const QByteArray &value); // replaces in place
};

} // namespace quillet
