/*
 * Reads a caption style preset from a service JSON object. Each optional member is read with the
 * field's own declared default as its fallback, so an absent member keeps the value StylePreset
 * starts with. A present member of the wrong type or range throws JsonFormatError.
 */
#include "data/models/style_preset.h"

#include "data/models/model_json.h"

#include <cmath>

namespace quillet {

StylePreset StylePreset::fromJson(const Json &value)
{
    json::requireObject(value, "style preset");
    StylePreset preset;
    preset.id = json::stringOr(value, "_id");
    preset.activeWordColor = json::stringOr(value, "activeWordColor", preset.activeWordColor);
    preset.backgroundColor = json::stringOr(value, "backgroundColor", preset.backgroundColor);
    preset.color = json::stringOr(value, "color", preset.color);
    preset.fontFamily = json::stringOr(value, "fontFamily", preset.fontFamily);
    // A fractional size keeps its whole part (30.9 -> 30).
    if (const std::optional<double> size = json::optDouble(value, "fontSize")) {
        // The negated comparison also rejects NaN. A magnitude at or past 2^31 is refused because
        // casting it to int would be undefined.
        if (!(std::abs(*size) < 2147483648.0))
            throw JsonFormatError("fontSize: out of range");
        preset.fontSize = static_cast<int>(*size);
    }
    preset.isActive = json::boolOr(value, "isActive", true);
    // The two stamps are read by separate calls, so two absent stamps can get slightly different
    // current times.
    preset.createdAt = model_json::dateTimeOrNow(value, "createdAt");
    preset.updatedAt = model_json::dateTimeOrNow(value, "updatedAt");
    return preset;
}

Json StylePreset::toJson() const
{
    Json value = Json::object();
    value["_id"] = id.toStdString();
    value["activeWordColor"] = activeWordColor.toStdString();
    value["backgroundColor"] = backgroundColor.toStdString();
    value["color"] = color.toStdString();
    value["fontFamily"] = fontFamily.toStdString();
    value["fontSize"] = fontSize;
    value["isActive"] = isActive;
    value["createdAt"] = model_json::dateTimeToJson(createdAt);
    value["updatedAt"] = model_json::dateTimeToJson(updatedAt);
    return value;
}

} // namespace quillet
