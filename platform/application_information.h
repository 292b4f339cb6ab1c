/*
 * Plug-in interface giving the application's name, version and build number, registered under the
 * name package_info.
 */
#pragma once

#include <QString>

namespace quillet::platform {

class ApplicationInformation
{
public:
    static constexpr char kPluginName[] = "package_info";
    virtual ~ApplicationInformation() = default;

    virtual QString appName() const = 0;
    virtual QString version() const = 0;
    virtual QString buildNumber() const = 0;
};

} // namespace quillet::platform
