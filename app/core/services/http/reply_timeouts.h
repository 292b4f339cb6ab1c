#pragma once

#include "core/services/http/http_request.h"
#include "core/services/http/transport_error.h"

#include <QObject>
#include <QTimer>

#include <optional>

class QNetworkReply;

namespace quillet {

// Watches one reply through its phases (connecting, sending, receiving) with a timer per
// phase, and over its whole length with a deadline, and aborts it when one passes,
// remembering which it was: Qt's own transfer time-out could not tell the phases apart, nor a
// time-out from a cancel. A deadline that passes ends the request with the time-out of the
// phase it was in.
class ReplyTimeouts : public QObject
{
    Q_OBJECT
public:
    // options.deadline is taken as it is; a body's share is added by the caller.
    ReplyTimeouts(QNetworkReply *reply, const RequestOptions &options, bool hasBody);

    std::optional<TransportError::Kind> expired() const { return m_expired; }
    // What passed, in words for the log and the failure; empty while nothing has.
    QString expiryText() const;

private:
    void arm(QTimer &timer, std::chrono::milliseconds limit);
    void expire(TransportError::Kind kind);
    void onBytesSent(qint64 sent);
    void onRequestSent();
    void onHeaders();
    void onBytesReceived(qint64 received);
    void onDeadline();
    void stopAll();

    QNetworkReply *m_reply;
    RequestOptions m_options;
    QTimer m_connect;
    QTimer m_send;
    QTimer m_receive;
    QTimer m_deadline;
    qint64 m_receivedAtArm = 0;
    std::optional<TransportError::Kind> m_expired;
    bool m_deadlinePassed = false;
};

} // namespace quillet
