#pragma once

#include "support/certificate_authority.h"

#include <functional>
#include <string>

typedef struct ssl_ctx_st SSL_CTX;
typedef struct ssl_st SSL;

namespace quillet::test {

class LoopbackListener;

// A server context that presents identity; one that renegotiates keeps to TLS 1.2, whose rules
// allow it.
SSL_CTX *servingContext(const TlsIdentity &identity, bool renegotiates = false);
// Gives identity to one connection, which keeps its own reference to it.
void presentOn(SSL *ssl, const TlsIdentity &identity);

// The server's end of one TLS connection on a socket of a LoopbackListener, for the tests'
// servers that do what Qt's cannot (renegotiate, send the closing alert and stay open). The
// socket is made non-blocking, and each step is retried as it allows until the step is done,
// the connection fails or the listener stops.
class ServedTls
{
public:
    ServedTls(SSL_CTX *context, int socket, const LoopbackListener &listener);
    ~ServedTls(); // the socket stays the listener's
    ServedTls(const ServedTls &) = delete;
    ServedTls &operator=(const ServedTls &) = delete;

    SSL *ssl() const { return m_ssl; }
    int socket() const { return m_socket; }

    bool accept();
    // Reads until the next request's head has come whole, and drops it (the tests' requests
    // have no body); false when the connection ends first.
    bool takeRequestHead();
    bool write(const std::string &bytes);

    // Runs step, an OpenSSL call on ssl(), until it succeeds: its result, or 0 when it failed.
    int retrying(const std::function<int()> &step) const;

private:
    SSL *m_ssl;
    int m_socket;
    const LoopbackListener &m_listener;
    std::string m_pending;
};

} // namespace quillet::test
