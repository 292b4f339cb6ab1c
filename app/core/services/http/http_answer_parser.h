#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QPair>

namespace quillet {

// Reads one HTTP/1.x answer from the bytes of a connection, fed in pieces as they come: the
// status line and headers, then the body by its length, in chunks, or until the connection
// closes. Every piece it keeps is bounded (the header block, a chunk's size line), so a server
// cannot make it hold more than it was given to pass on. It never decodes a Content-Encoding.
class HttpAnswerParser
{
public:
    enum class State { Head, Body, Complete, Failed };
    enum class Failure { None, Malformed, HeadTooLarge, ClosedEarly };

    // Beyond this the status line and headers together are refused: no real answer comes near.
    static constexpr qsizetype kMaxHeadBytes = 64 << 10;
    // A chunk's size line with its extensions.
    static constexpr qsizetype kMaxChunkLineBytes = 1 << 10;

    // An answer to HEAD has headers only, whatever they announce.
    explicit HttpAnswerParser(bool answersHead = false) : m_answersHead(answersHead) {}

    // Takes all of input; the body bytes in it are appended to body. Interim (1xx) answers are
    // skipped. Bytes after a complete answer are ignored.
    State feed(QByteArrayView input, QByteArray &body);
    // The connection closed: the end of a body read until then, early for any other.
    State closed();

    State state() const { return m_state; }
    Failure failure() const { return m_failure; }
    bool headComplete() const { return m_headComplete; } // even if the body then failed

    int statusCode() const { return m_status; }
    QByteArray reasonPhrase() const { return m_reason; }
    // In the order received; fields of one name are kept apart.
    const QList<QPair<QByteArray, QByteArray>> &headers() const { return m_headers; }
    QByteArray header(QByteArrayView name) const; // the first of that name, or null
    qint64 announcedLength() const { return m_announced; } // -1 when none was
    qint64 bodyBytes() const { return m_bodyBytes; }
    // Whether the connection may carry another exchange: the answer is complete by its own
    // framing with nothing after it, in HTTP/1.1, and the server did not say that it closes.
    bool leavesConnectionOpen() const;

private:
    enum class Framing { None, Length, Chunked, UntilClose };
    enum class Chunk { Size, Data, DataEnd, Trailers };

    // A line of input without its CR LF; false while it is not whole yet.
    bool takeLine(QByteArrayView &input, qsizetype limit, QByteArray &line);
    void readHead(QByteArrayView &input);
    bool readStatusLine(const QByteArray &line);
    bool readHeaderLine(const QByteArray &line);
    void endOfHead();
    void readChunked(QByteArrayView &input, QByteArray &body);
    void takeBody(QByteArrayView &input, qint64 most, QByteArray &body);
    void fail(Failure failure);

    bool m_answersHead;
    State m_state = State::Head;
    Failure m_failure = Failure::None;
    QByteArray m_line;      // a line begun in an earlier piece
    qsizetype m_headBytes = 0;
    bool m_statusRead = false;
    bool m_headComplete = false;
    int m_minorVersion = 0;
    int m_status = 0;
    QByteArray m_reason;
    QList<QPair<QByteArray, QByteArray>> m_headers;
    Framing m_framing = Framing::UntilClose;
    Chunk m_chunk = Chunk::Size;
    qint64 m_length = 0;    // the announced length, or what is left of the current chunk
    qint64 m_announced = -1;
    qint64 m_bodyBytes = 0;
    bool m_bytesAfterAnswer = false;
};

} // namespace quillet
