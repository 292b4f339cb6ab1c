#pragma once

#include "core/utils/json.h"

#include <QString>

namespace quillet {

// The service's translation: the translated sentences are kept as the JSON objects that came.
struct TranslateSrtResponse
{
    QString trackingKey;
    QString translatedLanguage;
    Json translatedCaption = Json::array();

    static TranslateSrtResponse fromJson(const Json &value);
};

} // namespace quillet
