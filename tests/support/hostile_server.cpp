#include "support/hostile_server.h"

#include "support/deflated.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace quillet::test {

namespace {

constexpr std::uint64_t kMiB = 1 << 20;

// One MiB of zeros as raw deflate ending on a byte boundary, not final: copies of it in a row
// are a valid stream, since a fresh compressor refers to nothing before it.
const std::string &deflatedMebibyteOfZeros()
{
    static const std::string block = deflated(std::string(kMiB, '\0'), -15, Z_FULL_FLUSH, 9);
    return block;
}

const std::string kGzipHeader("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03", 10);

void appendLittleEndian32(std::string &out, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

// bytes framed as one chunk of a chunked body.
std::string asChunk(const std::string &bytes)
{
    char size[32];
    std::snprintf(size, sizeof size, "%zx\r\n", bytes.size());
    return size + bytes + "\r\n";
}

std::string jsonLikeChunk()
{
    std::string chunk = "[";
    while (chunk.size() < 64 * 1024)
        chunk += "{\"text\":\"word\",\"start\":1.5,\"end\":2.5},";
    return chunk;
}

} // namespace

const char *HostileServer::name(Answer answer)
{
    switch (answer) {
    case Answer::GzipBomb: return "gzip bomb";
    case Answer::EndlessGzip: return "endless gzip";
    case Answer::EndlessChunked: return "endless chunked";
    case Answer::HugeLength: return "huge announced length";
    case Answer::Drip: return "drip";
    case Answer::Scripted: return "scripted";
    }
    return "?";
}

std::string HostileServer::gzipOfZeros(std::uint64_t mebibytes)
{
    const std::string &block = deflatedMebibyteOfZeros();
    std::string member = kGzipHeader;
    member.reserve(kGzipHeader.size() + block.size() * mebibytes + 10);
    const std::string zeros(kMiB, '\0');
    const uLong blockCrc = crc32(0, reinterpret_cast<const Bytef *>(zeros.data()), kMiB);
    uLong crc = crc32(0, nullptr, 0);
    for (std::uint64_t i = 0; i < mebibytes; ++i) {
        member += block;
        crc = crc32_combine(crc, blockCrc, kMiB);
    }
    member += std::string("\x03\x00", 2); // an empty final block
    appendLittleEndian32(member, static_cast<std::uint32_t>(crc));
    appendLittleEndian32(member, static_cast<std::uint32_t>(mebibytes * kMiB));
    return member;
}

HostileServer::HostileServer(Answer answer, std::chrono::milliseconds dripInterval)
    : m_answer(answer), m_dripInterval(dripInterval)
{
}

HostileServer::HostileServer(std::vector<std::string> script, Ending ending)
    : m_answer(Answer::Scripted), m_dripInterval(0), m_script(std::move(script)), m_ending(ending)
{
}

HostileServer::~HostileServer()
{
    stop();
}

bool HostileServer::start()
{
    return m_listener.start();
}

void HostileServer::stop()
{
    m_stopping = true; // answers without end stop sending
    m_listener.stop();
}

std::string HostileServer::baseUrl() const
{
    return "http://127.0.0.1:" + std::to_string(m_listener.port());
}

bool HostileServer::sendAll(int socket, const std::string &bytes)
{
    std::size_t sent = 0;
    while (sent < bytes.size() && !m_stopping) {
        pollfd writable{socket, POLLOUT, 0};
        if (::poll(&writable, 1, 20) <= 0)
            continue;
        const ssize_t n = ::send(socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += static_cast<std::size_t>(n);
    }
    return sent == bytes.size();
}

void HostileServer::serve(int socket)
{
    // The request, body included, so that an upload is answered only once it is sent.
    std::string request;
    std::size_t headerEnd = std::string::npos;
    std::size_t wanted = 0;
    char buffer[64 * 1024];
    while (!m_stopping) {
        if (headerEnd != std::string::npos && request.size() >= headerEnd + 4 + wanted)
            break;
        pollfd readable{socket, POLLIN, 0};
        if (::poll(&readable, 1, 20) <= 0)
            continue;
        const ssize_t n = ::recv(socket, buffer, sizeof buffer, 0);
        if (n <= 0)
            return;
        request.append(buffer, static_cast<std::size_t>(n));
        if (headerEnd == std::string::npos && (headerEnd = request.find("\r\n\r\n")) != std::string::npos) {
            std::string head = request.substr(0, headerEnd);
            std::transform(head.begin(), head.end(), head.begin(), [](unsigned char c) { return std::tolower(c); });
            const std::size_t field = head.find("content-length:");
            if (field != std::string::npos)
                wanted = std::stoull(head.substr(field + 15));
        }
    }

    if (m_stopping)
        return;
    std::size_t index = 0;
    {
        std::lock_guard lock(m_mutex);
        index = m_requests.size();
        m_requests.push_back(request);
    }
    const auto started = std::chrono::steady_clock::now();
    answer(socket, index);
    while (!m_stopping) { // until the client has closed its end
        pollfd closed{socket, POLLIN, 0};
        if (::poll(&closed, 1, 20) > 0 && ::recv(socket, buffer, sizeof buffer, 0) <= 0)
            break;
    }
    if (m_stopping)
        return;
    std::lock_guard lock(m_mutex);
    m_brokenOffAfter.push_back(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started));
}

std::vector<std::chrono::milliseconds> HostileServer::brokenOffAfter() const
{
    std::lock_guard lock(m_mutex);
    return m_brokenOffAfter;
}

std::vector<std::string> HostileServer::requests() const
{
    std::lock_guard lock(m_mutex);
    return m_requests;
}

// Each answer goes on until the client breaks it off (or the server stops).
void HostileServer::answer(int socket, std::size_t index)
{
    const std::string status = "HTTP/1.1 200 OK\r\nConnection: close\r\n";
    switch (m_answer) {
    case Answer::GzipBomb: {
        static const std::string bomb = gzipOfZeros(2048);
        if (sendAll(socket, status + "Content-Type: application/json\r\nContent-Encoding: gzip\r\nContent-Length: "
                                + std::to_string(bomb.size()) + "\r\n\r\n"))
            sendAll(socket, bomb);
        return;
    }
    case Answer::EndlessGzip: {
        // Without a length, until the connection closes.
        if (!sendAll(socket, status + "Content-Type: application/json\r\nContent-Encoding: gzip\r\n\r\n")
            || !sendAll(socket, kGzipHeader))
            return;
        while (!m_stopping && sendAll(socket, deflatedMebibyteOfZeros())) {
        }
        return;
    }
    case Answer::EndlessChunked: {
        const std::string chunk = asChunk(jsonLikeChunk()); // framed once: the server is no slower than it must be
        if (!sendAll(socket, status + "Content-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n"))
            return;
        // As fast as the connection takes it.
        while (!m_stopping && sendAll(socket, chunk)) {
        }
        return;
    }
    case Answer::HugeLength: {
        const std::string chunk = jsonLikeChunk();
        if (!sendAll(socket, status + "Content-Type: application/json\r\nContent-Length: 1099511627776\r\n\r\n"))
            return;
        while (!m_stopping && sendAll(socket, chunk)) {
        }
        return;
    }
    case Answer::Drip: {
        if (!sendAll(socket, status + "Content-Type: application/json\r\nContent-Length: 100000\r\n\r\n"))
            return;
        while (!m_stopping && sendAll(socket, "[")) {
            const auto until = std::chrono::steady_clock::now() + m_dripInterval;
            while (!m_stopping && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return;
    }
    case Answer::Scripted:
        if (!m_script.empty())
            sendAll(socket, m_script[std::min(index, m_script.size() - 1)]);
        if (m_ending == Ending::Reset) {
            // With no lingering, dissolving the connection sends a reset instead of a close.
            const linger abrupt{1, 0};
            ::setsockopt(socket, SOL_SOCKET, SO_LINGER, &abrupt, sizeof abrupt);
            sockaddr unspecified{};
            unspecified.sa_family = AF_UNSPEC;
            ::connect(socket, &unspecified, sizeof unspecified);
        } else {
            ::shutdown(socket, SHUT_WR);
        }
        return;
    }
}

} // namespace quillet::test
