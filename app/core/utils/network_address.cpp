#include "core/utils/network_address.h"

#include <QUrl>

namespace quillet {

bool isNetworkAddress(const QString &text)
{
    // Parsing reads the whole text: a long image text of a thumbnail is turned away unread.
    if (!text.startsWith(QLatin1String("http"), Qt::CaseInsensitive))
        return false;
    return isNetworkAddress(QUrl(text, QUrl::StrictMode));
}

bool isNetworkAddress(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        && !url.host().isEmpty();
}

} // namespace quillet
