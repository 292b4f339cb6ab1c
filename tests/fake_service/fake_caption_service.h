#pragma once

#include <nlohmann/json.hpp>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
class ContentReader;
struct Request;
struct Response;
} // namespace httplib

namespace quillet::test {

// One request as the fake service received it.
struct RecordedRequest
{
    std::string method;
    std::string path;  // without the query
    std::string query; // the raw query text, without "?"
    std::string body; // a storage upload's body only when it is at most kKeptUploadBytes
    std::size_t bodySize = 0;
    std::uint64_t bodyDigest = 0; // BodyDigest of the whole body
    std::multimap<std::string, std::string> headers;
    int remotePort = 0; // tells the connection it came on

    static constexpr std::size_t kKeptUploadBytes = 1 << 20;

    std::optional<std::string> header(const std::string &name) const; // case-insensitive
    nlohmann::ordered_json json() const; // the body as JSON (null when it is not JSON)
};

// FNV-1a over a byte stream, so that a large upload can be checked without keeping it.
class BodyDigest
{
public:
    void add(const char *data, std::size_t size);
    std::uint64_t value() const { return m_hash; }
    static std::uint64_t of(const std::string &bytes);

private:
    std::uint64_t m_hash = 14695981039346656037ull;
};

// A scripted answer. neverAnswer keeps the connection open without answering until the
// service stops; delay waits before answering. announcedLength sends a Content-Length header
// of that many bytes, then the body once and nothing more until the service stops. endless
// sends the body over and over until the client goes away or the service stops (chunked, or
// under announcedLength when that is set).
struct FakeReply
{
    int status = 200;
    std::string body;
    std::string contentType = "application/json";
    std::chrono::milliseconds delay{0};
    bool neverAnswer = false;
    std::vector<std::pair<std::string, std::string>> headers = {};
    bool endless = false;
    std::optional<std::uint64_t> announcedLength = std::nullopt;

    static FakeReply json(int status, const nlohmann::ordered_json &body);
};

// A working captioning service on 127.0.0.1 that a test can script route by route.
//
// Without a script it behaves like the real service: phone and e-mail sign-in (the one-time
// code is printed and kept for tests), token refresh with rotating refresh tokens, the profile,
// upload addresses and a storage PUT, caption requests whose captions are deterministic words
// spread over the uploaded audio's duration, translation, caption-state saves, style presets and
// update notices. Scripted answers (queued once or set until cleared) take precedence, and a
// handler can take a route over entirely. Every request is recorded.
class FakeCaptionService
{
public:
    using Handler = std::function<FakeReply(const RecordedRequest &)>;

    // How the service is reached: over TLS with the tests' loopback certificate, and with
    // connections kept open for further requests.
    struct Setup
    {
        bool tls = false;
        bool keepAlive = false;
    };
    FakeCaptionService();
    explicit FakeCaptionService(Setup setup);
    ~FakeCaptionService();
    FakeCaptionService(const FakeCaptionService &) = delete;
    FakeCaptionService &operator=(const FakeCaptionService &) = delete;

    bool start(int port = 0); // 0: any free port
    void stop();
    int port() const { return m_port; }
    std::string baseUrl() const; // "http://127.0.0.1:<port>", or https

    // Scripting, by method and exact path (without the query).
    void enqueue(const std::string &method, const std::string &path, FakeReply reply); // answers once
    void setReply(const std::string &method, const std::string &path, FakeReply reply); // until cleared
    void setHandler(const std::string &method, const std::string &path, Handler handler);
    void clearScripts();

    // The storage PUT streams the body to disk. It answers 400 when "Content-Type" is not an
    // audio type or "Content-Length" is missing or differs from the bytes received; it can also
    // stop reading half-way through the declared length and then either answer 500 and close
    // (FailHalfWay) or hold the connection without reading until the service stops (StallHalfWay).
    enum class StorageUpload { Accept, FailHalfWay, StallHalfWay };
    void setStorageUpload(StorageUpload mode);

    std::vector<RecordedRequest> requests() const;
    int count(const std::string &method, const std::string &path) const;
    // The connections the requests so far came on.
    int connectionCount() const;

    // The built-in service's state.
    struct Tokens
    {
        std::string accessToken;
        std::string refreshToken;
    };
    Tokens issueTokens(const std::string &user = "+989120000000"); // a valid session
    std::optional<std::string> lastCode(const std::string &phoneOrEmail) const;
    void setPrintCodes(bool print) { m_printCodes = print; }

    // An address on which nothing listens.
    static std::string closedPortUrl();

private:
    struct Job;
    void handle(const httplib::Request &request, httplib::Response &response);
    void receiveUpload(const httplib::Request &request, httplib::Response &response, const httplib::ContentReader &reader);
    RecordedRequest record(const httplib::Request &request, std::string body);
    void keep(const RecordedRequest &request);
    // Waits as the reply says: its delay, or until the service stops when it never answers
    // (then false: nothing is sent).
    bool holdAsScripted(const FakeReply &reply);
    void answer(const FakeReply &reply, httplib::Response &response);
    bool stopping() const;
    FakeReply scriptedOrBuiltIn(const RecordedRequest &request);
    FakeReply builtIn(const RecordedRequest &request);
    std::optional<std::string> userOf(const RecordedRequest &request); // the signed-in user, by bearer
    FakeReply signIn(const std::string &user);
    FakeReply captionStatus(const std::string &trackingKey);
    void waitFor(std::chrono::milliseconds delay); // wakes early when stopping
    void waitUntilStopped();

    bool m_tls;
    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    int m_port = 0;
    bool m_printCodes = false;
    StorageUpload m_storageUpload = StorageUpload::Accept;

    mutable std::mutex m_mutex;
    std::condition_variable m_stopping;
    bool m_stopped = false;
    std::map<std::string, std::deque<FakeReply>> m_queued;
    std::map<std::string, FakeReply> m_sticky;
    std::map<std::string, Handler> m_handlers;
    std::vector<RecordedRequest> m_requests;
    std::map<std::string, std::string> m_codes;         // phone or e-mail -> code
    std::map<std::string, std::string> m_passwords;     // e-mail -> password
    std::map<std::string, std::string> m_accessTokens;  // token -> user
    std::map<std::string, std::string> m_refreshTokens; // token -> user
    std::map<std::string, double> m_audioSeconds;       // storage key -> duration
    std::map<std::string, std::shared_ptr<Job>> m_jobs; // tracking key -> job
    int m_counter = 0;
};

} // namespace quillet::test
