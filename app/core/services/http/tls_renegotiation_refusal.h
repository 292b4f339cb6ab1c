#pragma once

namespace quillet::tls_renegotiation_refusal {

// From now on every TLS connection the process makes refuses a renegotiation its peer starts
// (OpenSSL's SSL_OP_NO_RENEGOTIATION): the certificate Qt reports, and the one a kept
// connection was judged by, is that of the first handshake, whatever a later one brings. Qt's
// backend configuration cannot set it: it passes OpenSSL's "Options" without saying client or
// server, and OpenSSL then applies none. Safe to call again, from any thread.
void install();

} // namespace quillet::tls_renegotiation_refusal
