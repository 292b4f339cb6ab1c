#include "data/models/style_preset.h"

#include "data/models/model_json.h"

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
    if (const std::optional<double> size = json::optDouble(value, "fontSize"))
        preset.fontSize = static_cast<int>(*size);
    preset.isActive = json::boolOr(value, "isActive", true);
    preset.createdAt = model_json::dateTimeOrNow(value, "createdAt");
    preset.updatedAt = model_json::dateTimeOrNow(value, "updatedAt");
    return preset;
}

} // namespace quillet
