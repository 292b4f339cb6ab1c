/*
 * Opens a URL with the desktop's default handler, only when it is valid and has a scheme.
 */
#include "host/plugins/desktop_url_opener.h"

#include <QDesktopServices>

namespace quillet::host {

bool DesktopUrlOpener::canOpen(const QUrl &url) const
{
    return url.isValid() && !url.scheme().isEmpty();
}

bool DesktopUrlOpener::open(const QUrl &url)
{
    return canOpen(url) && QDesktopServices::openUrl(url);
}

} // namespace quillet::host
