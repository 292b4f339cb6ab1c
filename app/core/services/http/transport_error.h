#pragma once

#include "core/errors/app_exception.h"
#include "core/services/http/http_request.h"
#include "core/services/http/http_response.h"

#include <QString>

#include <exception>
#include <optional>

namespace quillet {

// The failure of one HTTP request: the request, the answer when one arrived (always, and only,
// for the kind BadResponse), the kind, an optional message and an optional wrapped error.
// Neither the message nor the text form ever holds an address's query or a header value.
class TransportError : public std::exception
{
public:
    enum class Kind {
        ConnectionTimeout,
        SendTimeout,
        ReceiveTimeout,
        BadCertificate,
        BadResponse, // an answer with a status outside 200 to 299
        Cancel,
        ConnectionError,
        Unknown,
        AnswerTooLarge, // announced or sent beyond the request's answer limit; never read whole
        InsecureRedirect, // a redirect the request's policy finds unsafe to follow (to plain http, say)
        TooManyRedirects, // redirected on past the most a request follows, as in a loop
        RenegotiationRefused, // the server asked for a new TLS handshake, which is always refused
    };

    TransportError(HttpRequest request, Kind kind, std::optional<HttpResponse> response = std::nullopt,
                   std::optional<QString> message = std::nullopt,
                   std::optional<VideoException> wrappedError = std::nullopt);

    const HttpRequest &request() const { return m_request; }
    Kind kind() const { return m_kind; }
    const std::optional<HttpResponse> &response() const { return m_response; }
    const std::optional<QString> &message() const { return m_message; }
    const std::optional<VideoException> &wrappedError() const { return m_wrappedError; }

    // Time-outs and connection errors: the service was never heard from.
    bool gotNoAnswer() const;

    // A 401 whose token refresh (or the request's re-send) never reached the service: the
    // tokens were kept, and the sign-in is neither confirmed nor refused.
    bool refreshGotNoAnswer() const { return m_refreshGotNoAnswer; }
    void setRefreshGotNoAnswer() { m_refreshGotNoAnswer = true; }

    static QString kindName(Kind kind);
    QString toString() const;
    const char *what() const noexcept override { return m_what.constData(); }

private:
    HttpRequest m_request;
    Kind m_kind;
    std::optional<HttpResponse> m_response;
    std::optional<QString> m_message;
    std::optional<VideoException> m_wrappedError;
    bool m_refreshGotNoAnswer = false;
    QByteArray m_what;
};

} // namespace quillet
