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

} // namespace quillet::test
