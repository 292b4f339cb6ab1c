/*
 * Loads PEM certificates and keys from a TlsIdentity and hands them to a context or a single
 * connection. It also wraps one accepted socket as a non-blocking server-side TLS connection. Each
 * operation goes through retrying(), which repeats an OpenSSL step and polls the socket through
 * the listener whenever OpenSSL wants input or output, so a stopped listener ends the wait.
 * takeRequestHead keeps leftover bytes in m_pending for the next request.
 */
#include "support/served_tls.h"

#include "support/loopback_listener.h"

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

} // namespace

SSL_CTX *servingContext(const TlsIdentity &identity, bool renegotiates)
{
    SSL_CTX *context = SSL_CTX_new(TLS_server_method());
    if (renegotiates)
        SSL_CTX_set_max_proto_version(context, TLS1_2_VERSION);
    present(context, identity, &SSL_CTX_use_certificate, &SSL_CTX_use_PrivateKey);
    return context;
}

void presentOn(SSL *ssl, const TlsIdentity &identity)
{
    present(ssl, identity, &SSL_use_certificate, &SSL_use_PrivateKey);
}

ServedTls::ServedTls(SSL_CTX *context, int socket, const LoopbackListener &listener)
    : m_ssl(SSL_new(context)), m_socket(socket), m_listener(listener)
{
    ::fcntl(socket, F_SETFL, ::fcntl(socket, F_GETFL) | O_NONBLOCK);
    // With the socket non-blocking, OpenSSL calls return want-read or want-write instead of
    // blocking, and retrying() turns these into a poll.
    SSL_set_fd(m_ssl, socket);
}

ServedTls::~ServedTls()
{
    SSL_free(m_ssl);
}

int ServedTls::retrying(const std::function<int()> &step) const
{
    for (;;) {
        // Clears the thread's OpenSSL error queue so SSL_get_error judges this step alone, not an
        // error left by an earlier call.
        ERR_clear_error();
        const int result = step();
        if (result > 0)
            return result;
        const int error = SSL_get_error(m_ssl, result);
        // Errors other than want-read and want-write, such as a closed connection, map to no
        // events and end the loop with 0.
        const short events = error == SSL_ERROR_WANT_READ ? POLLIN : error == SSL_ERROR_WANT_WRITE ? POLLOUT : 0;
        if (events == 0 || !m_listener.waitFor(m_socket, events))
            return 0;
    }
}

bool ServedTls::accept()
{
    return retrying([this] { return SSL_accept(m_ssl); }) > 0;
}

bool ServedTls::takeRequestHead()
{
    char piece[4096];
    std::size_t headEnd;
    // The whole buffer is searched on each pass, so a head split over two reads, such as "...\r\n"
    // then "\r\n", is still found.
    while ((headEnd = m_pending.find("\r\n\r\n")) == std::string::npos) {
        const int read = retrying([&] { return SSL_read(m_ssl, piece, sizeof piece); });
        if (read <= 0)
            return false;
        m_pending.append(piece, size_t(read));
    }
    // Drops the head and its blank line; any bytes after it, such as a pipelined second request,
    // stay for the next call.
    m_pending.erase(0, headEnd + 4);
    return true;
}

bool ServedTls::write(const std::string &bytes)
{
    // An empty write succeeds without calling OpenSSL, since retrying counts only results above 0
    // as success.
    return bytes.empty() || retrying([&] { return SSL_write(m_ssl, bytes.data(), int(bytes.size())); }) > 0;
}

} // namespace quillet::test
