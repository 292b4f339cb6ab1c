/*
 * Reads the service's answer to a caption request; a missing creation time is filled by
 * dateTimeOrNow.
 */
#include "data/models/caption_request_response.h"

#include "data/models/model_json.h"

namespace quillet {

CaptionRequestResponse CaptionRequestResponse::fromJson(const Json &value)
{
    json::requireObject(value, "caption request");
    return {json::stringOr(value, "id"), json::stringOr(value, "status"), json::stringOr(value, "trackingKey"),
            model_json::dateTimeOrNow(value, "createdAt")};
}

} // namespace quillet
