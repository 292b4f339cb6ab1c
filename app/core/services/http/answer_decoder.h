#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <functional>
#include <memory>

namespace quillet {

// Decodes an answer body as its Content-Encoding names it (none, gzip or deflate), a piece at
// a time, and never hands on more than a limit of decoded bytes: inflation is where a small
// answer turns into a huge one, so the bound is kept while inflating, not checked afterwards.
// A body that inflates far beyond what real content compresses to is refused early, so a
// compressed bomb costs a few milliseconds whatever the limit.
class AnswerDecoder
{
public:
    enum class Refusal {
        None,
        TooLarge,            // the decoded body would pass the limit
        CompressionRatio,    // inflates like no real answer does
        UnsupportedEncoding, // an encoding we never asked for
        Corrupt,             // not a valid stream of its encoding
    };
    using Sink = std::function<void(QByteArrayView decoded)>;

    // Decoded bytes per encoded byte that no real answer reaches (text compresses about 10:1),
    // checked once this many bytes have been decoded.
    static constexpr qint64 kMaxRatio = 100;
    static constexpr qint64 kRatioGraceBytes = 1 << 20;

    AnswerDecoder(const QByteArray &contentEncoding, qint64 limitBytes); // limit 0 or less: none
    ~AnswerDecoder();
    AnswerDecoder(const AnswerDecoder &) = delete;
    AnswerDecoder &operator=(const AnswerDecoder &) = delete;

    // Decodes the next encoded bytes and passes what they give to sink. Returns false, and
    // passes nothing more, once the body is refused.
    bool add(QByteArrayView encoded, const Sink &sink);
    // Whether a compressed body reached its proper end (always true for a plain one).
    bool isComplete() const;

    Refusal refusal() const { return m_refusal; }
    qint64 decodedBytes() const { return m_decoded; }
    qint64 limitBytes() const { return m_limit; }

    // The most encoded bytes a body within limitBytes can take: deflate never grows data by
    // more than a few bytes per 16 KiB block.
    static qint64 encodedLimit(const QByteArray &contentEncoding, qint64 limitBytes);

private:
    bool pass(QByteArrayView decoded, const Sink &sink);
    bool inflateSome(QByteArrayView encoded, const Sink &sink);

    struct Inflater;
    std::unique_ptr<Inflater> m_inflater; // none for a plain body
    qint64 m_limit;
    qint64 m_encoded = 0;
    qint64 m_decoded = 0;
    Refusal m_refusal = Refusal::None;
};

} // namespace quillet
