#pragma once

#include "core/utils/json.h"

#include <QDateTime>
#include <QString>

namespace quillet {

// The service's answer to a caption request.
struct CaptionRequestResponse
{
    QString id;
    QString status;
    QString trackingKey;
    QDateTime createdAt;

    static CaptionRequestResponse fromJson(const Json &value);
};

} // namespace quillet
