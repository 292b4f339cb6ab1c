#include "core/services/http/answer_decoder.h"

#include <zlib.h>

namespace quillet {

namespace {

enum class Encoding { Identity, Zlib, Unsupported };

Encoding encodingOf(const QByteArray &contentEncoding)
{
    const QByteArray name = contentEncoding.trimmed().toLower();
    if (name.isEmpty() || name == "identity")
        return Encoding::Identity;
    // zlib reads both the gzip and the zlib wrapper ("deflate" in HTTP) when told to detect it.
    if (name == "gzip" || name == "x-gzip" || name == "deflate")
        return Encoding::Zlib;
    return Encoding::Unsupported;
}

constexpr int kDetectGzipOrZlib = 15 + 32;
constexpr qsizetype kOutputPiece = 64 << 10;

} // namespace

struct AnswerDecoder::Inflater
{
    Inflater() { ok = inflateInit2(&stream, kDetectGzipOrZlib) == Z_OK; }
    ~Inflater() { inflateEnd(&stream); }

    z_stream stream{};
    bool ok = false;
    bool ended = false;
};

AnswerDecoder::AnswerDecoder(const QByteArray &contentEncoding, qint64 limitBytes) : m_limit(limitBytes)
{
    switch (encodingOf(contentEncoding)) {
    case Encoding::Identity:
        break;
    case Encoding::Zlib:
        m_inflater = std::make_unique<Inflater>();
        if (!m_inflater->ok)
            m_refusal = Refusal::Corrupt;
        break;
    case Encoding::Unsupported:
        m_refusal = Refusal::UnsupportedEncoding;
        break;
    }
}

AnswerDecoder::~AnswerDecoder() = default;

qint64 AnswerDecoder::encodedLimit(const QByteArray &contentEncoding, qint64 limitBytes)
{
    if (limitBytes <= 0 || encodingOf(contentEncoding) != Encoding::Zlib)
        return limitBytes;
    return limitBytes + (limitBytes >> 12) + (limitBytes >> 14) + 64;
}

bool AnswerDecoder::isComplete() const
{
    return !m_inflater || m_inflater->ended;
}

bool AnswerDecoder::add(QByteArrayView encoded, const Sink &sink)
{
    if (m_refusal != Refusal::None)
        return false;
    m_encoded += encoded.size();
    if (!m_inflater)
        return pass(encoded, sink);
    return inflateSome(encoded, sink);
}

bool AnswerDecoder::pass(QByteArrayView decoded, const Sink &sink)
{
    if (decoded.isEmpty())
        return true;
    if (m_limit > 0 && m_decoded + decoded.size() > m_limit) {
        m_refusal = Refusal::TooLarge;
        return false;
    }
    m_decoded += decoded.size();
    sink(decoded);
    return true;
}

// Inflates into a piece of fixed size and checks the limit and the ratio after each piece, so
// a single small input never runs away.
bool AnswerDecoder::inflateSome(QByteArrayView encoded, const Sink &sink)
{
    z_stream &stream = m_inflater->stream;
    if (m_inflater->ended) // bytes after the end of the stream carry nothing
        return true;
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(encoded.data()));
    stream.avail_in = static_cast<uInt>(encoded.size());
    char piece[kOutputPiece];
    for (;;) {
        stream.next_out = reinterpret_cast<Bytef *>(piece);
        stream.avail_out = kOutputPiece;
        const int result = inflate(&stream, Z_NO_FLUSH);
        // What came before a damaged part is passed on first, so that the verdict is the same
        // however the body was cut into pieces: past the limit there, else damaged.
        if (!pass(QByteArrayView(piece, kOutputPiece - stream.avail_out), sink))
            return false;
        if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR) {
            m_refusal = Refusal::Corrupt;
            return false;
        }
        const qint64 consumed = m_encoded - stream.avail_in;
        if (m_decoded > kRatioGraceBytes && m_decoded > kMaxRatio * consumed) {
            m_refusal = Refusal::CompressionRatio;
            return false;
        }
        if (result == Z_STREAM_END) {
            m_inflater->ended = true;
            return true;
        }
        // A piece left room: all input is used and nothing is pending inside zlib.
        if (stream.avail_out != 0 || result == Z_BUF_ERROR)
            return true;
    }
}

} // namespace quillet
