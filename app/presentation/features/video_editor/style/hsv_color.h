#pragma once

#include <QRgb>

namespace quillet {

// A colour as hue (degrees, 0 to 360), saturation and value (0 to 1). Kept apart from QColor,
// which rounds to whole steps and forgets the hue of a grey: the picker keeps the hue while the
// user drags the saturation down to 0 and back.
struct HsvColor
{
    double hue = 0.0;
    double saturation = 0.0;
    double value = 0.0;

    // The usual conversion; a colour without saturation gets hue 0. Alpha is ignored.
    static HsvColor fromRgb(QRgb color);
    // The colour with the given 8-bit alpha; each channel is rounded to the nearest step.
    QRgb toRgb(int alpha = 255) const;

    HsvColor withHue(double h) const { return {h, saturation, value}; }
    HsvColor withSaturationValue(double s, double v) const { return {hue, s, v}; }

    friend bool operator==(const HsvColor &, const HsvColor &) = default;
};

// An opacity from 0 to 1 as an 8-bit alpha, rounded to the nearest step (0.5 gives 0x80).
int alphaFromOpacity(double opacity);

// The relative luminance of a colour's red, green and blue (sRGB, linearised), from 0 to 1.
double relativeLuminance(QRgb color);

} // namespace quillet
