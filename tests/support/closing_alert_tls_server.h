#pragma once

#include "support/loopback_listener.h"

#include <atomic>
#include <string>

typedef struct ssl_ctx_st SSL_CTX;

namespace quillet::test {

// A TLS server of the tests' own on 127.0.0.1, under the loopback certificate, that answers
// the first request on each connection with the bytes given, sends its closing alert right
// behind them, and keeps the connection beneath open until the client closes it: after the
// alert nothing more comes, and no close either.
class ClosingAlertTlsServer
{
public:
    explicit ClosingAlertTlsServer(std::string answer);
    ~ClosingAlertTlsServer();
    ClosingAlertTlsServer(const ClosingAlertTlsServer &) = delete;
    ClosingAlertTlsServer &operator=(const ClosingAlertTlsServer &) = delete;

    bool start() { return m_listener.start(); }
    std::string baseUrl() const; // "https://127.0.0.1:<port>"

    int connections() const { return m_connections; }

private:
    void serve(int socket);

    std::string m_answer;
    SSL_CTX *m_context;
    std::atomic<int> m_connections{0};
    LoopbackListener m_listener; // last: stopped before the context goes
};

} // namespace quillet::test
