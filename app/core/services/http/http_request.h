#pragma once

#include <QByteArray>
#include <QList>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QIODevice;

namespace quillet {

// Limits of one request. A limit of zero or less means no limit.
struct RequestOptions
{
    // The answer is kept in memory whole. A service answer holds at most a few caption lists:
    // an hour of speech, every word three times over, is about 1.5 MB.
    static constexpr qint64 kJsonAnswerLimit = 6 << 20;

    std::chrono::milliseconds connectTimeout{30000}; // until the request starts going out
    std::chrono::milliseconds sendTimeout{30000};    // longest pause while the body goes out
    std::chrono::milliseconds receiveTimeout{30000}; // longest wait for the next answer bytes
    qint64 answerLimitBytes = kJsonAnswerLimit;      // longest answer body taken in, decoded
    // The whole exchange, whatever the limits above allow: a server that drips its answer a
    // byte at a time would re-arm them forever.
    std::chrono::milliseconds deadline{120000};
    // A request body extends the deadline by a second per this many bytes: the slowest
    // connection an upload is meant to get through. 0: the body's size does not count.
    qint64 deadlineBytesPerSecond = 0;
    // The receive limit starts again only once this many answer bytes have come since it last
    // started, which puts a floor under the rate of a long download.
    qint64 receiveProgressBytes = 1;

    // The deadline for a request whose body has bodyBytes bytes.
    std::chrono::milliseconds deadlineFor(qint64 bodyBytes) const
    {
        if (deadline.count() <= 0 || deadlineBytesPerSecond <= 0 || bodyBytes <= 0)
            return deadline;
        return deadline + std::chrono::milliseconds(bodyBytes * 1000 / deadlineBytesPerSecond);
    }
};

struct HttpHeader
{
    QByteArray name;
    QByteArray value;
};

// One request as the interceptors see it. Headers keep their order (the log shows them so);
// the body is kept whole so that the request can be sent again after a token refresh.
// A large body (an upload) is streamed from bodyDevice instead, an open, readable device that
// is read from its current position; such a request can be sent only once.
struct HttpRequest
{
    using UploadProgress = std::function<void(qint64 sent, qint64 total)>; // total -1 when unknown

    QByteArray method;
    QUrl url;
    QList<HttpHeader> headers;
    QByteArray body;
    RequestOptions options;
    std::shared_ptr<QIODevice> bodyDevice;
    UploadProgress onUploadProgress;

    bool hasBody() const { return !body.isEmpty() || bodyDevice != nullptr; }

    // Header names compare case-insensitively, as in HTTP.
    std::optional<QByteArray> header(const QByteArray &name) const;
    void setHeader(const QByteArray &name, const QByteArray &value); // replaces in place
};

} // namespace quillet
