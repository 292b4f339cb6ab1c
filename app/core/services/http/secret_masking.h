#pragma once

#include "core/utils/json.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <string>

namespace quillet::secrets {

// A secret as it may appear in a log: 20 characters or fewer become "***", a longer one keeps
// its first 8 and last 8 characters around "...".
QString mask(const QString &value);

// A JSON value as a log may show it: every text member, at any depth, whose name isSecret accepts
// is masked as above.
Json withMembersMasked(Json value, const std::function<bool(const std::string &name)> &isSecret);

// An address fit for logs and error texts: no user info, no fragment, and a query (which may
// hold a signature) shown only as "?***".
QString addressWithoutSecrets(const QUrl &url);

} // namespace quillet::secrets
