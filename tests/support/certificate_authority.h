#pragma once

#include <chrono>
#include <string>

namespace quillet::test {

// A certificate and its private key, in PEM.
struct TlsIdentity
{
    std::string certificate;
    std::string key;
};

// An authority made afresh for a test, that no system trusts: a test trusts it by adding its
// certificate, then has it issue certificates for the names and times it needs.
class CertificateAuthority
{
public:
    CertificateAuthority();

    const std::string &certificate() const { return m_self.certificate; }

    // A certificate for subjectAltName ("IP:127.0.0.1", "DNS:example.invalid"), valid from
    // notBefore to notAfter, both counted from now (negative for the past).
    TlsIdentity issue(const std::string &subjectAltName, std::chrono::seconds notBefore = -std::chrono::hours(1),
                      std::chrono::seconds notAfter = std::chrono::hours(24)) const;

private:
    TlsIdentity m_self;
};

} // namespace quillet::test
