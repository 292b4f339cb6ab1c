#pragma once

#include "core/services/http/answer_decoder.h"

#include <QByteArray>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>

class QNetworkReply;

namespace quillet {

// Takes one reply's answer body in as it arrives, decoded and within a limit: into memory, or
// piece by piece to a consumer (a file being written). Qt is let to buffer only a little of
// the answer ahead of us, so memory stays flat whatever the server sends: an announced length
// beyond the limit is refused on the headers, and a body that grows past the limit, decoded,
// is aborted at that point and what was kept is dropped. Compressed answers are decoded here,
// not by Qt, whose inflation runs unbounded before any limit can look at it; so a request
// read through this class must name its own "Accept-Encoding" (Qt decodes only when it set
// that header itself).
class AnswerReader : public QObject
{
    Q_OBJECT
public:
    using Consumer = std::function<bool(QByteArrayView decoded)>; // false: stop reading

    // What a request read through this class accepts.
    static const QByteArray kAcceptEncoding;
    // Qt's read-ahead for the reply: the most that waits in memory between two reads.
    static constexpr qint64 kReadAheadBytes = 64 << 10;
    // Work per turn of the event loop: bytes decoded, and bytes handed to the decoder at once
    // (which inflate to at most a hundred times as many before the ratio check refuses them).
    static constexpr qint64 kSliceBytes = 1 << 20;
    static constexpr qint64 kReadPieceBytes = 8 << 10;

    // A limit of 0 or less: none. Without a consumer the body is kept for takeBody().
    AnswerReader(QNetworkReply *reply, qint64 limitBytes, Consumer consumer = {});

    // Reads what the reply still holds once it has finished, and checks that a compressed
    // body reached its end.
    void finish();

    bool refused() const { return m_refusal.has_value(); }
    bool tooLarge() const; // beyond the limit, announced or decoded, or inflating like a bomb
    // Why the body was refused, for the log and the failure; none when it was not.
    std::optional<QString> refusalText() const;
    qint64 limitBytes() const { return m_limit; }

    QByteArray takeBody() { return std::exchange(m_body, {}); }

    // "16 MiB", "64 KiB" or a count of bytes.
    static QString sizeText(qint64 bytes);

private:
    void checkAnnouncedLength();
    void readThisTurn(); // within what this pass of the event loop may still decode
    void readAvailable(); // all there is
    // Decodes about sliceBytes at most; false when more was waiting.
    bool readSlice(qint64 sliceBytes);
    void refuse(AnswerDecoder::Refusal refusal);
    void abort();
    AnswerDecoder &decoder();

    QNetworkReply *m_reply;
    qint64 m_limit;
    Consumer m_consumer;
    std::unique_ptr<AnswerDecoder> m_decoder; // made with the first body bytes, after redirects
    QByteArray m_body;
    std::optional<AnswerDecoder::Refusal> m_refusal;
    bool m_turnOpen = false; // a pass of the event loop is reading; its end is queued
    bool m_moreWaiting = false; // the pass's budget ran out with the answer still waiting
    qint64 m_decodedThisTurn = 0;
    bool m_bodyStarted = false;
};

} // namespace quillet
