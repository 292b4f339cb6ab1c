#include "core/services/http/reply_timeouts.h"

#include <QNetworkReply>

namespace quillet {

ReplyTimeouts::ReplyTimeouts(QNetworkReply *reply, const RequestOptions &options, bool hasBody)
    : QObject(reply), m_reply(reply), m_options(options)
{
    const auto expire = [this](TransportError::Kind kind) {
        if (m_expired || m_reply->isFinished())
            return;
        m_expired = kind;
        stopAll();
        m_reply->abort();
    };
    for (QTimer *timer : {&m_connect, &m_send, &m_receive})
        timer->setSingleShot(true);
    connect(&m_connect, &QTimer::timeout, this, [expire] { expire(TransportError::Kind::ConnectionTimeout); });
    connect(&m_send, &QTimer::timeout, this, [expire] { expire(TransportError::Kind::SendTimeout); });
    connect(&m_receive, &QTimer::timeout, this, [expire] { expire(TransportError::Kind::ReceiveTimeout); });

    connect(reply, &QNetworkReply::uploadProgress, this, [this](qint64 sent, qint64) { onBytesSent(sent); });
    connect(reply, &QNetworkReply::requestSent, this, &ReplyTimeouts::onRequestSent);
    // Qt 6.4 reports neither the connection nor requestSent for a request without a body, so
    // for those the wait for the answer starts when the socket starts connecting.
    if (!hasBody)
        connect(reply, &QNetworkReply::socketStartedConnecting, this, &ReplyTimeouts::onRequestSent);
    connect(reply, &QNetworkReply::metaDataChanged, this, &ReplyTimeouts::onBytesReceived);
    connect(reply, &QNetworkReply::downloadProgress, this, &ReplyTimeouts::onBytesReceived);
    connect(reply, &QNetworkReply::finished, this, &ReplyTimeouts::stopAll);

    arm(m_connect, m_options.connectTimeout);
}

void ReplyTimeouts::arm(QTimer &timer, std::chrono::milliseconds limit)
{
    if (limit.count() > 0 && !m_expired)
        timer.start(limit);
}

// Bytes going out prove the connection stands; each further chunk restarts the send limit.
void ReplyTimeouts::onBytesSent(qint64 sent)
{
    if (sent <= 0)
        return;
    m_connect.stop();
    arm(m_send, m_options.sendTimeout);
}

void ReplyTimeouts::onRequestSent()
{
    m_connect.stop();
    m_send.stop();
    arm(m_receive, m_options.receiveTimeout);
}

void ReplyTimeouts::onBytesReceived()
{
    if (m_connect.isActive() || m_send.isActive())
        onRequestSent();
    else if (m_receive.isActive())
        arm(m_receive, m_options.receiveTimeout);
}

void ReplyTimeouts::stopAll()
{
    m_connect.stop();
    m_send.stop();
    m_receive.stop();
}

} // namespace quillet
