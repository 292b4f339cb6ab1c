#pragma once

#include "core/services/http/http_request.h"
#include "core/services/http/transport_error.h"

#include <QObject>
#include <QTimer>

#include <optional>

class QNetworkReply;

namespace quillet {

// Watches one reply through its phases (connecting, sending, receiving) with a timer per
// phase, and aborts it when a phase takes too long, remembering which one it was: Qt's own
// transfer time-out could not tell the three apart, nor a time-out from a cancel.
class ReplyTimeouts : public QObject
{
    Q_OBJECT
public:
    ReplyTimeouts(QNetworkReply *reply, const RequestOptions &options, bool hasBody);

    std::optional<TransportError::Kind> expired() const { return m_expired; }

private:
    void arm(QTimer &timer, std::chrono::milliseconds limit);
    void onBytesSent(qint64 sent);
    void onRequestSent();
    void onBytesReceived();
    void stopAll();

    QNetworkReply *m_reply;
    RequestOptions m_options;
    QTimer m_connect;
    QTimer m_send;
    QTimer m_receive;
    std::optional<TransportError::Kind> m_expired;
};

} // namespace quillet
