#include "core/services/http/http_connection.h"

#include "core/services/http/tls_renegotiation_refusal.h"

#include <QSslSocket>
#include <QTcpSocket>

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace quillet {

namespace {

const QString kHttps = QStringLiteral("https");

} // namespace

HttpConnection::HttpConnection(const QUrl &origin, const QSslConfiguration &tls, QObject *parent)
    : QObject(parent), m_origin(origin), m_tls(tls)
{
    if (isSecure()) {
        tls_renegotiation_refusal::install();
        auto *socket = new QSslSocket(this);
        QSslConfiguration configuration = m_tls;
        configuration.setAllowedNextProtocols({QSslConfiguration::NextProtocolHttp1_1});
        socket->setSslConfiguration(configuration);
        connect(socket, &QSslSocket::encrypted, this, &HttpConnection::ready);
        // Reported as the library reads it, before the close it announces; Qt's error for that
        // close is the same as for a cut one, told apart only by its translated text.
        connect(socket, &QSslSocket::alertReceived, this, [this](QSsl::AlertLevel, QSsl::AlertType type) {
            m_closingAlert = m_closingAlert || type == QSsl::AlertType::CloseNotify;
        });
        // The refusal goes out as this alert; what the server does then (an alert of its own, a
        // close) says nothing of why.
        connect(socket, &QSslSocket::alertSent, this, [this](QSsl::AlertLevel, QSsl::AlertType type) {
            m_refusedRenegotiation = m_refusedRenegotiation || type == QSsl::AlertType::NoRenegotiation;
        });
        m_socket = socket;
    } else {
        m_socket = new QTcpSocket(this);
        connect(m_socket, &QAbstractSocket::connected, this, &HttpConnection::ready);
    }
    connect(m_socket, &QAbstractSocket::connected, this, &HttpConnection::keepEndObservable);
    // A request's head and body go out as separate writes: held back for the peer's delayed
    // acknowledgement, the second would wait tens of milliseconds on a kept connection.
    connect(m_socket, &QAbstractSocket::connected, this, [this] { m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1); });
}

HttpConnection::~HttpConnection()
{
    abort();
}

bool HttpConnection::isSecure(const QUrl &url)
{
    return url.scheme().compare(kHttps, Qt::CaseInsensitive) == 0;
}

int HttpConnection::defaultPort(const QUrl &url)
{
    return isSecure(url) ? 443 : 80;
}

int HttpConnection::portOf(const QUrl &url)
{
    return url.port(defaultPort(url));
}

bool HttpConnection::sameOrigin(const QUrl &a, const QUrl &b)
{
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0
        && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && portOf(a) == portOf(b);
}

bool HttpConnection::isSecure() const
{
    return isSecure(m_origin);
}

void HttpConnection::open()
{
    const QString host = m_origin.host(QUrl::FullyEncoded);
    if (auto *secure = qobject_cast<QSslSocket *>(m_socket))
        secure->connectToHostEncrypted(host, quint16(portOf(m_origin)));
    else
        m_socket->connectToHost(host, quint16(portOf(m_origin)));
}

void HttpConnection::abort()
{
    m_socket->abort();
    if (m_observer >= 0) // the connection itself ends with its last descriptor
        ::close(std::exchange(m_observer, -1));
}

void HttpConnection::keepEndObservable()
{
    const auto descriptor = m_socket->socketDescriptor();
    if (descriptor >= 0 && m_observer < 0)
        m_observer = ::fcntl(int(descriptor), F_DUPFD_CLOEXEC, 0);
}

bool HttpConnection::peerHasEnded() const
{
    return m_closingAlert || m_socket->state() == QAbstractSocket::UnconnectedState;
}

bool HttpConnection::closedCleanly() const
{
    if (isSecure() && !m_closingAlert)
        return false;
    if (m_observer < 0)
        return false;
    tcp_info info{};
    socklen_t length = sizeof info;
    if (::getsockopt(m_observer, IPPROTO_TCP, TCP_INFO, &info, &length) != 0)
        return false;
    // A close leaves the socket waiting for ours (CLOSE_WAIT); a reset has closed it already.
    return info.tcpi_state != TCP_CLOSE;
}

bool HttpConnection::isQuiet() const
{
    if (m_socket->state() != QAbstractSocket::ConnectedState || m_socket->bytesAvailable() > 0 || m_observer < 0
        || m_closingAlert)
        return false;
    if (const auto *secure = qobject_cast<const QSslSocket *>(m_socket);
        secure && (!secure->isEncrypted() || secure->encryptedBytesAvailable() > 0))
        return false;
    char byte;
    const ssize_t peeked = ::recv(m_observer, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    return peeked < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
}

} // namespace quillet
