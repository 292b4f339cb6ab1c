/*
 * Converts one caption word between JSON and its struct with the keys text, start, end and
 * confidence, so a word written out reads back equal.
 */
#include "data/models/caption_word.h"

namespace quillet {

CaptionWord CaptionWord::fromJson(const Json &value)
{
    json::requireObject(value, "caption word");
    return {json::stringOr(value, "text"), json::doubleOr(value, "start"), json::doubleOr(value, "end"),
            json::doubleOr(value, "confidence")};
}

Json CaptionWord::toJson() const
{
    Json value = Json::object();
    value["text"] = text.toStdString();
    value["start"] = start;
    value["end"] = end;
    value["confidence"] = confidence;
    return value;
}

} // namespace quillet
