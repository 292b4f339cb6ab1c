/*
 * Builds service addresses: the base comes from the build configuration, and the v2 base appends
 * kV2Path to it.
 */
#include "core/constants/api_constants.h"

#include "core/utils/build_config.h"

#include <QUrl>

namespace quillet {

QString ApiConstants::baseUrl()
{
    return BuildConfig::apiBaseUrl();
}

QString ApiConstants::v2BaseUrl()
{
    return baseUrl() + QLatin1String(kV2Path);
}

QString ApiConstants::v2VideoCaptionStatusByTrackingKey(const QString &trackingKey)
{
    // Example: key "a/b" becomes "/video-caption/status/a%2Fb", so the slash stays inside one path
    // segment.
    return QStringLiteral("/video-caption/status/") + QString::fromLatin1(QUrl::toPercentEncoding(trackingKey));
}

} // namespace quillet
