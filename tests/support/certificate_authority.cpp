/*
 * Makes throwaway X.509 certificates for tests. The constructor creates a self-signed P-256
 * authority, and issue() signs leaf certificates with it. Both are kept only as PEM text, so
 * issue() parses the authority's certificate and key back from m_self on every call before make()
 * builds and signs the new certificate. Each OpenSSL failure that require() checks becomes a
 * std::runtime_error, and one serial counter is shared by every certificate made in the process.
 */
#include "support/certificate_authority.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstring> // for EVP_EC_gen
#include <functional>
#include <memory>
#include <stdexcept>

namespace quillet::test {

namespace {

// Deleter that lets unique_ptr release an OpenSSL object through its own free function, fixed at
// compile time.
template<class T, void (*Free)(T *)>
struct Freeing
{
    void operator()(T *object) const { Free(object); }
};
using Key = std::unique_ptr<EVP_PKEY, Freeing<EVP_PKEY, EVP_PKEY_free>>;
using Certificate = std::unique_ptr<X509, Freeing<X509, X509_free>>;
using Memory = std::unique_ptr<BIO, Freeing<BIO, BIO_free_all>>;

void require(bool done, const char *what)
{
    if (!done)
        throw std::runtime_error(std::string("making a test certificate: ") + what);
}

// Writes through a memory BIO, then copies the bytes into a string before the BIO is freed, since
// BIO_get_mem_data only points into the BIO's buffer.
std::string pemOf(const std::function<int(BIO *)> &write)
{
    Memory memory(BIO_new(BIO_s_mem()));
    require(memory && write(memory.get()) == 1, "PEM");
    char *data = nullptr;
    const long length = BIO_get_mem_data(memory.get(), &data);
    return std::string(data, size_t(length));
}

Key keyFrom(const std::string &pem)
{
    Memory memory(BIO_new_mem_buf(pem.data(), int(pem.size())));
    return Key(PEM_read_bio_PrivateKey(memory.get(), nullptr, nullptr, nullptr));
}

Certificate certificateFrom(const std::string &pem)
{
    Memory memory(BIO_new_mem_buf(pem.data(), int(pem.size())));
    return Certificate(PEM_read_bio_X509(memory.get(), nullptr, nullptr, nullptr));
}

// The issuer goes into the context so that extensions referring to it resolve. The local extension
// is freed once it has been added.
void addExtension(X509 *certificate, X509 *issuer, int nid, const std::string &value)
{
    X509V3_CTX context;
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    X509_EXTENSION *extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str());
    require(extension && X509_add_ext(certificate, extension, -1) == 1, "extension");
    X509_EXTENSION_free(extension);
}

// Signed by issuer with issuerKey, or by itself when issuer is null.
TlsIdentity make(const std::string &commonName, const std::string &subjectAltName, std::chrono::seconds notBefore,
                 std::chrono::seconds notAfter, X509 *issuer, EVP_PKEY *issuerKey)
{
    // Static, so serials rise by one for every certificate made in the process, the authority's
    // included, and no two share one.
    static long serial = 1;
    Key key(EVP_EC_gen("P-256"));
    Certificate certificate(X509_new());
    require(key && certificate, "key");
    X509 *self = certificate.get();
    // Zero-based: 2 marks an X.509 version 3 certificate, which extensions require.
    X509_set_version(self, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(self), serial++);
    // Offsets are seconds from now. For the authority that is -3600 before and a year after.
    X509_gmtime_adj(X509_getm_notBefore(self), long(notBefore.count()));
    X509_gmtime_adj(X509_getm_notAfter(self), long(notAfter.count()));
    X509_set_pubkey(self, key.get());
    X509_NAME *name = X509_get_subject_name(self);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8,
                               reinterpret_cast<const unsigned char *>(commonName.c_str()), -1, -1, 0);
    // With no issuer the certificate names itself, which makes it self-signed.
    X509_set_issuer_name(self, issuer ? X509_get_subject_name(issuer) : name);
    if (issuer) {
        // A leaf carries the asked name and may not sign others. The authority gets only CA:TRUE
        // and keyCertSign, with no alternative name.
        addExtension(self, issuer, NID_subject_alt_name, subjectAltName);
        addExtension(self, issuer, NID_basic_constraints, "critical,CA:FALSE");
    } else {
        addExtension(self, self, NID_basic_constraints, "critical,CA:TRUE");
        addExtension(self, self, NID_key_usage, "critical,keyCertSign");
    }
    // Signed with the issuer's key for a leaf, or with its own new key for the authority.
    require(X509_sign(self, issuer ? issuerKey : key.get(), EVP_sha256()) > 0, "signature");
    return {pemOf([self](BIO *out) { return PEM_write_bio_X509(out, self); }),
            pemOf([&key](BIO *out) {
                return PEM_write_bio_PrivateKey(out, key.get(), nullptr, nullptr, 0, nullptr, nullptr);
            })};
}

} // namespace

// Valid from an hour before now for 365 days, with no alternative name.
CertificateAuthority::CertificateAuthority()
    : m_self(make("Quillet test authority", {}, -std::chrono::hours(1), std::chrono::hours(24 * 365), nullptr,
                  nullptr))
{
}

TlsIdentity CertificateAuthority::issue(const std::string &subjectAltName, std::chrono::seconds notBefore,
                                        std::chrono::seconds notAfter) const
{
    const Certificate self = certificateFrom(m_self.certificate);
    const Key key = keyFrom(m_self.key);
    return make(subjectAltName.substr(subjectAltName.find(':') + 1), subjectAltName, notBefore, notAfter, self.get(),
                key.get());
}

} // namespace quillet::test
