/*
 * Serves each accepted loopback connection over TLS with a fixed 200 reply per request head.
 * Connection 0 uses the first identity's context and every other connection the second's. On
 * connection 0's first request it renegotiates to the second identity, before or after the answer
 * as m_when says, and records how the client took it. Counters are atomics so a test can read them
 * while connections are being served.
 */
#include "support/renegotiating_tls_server.h"

#include "support/served_tls.h"

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <poll.h>

namespace quillet::test {

RenegotiatingTlsServer::RenegotiatingTlsServer(const TlsIdentity &first, const TlsIdentity &second, When when)
    : m_first(servingContext(first, true)), m_second(servingContext(second, true)), m_secondIdentity(second),
      m_when(when), m_listener([this](int socket, int index) { serve(socket, index); })
{
}

RenegotiatingTlsServer::~RenegotiatingTlsServer()
{
    m_listener.stop();
    SSL_CTX_free(m_first);
    SSL_CTX_free(m_second);
}

std::string RenegotiatingTlsServer::baseUrl() const
{
    return "https://127.0.0.1:" + std::to_string(m_listener.port());
}

void RenegotiatingTlsServer::serve(int socket, int index)
{
    ++m_connections;
    ServedTls tls(index == 0 ? m_first : m_second, socket, m_listener);
    // The program refuses renegotiation on every connection of its process, this server's too.
    SSL_clear_options(tls.ssl(), SSL_OP_NO_RENEGOTIATION);
    if (tls.accept()) {
        // Content-Length 6 matches the six bytes of "served", so the client can read the whole
        // body and send its next request on the same connection.
        const std::string answer = "HTTP/1.1 200 OK\r\nContent-Length: 6\r\n\r\nserved";
        for (int served = 0; tls.takeRequestHead(); ++served) {
            ++m_requests;
            // Only connection 0's first request renegotiates; its second request, or any request
            // on connection 1, goes straight to the answer.
            const bool first = index == 0 && served == 0;
            if (first && m_when == When::BeforeFirstAnswer && !renegotiate(tls))
                break;
            if (!tls.write(answer))
                break;
            if (first && m_when == When::AfterFirstAnswer && !renegotiate(tls))
                break;
        }
    }
    SSL_shutdown(tls.ssl());
}

// Asks for a new handshake under the second identity and waits for the client's part of it:
// a client that refuses says so with an alert, which ends the connection.
bool RenegotiatingTlsServer::renegotiate(ServedTls &tls)
{
    SSL *ssl = tls.ssl();
    presentOn(ssl, m_secondIdentity);
    if (SSL_renegotiate(ssl) != 1 || SSL_do_handshake(ssl) != 1) {
        m_renegotiation = Renegotiation::Refused;
        return false;
    }
    char piece[1];
    // The client's part arrives as ordinary reads, and peeking drives the handshake without taking
    // application bytes that takeRequestHead still needs.
    while (SSL_renegotiate_pending(ssl)) {
        ERR_clear_error();
        const int result = SSL_peek(ssl, piece, sizeof piece);
        const int error = SSL_get_error(ssl, result);
        // A want-read or want-write means waiting on the socket; any other error, such as the
        // client's alert, counts as refused.
        if (result > 0 || (error != SSL_ERROR_WANT_READ && error != SSL_ERROR_WANT_WRITE)) {
            if (result <= 0)
                m_renegotiation = Renegotiation::Refused;
            return result > 0;
        }
        if (!m_listener.waitFor(tls.socket(), error == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT))
            return false;
    }
    m_renegotiation = Renegotiation::Completed;
    return true;
}

} // namespace quillet::test
