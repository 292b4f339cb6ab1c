/*
 * Writes the head at once, then body pieces of up to 16 KiB while under kPieceBytes wait unsent,
 * whether in Qt's buffer or, over TLS, already encrypted. Each bytesWritten or encrypted write
 * brings onWritten, which reports progress, emits sent once everything has left, or reads more.
 */
#include "core/services/http/http_request_sender.h"

#include <QIODevice>
#include <QSslSocket>

#include <algorithm>

namespace quillet {

namespace {

// Over TLS a write is reported done once encrypted; the encrypted bytes then wait apart until
// the network takes them.
qint64 encryptedWaiting(const QIODevice *connection)
{
    const auto *tls = qobject_cast<const QSslSocket *>(connection);
    return tls ? tls->encryptedBytesToWrite() : 0;
}

} // namespace

HttpRequestSender::HttpRequestSender(QIODevice *connection, QByteArray head, QIODevice *body, qint64 bodyLength,
                                     QObject *parent)
    : QObject(parent), m_connection(connection), m_head(std::move(head)), m_body(body),
      m_bodyLength(body ? bodyLength : 0)
{
    connect(connection, &QIODevice::bytesWritten, this, &HttpRequestSender::onWritten);
    // This signal carries no new plaintext count, hence 0, but lets progress and the finish check
    // see encrypted bytes drain.
    if (auto *tls = qobject_cast<QSslSocket *>(connection))
        connect(tls, &QSslSocket::encryptedBytesWritten, this, [this] { onWritten(0); });
    // A device that fills as it goes (a pipe) is read again once it has more.
    if (m_body && m_body->isSequential())
        connect(m_body, &QIODevice::readyRead, this, &HttpRequestSender::writeMore);
}

void HttpRequestSender::start()
{
    m_connection->write(m_head);
    writeMore();
}

void HttpRequestSender::stop()
{
    m_done = true;
    disconnect(m_connection, nullptr, this, nullptr);
    if (m_body)
        disconnect(m_body, nullptr, this, nullptr);
}

void HttpRequestSender::writeMore()
{
    char piece[16 << 10];
    while (!m_done && m_bodyQueued < m_bodyLength && waiting() < kPieceBytes) {
        const qint64 read = m_body->read(piece, std::min<qint64>(sizeof piece, m_bodyLength - m_bodyQueued));
        // A negative read is an error. Zero from a file means it ended before bodyLength bytes;
        // zero from a pipe only means nothing yet.
        if (read < 0 || (read == 0 && !m_body->isSequential())) {
            m_done = true;
            emit bodyEndedEarly();
            return;
        }
        if (read == 0)
            return; // more on the device's readyRead
        m_connection->write(piece, read);
        m_bodyQueued += read;
    }
}

qint64 HttpRequestSender::waiting() const
{
    return m_connection->bytesToWrite() + encryptedWaiting(m_connection);
}

void HttpRequestSender::onWritten(qint64 bytes)
{
    if (m_done)
        return;
    m_written += bytes;
    // With a 200-byte head, 1000 bytes written and 300 still encrypted and waiting, 700 have
    // passed on, so 500 body bytes are reported.
    const qint64 passedOn = m_written - encryptedWaiting(m_connection);
    const qint64 bodySent = std::clamp<qint64>(passedOn - m_head.size(), 0, m_bodyLength);
    if (bodySent > m_reported) {
        m_reported = bodySent;
        emit bodyProgress(bodySent, m_bodyLength);
        if (m_done) // stopped by a receiver
            return;
    }
    // Finishes only when every byte has been counted written and nothing waits, plain or
    // encrypted.
    if (m_written >= m_head.size() + m_bodyLength && waiting() == 0) {
        m_done = true;
        emit sent();
        return;
    }
    writeMore();
}

} // namespace quillet
