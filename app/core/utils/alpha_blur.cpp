/*
 * Blurs an 8-bit alpha mask in place with a separable Gaussian. One normalised one-dimensional
 * kernel is built per call and applied first along every row, then along every column of the same
 * pixels. The column pass therefore reads the row pass's output.
 */
#include "core/utils/alpha_blur.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <vector>

namespace quillet {
namespace {

// The weights are exp(-i²/2σ²) for i from -radius to radius, divided by their sum so they total 1.
// For example, σ 1 and radius 3 give 7 weights, the largest at the centre.
std::vector<float> gaussianKernel(double sigma, int radius)
{
    std::vector<float> kernel(static_cast<size_t>(2 * radius + 1));
    double sum = 0.0;
    for (int i = -radius; i <= radius; ++i) {
        const double weight = std::exp(-(i * i) / (2.0 * sigma * sigma));
        kernel[static_cast<size_t>(i + radius)] = static_cast<float>(weight);
        sum += weight;
    }
    for (float &weight : kernel)
        weight = static_cast<float>(weight / sum);
    return kernel;
}

// One pass along rows (step 1) or columns (step = bytes per line); edges count as empty.
void blurPass(uchar *bits, int lines, int length, qsizetype lineStride, qsizetype step,
              const std::vector<float> &kernel)
{
    // The kernel size is odd, so the radius is recovered by halving, e.g. 7 gives 3.
    const int radius = static_cast<int>(kernel.size() / 2);
    // The line is copied first so that every output pixel reads the unblurred input, not values
    // this pass has already written.
    std::vector<float> source(static_cast<size_t>(length));
    for (int line = 0; line < lines; ++line) {
        uchar *first = bits + line * lineStride;
        for (int i = 0; i < length; ++i)
            source[static_cast<size_t>(i)] = first[i * step];
        for (int i = 0; i < length; ++i) {
            // Taps past the line's ends are dropped without renormalising, so pixels near an edge
            // lose weight, as if the outside were empty.
            const int from = std::max(0, i - radius);
            const int to = std::min(length - 1, i + radius);
            float sum = 0.0f;
            for (int j = from; j <= to; ++j)
                sum += source[static_cast<size_t>(j)] * kernel[static_cast<size_t>(j - i + radius)];
            first[i * step] = static_cast<uchar>(std::clamp(std::lround(sum), 0L, 255L));
        }
    }
}

} // namespace

double AlphaBlur::sigmaForRadius(double radius)
{
    // For example, radius 6 gives 6 / 1.732 + 0.5 ≈ 3.96.
    return radius > 0.0 ? radius / std::sqrt(3.0) + 0.5 : 0.0;
}

int AlphaBlur::extent(double sigma)
{
    // Three sigmas hold almost all of the Gaussian's weight; σ 3.96 gives ceil(11.88) = 12 pixels.
    return sigma > 0.0 ? static_cast<int>(std::ceil(3.0 * sigma)) : 0;
}

void AlphaBlur::blur(QImage &mask, double sigma)
{
    Q_ASSERT(mask.format() == QImage::Format_Alpha8);
    const int radius = extent(sigma);
    if (radius == 0 || mask.isNull())
        return;
    const std::vector<float> kernel = gaussianKernel(sigma, radius);
    uchar *bits = mask.bits();
    const qsizetype stride = mask.bytesPerLine();
    // Rows: height lines of width pixels each, one byte apart. Columns: width lines starting one
    // byte apart, with pixels a stride apart.
    blurPass(bits, mask.height(), mask.width(), stride, 1, kernel);
    blurPass(bits, mask.width(), mask.height(), 1, stride, kernel);
}

} // namespace quillet
