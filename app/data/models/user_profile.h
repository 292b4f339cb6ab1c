#pragma once

#include "core/utils/json.h"

#include <QString>

#include <optional>

namespace quillet {

// A notice that the service may show on the settings screen.
struct AlertInfo
{
    QString title;
    bool isActive = false;
    QString buttonText;
    QString buttonLink;

    static AlertInfo fromJson(const Json &value);
};

// The signed-in user's profile; only the alert is kept.
struct UserProfile
{
    std::optional<AlertInfo> alert;

    static UserProfile fromJson(const Json &value);
};

} // namespace quillet
