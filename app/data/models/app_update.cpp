/*
 * Reads one update notice from its JSON object, keeping the version range, platform, force flag
 * and texts, and rejecting an id or timestamps of the wrong type.
 */
#include "data/models/app_update.h"

#include "data/models/model_json.h"

namespace quillet {

AppUpdate AppUpdate::fromJson(const Json &value)
{
    json::requireObject(value, "update notice");
    // Checked for their types only; their values are not kept.
    json::optString(value, "id");
    model_json::optDateTime(value, "createdAt");
    model_json::optDateTime(value, "updatedAt");

    AppUpdate update;
    update.marketPlaceName = json::stringOr(value, "marketPlaceName");
    update.minimumVersion = json::stringOr(value, "minimumVersion");
    update.maximumVersion = json::stringOr(value, "maximumVersion");
    update.platform = json::stringOr(value, "platform", update.platform);
    update.forceUpdate = json::boolOr(value, "forceUpdate", false);
    update.message = json::stringOr(value, "message");
    // Title and store links stay absent when missing, unlike the fields read with stringOr.
    update.title = json::optString(value, "title");
    update.androidUpdateUrl = json::optString(value, "androidUpdateUrl");
    update.iosUpdateUrl = json::optString(value, "iosUpdateUrl");
    return update;
}

} // namespace quillet
