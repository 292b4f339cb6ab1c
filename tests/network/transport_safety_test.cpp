// What the client refuses: answers beyond their limit, and plain http beyond this machine.
#include "network/network_fixture.h"

#include "core/services/http/service_address_policy.h"
#include "support/deflated.h"
#include "support/process_memory.h"

#include <QTimer>

#include <algorithm>

namespace quillet::test {
namespace {

using AnswerLimitTest = NetworkTest;

// The one route used by the answer-limit and compression tests; each case enqueues its own answer
// there.
const std::string kLimited = "/limited";

// A plain-text answer with the given status, 200 unless stated otherwise.
FakeReply text(std::string body, int status = 200)
{
    return FakeReply{status, std::move(body), "text/plain"};
}

// A Content-Length header of length bytes, then the body once, then silence.
FakeReply announced(std::uint64_t length, std::string body)
{
    FakeReply reply = text(std::move(body));
    // announcedLength sets the Content-Length header apart from the body actually sent, so a
    // length can be announced without being delivered.
    reply.announcedLength = length;
    return reply;
}

// An answer that repeats chunk without end, with an optional announced length that is never met.
FakeReply endless(std::string chunk, std::optional<std::uint64_t> announcedLength = std::nullopt)
{
    FakeReply reply{200, std::move(chunk)};
    reply.endless = true;
    reply.announcedLength = announcedLength;
    return reply;
}

// Qt hands a body sent without a length on in large batches, the first after a few hundred
// milliseconds on this machine: the wait for answer bytes must be longer than that.
constexpr std::chrono::milliseconds kPatientReceive{5000};

// Sends a GET with a patient receive wait and a per-request answer limit, and returns the
// TransportError it ended with, or nullopt when it was answered.
std::optional<TransportError> failureOfGet(HttpTransport &transport, const QUrl &url, qint64 limitBytes)
{
    HttpRequest request = transport.request("GET", url);
    request.options.receiveTimeout = kPatientReceive;
    request.options.answerLimitBytes = limitBytes;
    return failureOf<TransportError>(transport.send(std::move(request)));
}

TEST_F(AnswerLimitTest, AnAnswerIsTakenInOnlyUpToItsLimit)
{
    // With the limit at 1000 bytes, a 1000-byte body is accepted and 1001 bytes is refused,
    // whatever the status.
    const std::string atLimit(1000, 'x');
    const struct
    {
        const char *name;
        FakeReply reply;
        bool refused;
    } cases[]{
        {"exactly the limit", text(atLimit), false},
        {"one byte over", text(atLimit + "x"), true},
        {"an error answer one byte over", text(atLimit + "x", 500), true},
        // Refused on the header alone: waiting for the rest would end in a receive time-out.
        {"a longer length announced, a little sent", announced(1001, "x"), true},
        {"sent without end", endless(atLimit), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        m_service.enqueue("GET", kLimited, c.reply);
        const std::optional<TransportError> failure = failureOfGet(m_client.transport(), url(kLimited), 1000);
        if (!c.refused) {
            // The message after << is only evaluated when the expectation fails, and then failure
            // holds a value, so the dereference is sound.
            EXPECT_FALSE(failure) << failure->toString().toStdString();
            continue;
        }
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->kind(), TransportError::Kind::AnswerTooLarge) << failure->toString().toStdString();
        // A refused answer carries no response, so callers cannot act on a partial body.
        EXPECT_FALSE(failure->response());
        ASSERT_TRUE(failure->wrappedError());
        EXPECT_EQ(failure->wrappedError()->message(),
                  QStringLiteral("The server's answer is larger than 1000 bytes and was refused"));
    }
    // The refusal is also logged, under the name answerTooLarge.
    EXPECT_TRUE(output().contains(QStringLiteral("║ Error: answerTooLarge")));
}

TEST_F(AnswerLimitTest, EndlessOrHugeJsonAnswersEndAtTheDefaultLimitWithMemoryFlat)
{
    // Builds a chunk of at least 64 KiB of transcript-like objects after an opening bracket; it
    // never closes, so no prefix of the stream is complete JSON.
    std::string chunk = "[";
    while (chunk.size() < 64 * 1024)
        chunk += "{\"text\":\"word\",\"start\":1.5,\"end\":2.5},";
    const std::string me = "/api/v2/users/me";
    // No answer limit is set here, so the default one is what must stop the answer; only the
    // receive wait is made patient.
    m_client.transport().setDefaultOptions({kShortLimits.connectTimeout, kShortLimits.sendTimeout, kPatientReceive});
    const struct
    {
        const char *name;
        FakeReply reply;
    } cases[]{
        {"chunked without end", endless(chunk)},
        {"a terabyte announced", endless(chunk, std::uint64_t(1) << 40)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        m_service.enqueue("GET", me, c.reply);
        const qint64 baselineKb = residentKb();
        qint64 peakKb = baselineKb;
        // Resident memory is sampled every 5 ms during the call, and the highest reading becomes
        // the peak.
        QTimer sampler;
        QObject::connect(&sampler, &QTimer::timeout, [&] { peakKb = std::max(peakKb, residentKb()); });
        sampler.start(5);
        const auto failure = failureOf<TransportError>(m_client.transport().get(url(me)));
        sampler.stop();

        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->kind(), TransportError::Kind::AnswerTooLarge);
        ASSERT_TRUE(failure->wrappedError());
        // The fake service compresses JSON, and a body repeating itself inflates like a bomb.
        EXPECT_TRUE(failure->wrappedError()->message()
                    == QStringLiteral("The server's answer is larger than 6 MiB and was refused")
                    || failure->wrappedError()->message()
                    == QStringLiteral("The server's answer expands more than 100 times when decompressed and was refused"))
            << failure->wrappedError()->message().toStdString();
        // Growth is measured from before the call to the highest reading, including one taken
        // after sampling stopped. It is checked against 48 MiB only where memory is measurable,
        // but it is always printed.
        const qint64 growthKb = std::max(peakKb, residentKb()) - baselineKb;
        std::cout << c.name << ": memory grew by " << growthKb / 1024.0 << " MB" << std::endl;
        if (kMemoryIsMeasurable) { // Qt hands the body on in batches of a few MiB
            EXPECT_LT(growthKb, 48 * 1024);
        }
    }
}

TEST_F(AnswerLimitTest, CompressedAnswersAreDecodedByUsAndDamagedOnesRefused)
{
    // Builds 20000 objects and a closing empty one, so the data array holds 20001 entries.
    std::string words = "{\"data\":[";
    for (int i = 0; i < 20000; ++i)
        words += "{\"text\":\"word" + std::to_string(i) + "\",\"start\":" + std::to_string(i) + "},";
    words += "{}]}";
    // With zlib's windowBits, 31 wraps the stream as gzip and 15 wraps it as zlib, which matches
    // the two encodings named in the cases.
    const std::string gzip = deflated(words, 31);
    const struct
    {
        const char *name;
        const char *encoding;
        std::string body;
        std::optional<QString> refusal;
    } cases[]{
        {"gzip", "gzip", gzip, std::nullopt},
        {"deflate", "deflate", deflated(words, 15), std::nullopt},
        {"cut short", "gzip", gzip.substr(0, gzip.size() / 2), QStringLiteral("The server's compressed answer is damaged")},
        {"not compressed at all", "gzip", words, QStringLiteral("The server's compressed answer is damaged")},
        {"an encoding not asked for", "br", words,
         QStringLiteral("The server's answer is in an encoding that was not asked for")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A JSON type that the fake service does not compress once more itself.
        FakeReply reply{200, c.body, "application/problem+json"};
        reply.headers = {{"Content-Encoding", c.encoding}};
        m_service.enqueue("GET", kLimited, reply);
        HttpRequest request = m_client.transport().request("GET", url(kLimited));
        request.options.receiveTimeout = kPatientReceive;
        if (!c.refusal) {
            const HttpResponse response = awaitTask(m_client.transport().send(std::move(request)));
            EXPECT_EQ(response.rawBody.toStdString(), words);
            ASSERT_TRUE(response.json);
            EXPECT_EQ((*response.json)["data"].size(), 20001u);
            continue;
        }
        const auto failure = failureOf<TransportError>(m_client.transport().send(std::move(request)));
        ASSERT_TRUE(failure);
        // These refusals come as kind Unknown and are told apart only by their message.
        EXPECT_EQ(failure->kind(), TransportError::Kind::Unknown);
        EXPECT_EQ(failure->message(), c.refusal);
    }
    // Qt decodes only what it asked for itself: asking here is what leaves decoding to us.
    EXPECT_EQ(m_service.requests().back().header("Accept-Encoding"), "gzip, deflate");
}

TEST(ServiceAddressTest, BeyondThisMachineOnlyHttpsIsAccepted)
{
    const struct
    {
        const char *address;
        bool accepted;
    } cases[]{
        {"https://captions.example.com", true},
        {"https://captions.example.com:8443/base", true},
        {"http://127.0.0.1:8787", true},
        {"http://[::1]:8787", true},
        {"http://localhost:8787", true},
        {"http://LocalHost", true},
        {"http://captions.example.com", false},
        {"http://127.0.0.1.example.com", false},
        {"http://localhost.example.com", false},
        {"http://10.0.0.5:8787", false},
        {"ftp://captions.example.com", false},
        {"captions.example.com", false},
        {"https://", false},
    };
    QStringList logged;
    // Captures log lines: an accepted address logs nothing, while a refused one logs exactly one
    // line naming it.
    Log::setSink([&](const QByteArray &line) { logged << QString::fromUtf8(line); });
    for (const auto &c : cases) {
        SCOPED_TRACE(c.address);
        // The address reaches the client through this environment variable, which initialize()
        // reads.
        qputenv("QUILLET_API_BASE_URL", c.address);
        HttpClient client;
        logged.clear();
        if (c.accepted) {
            EXPECT_NO_THROW(client.initialize());
            EXPECT_TRUE(client.isInitialized());
            EXPECT_TRUE(logged.isEmpty());
            continue;
        }
        // A refused address must throw InsecureServiceAddressError; if initialize() returns
        // instead, the case fails as accepted.
        try {
            client.initialize();
            ADD_FAILURE() << "accepted";
        } catch (const InsecureServiceAddressError &error) {
            EXPECT_TRUE(QString::fromUtf8(error.what()).contains(QStringLiteral("must start with https://")))
                << error.what();
        }
        EXPECT_FALSE(client.isInitialized());
        ASSERT_EQ(logged.size(), 1);
        EXPECT_TRUE(logged[0].startsWith(QStringLiteral("[HttpClient] The service address \"")));
    }
    // The sink and the variable are restored so that later tests log normally and use the default
    // address.
    Log::setSink({});
    qunsetenv("QUILLET_API_BASE_URL");
}

// An upload address may use https at any time; plain http is accepted only when the service itself
// is local. The scheme check ignores letter case, and file, ftp and scheme-relative addresses are
// refused.
TEST(ServiceAddressTest, TheAudioGoesOverTlsWheneverTheServiceDoes)
{
    const QUrl https(QStringLiteral("https://captions.example.com/api/v2/video-caption/upload-audio"));
    const QUrl local(QStringLiteral("http://127.0.0.1:8787/api/v2/video-caption/upload-audio"));
    const struct
    {
        const char *upload;
        QUrl service;
        bool accepted;
    } cases[]{
        {"https://bucket.example.com/a.mp3?sig=1", https, true},
        {"http://bucket.example.com/a.mp3?sig=1", https, false},
        {"HTTP://bucket.example.com/a.mp3", https, false},
        {"https://bucket.example.com/a.mp3", local, true},
        {"http://127.0.0.1:9000/storage/a.mp3", local, true},
        {"file:///home/someone/.bashrc", local, false},
        {"file:///home/someone/.bashrc", https, false},
        {"ftp://bucket.example.com/a.mp3", local, false},
        {"//bucket.example.com/a.mp3", https, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.upload) + " from " + c.service.toString().toStdString());
        EXPECT_EQ(ServiceAddressPolicy::acceptsUploadAddress(QUrl(QString::fromLatin1(c.upload)), c.service), c.accepted);
    }
}

} // namespace
} // namespace quillet::test
