#pragma once

#include <QByteArray>
#include <QImage>

namespace quillet {

// Encodes overlay frames as 8-bit RGBA PNG, tuned for what they hold: a band of caption rows in
// an otherwise fully transparent frame. Transparent rows above and below the band are emitted as
// deflate blocks compressed once per frame width and reused; only the band is filtered ("Sub",
// which turns flat colour into zeros) and compressed, at zlib level 1. The files are ordinary
// PNGs; encoding a caption frame costs a few milliseconds instead of tens.
class FastPngEncoder
{
public:
    // Empty for a null image.
    static QByteArray encode(const QImage &image);
};

} // namespace quillet
