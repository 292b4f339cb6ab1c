#include "support/renegotiating_tls_server.h"

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>

#include <fcntl.h>
#include <poll.h>

namespace quillet::test {

namespace {

X509 *certificateOf(const TlsIdentity &identity)
{
    BIO *memory = BIO_new_mem_buf(identity.certificate.data(), int(identity.certificate.size()));
    X509 *certificate = PEM_read_bio_X509(memory, nullptr, nullptr, nullptr);
    BIO_free(memory);
    return certificate;
}

EVP_PKEY *keyOf(const TlsIdentity &identity)
{
    BIO *memory = BIO_new_mem_buf(identity.key.data(), int(identity.key.size()));
    EVP_PKEY *key = PEM_read_bio_PrivateKey(memory, nullptr, nullptr, nullptr);
    BIO_free(memory);
    return key;
}

// Gives identity to a context or to one connection, which keep their own references to it.
template<class Target>
void present(Target *target, const TlsIdentity &identity, int (*useCertificate)(Target *, X509 *),
             int (*useKey)(Target *, EVP_PKEY *))
{
    X509 *certificate = certificateOf(identity);
    EVP_PKEY *key = keyOf(identity);
    useCertificate(target, certificate);
    useKey(target, key);
    X509_free(certificate);
    EVP_PKEY_free(key);
}

// Presents identity, and renegotiates only by TLS 1.2's rules.
SSL_CTX *contextFor(const TlsIdentity &identity)
{
    SSL_CTX *context = SSL_CTX_new(TLS_server_method());
    SSL_CTX_set_max_proto_version(context, TLS1_2_VERSION);
    present(context, identity, &SSL_CTX_use_certificate, &SSL_CTX_use_PrivateKey);
    return context;
}

} // namespace

RenegotiatingTlsServer::RenegotiatingTlsServer(const TlsIdentity &first, const TlsIdentity &second)
    : m_first(contextFor(first)), m_second(contextFor(second)), m_secondIdentity(second),
      m_listener([this](int socket, int index) { serve(socket, index); })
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
    ::fcntl(socket, F_SETFL, ::fcntl(socket, F_GETFL) | O_NONBLOCK);
    SSL *ssl = SSL_new(index == 0 ? m_first : m_second);
    // The program refuses renegotiation on every connection of its process, this server's too.
    SSL_clear_options(ssl, SSL_OP_NO_RENEGOTIATION);
    SSL_set_fd(ssl, socket);
    const auto retrying = [&](auto step) {
        for (;;) {
            ERR_clear_error();
            const int result = step();
            if (result > 0)
                return result;
            const int error = SSL_get_error(ssl, result);
            const short events = error == SSL_ERROR_WANT_READ ? POLLIN : error == SSL_ERROR_WANT_WRITE ? POLLOUT : 0;
            if (events == 0 || !m_listener.waitFor(socket, events))
                return 0;
        }
    };
    if (retrying([&] { return SSL_accept(ssl); }) > 0) {
        std::string pending;
        char piece[4096];
        for (int served = 0;; ++served) {
            std::size_t headEnd;
            while ((headEnd = pending.find("\r\n\r\n")) == std::string::npos) {
                const int read = retrying([&] { return SSL_read(ssl, piece, sizeof piece); });
                if (read <= 0)
                    break;
                pending.append(piece, size_t(read));
            }
            if (headEnd == std::string::npos)
                break;
            pending.erase(0, headEnd + 4);
            ++m_requests;
            const std::string answer = "HTTP/1.1 200 OK\r\nContent-Length: 6\r\n\r\nserved";
            if (retrying([&] { return SSL_write(ssl, answer.data(), int(answer.size())); }) <= 0)
                break;
            if (index == 0 && served == 0 && !renegotiate(ssl, socket))
                break;
        }
    }
    SSL_shutdown(ssl);
    SSL_free(ssl);
}

// Asks for a new handshake under the second identity and waits for the client's part of it:
// a client that refuses says so with an alert, which ends the connection.
bool RenegotiatingTlsServer::renegotiate(SSL *ssl, int socket)
{
    present(ssl, m_secondIdentity, &SSL_use_certificate, &SSL_use_PrivateKey);
    if (SSL_renegotiate(ssl) != 1 || SSL_do_handshake(ssl) != 1) {
        m_renegotiation = Renegotiation::Refused;
        return false;
    }
    char piece[1];
    while (SSL_renegotiate_pending(ssl)) {
        ERR_clear_error();
        const int result = SSL_peek(ssl, piece, sizeof piece);
        const int error = SSL_get_error(ssl, result);
        if (result > 0 || (error != SSL_ERROR_WANT_READ && error != SSL_ERROR_WANT_WRITE)) {
            if (result <= 0)
                m_renegotiation = Renegotiation::Refused;
            return result > 0;
        }
        if (!m_listener.waitFor(socket, error == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT))
            return false;
    }
    m_renegotiation = Renegotiation::Completed;
    return true;
}

} // namespace quillet::test
