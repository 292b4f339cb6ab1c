/*
 * Gives the API base address: the environment variable when it is set, else the compiled-in
 * setting, with every trailing slash removed.
 */
#include "core/utils/build_config.h"

#include "build_settings.h"

namespace quillet {

QString BuildConfig::apiBaseUrl()
{
    QString url = qEnvironmentVariable("QUILLET_API_BASE_URL");
    if (url.isEmpty())
        url = QString::fromUtf8(build_settings::kApiBaseUrl);
    while (url.endsWith(QLatin1Char('/')))
        url.chop(1);
    return url;
}

} // namespace quillet
