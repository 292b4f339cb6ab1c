#pragma once

#include "core/utils/json.h"

#include <QString>

namespace quillet {

// One word the service generated, with its times in seconds.
struct CaptionWord
{
    QString text;
    double start = 0.0;
    double end = 0.0;
    double confidence = 0.0;

    static CaptionWord fromJson(const Json &value);
    Json toJson() const;
    friend bool operator==(const CaptionWord &, const CaptionWord &) = default;
};

} // namespace quillet
