// The answer parser and the answer decoder on arbitrary bytes. The same bytes must give the same
// answer fed whole, in pieces cut where the input itself says, and a byte at a time; the decoder
// never passes on more than its limit, and what it passes before a refusal is the start of what
// it passes when fed whole. The first byte chooses the case: bit 0 an answer to HEAD, bit 1 the
// connection closing after the bytes, bits 2-3 the body's encoding, bits 4-7 the decoder's limit.
#include "core/services/http/answer_decoder.h"
#include "core/services/http/http_answer_parser.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

using namespace quillet;

namespace {

struct Parsed
{
    HttpAnswerParser::State state;
    HttpAnswerParser::Failure failure;
    bool headComplete;
    int status;
    QByteArray reason;
    QList<QPair<QByteArray, QByteArray>> headers;
    qint64 announced;
    qint64 bodyBytes;
    bool leavesConnectionOpen;
    QByteArray body;

    bool operator==(const Parsed &) const = default;
};

// Piece lengths of 1 to 64, read from the bytes themselves.
std::vector<qsizetype> cutsOf(QByteArrayView bytes)
{
    std::vector<qsizetype> pieces;
    for (qsizetype at = 0; at < bytes.size();) {
        const qsizetype piece = 1 + static_cast<unsigned char>(bytes[at]) % 64;
        pieces.push_back(piece);
        at += piece;
    }
    return pieces;
}

// Pieces of the given lengths; an empty list: the bytes whole.
std::vector<QByteArrayView> split(QByteArrayView bytes, const std::vector<qsizetype> &lengths)
{
    if (lengths.empty())
        return {bytes};
    std::vector<QByteArrayView> pieces;
    qsizetype at = 0;
    for (const qsizetype length : lengths) {
        if (at >= bytes.size())
            break;
        const qsizetype taken = std::min(length, bytes.size() - at);
        pieces.push_back(bytes.sliced(at, taken));
        at += taken;
    }
    return pieces;
}

Parsed parse(const std::vector<QByteArrayView> &pieces, bool answersHead, bool closes)
{
    HttpAnswerParser parser(answersHead);
    QByteArray body;
    for (const QByteArrayView piece : pieces)
        parser.feed(piece, body);
    if (closes)
        parser.closed();
    qsizetype given = 0;
    for (const QByteArrayView piece : pieces)
        given += piece.size();
    if (parser.bodyBytes() != body.size() || body.size() > given)
        std::abort(); // it passes on no more than it was given
    return {parser.state(),   parser.failure(),   parser.headComplete(),          parser.statusCode(),
            parser.reasonPhrase(), parser.headers(), parser.announcedLength(), parser.bodyBytes(),
            parser.leavesConnectionOpen(), body};
}

struct Decoded
{
    AnswerDecoder::Refusal refusal;
    bool complete;
    QByteArray output;
};

Decoded decode(const std::vector<QByteArrayView> &pieces, const QByteArray &encoding, qint64 limit)
{
    AnswerDecoder decoder(encoding, limit);
    QByteArray output;
    for (const QByteArrayView piece : pieces) {
        if (!decoder.add(piece, [&output](QByteArrayView decoded) { output.append(decoded); }))
            break;
    }
    if (output.size() > limit || decoder.decodedBytes() != output.size())
        std::abort();
    return {decoder.refusal(), decoder.isComplete(), output};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t flags = data[0];
    const QByteArrayView bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const bool answersHead = flags & 1;
    const bool closes = flags & 2;
    const char *encodings[] = {"", "gzip", "deflate", "br"};
    const QByteArray encoding = encodings[(flags >> 2) & 3];
    const qint64 limit = qint64(64) << (flags >> 4);

    const std::vector<qsizetype> cuts = cutsOf(bytes);
    const std::vector<qsizetype> bytewise(size_t(bytes.size()), 1);
    const Parsed whole = parse(split(bytes, {}), answersHead, closes);
    if (!(parse(split(bytes, cuts), answersHead, closes) == whole)
        || !(parse(split(bytes, bytewise), answersHead, closes) == whole))
        std::abort();

    // The body the parser found, or the bytes themselves when it found none.
    const QByteArrayView encoded = whole.body.isEmpty() ? bytes : QByteArrayView(whole.body);
    const Decoded all = decode(split(encoded, {}), encoding, limit);
    for (const auto &lengths : {cutsOf(encoded), std::vector<qsizetype>(size_t(encoded.size()), 1)}) {
        const Decoded pieces = decode(split(encoded, lengths), encoding, limit);
        const bool ratio = pieces.refusal == AnswerDecoder::Refusal::CompressionRatio
                        || all.refusal == AnswerDecoder::Refusal::CompressionRatio;
        // Where the ratio is checked depends on how much comes at once; any other refusal does not.
        if (!ratio && (pieces.refusal != all.refusal || pieces.complete != all.complete))
            std::abort();
        if (pieces.refusal == AnswerDecoder::Refusal::None && all.refusal == AnswerDecoder::Refusal::None
            && pieces.output != all.output)
            std::abort();
        const QByteArray &shorter = pieces.output.size() < all.output.size() ? pieces.output : all.output;
        const QByteArray &longer = pieces.output.size() < all.output.size() ? all.output : pieces.output;
        if (!longer.startsWith(shorter))
            std::abort();
    }
    return 0;
}
