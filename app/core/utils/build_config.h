#pragma once

#include <QString>

namespace quillet {

// Build settings as the application reads them (see the generated build_settings.h).
class BuildConfig
{
public:
    // The service API base address, without a trailing "/". QUILLET_API_BASE_URL in the
    // environment overrides the build setting.
    static QString apiBaseUrl();
};

} // namespace quillet
