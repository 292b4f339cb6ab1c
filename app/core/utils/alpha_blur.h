#pragma once

#include <QImage>

namespace quillet {

// Gaussian blur of a coverage mask, for soft text shadows.
class AlphaBlur
{
public:
    // A blur radius r is drawn as a Gaussian with sigma = r / sqrt(3) + 0.5, the usual reading of
    // a shadow's blur radius; radius 0 gives no blur.
    static double sigmaForRadius(double radius);
    // How far the blur spreads beyond the mask's ink, in pixels.
    static int extent(double sigma);
    // Blurs a Format_Alpha8 image in place with two one-dimensional passes.
    static void blur(QImage &mask, double sigma);
};

} // namespace quillet
