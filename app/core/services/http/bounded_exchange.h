#pragma once

#include "core/services/http/answer_reader.h"
#include "core/services/http/http_request.h"
#include "core/services/http/transport_error.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QObject>

#include <optional>

namespace quillet {

class ReplyTimeouts;

// The bounds of one request through a BoundedNetworkAccessManager, set up in one place for
// every caller: the encodings the answer reader decodes (so that Qt leaves them to it), the
// time-outs of each phase and the deadline, the reader and its limit, and once the reply has
// finished, one judgement of how it ended. What differs between callers is only the options
// they pass: a service call has an overall deadline, a video download none but a floor under
// its receiving rate and a size limit.
class BoundedExchange : public QObject
{
    Q_OBJECT
public:
    // How a finished exchange ended, judged in this order: the reader refused the body or the
    // reply refused the server (a redirect, a renegotiation), a time limit passed, the answer's
    // status is no success, the transfer failed (or no answer came), the body fell short of its
    // announced length; else it was answered.
    enum class Ending { Answered, Refused, TimedOut, BadStatus, Failed, Cut };

    struct Outcome
    {
        Ending ending = Ending::Answered;
        TransportError::Kind kind = TransportError::Kind::Unknown; // for any ending but Answered
        QString text; // in our own words, never naming the address; empty when answered

        bool answered() const { return ending == Ending::Answered; }
    };

    // The request with what every bounded request says: the encodings accepted, HTTP/1.1.
    static QNetworkRequest prepared(QNetworkRequest request);

    // Bounds reply from now on, and is owned by it. options.deadline is taken as it is (a
    // body's share already added); hasBody tells when the wait for the answer starts. Without
    // a consumer the decoded body is kept for takeBody().
    static BoundedExchange *watch(QNetworkReply *reply, const RequestOptions &options, bool hasBody,
                                  AnswerReader::Consumer consumer = {});

    // A transfer's failure in our own words, never naming the address (as Qt's do, query and all).
    static QString failureText(QNetworkReply::NetworkError error);

    // Once the reply has finished: reads what it still holds and judges how it ended.
    Outcome finish();

    QByteArray takeBody() { return m_answer->takeBody(); }

private:
    BoundedExchange(QNetworkReply *reply, const RequestOptions &options, bool hasBody,
                    AnswerReader::Consumer consumer);
    Outcome judge() const;
    bool cutShort() const;

    QNetworkReply *m_reply;
    ReplyTimeouts *m_timeouts;
    AnswerReader *m_answer;
    qint64 m_received = 0; // of the body, as it came over the wire
};

} // namespace quillet
