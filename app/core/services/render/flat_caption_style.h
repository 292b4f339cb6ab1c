#pragma once

#include "core/models/caption_style.h"

namespace quillet::flat_caption_style {

// The renderers' settings keep the style's fields flat, under the style's names. Settings
// without an active word colour give none and ignore the one they are handed.
template <typename Settings>
concept HoldsActiveWordColor = requires(Settings settings) { settings.activeWordColor; };

template <typename Settings>
CaptionStyle read(const Settings &settings)
{
    CaptionStyle style{.fontFamily = settings.fontFamily,
                       .fontSize = settings.fontSize,
                       .textColor = settings.textColor,
                       .backgroundColor = settings.backgroundColor,
                       .activeWordColor = std::nullopt,
                       .verticalPosition = settings.verticalPosition};
    if constexpr (HoldsActiveWordColor<Settings>)
        style.activeWordColor = settings.activeWordColor;
    return style;
}

template <typename Settings>
void write(Settings &settings, const CaptionStyle &style)
{
    settings.fontFamily = style.fontFamily;
    settings.fontSize = style.fontSize;
    settings.textColor = style.textColor;
    settings.backgroundColor = style.backgroundColor;
    if constexpr (HoldsActiveWordColor<Settings>)
        settings.activeWordColor = style.activeWordColor;
    settings.verticalPosition = style.verticalPosition;
}

} // namespace quillet::flat_caption_style
