#include "support/closing_alert_tls_server.h"

#include "support/loopback_certificate.h"
#include "support/served_tls.h"

#include <openssl/ssl.h>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>

namespace quillet::test {

ClosingAlertTlsServer::ClosingAlertTlsServer(std::string answer)
    : m_answer(std::move(answer)), m_context(servingContext({kLoopbackCertificate, kLoopbackKey})),
      m_listener([this](int socket, int) { serve(socket); })
{
}

ClosingAlertTlsServer::~ClosingAlertTlsServer()
{
    m_listener.stop();
    SSL_CTX_free(m_context);
}

std::string ClosingAlertTlsServer::baseUrl() const
{
    return "https://127.0.0.1:" + std::to_string(m_listener.port());
}

void ClosingAlertTlsServer::serve(int socket)
{
    ++m_connections;
    ServedTls tls(m_context, socket, m_listener);
    if (!tls.accept() || !tls.takeRequestHead())
        return;
    // Held back and sent as one: the client reads the alert with the answer's last bytes.
    int corked = 1;
    ::setsockopt(socket, IPPROTO_TCP, TCP_CORK, &corked, sizeof corked);
    if (tls.write(m_answer))
        SSL_shutdown(tls.ssl()); // the alert alone: the peer's is not waited for
    corked = 0;
    ::setsockopt(socket, IPPROTO_TCP, TCP_CORK, &corked, sizeof corked);
    // Whatever comes now is dropped unread, until the client closes.
    char piece[4096];
    while (m_listener.waitFor(socket, POLLIN) && ::recv(socket, piece, sizeof piece, 0) > 0) {
    }
}

} // namespace quillet::test
