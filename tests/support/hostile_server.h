#pragma once

#include "support/loopback_listener.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace quillet::test {

// A server of the tests' own on 127.0.0.1 that answers every request (after reading it whole,
// body included) with one hostile answer, from threads of its own, until it is stopped.
class HostileServer
{
public:
    enum class Answer {
        GzipBomb,       // a gzip body of about 2 MB, announced, that inflates to 2 GiB
        EndlessGzip,    // a gzip body of zeros, without a length, that never ends
        EndlessChunked, // a chunked JSON-like body that never ends, as fast as it is taken
        HugeLength,     // a terabyte announced, then bytes without end
        Drip,           // a length announced, then one byte per drip interval
        Scripted,       // the bytes given, then the server ends the connection
    };
    // How a scripted answer's connection ends.
    enum class Ending { Close, Reset };
    static constexpr Answer kAll[] = {Answer::GzipBomb, Answer::EndlessGzip, Answer::EndlessChunked,
                                      Answer::HugeLength, Answer::Drip};
    static const char *name(Answer answer);

    explicit HostileServer(Answer answer, std::chrono::milliseconds dripInterval = std::chrono::milliseconds(200));
    // Answers the n-th request with the n-th of these bytes as they are (the last once they run
    // out), then closes its end of the connection or resets it.
    explicit HostileServer(std::vector<std::string> script, Ending ending = Ending::Close);
    ~HostileServer();
    HostileServer(const HostileServer &) = delete;
    HostileServer &operator=(const HostileServer &) = delete;

    bool start();
    void stop();
    std::string baseUrl() const; // "http://127.0.0.1:<port>"

    // For each answer that the client broke off, how long it had been going on by then.
    std::vector<std::chrono::milliseconds> brokenOffAfter() const;
    // Every request received, head and body, in order.
    std::vector<std::string> requests() const;

    // The gzip member of the bomb: gigabytes of zeros in about a thousandth of their size.
    static std::string gzipOfZeros(std::uint64_t mebibytes);

private:
    void serve(int socket);
    void answer(int socket, std::size_t index);
    bool sendAll(int socket, const std::string &bytes);

    Answer m_answer;
    std::chrono::milliseconds m_dripInterval;
    std::vector<std::string> m_script;
    Ending m_ending = Ending::Close;
    std::atomic<bool> m_stopping{false};
    mutable std::mutex m_mutex;
    std::vector<std::chrono::milliseconds> m_brokenOffAfter;
    std::vector<std::string> m_requests;
    LoopbackListener m_listener{[this](int socket, int) { serve(socket); }};
};

} // namespace quillet::test
