/*
 * Arms one timer per phase of a reply and aborts the reply when one fires, recording which phase
 * ran out. The constructor starts the connect timer and the overall deadline. The reply's progress
 * signals then move the watch along: bytes going out stop the connect timer and restart the send
 * timer; requestSent, or the first headers or bytes, start the receive timer; and later data
 * restarts it once enough new bytes have arrived. finished stops every timer, and expired() and
 * expiryText() read the recorded phase afterwards.
 */
#include "core/services/http/reply_timeouts.h"

#include <QNetworkReply>

namespace quillet {

// Parented to the reply, so Qt destroys it together with the reply.
ReplyTimeouts::ReplyTimeouts(QNetworkReply *reply, const RequestOptions &options, bool hasBody)
    : QObject(reply), m_reply(reply), m_options(options)
{
    for (QTimer *timer : {&m_connect, &m_send, &m_receive, &m_deadline})
        timer->setSingleShot(true);
    connect(&m_connect, &QTimer::timeout, this, [this] { expire(TransportError::Kind::ConnectionTimeout); });
    connect(&m_send, &QTimer::timeout, this, [this] { expire(TransportError::Kind::SendTimeout); });
    connect(&m_receive, &QTimer::timeout, this, [this] { expire(TransportError::Kind::ReceiveTimeout); });
    connect(&m_deadline, &QTimer::timeout, this, &ReplyTimeouts::onDeadline);

    connect(reply, &QNetworkReply::uploadProgress, this, [this](qint64 sent, qint64) { onBytesSent(sent); });
    connect(reply, &QNetworkReply::requestSent, this, &ReplyTimeouts::onRequestSent);
    // Qt 6.4 reports neither the connection nor requestSent for a request without a body, so
    // for those the wait for the answer starts when the socket starts connecting.
    if (!hasBody)
        connect(reply, &QNetworkReply::socketStartedConnecting, this, &ReplyTimeouts::onRequestSent);
    connect(reply, &QNetworkReply::metaDataChanged, this, &ReplyTimeouts::onHeaders);
    connect(reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64) { onBytesReceived(received); });
    connect(reply, &QNetworkReply::finished, this, &ReplyTimeouts::stopAll);

    // A limit of zero or less leaves its timer unarmed, so that phase, or the deadline, is never
    // enforced.
    arm(m_connect, m_options.connectTimeout);
    arm(m_deadline, m_options.deadline);
}

QString ReplyTimeouts::expiryText() const
{
    if (!m_expired)
        return {};
    // The deadline's wording overrides the phase's, although m_expired still holds the kind of the
    // phase it was in.
    if (m_deadlinePassed)
        return QStringLiteral("The request took longer than %1 ms in all").arg(m_options.deadline.count());
    switch (*m_expired) {
    case TransportError::Kind::ConnectionTimeout:
        return QStringLiteral("The connection took longer than %1 ms").arg(m_options.connectTimeout.count());
    case TransportError::Kind::SendTimeout:
        return QStringLiteral("Sending the request took longer than %1 ms").arg(m_options.sendTimeout.count());
    default:
        // With receiveProgressBytes of 1 or less, any reported chunk restarts the receive timer,
        // so the plain wording fits. With 1024, say, only each 1024 new bytes restart it, and the
        // text says so.
        if (m_options.receiveProgressBytes > 1) {
            return QStringLiteral("Fewer than %1 bytes of the answer came in %2 ms")
                .arg(m_options.receiveProgressBytes)
                .arg(m_options.receiveTimeout.count());
        }
        return QStringLiteral("The answer took longer than %1 ms").arg(m_options.receiveTimeout.count());
    }
}

void ReplyTimeouts::arm(QTimer &timer, std::chrono::milliseconds limit)
{
    // Once anything has expired, no timer starts again, so a late signal cannot rearm the watch on
    // an aborted reply. Starting a running timer restarts its full limit.
    if (limit.count() > 0 && !m_expired)
        timer.start(limit);
}

void ReplyTimeouts::expire(TransportError::Kind kind)
{
    // Only the first expiry counts, and a reply that has already finished is left alone, so a
    // timer firing after the reply ended records nothing.
    if (m_expired || m_reply->isFinished())
        return;
    // The kind is set before abort(), so it is already readable when the aborted reply's failure
    // is handled.
    m_expired = kind;
    stopAll();
    m_reply->abort();
}

// Bytes going out prove the connection stands; each further chunk restarts the send limit.
void ReplyTimeouts::onBytesSent(qint64 sent)
{
    // A zero count is no evidence of a connection and changes nothing.
    if (sent <= 0)
        return;
    m_connect.stop();
    arm(m_send, m_options.sendTimeout);
}

void ReplyTimeouts::onRequestSent()
{
    m_connect.stop();
    m_send.stop();
    // Progress is measured from the moment the timer is armed, so the mark goes back to zero as
    // the receive phase starts.
    m_receivedAtArm = 0;
    arm(m_receive, m_options.receiveTimeout);
}

void ReplyTimeouts::onHeaders()
{
    // Headers that arrive while the connect or send timer still runs (for instance when
    // requestSent was never reported) show that the request has gone, so the receive phase starts
    // here. During the receive phase, headers count as progress and restart its timer.
    if (m_connect.isActive() || m_send.isActive())
        onRequestSent();
    else if (m_receive.isActive())
        arm(m_receive, m_options.receiveTimeout);
}

void ReplyTimeouts::onBytesReceived(qint64 received)
{
    // Example with receiveProgressBytes 1024 and the mark at 0: at 500 bytes nothing changes; at
    // 1100 the timer restarts and 1100 becomes the mark, so the next restart needs 2124.
    if (m_connect.isActive() || m_send.isActive()) {
        onRequestSent();
    } else if (m_receive.isActive() && received - m_receivedAtArm >= m_options.receiveProgressBytes) {
        m_receivedAtArm = received;
        arm(m_receive, m_options.receiveTimeout);
    }
}

void ReplyTimeouts::onDeadline()
{
    // The flag only changes the wording. The kind reported is that of whichever phase timer still
    // runs, and receive when none does.
    m_deadlinePassed = true;
    if (m_connect.isActive())
        expire(TransportError::Kind::ConnectionTimeout);
    else if (m_send.isActive())
        expire(TransportError::Kind::SendTimeout);
    else
        expire(TransportError::Kind::ReceiveTimeout);
}

void ReplyTimeouts::stopAll()
{
    m_connect.stop();
    m_send.stop();
    m_receive.stop();
    m_deadline.stop();
}

} // namespace quillet
