#include "fake_service/fake_caption_service.h"

#include "support/loopback_certificate.h"

#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <random>
#include <set>
#include <sstream>
#include <unistd.h>

namespace quillet::test {

using Json = nlohmann::ordered_json;

namespace {

constexpr char kV2[] = "/api/v2";
// Stripping this prefix from a status path leaves the tracking key, and stripping kStoragePrefix
// from an upload path leaves the key handed out by upload-audio.
constexpr char kStatusPrefix[] = "/api/v2/video-caption/status/";
constexpr char kStoragePrefix[] = "/storage/";
// The audio length used when a caption request names no measured upload, and for an empty upload.
constexpr double kFallbackAudioSeconds = 10.0;

// Keys scripts and handlers, e.g. "POST /api/v2/users/verify-otp"; the path carries no query
// because record() has cut it off.
std::string routeKey(const std::string &method, const std::string &path)
{
    return method + ' ' + path;
}

bool startsWith(const std::string &text, const std::string &prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

std::string lower(std::string text)
{
    // The cast to unsigned char keeps bytes above 127 from reaching tolower as negative values;
    // only ASCII letters change.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::string isoNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    // Whole seconds in UTC, with the milliseconds always written as ".000".
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S.000Z", &utc);
    return text;
}

std::string randomDigits(int count)
{
    // One generator per thread, seeded once, so server workers drawing codes at the same time
    // never share a generator.
    thread_local std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<int> digit(0, 9);
    std::string digits;
    for (int i = 0; i < count; ++i)
        digits += static_cast<char>('0' + digit(generator));
    return digits;
}

FakeReply message(int status, bool success, const std::string &text)
{
    // The envelope every service reply uses; payload() adds a "data" field to the same shape.
    return FakeReply::json(status, Json{{"success", success}, {"message", text}});
}

FakeReply payload(const Json &data, int status = 200)
{
    return FakeReply::json(status, Json{{"success", true}, {"message", "OK"}, {"data", data}});
}

std::string textOf(const Json &body, const char *key)
{
    // Yields an empty string for a missing key, a value that is not a string, or a body that is
    // not an object, so callers test for emptiness rather than presence.
    if (!body.is_object() || !body.contains(key) || !body[key].is_string())
        return {};
    return body[key].get<std::string>();
}

// The duration of uploaded audio, asked of ffprobe on a private temporary copy; a rough
// estimate from the size (128 kbit/s) when ffprobe cannot tell.
// The duration ffprobe reads from a file, or an estimate from its size.
double audioSeconds(const std::string &path, std::size_t size)
{
    double seconds = 0.0;
    const std::string command =
        "ffprobe -v error -show_entries format=duration -of default=nw=1:nk=1 '" + path + "' 2>/dev/null";
    if (FILE *pipe = popen(command.c_str(), "r")) {
        char line[64] = {};
        if (std::fgets(line, sizeof line, pipe))
            seconds = std::strtod(line, nullptr);
        pclose(pipe);
    }
    // A probe that fails or prints nothing leaves seconds at 0, which falls through to the
    // estimate.
    if (seconds > 0.0)
        return seconds;
    // E.g. 160,000 bytes / 16,000 bytes per second = 10 s; an empty upload takes
    // kFallbackAudioSeconds.
    return size == 0 ? kFallbackAudioSeconds : static_cast<double>(size) / 16000.0;
}

// An upload's body on its way to a temporary file, with its size, digest and (when small) bytes.
class UploadSink
{
public:
    UploadSink()
    {
        // mkstemp fills in the XXXXXX of m_path and opens the file; on failure m_fd stays
        // negative, and pieces are then only counted, digested and kept.
        m_fd = mkstemp(m_path);
    }
    ~UploadSink()
    {
        if (m_fd >= 0)
            close(m_fd);
        // The file lasts only as long as the sink, so audioSeconds must read it before
        // receiveUpload returns.
        unlink(m_path);
    }
    // A copy would close and unlink the same file a second time.
    UploadSink(const UploadSink &) = delete;
    UploadSink &operator=(const UploadSink &) = delete;

    void add(const char *data, std::size_t size)
    {
        // A short write closes the file for good, but the piece still counts toward size, digest
        // and kept bytes, so the recorded request reflects everything received.
        if (m_fd >= 0 && write(m_fd, data, size) != static_cast<ssize_t>(size)) {
            close(m_fd);
            m_fd = -1;
        }
        m_digest.add(data, size);
        m_size += size;
        // As m_size only grows, m_kept ends as either every byte or none: the piece that takes the
        // total past the limit clears it, and no later piece passes the test again.
        if (m_size <= RecordedRequest::kKeptUploadBytes)
            m_kept.append(data, size);
        else
            m_kept.clear();
    }

    std::string path() const { return m_path; }
    std::size_t size() const { return m_size; }
    std::uint64_t digest() const { return m_digest.value(); }
    // Moves the bytes out, leaving the sink's copy empty.
    std::string takeKept() { return std::move(m_kept); }

private:
    char m_path[40] = "/tmp/quillet-fake-upload-XXXXXX";
    int m_fd = -1;
    BodyDigest m_digest;
    std::size_t m_size = 0;
    std::string m_kept;
};

// Deterministic captions: words of about half a second spread evenly over the audio, five
// words to a sentence.
Json wordsOver(double seconds)
{
    static const char *const kWords[] = {"Hello", "and", "welcome", "to", "Quillet", "these", "captions",
                                         "come", "from", "the", "local", "test", "service"};
    // E.g. 10 s gives 20 words half a second apart, each lasting 0.4 s; anything under 1 s still
    // gives one word stretched over it.
    const int count = std::max(1, static_cast<int>(seconds / 0.5));
    const double step = seconds / count;
    Json words = Json::array();
    for (int i = 0; i < count; ++i) {
        words.push_back(Json{{"text", kWords[i % std::size(kWords)]},
                             {"start", i * step},
                             {"end", i * step + step * 0.8},
                             {"confidence", 0.9}});
    }
    return words;
}

Json sentencesOf(const Json &words)
{
    Json sentences = Json::array();
    // Groups of five: 20 words give four sentences, 7 give one of five and one of two; no words
    // give an empty array, so front() is never called on an empty group.
    for (size_t first = 0; first < words.size(); first += 5) {
        Json sentenceWords = Json::array();
        for (size_t i = first; i < std::min(words.size(), first + 5); ++i)
            sentenceWords.push_back(words[i]);
        sentences.push_back(Json{{"words", sentenceWords},
                                 {"start", sentenceWords.front()["start"]},
                                 {"end", sentenceWords.back()["end"]}});
    }
    return sentences;
}

double srtSeconds(const std::string &stamp) // "00:00:01,500"
{
    // Fields that fail to parse stay 0, so a malformed stamp reads as an earlier time rather than
    // an error.
    int h = 0, m = 0, s = 0, ms = 0;
    std::sscanf(stamp.c_str(), "%d:%d:%d,%d", &h, &m, &s, &ms);
    return h * 3600.0 + m * 60.0 + s + ms / 1000.0;
}

// A "translation" that a test can recognise: every cue of the SRT text becomes a sentence
// whose words carry the target language, spread over the cue's time.
Json translateSrt(const std::string &srt, const std::string &language)
{
    Json sentences = Json::array();
    std::istringstream lines(srt);
    std::string line;
    double start = 0.0, end = 0.0;
    std::vector<std::string> words;
    // Spreads the words collected for the current cue evenly over it: a cue from 1 s to 3 s
    // holding "Hi there" gives "Hi (fr)" at 1–2 s and "there (fr)" at 2–3 s for language "fr".
    const auto flush = [&] {
        if (words.empty())
            return;
        Json sentenceWords = Json::array();
        const double step = (end - start) / words.size();
        for (size_t i = 0; i < words.size(); ++i)
            sentenceWords.push_back(Json{{"text", words[i] + " (" + language + ")"},
                                         {"start", start + i * step},
                                         {"end", start + (i + 1) * step},
                                         {"confidence", 1.0}});
        sentences.push_back(Json{{"words", sentenceWords}, {"start", start}, {"end", end}});
        words.clear();
    };
    while (std::getline(lines, line)) {
        // Drops the carriage return left by CRLF line endings, which would otherwise end up inside
        // the last word.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const auto arrow = line.find(" --> ");
        if (arrow != std::string::npos) {
            // A new timing line first closes the cue before it, so each cue's words keep that
            // cue's times.
            flush();
            start = srtSeconds(line.substr(0, arrow));
            // The offset of 5 skips the " --> " separator.
            end = srtSeconds(line.substr(arrow + 5));
        } else if (line.empty() || std::all_of(line.begin(), line.end(), ::isdigit)) {
            continue;
        } else {
            std::istringstream text(line);
            for (std::string word; text >> word;)
                words.push_back(word);
        }
    }
    // The last cue has no timing line after it, so it is flushed here.
    flush();
    return sentences;
}

// Fixed presets with fixed dates, so every call yields the same reply.
Json stylePresets()
{
    const auto preset = [](const char *id, const char *color, const char *background, const char *active,
                           const char *font, int size) {
        return Json{{"_id", id}, {"activeWordColor", active}, {"backgroundColor", background}, {"color", color},
                    {"fontFamily", font}, {"fontSize", size}, {"isActive", true},
                    {"createdAt", "2024-01-01T00:00:00.000Z"}, {"updatedAt", "2024-01-01T00:00:00.000Z"}};
    };
    return Json::array({preset("classic", "rgba(255, 255, 255, 1)", "rgba(0, 0, 0, 0.7)", "rgba(255, 214, 0, 1)", "Kalameh", 48),
                        preset("bold", "rgba(255, 214, 0, 1)", "rgba(0, 0, 0, 0)", "rgba(255, 255, 255, 1)", "Kalameh", 56),
                        preset("light", "rgba(0, 0, 0, 1)", "rgba(255, 255, 255, 0.85)", "rgba(220, 20, 60, 1)", "Open Sans", 44)});
}

} // namespace

// A caption request kept by tracking key; captionsSentenced and translatedCaption stay null until
// a save-state request fills them.
struct FakeCaptionService::Job
{
    std::string id;
    std::string trackingKey;
    std::string createdAt;
    std::string updatedAt;
    std::string localVideoFilePath;
    Json words;
    Json captionsSentenced;
    Json translatedCaption;
    std::string translatedLanguage;
};

// Header names are matched case-insensitively, and the first matching entry wins.
std::optional<std::string> RecordedRequest::header(const std::string &name) const
{
    for (const auto &[key, value] : headers) {
        if (lower(key) == lower(name))
            return value;
    }
    return std::nullopt;
}

nlohmann::ordered_json RecordedRequest::json() const
{
    // Parses once without throwing to test validity; an empty or invalid body yields a null Json,
    // on which textOf returns empty strings.
    return Json::parse(body, nullptr, false).is_discarded() ? Json() : Json::parse(body);
}

// Folds in each byte by xor, then multiplication; pieces fed in order leave the same state as the
// whole, so UploadSink's streamed digest equals BodyDigest::of on the full body.
void BodyDigest::add(const char *data, std::size_t size)
{
    for (std::size_t i = 0; i < size; ++i) {
        m_hash ^= static_cast<unsigned char>(data[i]);
        m_hash *= 1099511628211ull;
    }
}

std::uint64_t BodyDigest::of(const std::string &bytes)
{
    BodyDigest digest;
    digest.add(bytes.data(), bytes.size());
    return digest.value();
}

FakeReply FakeReply::json(int status, const nlohmann::ordered_json &body)
{
    // Sets only status and body; every other reply field keeps its default.
    FakeReply reply;
    reply.status = status;
    reply.body = body.dump();
    return reply;
}

namespace {

// httplib reads its certificate and key from files only.
std::string writtenToTemporaryFile(const char *text)
{
    char name[] = "/tmp/quillet-loopback-XXXXXX";
    const int file = ::mkstemp(name);
    // On any failure the name comes back empty.
    if (file < 0)
        return {};
    const std::string bytes(text);
    const bool written = ::write(file, bytes.data(), bytes.size()) == ssize_t(bytes.size());
    ::close(file);
    return written ? name : std::string();
}

std::unique_ptr<httplib::Server> serverFor(const FakeCaptionService::Setup &setup)
{
    if (!setup.tls)
        return std::make_unique<httplib::Server>();
    const std::string certificate = writtenToTemporaryFile(kLoopbackCertificate);
    const std::string key = writtenToTemporaryFile(kLoopbackKey);
    auto server = std::make_unique<httplib::SSLServer>(certificate.c_str(), key.c_str());
    std::remove(certificate.c_str()); // read in the constructor
    std::remove(key.c_str());
    return server;
}

} // namespace

FakeCaptionService::FakeCaptionService() : FakeCaptionService(Setup{})
{
}

FakeCaptionService::FakeCaptionService(Setup setup) : m_tls(setup.tls), m_server(serverFor(setup))
{
    const auto handler = [this](const httplib::Request &request, httplib::Response &response) { handle(request, response); };
    // Storage PUTs are taken with a content reader, so an upload's body arrives in pieces for
    // receiveUpload instead of whole in request.body.
    m_server->Put(std::string(kStoragePrefix) + ".*",
                  [this](const httplib::Request &request, httplib::Response &response, const httplib::ContentReader &reader) {
                      receiveUpload(request, response, reader);
                  });
    // Every other method and path goes through handle(), which records it and picks a scripted or
    // built-in reply.
    m_server->Get(".*", handler);
    m_server->Post(".*", handler);
    m_server->Put(".*", handler);
    m_server->Delete(".*", handler);
    m_server->Patch(".*", handler);
    // One request per connection unless asked: a kept-alive socket holds a worker (and stop())
    // until it is closed or idle for the keep-alive time.
    m_server->set_keep_alive_max_count(setup.keepAlive ? 1000 : 1);
    m_server->set_keep_alive_timeout(1);
    m_server->set_tcp_nodelay(true); // as servers in front of a service are set up
    // Up to 16 requests are served at once; a reply held by a delay or neverAnswer keeps one
    // worker busy until it ends or stop() is called.
    m_server->new_task_queue = [] { return new httplib::ThreadPool(16); };
}

FakeCaptionService::~FakeCaptionService()
{
    stop();
}

bool FakeCaptionService::start(int port)
{
    // start(0) binds any free port and keeps its number; start(8080) leaves m_port at -1 if that
    // port cannot be bound, and start returns false.
    m_port = port > 0 ? (m_server->bind_to_port("127.0.0.1", port) ? port : -1) : m_server->bind_to_any_port("127.0.0.1");
    if (m_port <= 0)
        return false;
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    // Waits until the server is accepting, so a client may connect as soon as start returns.
    while (!m_server->is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

void FakeCaptionService::stop()
{
    {
        std::lock_guard lock(m_mutex);
        // m_stopped is set and waiters are woken before the server is stopped, because handlers
        // held in waitFor or waitUntilStopped would otherwise keep their workers busy and hold up
        // the join.
        m_stopped = true;
    }
    m_stopping.notify_all();
    // joinable only after a successful start and before a previous stop, so a second call, such as
    // the destructor's after an explicit stop(), does nothing more than set the flag again.
    if (m_thread.joinable()) {
        m_server->stop();
        m_thread.join();
    }
}

std::string FakeCaptionService::baseUrl() const
{
    return (m_tls ? "https://127.0.0.1:" : "http://127.0.0.1:") + std::to_string(m_port);
}

std::string FakeCaptionService::closedPortUrl()
{
    // Listen on a free port just long enough to learn it, then close it.
    int port = 0;
    {
        httplib::Server probe;
        port = probe.bind_to_any_port("127.0.0.1");
        std::thread listener([&probe] { probe.listen_after_bind(); });
        while (!probe.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        probe.stop();
        listener.join();
    }
    // The probe has been destroyed by now, so connecting to this address is refused unless
    // something else has bound the port since.
    return "http://127.0.0.1:" + std::to_string(port);
}

void FakeCaptionService::enqueue(const std::string &method, const std::string &path, FakeReply reply)
{
    std::lock_guard lock(m_mutex);
    // Queued replies are used in order, one per matching request, and take precedence over a
    // sticky reply for the same route.
    m_queued[routeKey(method, path)].push_back(std::move(reply));
}

void FakeCaptionService::setReply(const std::string &method, const std::string &path, FakeReply reply)
{
    std::lock_guard lock(m_mutex);
    // Replaces any earlier sticky reply; it answers every matching request once the queue for that
    // route is empty.
    m_sticky[routeKey(method, path)] = std::move(reply);
}

void FakeCaptionService::setHandler(const std::string &method, const std::string &path, Handler handler)
{
    std::lock_guard lock(m_mutex);
    m_handlers[routeKey(method, path)] = std::move(handler);
}

void FakeCaptionService::clearScripts()
{
    std::lock_guard lock(m_mutex);
    // Only scripts go; recorded requests, codes, tokens, passwords and jobs stay.
    m_queued.clear();
    m_sticky.clear();
    m_handlers.clear();
}

std::vector<RecordedRequest> FakeCaptionService::requests() const
{
    std::lock_guard lock(m_mutex);
    // Returns a copy, so the caller can read it while workers keep recording.
    return m_requests;
}

int FakeCaptionService::count(const std::string &method, const std::string &path) const
{
    std::lock_guard lock(m_mutex);
    return static_cast<int>(std::count_if(m_requests.begin(), m_requests.end(), [&](const RecordedRequest &request) {
        // The path excludes the query, so "/a?x=1" counts as "/a".
        return request.method == method && request.path == path;
    }));
}

int FakeCaptionService::connectionCount() const
{
    std::lock_guard lock(m_mutex);
    std::set<int> ports;
    // Each connection has its own client port, so distinct ports count connections; this is how
    // keep-alive reuse shows up.
    for (const RecordedRequest &request : m_requests)
        ports.insert(request.remotePort);
    return int(ports.size());
}

std::optional<std::string> FakeCaptionService::lastCode(const std::string &phoneOrEmail) const
{
    std::lock_guard lock(m_mutex);
    const auto found = m_codes.find(phoneOrEmail);
    return found == m_codes.end() ? std::nullopt : std::optional(found->second);
}

FakeCaptionService::Tokens FakeCaptionService::issueTokens(const std::string &user)
{
    std::lock_guard lock(m_mutex);
    // m_counter is shared with upload keys and job ids, so numbers never repeat across these
    // kinds.
    const int n = ++m_counter;
    Tokens tokens{"access-" + std::to_string(n) + "-" + randomDigits(24), "refresh-" + std::to_string(n) + "-" + randomDigits(24)};
    m_accessTokens[tokens.accessToken] = user;
    m_refreshTokens[tokens.refreshToken] = user;
    return tokens;
}

void FakeCaptionService::waitFor(std::chrono::milliseconds delay)
{
    std::unique_lock lock(m_mutex);
    // Returns early once stop() sets m_stopped, so a scripted delay never outlasts the server.
    m_stopping.wait_for(lock, delay, [this] { return m_stopped; });
}

void FakeCaptionService::waitUntilStopped()
{
    std::unique_lock lock(m_mutex);
    m_stopping.wait(lock, [this] { return m_stopped; });
}

void FakeCaptionService::setStorageUpload(StorageUpload mode)
{
    std::lock_guard lock(m_mutex);
    m_storageUpload = mode;
}

RecordedRequest FakeCaptionService::record(const httplib::Request &request, std::string body)
{
    RecordedRequest recorded;
    recorded.method = request.method;
    recorded.remotePort = request.remote_port;
    const auto question = request.target.find('?');
    // With no '?', substr(0, npos) keeps the whole target and the query stays empty; "/a?x=1"
    // gives path "/a" and query "x=1".
    recorded.path = request.target.substr(0, question);
    recorded.query = question == std::string::npos ? std::string() : request.target.substr(question + 1);
    recorded.bodySize = body.size();
    recorded.bodyDigest = BodyDigest::of(body);
    recorded.body = std::move(body);
    for (const auto &[name, value] : request.headers)
        recorded.headers.emplace(name, value);
    return recorded;
}

void FakeCaptionService::keep(const RecordedRequest &request)
{
    std::lock_guard lock(m_mutex);
    m_requests.push_back(request);
}

// False means the request is to get no answer at all; the caller then returns without touching the
// response.
bool FakeCaptionService::holdAsScripted(const FakeReply &reply)
{
    if (reply.neverAnswer) {
        waitUntilStopped();
        return false;
    }
    if (reply.delay.count() > 0)
        waitFor(reply.delay);
    return true;
}

void FakeCaptionService::answer(const FakeReply &reply, httplib::Response &response)
{
    response.status = reply.status;
    for (const auto &[name, value] : reply.headers)
        response.set_header(name, value);
    // With an announced length, the response promises that many bytes but a non-endless reply
    // sends its body and then holds, so a reply can announce more than it ever sends.
    if (reply.announcedLength) {
        const std::string chunk = reply.body;
        const bool endless = reply.endless;
        response.set_content_provider(*reply.announcedLength, reply.contentType,
                                      [this, chunk, endless](std::size_t offset, std::size_t length, httplib::DataSink &sink) {
                                          // Once the offset reaches the body's size, the provider
                                          // waits for stop() and then ends the response without
                                          // the rest.
                                          if (!endless && offset >= chunk.size()) { // sent once: hold on
                                              waitUntilStopped();
                                              return false;
                                          }
                                          // An endless reply repeats its body until the service
                                          // stops or the write fails.
                                          return !stopping() && sink.write(chunk.data(), std::min(length, chunk.size()));
                                      });
        return;
    }
    // Without an announced length, an endless reply streams its body in chunks over and over until
    // stop().
    if (reply.endless && !reply.body.empty()) {
        response.set_chunked_content_provider(reply.contentType, [this, chunk = reply.body](std::size_t, httplib::DataSink &sink) {
            return !stopping() && sink.write(chunk.data(), chunk.size());
        });
        return;
    }
    // An empty body leaves only status and headers.
    if (!reply.body.empty())
        response.set_content(reply.body, reply.contentType);
}

bool FakeCaptionService::stopping() const
{
    std::lock_guard lock(m_mutex);
    return m_stopped;
}

void FakeCaptionService::handle(const httplib::Request &request, httplib::Response &response)
{
    // Recorded before any reply is chosen, so requests held forever still appear in requests() and
    // count().
    RecordedRequest recorded = record(request, request.body);
    keep(recorded);

    const FakeReply reply = scriptedOrBuiltIn(recorded);
    if (!holdAsScripted(reply))
        return;
    answer(reply, response);
}

void FakeCaptionService::receiveUpload(const httplib::Request &request, httplib::Response &response,
                                       const httplib::ContentReader &reader)
{
    // The mode is read once, so a change made mid-upload takes effect only from the next upload.
    StorageUpload mode;
    {
        std::lock_guard lock(m_mutex);
        mode = m_storageUpload;
    }
    const std::string declaredText = request.get_header_value("Content-Length");
    // A missing Content-Length reads as 0, and the check after reading then refuses the upload.
    const std::size_t declared = declaredText.empty() ? 0 : std::stoull(declaredText);

    UploadSink sink;
    bool stoppedHalfWay = false;
    reader([&](const char *data, std::size_t size) {
        sink.add(data, size);
        // Outside Accept mode reading stops at the first piece that brings the total to half the
        // declared length: declaring 1,000 bytes stops once 500 or more have arrived.
        if (mode != StorageUpload::Accept && sink.size() >= declared / 2) {
            stoppedHalfWay = true;
            return false;
        }
        return true;
    });

    // For a large upload the kept body is empty, so size and digest are overwritten with the
    // sink's figures for every byte received.
    RecordedRequest recorded = record(request, sink.takeKept());
    recorded.bodySize = sink.size();
    recorded.bodyDigest = sink.digest();
    keep(recorded);

    if (stoppedHalfWay) {
        // StallHalfWay leaves the client waiting until stop(); the other modes answer 500 and
        // close the connection.
        if (mode == StorageUpload::StallHalfWay) {
            waitUntilStopped();
            return;
        }
        response.set_header("Connection", "close");
        answer(message(500, false, "Upload interrupted"), response);
        return;
    }
    const std::optional<std::string> contentType = recorded.header("Content-Type");
    if (!contentType || !startsWith(*contentType, "audio/")) {
        answer(message(400, false, "Content-Type must name an audio type"), response);
        return;
    }
    // A body whose size differs from its announced length, or that announced none, is refused
    // before any scripted reply is used.
    if (declaredText.empty() || declared != sink.size()) {
        answer(message(400, false, "Content-Length does not match the body"), response);
        return;
    }

    const FakeReply reply = scriptedOrBuiltIn(recorded);
    if (!holdAsScripted(reply))
        return;
    // Only a successful reply records a duration, so a scripted failure leaves no measured audio
    // for later caption requests.
    if (reply.status >= 200 && reply.status <= 299) {
        // Measured while the sink's file still exists and outside the lock, since ffprobe runs as
        // a separate process.
        const double seconds = audioSeconds(sink.path(), sink.size());
        std::lock_guard lock(m_mutex);
        // The key left after the prefix equals the "key" from upload-audio, because the presigned
        // URL's path is kStoragePrefix plus that key and record() drops its query.
        m_audioSeconds[recorded.path.substr(std::string(kStoragePrefix).size())] = seconds;
    }
    answer(reply, response);
}

FakeReply FakeCaptionService::scriptedOrBuiltIn(const RecordedRequest &request)
{
    const std::string key = routeKey(request.method, request.path);
    Handler handler;
    {
        std::lock_guard lock(m_mutex);
        // A queued reply is popped, so it answers exactly one request.
        if (auto queued = m_queued.find(key); queued != m_queued.end() && !queued->second.empty()) {
            FakeReply reply = std::move(queued->second.front());
            queued->second.pop_front();
            return reply;
        }
        if (auto sticky = m_sticky.find(key); sticky != m_sticky.end())
            return sticky->second;
        if (auto found = m_handlers.find(key); found != m_handlers.end())
            handler = found->second;
    }
    // The handler is copied under the lock but called without it, so it can take m_mutex through
    // other methods of this service.
    return handler ? handler(request) : builtIn(request);
}

std::optional<std::string> FakeCaptionService::userOf(const RecordedRequest &request)
{
    const std::optional<std::string> authorization = request.header("Authorization");
    if (!authorization || !startsWith(*authorization, "Bearer "))
        return std::nullopt;
    std::lock_guard lock(m_mutex);
    // 7 is the length of "Bearer ".
    const auto found = m_accessTokens.find(authorization->substr(7));
    return found == m_accessTokens.end() ? std::nullopt : std::optional(found->second);
}

FakeReply FakeCaptionService::signIn(const std::string &user)
{
    const Tokens tokens = issueTokens(user);
    // An '@' in the user makes it an email sign-in; otherwise the user is a phone number.
    const bool byEmail = user.find('@') != std::string::npos;
    Json apiUser{{"id", "user-" + user}, {byEmail ? "email" : "phone", user}, {"is_verified", true},
                 {"secure_token", tokens.refreshToken}};
    return payload(Json{{"token", tokens.accessToken}, {"user", apiUser}});
}

FakeReply FakeCaptionService::captionStatus(const std::string &trackingKey)
{
    std::shared_ptr<Job> job;
    {
        std::lock_guard lock(m_mutex);
        if (auto found = m_jobs.find(trackingKey); found != m_jobs.end())
            job = found->second;
    }
    if (!job)
        return message(404, false, "Caption request not found");
    // Every job reports "completed" at once, and the sentenced captions are rebuilt from its words
    // on each call.
    Json data{{"id", job->id}, {"status", "completed"}, {"trackingKey", job->trackingKey},
              {"createdAt", job->createdAt}, {"updatedAt", job->updatedAt},
              {"localVideoFilePath", job->localVideoFilePath}, {"generatedCaption", job->words},
              {"generatedCaptionSentenced", sentencesOf(job->words)}};
    if (!job->captionsSentenced.is_null())
        data["captionsSentenced"] = job->captionsSentenced;
    if (!job->translatedCaption.is_null()) {
        data["translatedCaption"] = job->translatedCaption;
        data["translatedLanguage"] = job->translatedLanguage;
    }
    return payload(data);
}

FakeReply FakeCaptionService::builtIn(const RecordedRequest &request)
{
    const std::string &method = request.method;
    const std::string &path = request.path;
    const Json body = request.json();
    const std::string v2 = kV2;

    // A plain health reply at the root and at the API prefix, with or without a trailing slash.
    if (method == "GET" && (path == "/" || path == v2 || path == v2 + "/"))
        return message(200, true, "Quillet test service");

    if (method == "POST" && (path == v2 + "/users/request-otp" || path == v2 + "/auth/email/send-otp")) {
        // The path decides whether the address is read from "email" or "phone".
        const bool byEmail = path.find("email") != std::string::npos;
        const std::string who = textOf(body, byEmail ? "email" : "phone");
        if (who.empty())
            return message(400, false, byEmail ? "Valid email is required" : "Valid phone number is required");
        // A new request replaces any earlier code for the same address.
        const std::string code = randomDigits(4);
        {
            std::lock_guard lock(m_mutex);
            m_codes[who] = code;
        }
        if (m_printCodes)
            std::cout << "Sign-in code for " << who << ": " << code << std::endl;
        return message(200, true, "OTP sent successfully");
    }
    if (method == "POST" && path == v2 + "/users/verify-otp") {
        const std::string phone = textOf(body, "phone");
        // An address with no code gives nullopt, which never equals a string; a matching code is
        // not used up and keeps working until a new one is requested.
        if (lastCode(phone) != textOf(body, "otp") || phone.empty())
            return message(400, false, "Invalid or expired code");
        return signIn(phone);
    }
    if (method == "POST" && path == v2 + "/auth/email/register") {
        const std::string email = textOf(body, "email");
        if (email.empty() || lastCode(email) != textOf(body, "code"))
            return message(400, false, "Invalid or expired code");
        {
            std::lock_guard lock(m_mutex);
            // An address registers once; a second attempt gets 409 even with a valid code.
            if (m_passwords.count(email))
                return message(409, false, "Email already registered");
            m_passwords[email] = textOf(body, "password");
        }
        FakeReply reply = signIn(email);
        // Registration answers 201 where sign-in by code answers 200.
        reply.status = 201;
        return reply;
    }
    if (method == "POST" && path == v2 + "/auth/email/login") {
        const std::string email = textOf(body, "email");
        bool known = false;
        {
            std::lock_guard lock(m_mutex);
            const auto found = m_passwords.find(email);
            known = found != m_passwords.end() && found->second == textOf(body, "password");
        }
        return known ? signIn(email) : message(401, false, "Invalid email or password");
    }
    // This route has no /api/v2 prefix, and its replies carry no success envelope.
    if (method == "POST" && path == "/auth/refresh") {
        std::string user;
        {
            std::lock_guard lock(m_mutex);
            const auto found = m_refreshTokens.find(textOf(body, "refresh_token"));
            if (found == m_refreshTokens.end())
                return FakeReply::json(401, Json{{"message", "Invalid refresh token"}});
            user = found->second;
            m_refreshTokens.erase(found); // refresh tokens are single-use
        }
        const Tokens tokens = issueTokens(user);
        return FakeReply::json(200, Json{{"access_token", tokens.accessToken}, {"refresh_token", tokens.refreshToken}});
    }
    if (method == "GET" && path == v2 + "/style-presets")
        return payload(stylePresets());
    if (method == "GET" && path == v2 + "/app-updates")
        return payload(Json{{"updates", Json::array()}, {"count", 0}});
    // Reached only through receiveUpload, after it has checked the type and length.
    if (method == "PUT" && startsWith(path, kStoragePrefix)) {
        FakeReply reply; // receiveUpload() has checked and kept the body
        reply.body = "OK";
        reply.contentType = "text/plain";
        return reply;
    }

    // Everything below needs a signed-in user.
    const std::optional<std::string> user = userOf(request);
    // Routes that need a token: GET of users/me or a status path, and any other method under
    // video-caption/; unknown routes skip this check and fall through to 404.
    const bool known = method == "GET" ? (path == v2 + "/users/me" || startsWith(path, kStatusPrefix))
                                       : startsWith(path, v2 + "/video-caption/");
    if (known && !user)
        return FakeReply::json(401, Json{{"success", false}, {"message", "Invalid or expired token"}});

    if (method == "GET" && path == v2 + "/users/me") {
        // user is set here, since a known route without a user has already returned 401.
        const bool byEmail = user->find('@') != std::string::npos;
        return payload(Json{{byEmail ? "email" : "phone", *user}, {"name", "Quillet tester"},
                            {"authMethod", byEmail ? "email" : "phone"}});
    }
    if (method == "POST" && path == v2 + "/video-caption/upload-audio") {
        std::lock_guard lock(m_mutex);
        // E.g. "audio/7-clip.m4a"; the counter keeps keys unique even for equal filenames.
        const std::string key = "audio/" + std::to_string(++m_counter) + "-" + textOf(body, "filename");
        return payload(Json{{"presignedUrl", baseUrl() + kStoragePrefix + key + "?signature=" + randomDigits(32) + "&expires=3600"},
                            {"key", key}});
    }
    if (method == "POST" && path == v2 + "/video-caption/request") {
        auto job = std::make_shared<Job>();
        double seconds = kFallbackAudioSeconds;
        {
            std::lock_guard lock(m_mutex);
            const int n = ++m_counter;
            job->id = "request-" + std::to_string(n);
            job->trackingKey = "track-" + std::to_string(n) + "-" + randomDigits(6);
            // Uses the duration measured when the upload of mediaKey succeeded, or
            // kFallbackAudioSeconds when none was recorded.
            if (auto found = m_audioSeconds.find(textOf(body, "mediaKey")); found != m_audioSeconds.end())
                seconds = found->second;
        }
        job->createdAt = job->updatedAt = isoNow();
        job->localVideoFilePath = textOf(body, "localVideoFilePath");
        job->words = wordsOver(seconds);
        {
            std::lock_guard lock(m_mutex);
            m_jobs[job->trackingKey] = job;
        }
        return payload(Json{{"id", job->id}, {"status", "completed"}, {"trackingKey", job->trackingKey},
                            {"createdAt", job->createdAt}});
    }
    if (method == "GET" && startsWith(path, kStatusPrefix))
        return captionStatus(path.substr(std::string(kStatusPrefix).size()));
    if (method == "POST" && (path == v2 + "/video-caption/translate-srt" || path == v2 + "/video-caption/save-state")) {
        std::shared_ptr<Job> job;
        {
            std::lock_guard lock(m_mutex);
            if (auto found = m_jobs.find(textOf(body, "trackingKey")); found != m_jobs.end())
                job = found->second;
        }
        if (!job)
            return message(404, false, "Caption request not found");
        // Held for the rest of the branch, since save-state changes the shared job.
        std::lock_guard lock(m_mutex);
        // Translation only answers; nothing is stored until a save-state request sends
        // translatedCaption.
        if (path.find("translate") != std::string::npos) {
            const std::string language = textOf(body, "targetLanguage");
            const Json sentences = translateSrt(textOf(body, "srtContent"), language);
            return payload(Json{{"trackingKey", job->trackingKey}, {"translatedLanguage", language},
                                {"translatedCaption", sentences}});
        }
        // Each field is replaced only when present, so a save-state request can change corrections
        // without touching an earlier translation.
        if (body.contains("correctedSentences"))
            job->captionsSentenced = body["correctedSentences"];
        if (body.contains("translatedCaption")) {
            job->translatedCaption = body["translatedCaption"];
            job->translatedLanguage = textOf(body, "translatedLanguage");
        }
        job->updatedAt = isoNow();
        return message(200, true, "Caption state saved");
    }
    // Any method and path not matched above ends here.
    return message(404, false, "Not found");
}

} // namespace quillet::test
