/*
 * Parses the service's translation answer. Every translated sentence must be a JSON object; the
 * array is then kept exactly as it arrived.
 */
#include "data/models/translate_srt_response.h"

namespace quillet {

TranslateSrtResponse TranslateSrtResponse::fromJson(const Json &value)
{
    json::requireObject(value, "translation");
    TranslateSrtResponse response;
    response.trackingKey = json::stringOr(value, "trackingKey");
    response.translatedLanguage = json::stringOr(value, "translatedLanguage");
    // When the member is absent, translatedCaption stays the empty array.
    if (const Json *sentences = json::optArray(value, "translatedCaption")) {
        for (const Json &sentence : *sentences)
            json::requireObject(sentence, "translated sentence");
        response.translatedCaption = *sentences;
    }
    return response;
}

} // namespace quillet
