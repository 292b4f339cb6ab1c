#pragma once

#include <QList>
#include <QRgb>

#include <optional>

namespace quillet {

// The preset colours the style sheet offers; their names, in the same order, are in the text
// tables (styleTextColorNames, styleBackgroundColorNames).
class CaptionColorPresets
{
public:
    // Text and active-word colours, all opaque.
    static const QList<QRgb> &textColors();
    // Background colours; the first is "no background" (fully transparent).
    static const QList<QRgb> &backgroundColors();

    // The index of the first preset with exactly this ARGB value, or none.
    static std::optional<int> indexOf(QRgb color, const QList<QRgb> &presets);
};

} // namespace quillet
