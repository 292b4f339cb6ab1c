#pragma once

#include "core/utils/json.h"

#include <QString>

#include <optional>

namespace quillet {

// The signed-in user of a sign-in answer; only the token kept as the refresh token is held.
struct ApiUser
{
    std::optional<QString> secureToken;

    static ApiUser fromJson(const Json &value);
};

// The payload of a successful sign-in.
struct AuthResponse
{
    QString token;
    ApiUser user;

    static AuthResponse fromJson(const Json &value);
};

} // namespace quillet
