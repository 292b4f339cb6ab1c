/*
 * Reads an HTTP/1.x answer incrementally: feed() loops over each piece, handing it to the head
 * reader, the chunk reader or takeBody by state and framing, and each reader consumes part of the
 * view it is given. A line split across pieces waits in m_line until its LF arrives. The head runs
 * through readStatusLine and then readHeaderLine, and a blank line calls endOfHead, which picks
 * the framing. m_headBytes bounds the head, each interim head and the trailers in turn, while
 * m_length counts down what the body or current chunk still owes. fail() ends everything, and its
 * first failure sticks.
 */
#include "core/services/http/http_answer_parser.h"

#include "core/services/http/http_syntax.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <utility>

namespace quillet {

namespace {

// Empty text is refused, and only ASCII 0-9 passes, so a sign, space or empty list member that
// toInt or toLongLong might accept never reaches them.
bool isDigits(QByteArrayView text)
{
    if (text.isEmpty())
        return false;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

// "a, b ,c" to its trimmed members.
QList<QByteArray> listMembers(const QByteArray &value)
{
    // Empty members are kept, so "5,,5" yields an empty one that endOfHead refuses; splitting an
    // empty value still gives one member, so last() always has something to return.
    QList<QByteArray> members;
    for (const QByteArray &member : value.split(','))
        members.append(member.trimmed());
    return members;
}

} // namespace

// Case-insensitive linear search; a missing field comes back as a default (null) array, which
// endOfHead tells apart with isNull().
QByteArray HttpAnswerParser::header(QByteArrayView name) const
{
    for (const auto &[field, value] : m_headers) {
        if (field.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

bool HttpAnswerParser::leavesConnectionOpen() const
{
    // Until-close framing ends only with the close itself, minor version 0 means HTTP/1.0, and any
    // bytes after the answer belong to nothing, so each of these forbids reuse.
    if (m_state != State::Complete || m_framing == Framing::UntilClose || m_minorVersion < 1 || m_bytesAfterAnswer)
        return false;
    // Every Connection field is checked, not only the first, and a "close" member in any of them
    // forbids reuse.
    for (const auto &[field, value] : m_headers) {
        if (field.compare("Connection", Qt::CaseInsensitive) != 0)
            continue;
        for (const QByteArray &member : listMembers(value)) {
            if (member.compare("close", Qt::CaseInsensitive) == 0)
                return false;
        }
    }
    return true;
}

HttpAnswerParser::State HttpAnswerParser::feed(QByteArrayView input, QByteArray &body)
{
    // The loop relies on each reader consuming input or leaving Head/Body; a failure stops it with
    // input left over.
    while (!input.isEmpty() && (m_state == State::Head || m_state == State::Body)) {
        if (m_state == State::Head)
            readHead(input);
        else if (m_framing == Framing::Chunked)
            readChunked(input, body);
        else if (m_framing == Framing::Length)
            takeBody(input, m_length, body);
        else
            takeBody(input, input.size(), body);
    }
    // Sticky: once any byte followed a complete answer, the connection stays unfit for reuse.
    m_bytesAfterAnswer = m_bytesAfterAnswer || (m_state == State::Complete && !input.isEmpty());
    return m_state;
}

HttpAnswerParser::State HttpAnswerParser::closed()
{
    if (m_state == State::Body && m_framing == Framing::UntilClose)
        m_state = State::Complete;
    else if (m_state == State::Head || m_state == State::Body)
        fail(Failure::ClosedEarly);
    return m_state;
}

// The limit counts the part already held in m_line plus the new bytes. Example: with 1000 bytes
// held, a chunk-size limit of 1024 and 30 more bytes up to the LF, 1030 exceeds it and the answer
// fails.
bool HttpAnswerParser::takeLine(QByteArrayView &input, qsizetype limit, QByteArray &line)
{
    const auto *newline = static_cast<const char *>(std::memchr(input.data(), '\n', size_t(input.size())));
    const qsizetype taken = newline ? newline - input.data() + 1 : input.size();
    if (m_line.size() + taken > limit) {
        // Past the head, an oversized line (a chunk size line or a chunk's closing CR LF) is a
        // framing error rather than a head too large.
        fail(m_state == State::Head ? Failure::HeadTooLarge : Failure::Malformed);
        return false;
    }
    m_line.append(input.first(taken));
    input = input.sliced(taken);
    if (!newline)
        return false;
    line = std::exchange(m_line, {});
    line.chop(1);
    if (line.endsWith('\r'))
        line.chop(1);
    return true;
}

void HttpAnswerParser::readHead(QByteArrayView &input)
{
    while (!input.isEmpty() && m_state == State::Head) {
        const qsizetype before = input.size();
        QByteArray line;
        const bool whole = takeLine(input, kMaxHeadBytes, line);
        // Line endings and skipped blank lines count too; takeLine bounds one line, this bounds
        // the whole block.
        m_headBytes += before - input.size();
        if (m_headBytes > kMaxHeadBytes) {
            fail(Failure::HeadTooLarge);
            return;
        }
        if (!whole)
            return;
        // A line ends only at its CR LF (or a bare LF): a CR left inside would let a value end a
        // line of its own wherever it is written out, a log among them; a NUL would end it early
        // wherever it is read as a C string.
        if (line.contains('\r') || line.contains('\0')) {
            fail(Failure::Malformed);
            return;
        }
        if (!m_statusRead) {
            // Blank lines before an answer are tolerated, as older servers send them.
            if (!line.isEmpty() && !readStatusLine(line))
                fail(Failure::Malformed);
        } else if (line.isEmpty()) {
            endOfHead();
        } else if (!readHeaderLine(line)) {
            fail(Failure::Malformed);
        }
    }
}

// "HTTP/1.1 200 OK": the version, a status of three digits from 100 to 599, and a reason phrase
// that may be missing.
bool HttpAnswerParser::readStatusLine(const QByteArray &line)
{
    // "HTTP/1.1 200" is exactly 12 bytes: byte 7 is the minor digit, byte 8 a space, bytes 9 to 11
    // the status, and byte 12, if present, must be a space, so "HTTP/1.10 200" is refused.
    if (line.size() < 12 || !line.startsWith("HTTP/1.") || !isDigits(line.mid(7, 1)) || line.at(8) != ' '
        || !isDigits(line.mid(9, 3)) || (line.size() > 12 && line.at(12) != ' '))
        return false;
    m_minorVersion = line.at(7) - '0';
    m_status = line.mid(9, 3).toInt();
    if (m_status < 100 || m_status > 599) // no answer of HTTP has another
        return false;
    // mid(13) of a 12-byte line is empty, which gives the missing reason phrase.
    m_reason = line.mid(13);
    m_statusRead = true;
    return true;
}

bool HttpAnswerParser::readHeaderLine(const QByteArray &line)
{
    if (line.startsWith(' ') || line.startsWith('\t')) { // an old-style continuation of the field above
        // A folded line before any field has nothing to join and is refused.
        if (m_headers.isEmpty())
            return false;
        m_headers.last().second += ' ' + line.trimmed();
        return true;
    }
    const qsizetype colon = line.indexOf(':');
    // A colon at the start or none at all gives colon <= 0.
    if (colon <= 0 || !http_syntax::isToken(QByteArrayView(line).first(colon)))
        return false;
    m_headers.append({line.first(colon), line.sliced(colon + 1).trimmed()});
    return true;
}

void HttpAnswerParser::endOfHead()
{
    // Headers, the head budget and the status flag reset so the real answer's head is read afresh
    // with its own budget.
    if (m_status >= 100 && m_status < 200) { // an interim answer: the real one follows
        m_statusRead = false;
        m_headers.clear();
        m_headBytes = 0;
        return;
    }
    m_state = State::Body;
    m_headComplete = true;
    // These answers have no body whatever Content-Length or Transfer-Encoding say, so the answer
    // completes at its blank line.
    if (m_answersHead || m_status == 204 || m_status == 304) {
        m_framing = Framing::None;
        m_state = State::Complete;
        return;
    }
    const QByteArray transferEncoding = header("Transfer-Encoding");
    // Transfer-Encoding overrides Content-Length, and only the first such field is read. Example:
    // "gzip, chunked" is chunked, while "chunked, gzip" runs until the close.
    if (!transferEncoding.isNull()) {
        // Chunked only when it is the last coding; any other framing runs until the close.
        const bool chunked = listMembers(transferEncoding).last().compare("chunked", Qt::CaseInsensitive) == 0;
        m_framing = chunked ? Framing::Chunked : Framing::UntilClose;
        return;
    }
    // Every Content-Length given, and each member of a list, must name the same length.
    qint64 length = -1;
    for (const auto &[field, value] : m_headers) {
        if (field.compare("Content-Length", Qt::CaseInsensitive) != 0)
            continue;
        for (const QByteArray &member : listMembers(value)) {
            // At most 18 digits stays below qint64's 19-digit maximum, so toLongLong cannot
            // overflow. "5, 5" frames 5 bytes; "5, 6" fails.
            if (!isDigits(member) || member.size() > 18 || (length >= 0 && member.toLongLong() != length)) {
                m_headComplete = false; // a head that cannot frame its body is no head
                fail(Failure::Malformed);
                return;
            }
            length = member.toLongLong();
        }
    }
    if (length < 0) {
        m_framing = Framing::UntilClose;
        return;
    }
    m_framing = Framing::Length;
    // m_length counts down as the body arrives; m_announced keeps the figure for
    // announcedLength().
    m_length = m_announced = length;
    // A zero length completes here, since takeBody would never run to complete it.
    if (length == 0)
        m_state = State::Complete;
}

void HttpAnswerParser::readChunked(QByteArrayView &input, QByteArray &body)
{
    QByteArray line;
    switch (m_chunk) {
    case Chunk::Size: {
        if (!takeLine(input, kMaxChunkLineBytes, line))
            return;
        const qsizetype extensions = line.indexOf(';'); // ignored
        const QByteArray digits = (extensions < 0 ? line : line.first(extensions)).trimmed();
        // At most 15 hex digits is 60 bits, so the size stays positive in qint64. Example:
        // "1a;name=x" gives 26 bytes of data.
        bool valid = !digits.isEmpty() && digits.size() <= 15;
        for (const char c : digits)
            valid = valid && std::isxdigit(static_cast<unsigned char>(c));
        if (!valid) {
            fail(Failure::Malformed);
            return;
        }
        m_length = digits.toLongLong(nullptr, 16);
        m_chunk = m_length > 0 ? Chunk::Data : Chunk::Trailers;
        // The head is done, so the counter is reused to bound the trailers.
        m_headBytes = 0;
        return;
    }
    case Chunk::Data:
        takeBody(input, m_length, body);
        return;
    case Chunk::DataEnd:
        // Only the CR LF after the data fits in 2 bytes; any other bytes there make the line fail
        // as Malformed.
        if (!takeLine(input, 2, line))
            return;
        if (!line.isEmpty())
            fail(Failure::Malformed);
        m_chunk = Chunk::Size;
        return;
    case Chunk::Trailers: { // read and dropped, within the bound of a header block
        const qsizetype before = input.size();
        const bool whole = takeLine(input, kMaxHeadBytes, line);
        m_headBytes += before - input.size();
        if (m_headBytes > kMaxHeadBytes)
            fail(Failure::HeadTooLarge);
        else if (whole && line.isEmpty())
            m_state = State::Complete;
        return;
    }
    }
}

void HttpAnswerParser::takeBody(QByteArrayView &input, qint64 most, QByteArray &body)
{
    // most is what the length or chunk still owes; for until-close framing feed passes all of the
    // input.
    const qsizetype taken = qsizetype(std::min<qint64>(input.size(), most));
    body.append(input.first(taken));
    input = input.sliced(taken);
    m_bodyBytes += taken;
    if (m_framing == Framing::UntilClose)
        return;
    m_length -= taken;
    if (m_length > 0)
        return;
    if (m_framing == Framing::Length)
        m_state = State::Complete;
    else
        m_chunk = Chunk::DataEnd;
}

void HttpAnswerParser::fail(Failure failure)
{
    // The first failure is kept; the partial line is dropped so nothing further can be built on
    // it.
    if (m_state == State::Failed)
        return;
    m_state = State::Failed;
    m_failure = failure;
    m_line.clear();
}

} // namespace quillet
