#pragma once

#include <QObject>
#include <QSslConfiguration>
#include <QUrl>

class QAbstractSocket;

namespace quillet {

// One connection to an origin, plain or over TLS, and the way it ended. Qt reports a reset as
// the same "remote host closed" as a close the peer meant, and a TLS connection cut without its
// closing alert the same as one that had it; an answer read until the close is whole only after
// the second kind, so the connection tells them apart itself. Over TLS a renegotiation the
// server starts is refused (tls_renegotiation_refusal.h).
class HttpConnection : public QObject
{
    Q_OBJECT
public:
    // Certificates are checked by tls as given, and their errors never ignored.
    HttpConnection(const QUrl &origin, const QSslConfiguration &tls, QObject *parent = nullptr);
    ~HttpConnection() override;

    static bool isSecure(const QUrl &url);
    static int defaultPort(const QUrl &url); // 443 over TLS, 80 otherwise
    static int portOf(const QUrl &url);
    static bool sameOrigin(const QUrl &a, const QUrl &b);

    QAbstractSocket *socket() const { return m_socket; }
    bool isSecure() const;
    const QUrl &origin() const { return m_origin; }
    const QSslConfiguration &tls() const { return m_tls; }

    void open();
    // Closes at once, with nothing more sent or read.
    void abort();
    // Whether nothing more can come from the peer: it closed the connection, or over TLS sent
    // its closing alert, which ends what it sends even while the connection beneath stays open.
    bool peerHasEnded() const;
    // Whether the peer closed as it meant to: not by a reset, and over TLS with the closing
    // alert. Asked once the peer has ended.
    bool closedCleanly() const;
    // Whether the connection is open with nothing from the peer since it was last read: no byte
    // in Qt's buffers nor the kernel's (over TLS, not even an encrypted one), no end of stream
    // and no closing alert. Qt learns of the first two only on a later turn of the event loop,
    // so the kernel is asked.
    bool isQuiet() const;
    // Whether the server asked for a new TLS handshake here, which was refused.
    bool refusedRenegotiation() const { return m_refusedRenegotiation; }

signals:
    void ready(); // connected, and encrypted over TLS

private:
    void keepEndObservable();

    QUrl m_origin;
    QSslConfiguration m_tls;
    QAbstractSocket *m_socket = nullptr;
    // A second descriptor of the connection's socket: Qt closes its own when it sees the end,
    // and the state the kernel keeps behind this one still tells a reset from a close.
    int m_observer = -1;
    bool m_closingAlert = false;
    bool m_refusedRenegotiation = false;
};

} // namespace quillet
