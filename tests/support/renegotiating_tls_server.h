#pragma once

#include "support/certificate_authority.h"
#include "support/loopback_listener.h"

#include <atomic>
#include <string>

typedef struct ssl_ctx_st SSL_CTX;

namespace quillet::test {

class ServedTls;

// A TLS 1.2 server of the tests' own on 127.0.0.1 that keeps connections and answers every
// request with a short body. Its first connection starts with the first identity and
// renegotiates to the second once it has answered the first request, or, when asked, as that
// request arrives, before any answer; every later connection presents the second from the start.
class RenegotiatingTlsServer
{
public:
    enum class Renegotiation { NotYet, Completed, Refused };
    enum class When { AfterFirstAnswer, BeforeFirstAnswer };

    RenegotiatingTlsServer(const TlsIdentity &first, const TlsIdentity &second, When when = When::AfterFirstAnswer);
    ~RenegotiatingTlsServer();
    RenegotiatingTlsServer(const RenegotiatingTlsServer &) = delete;
    RenegotiatingTlsServer &operator=(const RenegotiatingTlsServer &) = delete;

    bool start() { return m_listener.start(); }
    std::string baseUrl() const; // "https://127.0.0.1:<port>"

    // How the client took the renegotiation, once it has.
    Renegotiation renegotiation() const { return m_renegotiation; }
    int requests() const { return m_requests; }
    int connections() const { return m_connections; }

private:
    void serve(int socket, int index);
    bool renegotiate(ServedTls &tls);

    SSL_CTX *m_first;
    SSL_CTX *m_second;
    TlsIdentity m_secondIdentity;
    When m_when;
    std::atomic<Renegotiation> m_renegotiation{Renegotiation::NotYet};
    std::atomic<int> m_requests{0};
    std::atomic<int> m_connections{0};
    LoopbackListener m_listener; // last: stopped before the contexts go
};

} // namespace quillet::test
