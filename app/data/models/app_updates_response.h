#pragma once

#include "data/models/app_update.h"

#include <QList>

namespace quillet {

// The payload of the update list.
struct AppUpdatesResponse
{
    QList<AppUpdate> updates;

    static AppUpdatesResponse fromJson(const Json &value);
};

} // namespace quillet
