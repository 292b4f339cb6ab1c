/*
 * Builds the failure of one request and its text forms. The constructor composes the text once,
 * through toString, and keeps it as UTF-8, so what() returns a pointer that lives as long as the
 * error. gotNoAnswer sorts the kinds by whether the service was heard from at all.
 */
#include "core/services/http/transport_error.h"

#include "core/services/http/secret_masking.h"

namespace quillet {

TransportError::TransportError(HttpRequest request, Kind kind, std::optional<HttpResponse> response,
                               std::optional<QString> message, std::optional<VideoException> wrappedError)
    : m_request(std::move(request))
    , m_kind(kind)
    , m_response(std::move(response))
    , m_message(std::move(message))
    , m_wrappedError(std::move(wrappedError))
    , m_what(toString().toUtf8())
{
}

bool TransportError::gotNoAnswer() const
{
    // Only the three time-outs and ConnectionError count as unheard-from; every other kind, Cancel
    // and BadCertificate included, returns false.
    switch (m_kind) {
    case Kind::ConnectionTimeout:
    case Kind::SendTimeout:
    case Kind::ReceiveTimeout:
    case Kind::ConnectionError:
        return true;
    default:
        return false;
    }
}

QString TransportError::kindName(Kind kind)
{
    switch (kind) {
    case Kind::ConnectionTimeout: return QStringLiteral("connectionTimeout");
    case Kind::SendTimeout: return QStringLiteral("sendTimeout");
    case Kind::ReceiveTimeout: return QStringLiteral("receiveTimeout");
    case Kind::BadCertificate: return QStringLiteral("badCertificate");
    case Kind::BadResponse: return QStringLiteral("badResponse");
    case Kind::Cancel: return QStringLiteral("cancel");
    case Kind::ConnectionError: return QStringLiteral("connectionError");
    case Kind::Unknown: return QStringLiteral("unknown");
    case Kind::AnswerTooLarge: return QStringLiteral("answerTooLarge");
    case Kind::InsecureRedirect: return QStringLiteral("insecureRedirect");
    case Kind::TooManyRedirects: return QStringLiteral("tooManyRedirects");
    case Kind::RenegotiationRefused: return QStringLiteral("renegotiationRefused");
    }
    // Reached only with a value outside the enumerators, such as a cast integer.
    return QStringLiteral("unknown");
}

// "TransportError [kind]: message (GET http://host/path, status 404)"; the wrapped error's
// text stands in for an absent message.
QString TransportError::toString() const
{
    QString text = QStringLiteral("TransportError [") + kindName(m_kind) + QLatin1Char(']');
    // A message takes precedence over the wrapped error; with neither, nothing follows the
    // bracket.
    if (m_message)
        text += QStringLiteral(": ") + *m_message;
    else if (m_wrappedError)
        text += QStringLiteral(": ") + m_wrappedError->toString();
    text += QStringLiteral(" (") + QString::fromLatin1(m_request.method) + QLatin1Char(' ')
        + secrets::addressWithoutSecrets(m_request.url);
    if (m_response)
        text += QStringLiteral(", status ") + QString::number(m_response->statusCode);
    return text + QLatin1Char(')');
}

} // namespace quillet
