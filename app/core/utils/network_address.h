#pragma once

#include <QString>
#include <QUrl>

namespace quillet {

// Only a well-formed http or https address with a host is fetched from the network; anything
// else is a local path, even when it happens to begin with "http".
bool isNetworkAddress(const QString &text);
bool isNetworkAddress(const QUrl &url);

} // namespace quillet
