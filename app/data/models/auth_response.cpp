/*
 * Reads a sign-in answer, checking the types of the user's listed fields while keeping only the
 * token and the user's secure token.
 */
#include "data/models/auth_response.h"

namespace quillet {

ApiUser ApiUser::fromJson(const Json &value)
{
    json::requireObject(value, "user");
    // Each must be a string when present; the values are dropped.
    for (const char *key : {"id", "email", "phone", "googleId", "name", "authMethod"})
        json::optString(value, key);
    json::optBool(value, "is_verified");
    return ApiUser{json::optString(value, "secure_token")};
}

AuthResponse AuthResponse::fromJson(const Json &value)
{
    json::requireObject(value, "sign-in answer");
    // A missing user is an error even though every field read inside it is optional.
    if (json::isAbsent(value, "user"))
        throw JsonFormatError("user: required, but absent");
    return AuthResponse{json::stringOr(value, "token"), ApiUser::fromJson(value.at("user"))};
}

} // namespace quillet
