/*
 * The desktop's implementation of the platform's URL-opening interface.
 */
#pragma once

#include "platform/url_opener.h"

namespace quillet::host {

class DesktopUrlOpener : public platform::UrlOpener
{
public:
    bool canOpen(const QUrl &url) const override;
    bool open(const QUrl &url) override;
};

} // namespace quillet::host
