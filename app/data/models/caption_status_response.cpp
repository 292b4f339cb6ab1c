/*
 * Reads a caption request's status; missing timestamps are filled by dateTimeOrNow and missing
 * optional texts and lists stay absent.
 */
#include "data/models/caption_status_response.h"

#include "data/models/model_json.h"

namespace quillet {

CaptionStatusResponse CaptionStatusResponse::fromJson(const Json &value)
{
    json::requireObject(value, "caption status");
    CaptionStatusResponse response;
    response.id = json::stringOr(value, "id");
    response.status = json::stringOr(value, "status");
    response.trackingKey = json::stringOr(value, "trackingKey");
    response.createdAt = model_json::dateTimeOrNow(value, "createdAt");
    response.updatedAt = model_json::dateTimeOrNow(value, "updatedAt");
    response.localVideoFilePath = json::optString(value, "localVideoFilePath");
    response.error = json::optString(value, "error");
    // Unlike CaptionSentence's words, these lists are not defaulted to empty, so callers can tell
    // a missing list from an empty one.
    response.generatedCaption = model_json::optList<CaptionWord>(value, "generatedCaption", &CaptionWord::fromJson);
    response.generatedCaptionSentenced =
        model_json::optList<CaptionSentence>(value, "generatedCaptionSentenced", &CaptionSentence::fromJson);
    response.captionsSentenced = model_json::optList<CaptionSentence>(value, "captionsSentenced", &CaptionSentence::fromJson);
    response.translatedCaption = model_json::optList<CaptionSentence>(value, "translatedCaption", &CaptionSentence::fromJson);
    response.translatedLanguage = json::optString(value, "translatedLanguage");
    return response;
}

} // namespace quillet
