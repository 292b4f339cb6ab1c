/*
 * Builds each preset list once as a function-local static on first call and returns it by
 * reference, so every caller and indexOf work on the same list.
 */
#include "presentation/features/video_editor/style/caption_color_presets.h"

namespace quillet {

const QList<QRgb> &CaptionColorPresets::textColors()
{
    static const QList<QRgb> colors{
        0xFFFFFFFF,
        0xFFF5F5F5,
        0xFFE0E0E0,
        0xFFFFEB3B,
        0xFF212121,
        0xFF000000,
        0xFFBDBDBD,
        0xFFEEEEEE,
        0xFF757575,
        0xFF9E9E9E,
        0xFFFF5252,
        0xFFFF9800,
        0xFFFFD600,
        0xFF69F0AE,
        0xFF18FFFF,
        0xFF40C4FF,
        0xFFFF4081,
        0xFFE040FB,
        0xFFFFF9C4,
    };
    return colors;
}

const QList<QRgb> &CaptionColorPresets::backgroundColors()
{
    static const QList<QRgb> colors{
        0x00000000,
        0x99000000,
        0xCC000000,
        0xFF000000,
        0xFFFFFFFF,
        0xCCFFFFFF,
        0xB3000000,
        0xE6000000,
        0x99333333,
        0x99424242,
        0x991A1A1A,
        0xCC1A1A1A,
        0x80000000,
        0x66000000,
        0x99F44336,
        0x992196F3,
        0x994CAF50,
        0xCC1A237E,
        0x998B0000,
        0x990D47A1,
    };
    return colors;
}

std::optional<int> CaptionColorPresets::indexOf(QRgb color, const QList<QRgb> &presets)
{
    // The match covers all 32 bits, alpha included, so a colour differing only in alpha finds no
    // preset.
    const qsizetype index = presets.indexOf(color);
    // The lists are short, so narrowing to int loses nothing.
    return index < 0 ? std::nullopt : std::optional<int>(int(index));
}

} // namespace quillet
