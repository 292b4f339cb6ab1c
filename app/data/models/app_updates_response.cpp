#include "data/models/app_updates_response.h"

#include "data/models/model_json.h"

namespace quillet {

AppUpdatesResponse AppUpdatesResponse::fromJson(const Json &value)
{
    json::requireObject(value, "update list");
    json::optInt(value, "count"); // must be an integer when present; not kept
    return {model_json::optList<AppUpdate>(value, "updates", &AppUpdate::fromJson).value_or(QList<AppUpdate>{})};
}

} // namespace quillet
