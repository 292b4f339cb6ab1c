/*
 * Reads the signed-in user's profile answer. It checks the types of several members it then
 * discards and keeps only the optional alert.
 */
#include "data/models/user_profile.h"

#include "data/models/model_json.h"

namespace quillet {

AlertInfo AlertInfo::fromJson(const Json &value)
{
    json::requireObject(value, "alert");
    // Both stamps are read only so that a malformed date throws; their values are dropped.
    model_json::optDateTime(value, "created_at");
    model_json::optDateTime(value, "updated_at");
    return AlertInfo{json::stringOr(value, "title"), json::boolOr(value, "is_active", false),
                     json::stringOr(value, "button_text"), json::stringOr(value, "button_link")};
}

UserProfile UserProfile::fromJson(const Json &value)
{
    json::requireObject(value, "user profile");
    // These members are read only for their type checks, and the values are discarded.
    for (const char *key : {"phone", "email", "googleId", "name", "authMethod"})
        json::optString(value, key);
    UserProfile profile;
    if (const Json *alert = json::optObject(value, "alert"))
        profile.alert = AlertInfo::fromJson(*alert);
    return profile;
}

} // namespace quillet
