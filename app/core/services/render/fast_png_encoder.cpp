/*
 * Builds a PNG in one pass. Transparent rows at the top and bottom are found first and taken from
 * a per-width cache of compressed pieces, and only the rows between are converted, filtered and
 * compressed. The pieces are joined into one zlib stream, and an Adler-32 is kept alongside from
 * the exact uncompressed bytes, or for the cached zero runs from their count. The stream is then
 * wrapped in IHDR, IDAT and IEND chunks. Any zlib failure makes the whole result empty.
 */
#include "core/services/render/fast_png_encoder.h"

#include <QHash>
#include <QMutex>
#include <QtEndian>

#include <zlib.h>

#include <array>
#include <cstring>
#include <vector>

namespace quillet {
namespace {

constexpr int kBytesPerPixel = 4;
constexpr unsigned char kNoFilter = 0;
constexpr unsigned char kSubFilter = 1;
constexpr quint32 kAdlerModulus = 65521;
// Cached runs of transparent rows: 1, 2, 4, ... 2048 rows.
constexpr int kZeroRunLevels = 12;

void appendBigEndian(QByteArray &out, quint32 value)
{
    const quint32 bigEndian = qToBigEndian(value);
    out.append(reinterpret_cast<const char *>(&bigEndian), sizeof bigEndian);
}

void appendChunk(QByteArray &out, const char type[4], const QByteArray &data)
{
    appendBigEndian(out, static_cast<quint32>(data.size()));
    const qsizetype typeAt = out.size();
    out.append(type, 4);
    out.append(data);
    const auto *checked = reinterpret_cast<const Bytef *>(out.constData() + typeAt);
    // The CRC covers the type and the data but not the length, as PNG chunks require.
    appendBigEndian(out, static_cast<quint32>(::crc32(0L, checked, static_cast<uInt>(4 + data.size()))));
}

// A piece of raw deflate data that starts from an empty history and ends byte-aligned on a
// non-final block, so that such pieces can be laid one after another in one stream.
class DeflateSegment
{
public:
    DeflateSegment()
    {
        // Level 1, with negative window bits for raw deflate and no zlib header or trailer,
        // because encode writes those once around all the pieces.
        m_ok = deflateInit2(&m_stream, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) == Z_OK;
    }
    ~DeflateSegment() { deflateEnd(&m_stream); }
    DeflateSegment(const DeflateSegment &) = delete;
    DeflateSegment &operator=(const DeflateSegment &) = delete;

    void add(const unsigned char *data, size_t size) { pump(data, size, Z_NO_FLUSH); }
    // The segment's bytes, or empty when zlib failed.
    QByteArray finish()
    {
        // A full flush ends the output on a byte boundary without marking a final block, so the
        // next piece can follow directly.
        pump(nullptr, 0, Z_FULL_FLUSH);
        if (!m_ok)
            return {};
        // The buffer was grown in steps, and only the first total_out bytes are real output.
        m_out.truncate(static_cast<qsizetype>(m_stream.total_out));
        return m_out;
    }

private:
    void pump(const unsigned char *data, size_t size, int flush)
    {
        m_stream.next_in = const_cast<Bytef *>(data);
        m_stream.avail_in = static_cast<uInt>(size);
        while (m_ok) {
            if (m_stream.avail_out == 0) {
                const qsizetype used = m_out.size();
                m_out.resize(std::max<qsizetype>(used * 2, 64 * 1024));
                m_stream.next_out = reinterpret_cast<Bytef *>(m_out.data() + used);
                m_stream.avail_out = static_cast<uInt>(m_out.size() - used);
            }
            if (deflate(&m_stream, flush) == Z_STREAM_ERROR)
                m_ok = false;
            else if (m_stream.avail_in == 0 && m_stream.avail_out > 0)
                return; // all input taken and, for a flush, all output written
        }
    }

    z_stream m_stream{};
    QByteArray m_out;
    bool m_ok = false;
};

// Compressed runs of 2^k transparent rows (each a "None" filter byte and zeros) per frame width.
class ZeroRowRuns
{
public:
    static std::array<QByteArray, kZeroRunLevels> forWidth(int width)
    {
        // One cache is shared by every caller for all widths, and the mutex covers both the lookup
        // and the first build for a width.
        static QMutex mutex;
        static QHash<int, std::array<QByteArray, kZeroRunLevels>> cache;
        QMutexLocker lock(&mutex);
        auto found = cache.constFind(width);
        if (found != cache.constEnd())
            return *found;
        std::array<QByteArray, kZeroRunLevels> runs;
        // A row is one filter byte plus four bytes per pixel, so at width 1920 that is 7681 zero
        // bytes.
        const std::vector<unsigned char> zeros(static_cast<size_t>(1 + width * kBytesPerPixel), 0);
        for (int level = 0; level < kZeroRunLevels; ++level) {
            DeflateSegment segment;
            for (int row = 0; row < (1 << level); ++row)
                segment.add(zeros.data(), zeros.size());
            runs[static_cast<size_t>(level)] = segment.finish();
        }
        cache.insert(width, runs);
        return runs;
    }
};

// Running Adler-32 of the uncompressed stream.
struct Adler
{
    quint32 a = 1;
    quint32 b = 0;
    // A zero byte leaves a unchanged and adds a to b, so count zeros add count times a, modulo
    // 65521. From a=1 and b=0, ten zeros give b=10.
    void addZeros(quint64 count) { b = static_cast<quint32>((b + (count % kAdlerModulus) * a) % kAdlerModulus); }
    void add(const unsigned char *data, size_t size)
    {
        // zlib's adler32 continues from a prior checksum, passed with b in the high half and a in
        // the low half.
        const uLong combined = ::adler32((static_cast<uLong>(b) << 16) | a, data, static_cast<uInt>(size));
        a = static_cast<quint32>(combined & 0xFFFF);
        b = static_cast<quint32>(combined >> 16);
    }
    quint32 value() const { return (b << 16) | a; }
};

bool isTransparentRow(const QImage &image, int y)
{
    // encode has already converted the image to a 32-bit format, so each scan line reads as QRgb.
    // A fully transparent premultiplied pixel is 0.
    const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) {
        if (row[x] != 0)
            return false;
    }
    return true;
}

bool appendZeroRows(QByteArray &out, Adler &adler, int width, int rows)
{
    if (rows <= 0)
        return true;
    const std::array<QByteArray, kZeroRunLevels> runs = ZeroRowRuns::forWidth(width);
    adler.addZeros(static_cast<quint64>(rows) * static_cast<quint64>(1 + width * kBytesPerPixel));
    // Greedy binary split that uses the largest runs first: 5 rows become one 4-row run and one
    // 1-row run, and beyond 4095 rows the 2048-row run repeats.
    for (int level = kZeroRunLevels - 1; level >= 0; --level) {
        const QByteArray &run = runs[static_cast<size_t>(level)];
        if (run.isEmpty())
            return false;
        for (; rows >= (1 << level); rows -= 1 << level)
            out.append(run);
    }
    return true;
}

// Rows first..last as straight-alpha RGBA, each with the Sub filter.
bool appendBand(QByteArray &out, Adler &adler, const QImage &image, int first, int last)
{
    const int width = image.width();
    std::vector<unsigned char> straight(static_cast<size_t>(width * kBytesPerPixel));
    std::vector<unsigned char> filtered(static_cast<size_t>(1 + width * kBytesPerPixel));
    DeflateSegment segment;
    for (int y = first; y <= last; ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            // PNG stores straight alpha, so premultiplied pixels are unpremultiplied first.
            const QRgb pixel = qUnpremultiply(row[x]);
            unsigned char *rgba = straight.data() + x * kBytesPerPixel;
            rgba[0] = static_cast<unsigned char>(qRed(pixel));
            rgba[1] = static_cast<unsigned char>(qGreen(pixel));
            rgba[2] = static_cast<unsigned char>(qBlue(pixel));
            rgba[3] = static_cast<unsigned char>(qAlpha(pixel));
        }
        filtered[0] = kSubFilter;
        const size_t bytes = straight.size();
        for (size_t i = 0; i < bytes; ++i)
            filtered[1 + i] = i < kBytesPerPixel ? straight[i] : static_cast<unsigned char>(straight[i] - straight[i - kBytesPerPixel]);
        // The checksum covers the filter byte and the filtered bytes, because these are what the
        // decompressed stream holds.
        adler.add(filtered.data(), filtered.size());
        segment.add(filtered.data(), filtered.size());
    }
    const QByteArray compressed = segment.finish();
    out.append(compressed);
    return !compressed.isEmpty();
}

} // namespace

QByteArray FastPngEncoder::encode(const QImage &image)
{
    if (image.isNull())
        return {};
    const QImage source = image.format() == QImage::Format_ARGB32_Premultiplied
                              ? image
                              : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int width = source.width();
    const int height = source.height();

    int first = 0;
    // When every row is transparent, first ends at height and last stays at height - 1, so the
    // band is skipped and all rows go out as one zero run.
    while (first < height && isTransparentRow(source, first))
        ++first;
    int last = height - 1;
    while (last >= first && isTransparentRow(source, last))
        --last;

    // zlib stream: header, the pieces, an empty final stored block, the checksum.
    QByteArray stream("\x78\x01", 2);
    Adler adler;
    // For a 1080-row frame whose captions fill rows 900 to 1000, this gives 900 zero rows, then a
    // 101-row band, then 79 zero rows.
    bool ok = appendZeroRows(stream, adler, width, first);
    if (ok && first <= last)
        ok = appendBand(stream, adler, source, first, last);
    ok = ok && appendZeroRows(stream, adler, width, height - 1 - last);
    if (!ok)
        return {};
    stream.append("\x01\x00\x00\xff\xff", 5);
    // The zlib trailer is the Adler-32 of all the uncompressed bytes, big-endian.
    appendBigEndian(stream, adler.value());

    QByteArray header;
    appendBigEndian(header, static_cast<quint32>(width));
    appendBigEndian(header, static_cast<quint32>(height));
    header.append(char(8)); // bits per channel
    header.append(char(6)); // colour type: RGBA
    header.append(char(0)); // deflate
    header.append(char(0)); // per-row filters
    header.append(char(0)); // not interlaced

    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    appendChunk(png, "IHDR", header);
    appendChunk(png, "IDAT", stream);
    appendChunk(png, "IEND", QByteArray());
    return png;
}

} // namespace quillet
