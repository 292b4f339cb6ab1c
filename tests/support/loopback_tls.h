#pragma once

#include "support/loopback_certificate.h"

#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>

namespace quillet::test {

// What a server of the tests' own on 127.0.0.1 presents over TLS.
inline QSslConfiguration loopbackServing()
{
    QSslConfiguration serving = QSslConfiguration::defaultConfiguration();
    serving.setLocalCertificate(QSslCertificate(kLoopbackCertificate));
    serving.setPrivateKey(QSslKey(kLoopbackKey, QSsl::Ec));
    return serving;
}

// The defaults, trusting that server too.
inline QSslConfiguration trustingLoopback()
{
    QSslConfiguration trusting = QSslConfiguration::defaultConfiguration();
    trusting.addCaCertificate(QSslCertificate(kLoopbackCertificate));
    return trusting;
}

// While it lives, Qt's default TLS settings trust that server too, for code that builds its
// requests itself.
class LoopbackTrustedByDefault
{
public:
    LoopbackTrustedByDefault() { QSslConfiguration::setDefaultConfiguration(trustingLoopback()); }
    ~LoopbackTrustedByDefault() { QSslConfiguration::setDefaultConfiguration(m_standard); }
    LoopbackTrustedByDefault(const LoopbackTrustedByDefault &) = delete;
    LoopbackTrustedByDefault &operator=(const LoopbackTrustedByDefault &) = delete;

private:
    QSslConfiguration m_standard = QSslConfiguration::defaultConfiguration();
};

} // namespace quillet::test
