#pragma once

#include <QString>
#include <QUrl>

namespace quillet::secrets {

// A secret as it may appear in a log: 20 characters or fewer become "***", a longer one keeps
// its first 8 and last 8 characters around "...".
QString mask(const QString &value);

// An address fit for logs and error texts: no user info, no fragment, and a query (which may
// hold a signature) shown only as "?***".
QString addressWithoutSecrets(const QUrl &url);

} // namespace quillet::secrets
