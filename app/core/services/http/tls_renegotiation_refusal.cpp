#include "core/services/http/tls_renegotiation_refusal.h"

#include <openssl/crypto.h>
#include <openssl/ssl.h>

#include <mutex>

namespace quillet::tls_renegotiation_refusal {

namespace {

// OpenSSL calls this for each new connection object once an extra-data slot of connections is
// registered with it, the object's options already copied from its context; Qt makes its
// connections with the same library (it loads the one the program is linked with).
void refuseOnNewConnection(void *connection, void *, CRYPTO_EX_DATA *, int, long, void *)
{
    SSL_set_options(static_cast<SSL *>(connection), SSL_OP_NO_RENEGOTIATION);
}

} // namespace

void install()
{
    static std::once_flag installed;
    std::call_once(installed, [] {
        CRYPTO_get_ex_new_index(CRYPTO_EX_INDEX_SSL, 0, nullptr, refuseOnNewConnection, nullptr, nullptr);
    });
}

} // namespace quillet::tls_renegotiation_refusal
