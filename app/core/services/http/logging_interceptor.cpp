/*
 * Builds a boxed block of log lines for each request, answer and failure, and hands the request or
 * failure on unchanged, so logging never alters what the transport does. Each block opens with
 * kTop, a title, kDivider and the method with its address stripped of secrets, and closes with
 * kBottom. Log::block receives the whole list at once.
 */
#include "core/services/http/logging_interceptor.h"

#include "core/services/http/secret_masking.h"
#include "core/utils/log.h"

namespace quillet {

// Each rule is one corner character followed by 59 box-drawing characters, so all three rules are
// 60 characters wide.
const QString LoggingInterceptor::kTop = QStringLiteral("╔") + QString(59, QChar(0x2550));
const QString LoggingInterceptor::kDivider = QStringLiteral("╟") + QString(59, QChar(0x2500));
const QString LoggingInterceptor::kBottom = QStringLiteral("╚") + QString(59, QChar(0x2550));

namespace {

QString requestLine(const HttpRequest &request)
{
    return QStringLiteral("║ ") + QString::fromLatin1(request.method) + QLatin1Char(' ')
        + secrets::addressWithoutSecrets(request.url);
}

} // namespace

QCoro::Task<HttpRequest> LoggingInterceptor::onRequest(HttpRequest request)
{
    QStringList lines{kTop, QStringLiteral("║ REQUEST"), kDivider, requestLine(request)};
    if (!request.headers.isEmpty()) {
        lines << QStringLiteral("║ Headers:");
        for (const HttpHeader &header : request.headers) {
            const QString name = QString::fromLatin1(header.name);
            QString value = QString::fromUtf8(header.value);
            // The name is compared in lower case, so Authorization and AUTHORIZATION alike are
            // masked; every other header value is logged as it is.
            if (name.toLower() == QLatin1String("authorization"))
                value = secrets::mask(value);
            lines << QStringLiteral("║   ") + name + QStringLiteral(": ") + value;
        }
    }
    lines << kBottom;
    Log::block(lines);
    co_return request;
}

void LoggingInterceptor::onResponse(const HttpResponse &response)
{
    // An answer logs only its status line; the request it answers supplies the method and address.
    Log::block({kTop, QStringLiteral("║ RESPONSE"), kDivider, requestLine(response.request),
                QStringLiteral("║ Status: ") + QString::number(response.statusCode) + QLatin1Char(' ') + response.statusMessage,
                kBottom});
}

QCoro::Task<ErrorOutcome> LoggingInterceptor::onError(TransportError error)
{
    // An absent message prints as the word null, and the status line is added only when an answer
    // arrived.
    QStringList lines{kTop, QStringLiteral("║ ERROR"), kDivider, requestLine(error.request()),
                      QStringLiteral("║ Error: ") + TransportError::kindName(error.kind()),
                      QStringLiteral("║ Message: ") + error.message().value_or(QStringLiteral("null"))};
    if (error.response())
        lines << QStringLiteral("║ Status: ") + QString::number(error.response()->statusCode);
    lines << kBottom;
    Log::block(lines);
    co_return ErrorOutcome(std::move(error));
}

} // namespace quillet
