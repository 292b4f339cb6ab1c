// The data source against the fake service: failures, readers, request shapes and a full road.
#include "network/network_fixture.h"

#include "core/errors/missing_payload_error.h"
#include "data/datasources/v2_api_data_source.h"

namespace quillet::test {
namespace {

using Json = nlohmann::ordered_json;
using DataSourceTest = NetworkTest;

// Builds a FakeReply from a status, a body and a content type that defaults to JSON, so each case
// below needs only the status and the body.
FakeReply reply(int status, std::string body, std::string contentType = "application/json")
{
    FakeReply r;
    r.status = status;
    r.body = std::move(body);
    r.contentType = std::move(contentType);
    return r;
}

// Each case queues one answer on the status path and reads the failure back as a VideoException
// with its exact message and code. A 201 with a well-formed body and an empty 200 both count as an
// invalid response. Reading failures carry no code, while HTTP failures carry their status and use
// the service's message when the body has one.
TEST_F(DataSourceTest, FailuresBecomeEnglishVideoExceptions)
{
    // An empty code, written {}, is what every reading failure is expected to carry.
    struct Case
    {
        FakeReply answer;
        QString message;
        ErrorCode code;
    };
    // 300 << 10 is 307,200 characters of padding, enough to make the answer a long one.
    const std::vector<Case> cases{
        {reply(201, R"({"success":true,"data":{}})"), "Request failed: Invalid response from server", {}},
        {reply(200, ""), "Request failed: Invalid response from server", {}},
        {reply(200, R"([1,2])"), "Request failed: answer: expected an object, got array", {}},
        {reply(200, "{broken", "application/json"), "Request failed: answer: expected a JSON object, got text", {}},
        // Long answers are read on a worker: the same failures come back.
        {reply(200, R"({"pad":")" + std::string(300 << 10, 'x')), "Request failed: answer: expected a JSON object, got text", {}},
        {reply(200, "[" + std::string(300 << 10, ' ') + "1]"), "Request failed: answer: expected an object, got array", {}},
        {reply(404, R"({"message":"no such project"})"), "Not found: no such project", 404},
        {reply(404, R"({"success":false})"), "Not found: HTTP request failed", 404},
        {reply(418, ""), "HTTP error (418): HTTP request failed", 418},
        {reply(429, R"({"message":"slow down"})"), "Too many requests: slow down", 429},
        {reply(500, "<html><h1>Internal error</h1></html>", "text/html"), "Server error: HTTP request failed", 500},
    };
    // One data source serves every case; the loop queues exactly one answer before each call, so
    // no case can take another case's answer.
    V2ApiDataSource dataSource(m_client);
    for (const Case &c : cases) {
        m_service.enqueue("GET", "/api/v2/video-caption/status/k", c.answer);
        const auto error = failureOf<VideoException>(dataSource.getCaptionStatusByTrackingKey(QStringLiteral("k")));
        // The case's message is streamed so a failure names the case that produced it.
        ASSERT_TRUE(error) << c.message.toStdString();
        EXPECT_EQ(error->message(), c.message);
        EXPECT_EQ(error->code(), c.code) << c.message.toStdString();
    }
}

TEST_F(DataSourceTest, NoAnswerAndNoTransportAreReportedWithoutCode)
{
    // A base URL on a closed port gives a transport failure, reported with the connection message
    // and no code.
    qputenv("QUILLET_API_BASE_URL", QByteArray::fromStdString(FakeCaptionService::closedPortUrl()));
    V2ApiDataSource dataSource(m_client);
    auto error = failureOf<VideoException>(dataSource.getStylePresets());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->message(), QStringLiteral("Connection error. Please check your internet connection."));
    EXPECT_TRUE(error->code().isAbsent());

    // A client that was never initialised fails before any request is sent, under the same
    // "Request failed:" prefix as a reading failure.
    HttpClient uninitialised;
    error = failureOf<VideoException>(V2ApiDataSource(uninitialised).getAppUpdates());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->message(), QStringLiteral("Request failed: HttpClient not initialized. Call initialize() before using."));

    // The same data source is expected to follow the changed variable and reach the fake service,
    // which then holds the connection open until the client gives up with a timeout.
    qputenv("QUILLET_API_BASE_URL", QByteArray::fromStdString(m_service.baseUrl()));
    FakeReply silent;
    silent.neverAnswer = true;
    m_service.enqueue("GET", "/api/v2/app-updates", silent);
    error = failureOf<VideoException>(dataSource.getAppUpdates());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->message(), QStringLiteral("Connection timeout"));
}

// An answer without generatedCaption or error must leave those optional and empty rather than turn
// them into empty lists. A sentence without words reads as an empty word list. A missing createdAt
// becomes the current time.
TEST_F(DataSourceTest, CaptionStatusReaderKeepsAbsentListsAbsent)
{
    m_service.enqueue("GET", "/api/v2/video-caption/status/k",
                      reply(200, R"({"success":true,"data":{"id":"r1","status":"done","trackingKey":"k",
                        "updatedAt":"2024-03-01T10:00:00.000Z",
                        "generatedCaptionSentenced":[{"start":1,"end":2},{"words":[{"text":"hi","start":1,"end":1.5}]}]}})"));
    // Taken before the request, so a createdAt filled with the current time is at or after it; the
    // one-second slack covers clock granularity.
    const QDateTime before = QDateTime::currentDateTime();
    const CaptionStatusResponse status = awaitTask(V2ApiDataSource(m_client).getCaptionStatusByTrackingKey("k"));
    EXPECT_EQ(status.id, QStringLiteral("r1"));
    EXPECT_FALSE(status.generatedCaption.has_value());
    EXPECT_FALSE(status.error.has_value());
    ASSERT_TRUE(status.generatedCaptionSentenced);
    EXPECT_TRUE((*status.generatedCaptionSentenced)[0].words.isEmpty());
    // The word in the answer has no fourth value, and the reader fills it with 0.0.
    EXPECT_EQ((*status.generatedCaptionSentenced)[1].words[0], (CaptionWord{"hi", 1.0, 1.5, 0.0}));
    EXPECT_GE(status.createdAt, before.addSecs(-1)); // absent: now
    EXPECT_EQ(status.updatedAt, QDateTime::fromString("2024-03-01T10:00:00.000Z", Qt::ISODateWithMs));
    // The log counts the absent generatedCaption as length 0, while the struct itself keeps it
    // absent.
    EXPECT_TRUE(output().contains(QStringLiteral(
        "[CaptionStatusByTrackingKey] Parsed CaptionStatusResponse: id=r1, status=done, trackingKey=k, error=null, "
        "generatedCaption length=0, generatedCaptionSentenced length=2\n")));
}

// Reading errors reach the awaiting caller as their own exception types, not wrapped in
// VideoException: a number for id or a non-date createdAt gives JsonFormatError, and a missing
// data field gives MissingPayloadError.
TEST_F(DataSourceTest, WrongTypesAndMissingPayloadsFailTheReading)
{
    V2ApiDataSource dataSource(m_client);
    m_service.enqueue("GET", "/api/v2/video-caption/status/k", reply(200, R"({"success":true,"data":{"id":7}})"));
    EXPECT_THROW(awaitTask(dataSource.getCaptionStatusByTrackingKey("k")), JsonFormatError);
    m_service.enqueue("GET", "/api/v2/video-caption/status/k", reply(200, R"({"success":true,"data":{"createdAt":"yesterday"}})"));
    EXPECT_THROW(awaitTask(dataSource.getCaptionStatusByTrackingKey("k")), JsonFormatError);
    m_service.enqueue("GET", "/api/v2/video-caption/status/k", reply(200, R"({"success":true})"));
    EXPECT_THROW(awaitTask(dataSource.getCaptionStatusByTrackingKey("k")), MissingPayloadError);
    const std::string pad(300 << 10, ' '); // a long answer, read on a worker: its errors keep their kind
    // Trailing spaces are JSON whitespace, so only the size of the body changes, never what it
    // parses to.
    m_service.enqueue("GET", "/api/v2/video-caption/status/k", reply(200, R"({"success":true,"data":{"id":7}})" + pad));
    EXPECT_THROW(awaitTask(dataSource.getCaptionStatusByTrackingKey("k")), JsonFormatError);
    m_service.enqueue("GET", "/api/v2/video-caption/status/k", reply(200, R"({"success":true})" + pad));
    EXPECT_THROW(awaitTask(dataSource.getCaptionStatusByTrackingKey("k")), MissingPayloadError);
    // A refused caption request has no payload, so it fails as MissingPayloadError rather than
    // with the service's message.
    m_service.enqueue("POST", "/api/v2/video-caption/request", reply(200, R"({"success":false,"message":"x"})"));
    EXPECT_THROW(awaitTask(dataSource.requestCaption("/v.mp4", "key")), MissingPayloadError);
    m_service.enqueue("GET", "/api/v2/style-presets", reply(200, R"({"success":true})"));
    // Style presets tolerate a missing payload and come back as an empty list.
    EXPECT_TRUE(awaitTask(dataSource.getStylePresets()).isEmpty());
}

// A tracking key is percent-encoded as a single path segment, so its '/', '?', '=' and '#' cannot
// add path parts, a query or a fragment.
TEST_F(DataSourceTest, TrackingKeyIsOnePathSegment)
{
    V2ApiDataSource dataSource(m_client);
    // Only the request that reaches the service is checked here; the call's outcome is ignored.
    failureOf<VideoException>(dataSource.getCaptionStatusByTrackingKey(QStringLiteral("../users/me?x=1#y")));
    EXPECT_EQ(m_service.requests().back().path, "/api/v2/video-caption/status/..%2Fusers%2Fme%3Fx%3D1%23y");
    EXPECT_EQ(m_service.requests().back().query, "");
    // A key of ".." alone is refused before anything is sent: the service still counts only the
    // first request.
    const auto error = failureOf<VideoException>(dataSource.getCaptionStatusByTrackingKey(QStringLiteral("..")));
    ASSERT_TRUE(error);
    EXPECT_EQ(m_service.requests().size(), 1u);
}

// A refusal's message becomes the failure message, and so does the message of a success that has
// no data.
TEST_F(DataSourceTest, TranslationAndStateSaveReportRefusals)
{
    V2ApiDataSource dataSource(m_client);
    m_service.enqueue("POST", "/api/v2/video-caption/translate-srt", reply(200, R"({"success":false,"message":"m"})"));
    EXPECT_EQ(failureOf<VideoException>(dataSource.translateSrt("srt", "en", "k"))->message(), QStringLiteral("m"));
    m_service.enqueue("POST", "/api/v2/video-caption/translate-srt", reply(200, R"({"success":true,"message":"no data"})"));
    EXPECT_EQ(failureOf<VideoException>(dataSource.translateSrt("srt", "en", "k"))->message(), QStringLiteral("no data"));
    // ordered_json equality keeps key order, so this also pins the order of the fields in the
    // request body.
    EXPECT_EQ(m_service.requests().back().json(),
              Json::parse(R"({"trackingKey":"k","srtContent":"srt","targetLanguage":"en"})"));
    EXPECT_TRUE(output().contains(QStringLiteral("[V2ApiDataSource.translateSrt] trackingKey=k, targetLanguage=en\n")));

    m_service.enqueue("POST", "/api/v2/video-caption/save-state", reply(200, R"({"success":false,"message":"locked"})"));
    EXPECT_EQ(failureOf<VideoException>(dataSource.saveCaptionState("k"))->message(), QStringLiteral("locked"));
    // Saving without a state sends only the tracking key.
    EXPECT_EQ(m_service.requests().back().body, R"({"trackingKey":"k"})");
}

// The built-in service end to end: a signed-in session asks for captions, reads them back,
// translates and stores an edit.
TEST_F(DataSourceTest, CaptionRoadOnTheBuiltInService)
{
    // Tokens issued by the fake service and stored here give the requests a signed-in session.
    const FakeCaptionService::Tokens session = m_service.issueTokens();
    storeTokens(QString::fromStdString(session.accessToken), QString::fromStdString(session.refreshToken));
    V2ApiDataSource dataSource(m_client);

    const CaptionRequestResponse request = awaitTask(dataSource.requestCaption("/videos/clip.mp4", "audio/1-clip.mp3"));
    EXPECT_FALSE(request.trackingKey.isEmpty());
    // The caption request names its provider as "r2".
    EXPECT_EQ(m_service.requests().back().json()["provider"], "r2");

    CaptionStatusResponse status = awaitTask(dataSource.getCaptionStatusByTrackingKey(request.trackingKey));
    ASSERT_TRUE(status.generatedCaption && status.generatedCaptionSentenced);
    EXPECT_EQ(status.generatedCaption->size(), 20); // ten seconds of half-second words
    // The local video path sent with the request comes back in the status.
    EXPECT_EQ(status.localVideoFilePath, QStringLiteral("/videos/clip.mp4"));

    const TranslateSrtResponse translation = awaitTask(
        dataSource.translateSrt("1\n00:00:00,000 --> 00:00:01,000\nHello world\n", "en", request.trackingKey));
    EXPECT_EQ(translation.translatedCaption.size(), 1u);

    // The first sentence is written back as the corrected state. The next status read must then
    // return it as captionsSentenced with exactly one entry.
    Json corrected = Json::array({status.generatedCaptionSentenced->first().toJson()});
    awaitTask(dataSource.saveCaptionState(request.trackingKey, corrected));
    status = awaitTask(dataSource.getCaptionStatusByTrackingKey(request.trackingKey));
    ASSERT_TRUE(status.captionsSentenced);
    EXPECT_EQ(status.captionsSentenced->size(), 1);
    // The built-in service offers three style presets and no app updates.
    EXPECT_EQ(awaitTask(dataSource.getStylePresets()).size(), 3);
    EXPECT_TRUE(awaitTask(dataSource.getAppUpdates()).updates.isEmpty());
}

} // namespace
} // namespace quillet::test
