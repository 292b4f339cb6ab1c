/*
 * Declares the update notice record that AppUpdate::fromJson fills from the service's JSON.
 */
#pragma once

#include "core/utils/json.h"

#include <QString>

#include <optional>

namespace quillet {

// One update notice of the service.
struct AppUpdate
{
    QString marketPlaceName;
    QString minimumVersion;
    QString maximumVersion;
    // Kept when the JSON has no platform.
    QString platform = QStringLiteral("all");
    bool forceUpdate = false;
    QString message;
    std::optional<QString> title;
    std::optional<QString> androidUpdateUrl;
    std::optional<QString> iosUpdateUrl;

    static AppUpdate fromJson(const Json &value);
};

} // namespace quillet
