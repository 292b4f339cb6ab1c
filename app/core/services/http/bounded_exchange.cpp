/*
 * Ties one QNetworkReply to its limits and turns its end into one Outcome. watch() makes the
 * exchange a child of the reply, together with its ReplyTimeouts and AnswerReader, and records the
 * body bytes received from each progress signal. finish() lets the reader take what the reply
 * still holds, then judge() tries each cause in a fixed order, so the first that applies decides.
 * Qt's error codes and the reply's refusals become TransportError kinds through the two mappings
 * below.
 */
#include "core/services/http/bounded_exchange.h"

#include "core/services/http/bounded_network_reply.h"
#include "core/services/http/reply_timeouts.h"

#include <QMetaEnum>
#include <QNetworkReply>

namespace quillet {

namespace {

// Proxy time-outs count as receive time-outs; every code not listed here, content and status
// errors included, falls to Unknown.
TransportError::Kind kindOf(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
        return TransportError::Kind::ConnectionError;
    case QNetworkReply::TimeoutError:
    case QNetworkReply::ProxyTimeoutError:
        return TransportError::Kind::ReceiveTimeout;
    case QNetworkReply::SslHandshakeFailedError:
        return TransportError::Kind::BadCertificate;
    case QNetworkReply::OperationCanceledError:
        return TransportError::Kind::Cancel;
    default:
        return TransportError::Kind::Unknown;
    }
}

// None breaks out of the switch to the nullopt, which lets judge() go on to the time limits.
std::optional<TransportError::Kind> refusalKind(BoundedNetworkReply::Refusal refusal)
{
    switch (refusal) {
    case BoundedNetworkReply::Refusal::None: break;
    case BoundedNetworkReply::Refusal::InsecureRedirect: return TransportError::Kind::InsecureRedirect;
    case BoundedNetworkReply::Refusal::TooManyRedirects: return TransportError::Kind::TooManyRedirects;
    case BoundedNetworkReply::Refusal::Renegotiation: return TransportError::Kind::RenegotiationRefused;
    }
    return std::nullopt;
}

// Both ends are inclusive: 204 passes, while 304, or a redirect that was not followed, is judged
// BadStatus.
bool isSuccessStatus(int status)
{
    return status >= 200 && status <= 299;
}

} // namespace

// The enum's own name stands in for Qt's text, e.g. HostNotFoundError gives "Network error:
// HostNotFoundError".
QString BoundedExchange::failureText(QNetworkReply::NetworkError error)
{
    return QStringLiteral("Network error: %1")
        .arg(QString::fromLatin1(QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(error)));
}

QNetworkRequest BoundedExchange::prepared(QNetworkRequest request)
{
    // HTTP/1.1 keeps the reason phrase that the answer log shows.
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    // Named here so that Qt leaves compressed answers to the reader, which inflates within
    // the answer limit.
    if (!request.hasRawHeader("Accept-Encoding"))
        request.setRawHeader("Accept-Encoding", AnswerReader::kAcceptEncoding);
    return request;
}

BoundedExchange *BoundedExchange::watch(QNetworkReply *reply, const RequestOptions &options, bool hasBody,
                                        AnswerReader::Consumer consumer)
{
    // The new exchange has the reply as its QObject parent, so it is deleted with the reply and
    // must not be deleted by the caller.
    return new BoundedExchange(reply, options, hasBody, std::move(consumer));
}

BoundedExchange::BoundedExchange(QNetworkReply *reply, const RequestOptions &options, bool hasBody,
                                 AnswerReader::Consumer consumer)
    : QObject(reply), m_reply(reply), m_timeouts(new ReplyTimeouts(reply, options, hasBody)),
      m_answer(new AnswerReader(reply, options.answerLimitBytes, std::move(consumer)))
{
    // Each signal carries the running total, so the last one leaves the bytes received so far; the
    // announced total is ignored here, since cutShort() reads the header itself.
    connect(reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64) { m_received = received; });
}

BoundedExchange::Outcome BoundedExchange::finish()
{
    // The reader goes first so that a refusal caused by the last bytes is already known to
    // judge().
    m_answer->finish();
    return judge();
}

BoundedExchange::Outcome BoundedExchange::judge() const
{
    // A reader refusal is AnswerTooLarge only when the limit was passed; any other reader refusal
    // counts as Unknown.
    if (const std::optional<QString> refusal = m_answer->refusalText()) {
        const auto kind = m_answer->tooLarge() ? TransportError::Kind::AnswerTooLarge : TransportError::Kind::Unknown;
        return {Ending::Refused, kind, *refusal};
    }
    // Before the status: a refused redirect has its status too, and is no answer.
    if (const auto *reply = qobject_cast<const BoundedNetworkReply *>(m_reply)) {
        if (const std::optional<TransportError::Kind> kind = refusalKind(reply->refusal()))
            return {Ending::Refused, *kind, reply->errorString()};
    }
    // Checked before the status, so a reply that has a status but passed a time limit ends as
    // TimedOut.
    if (const auto expired = m_timeouts->expired())
        return {Ending::TimedOut, *expired, m_timeouts->expiryText()};
    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // A 404, say, gives BadStatus with "invalid status code of 404".
    if (status.isValid() && !isSuccessStatus(status.toInt())) {
        return {Ending::BadStatus, TransportError::Kind::BadResponse,
                QStringLiteral("The request returned an invalid status code of %1.").arg(status.toInt())};
    }
    const QNetworkReply::NetworkError error = m_reply->error();
    // A reply with no status and no error, as when no answer head came, is Failed too;
    // kindOf(NoError) gives Unknown.
    if (error != QNetworkReply::NoError || !status.isValid())
        return {Ending::Failed, kindOf(error), failureText(error)};
    // Reached only for a 2xx answer without a transport error.
    if (cutShort()) {
        return {Ending::Cut, TransportError::Kind::ConnectionError,
                QStringLiteral("Connection closed after %1 of %2 bytes")
                    .arg(m_received)
                    .arg(m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong())};
    }
    // The default Outcome: Answered, Unknown kind, empty text.
    return {};
}

// A body that came short of the length its head announced, which a reply that took a close for
// the end might pass off as whole. Answers without a body by their nature are not judged.
bool BoundedExchange::cutShort() const
{
    bool known = false;
    // An absent or non-numeric length leaves known false, and the body is not judged.
    const qint64 announced = m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (!known || announced <= 0 || m_reply->operation() == QNetworkAccessManager::HeadOperation || status == 204
        || status == 304 || m_reply->attribute(QNetworkRequest::SourceIsFromCacheAttribute).toBool())
        return false;
    // E.g. a Content-Length of 1000 with 600 received gives Cut, "after 600 of 1000 bytes".
    return m_received != announced;
}

} // namespace quillet
