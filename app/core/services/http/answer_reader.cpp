#include "core/services/http/answer_reader.h"

#include <QNetworkReply>
#include <QTimer>

#include <limits>

namespace quillet {

const QByteArray AnswerReader::kAcceptEncoding = QByteArrayLiteral("gzip, deflate");

AnswerReader::AnswerReader(QNetworkReply *reply, qint64 limitBytes, Consumer consumer)
    : QObject(reply), m_reply(reply), m_limit(limitBytes), m_consumer(std::move(consumer))
{
    reply->setReadBufferSize(kReadAheadBytes);
    connect(reply, &QNetworkReply::metaDataChanged, this, &AnswerReader::checkAnnouncedLength);
    connect(reply, &QNetworkReply::readyRead, this, &AnswerReader::readThisTurn);
}

QString AnswerReader::sizeText(qint64 bytes)
{
    constexpr qint64 kKiB = 1024;
    constexpr qint64 kMiB = 1024 * kKiB;
    constexpr qint64 kGiB = 1024 * kMiB;
    if (bytes >= kGiB && bytes % kGiB == 0)
        return QStringLiteral("%1 GiB").arg(bytes / kGiB);
    if (bytes >= kMiB && bytes % kMiB == 0)
        return QStringLiteral("%1 MiB").arg(bytes / kMiB);
    if (bytes >= kKiB && bytes % kKiB == 0)
        return QStringLiteral("%1 KiB").arg(bytes / kKiB);
    return QStringLiteral("%1 bytes").arg(bytes);
}

bool AnswerReader::tooLarge() const
{
    return m_refusal == AnswerDecoder::Refusal::TooLarge || m_refusal == AnswerDecoder::Refusal::CompressionRatio;
}

std::optional<QString> AnswerReader::refusalText() const
{
    if (!m_refusal)
        return std::nullopt;
    switch (*m_refusal) {
    case AnswerDecoder::Refusal::None:
        break;
    case AnswerDecoder::Refusal::TooLarge:
        return QStringLiteral("The server's answer is larger than %1 and was refused").arg(sizeText(m_limit));
    case AnswerDecoder::Refusal::CompressionRatio:
        return QStringLiteral("The server's answer expands more than %1 times when decompressed and was refused")
            .arg(AnswerDecoder::kMaxRatio);
    case AnswerDecoder::Refusal::UnsupportedEncoding:
        return QStringLiteral("The server's answer is in an encoding that was not asked for");
    case AnswerDecoder::Refusal::Corrupt:
        return QStringLiteral("The server's compressed answer is damaged");
    }
    return std::nullopt;
}

AnswerDecoder &AnswerReader::decoder()
{
    if (!m_decoder)
        m_decoder = std::make_unique<AnswerDecoder>(m_reply->rawHeader("Content-Encoding"), m_limit);
    return *m_decoder;
}

// Refused on the headers alone: waiting for a body that may never end would only end in a
// time-out.
void AnswerReader::checkAnnouncedLength()
{
    if (m_limit <= 0 || m_refusal)
        return;
    bool known = false;
    const qint64 announced = m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
    if (known && announced > AnswerDecoder::encodedLimit(m_reply->rawHeader("Content-Encoding"), m_limit))
        refuse(AnswerDecoder::Refusal::TooLarge);
}

// However many arrivals the event loop delivers in one pass, together they decode at most one
// slice; what is left waits for the next pass, which the first arrival of this one has asked for.
void AnswerReader::readThisTurn()
{
    if (!m_turnOpen) {
        m_turnOpen = true;
        m_decodedThisTurn = 0;
        QTimer::singleShot(0, this, [this] {
            m_turnOpen = false;
            if (m_moreWaiting) {
                m_moreWaiting = false;
                readThisTurn();
            }
        });
    }
    const qint64 budget = kSliceBytes - m_decodedThisTurn;
    if (budget <= 0) {
        m_moreWaiting = true;
        return;
    }
    const qint64 before = m_decoder ? m_decoder->decodedBytes() : 0;
    m_moreWaiting = !readSlice(budget);
    m_decodedThisTurn += decoder().decodedBytes() - before;
}

void AnswerReader::readAvailable()
{
    readSlice(std::numeric_limits<qint64>::max());
}

bool AnswerReader::readSlice(qint64 sliceBytes)
{
    if (m_refusal)
        return true;
    const auto keep = [this](QByteArrayView decoded) {
        // Room for the whole limit at once: pages are touched only as the body fills them,
        // where growing by doubling would copy megabytes on this thread.
        if (!m_consumer && m_body.capacity() == 0 && m_limit > 0)
            m_body.reserve(m_limit);
        if (!m_consumer)
            m_body.append(decoded);
        else if (!m_consumer(decoded))
            abort();
    };
    // Read through one small piece rather than readAll(): a fresh buffer of all that Qt has
    // gathered (megabytes, for a chunked body) costs a page fault per 4 KiB on this thread.
    char piece[kReadPieceBytes];
    const qint64 decodedBefore = decoder().decodedBytes();
    while (m_reply->isOpen() && m_reply->bytesAvailable() > 0) {
        if (decoder().decodedBytes() - decodedBefore >= sliceBytes)
            return false; // the rest on a later pass of the event loop, so that the window keeps running

        const qint64 read = m_reply->read(piece, sizeof piece);
        if (read <= 0)
            break;
        m_bodyStarted = true;
        if (!decoder().add(QByteArrayView(piece, read), keep)) {
            refuse(decoder().refusal());
            return true;
        }
    }
    // Qt lets more of the answer in only once a read has found its buffer empty.
    if (m_reply->isOpen() && !m_reply->isFinished())
        m_reply->read(piece, 1);
    return true;
}

void AnswerReader::finish()
{
    readAvailable();
    if (!m_refusal && m_reply->error() == QNetworkReply::NoError && m_bodyStarted && !decoder().isComplete())
        m_refusal = AnswerDecoder::Refusal::Corrupt;
}

void AnswerReader::refuse(AnswerDecoder::Refusal refusal)
{
    if (m_refusal)
        return;
    m_refusal = refusal;
    m_body = QByteArray(); // the memory, not just the size
    abort();
}

void AnswerReader::abort()
{
    if (!m_reply->isFinished())
        m_reply->abort();
}

} // namespace quillet
