#pragma once

#include <QByteArray>
#include <QObject>

class QIODevice;

namespace quillet {

// Writes one request to a connection: the head, then the body read from its device a piece at
// a time as the connection takes it, so that an upload never sits in memory whole. Progress is
// counted in body bytes the connection has passed on, not merely queued.
class HttpRequestSender : public QObject
{
    Q_OBJECT
public:
    // The most waiting in the connection's write buffer at once.
    static constexpr qint64 kPieceBytes = 64 << 10;

    // body may be null (no body); it is read from its present position, bodyLength bytes.
    HttpRequestSender(QIODevice *connection, QByteArray head, QIODevice *body, qint64 bodyLength,
                      QObject *parent = nullptr);

    void start();
    // Writes nothing more and reads the body no further; safe inside one of its own signals.
    void stop();

signals:
    void bodyProgress(qint64 sent, qint64 total);
    void sent(); // head and body all passed on
    void bodyEndedEarly(); // the device gave fewer bytes than announced

private:
    void writeMore();
    void onWritten(qint64 bytes);
    qint64 waiting() const; // written to the connection, not yet passed on

    QIODevice *m_connection;
    QByteArray m_head;
    QIODevice *m_body;
    qint64 m_bodyLength;
    qint64 m_bodyQueued = 0;
    qint64 m_written = 0;
    qint64 m_reported = 0;
    bool m_done = false;
};

} // namespace quillet
