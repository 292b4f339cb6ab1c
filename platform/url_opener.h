#pragma once

#include <QUrl>

namespace quillet::platform {

// Opens an address with the desktop's own handler (browser, mail program).
class UrlOpener
{
public:
    static constexpr char kPluginName[] = "url_launcher";
    virtual ~UrlOpener() = default;

    virtual bool canOpen(const QUrl &url) const = 0;
    virtual bool open(const QUrl &url) = 0;
};

} // namespace quillet::platform
