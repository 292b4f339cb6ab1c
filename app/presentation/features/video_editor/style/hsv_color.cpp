/*
 * Converts colours between RGB and hue, saturation and value held as doubles. Also turns an
 * opacity into an 8-bit alpha and measures a colour's relative luminance.
 */
#include "presentation/features/video_editor/style/hsv_color.h"

#include <algorithm>
#include <cmath>

namespace quillet {

HsvColor HsvColor::fromRgb(QRgb color)
{
    const double r = qRed(color) / 255.0;
    const double g = qGreen(color) / 255.0;
    const double b = qBlue(color) / 255.0;
    const double max = std::max({r, g, b});
    const double min = std::min({r, g, b});
    const double delta = max - min;

    double hue = 0.0;
    // A grey has no spread between its channels, so its hue stays 0 instead of dividing by zero.
    if (delta > 0.0) {
        if (max == r)
            hue = 60.0 * std::fmod((g - b) / delta, 6.0);
        else if (max == g)
            hue = 60.0 * ((b - r) / delta + 2.0);
        else
            hue = 60.0 * ((r - g) / delta + 4.0);
        // fmod keeps its argument's sign, so red-led colours with blue above green come out
        // negative. For example, r=1, g=0, b=0.5 gives 60·(-0.5) = -30, which becomes 330.
        if (hue < 0.0)
            hue += 360.0;
    }
    return {hue, max > 0.0 ? delta / max : 0.0, max};
}

QRgb HsvColor::toRgb(int alpha) const
{
    // Clamping first keeps out-of-range components from reaching the sector arithmetic.
    const double h = std::clamp(hue, 0.0, 360.0);
    const double s = std::clamp(saturation, 0.0, 1.0);
    const double v = std::clamp(value, 0.0, 1.0);
    const double chroma = v * s;
    const double sector = std::fmod(h / 60.0, 6.0); // 360 is red again
    const double secondary = chroma * (1.0 - std::abs(std::fmod(sector, 2.0) - 1.0));
    const double match = v - chroma;

    double r = 0, g = 0, b = 0;
    // The whole part of the sector picks the 60-degree slice of the wheel, which decides which
    // channel gets the chroma and which the secondary part.
    switch (int(sector)) {
    case 0: r = chroma; g = secondary; break;
    case 1: r = secondary; g = chroma; break;
    case 2: g = chroma; b = secondary; break;
    case 3: g = secondary; b = chroma; break;
    case 4: r = secondary; b = chroma; break;
    default: r = chroma; b = secondary; break;
    }
    const auto channel = [match](double c) { return int(std::lround((c + match) * 255.0)); };
    return qRgba(channel(r), channel(g), channel(b), std::clamp(alpha, 0, 255));
}

int alphaFromOpacity(double opacity)
{
    return int(std::lround(std::clamp(opacity, 0.0, 1.0) * 255.0));
}

double relativeLuminance(QRgb color)
{
    const auto linear = [](int channel) {
        const double c = channel / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(qRed(color)) + 0.7152 * linear(qGreen(color)) + 0.0722 * linear(qBlue(color));
}

} // namespace quillet
