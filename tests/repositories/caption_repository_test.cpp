/*
 * Tests the caption repository against the fixture's store and its fake web service. Records are
 * put straight into the store with store(), and replies for the status route are set with
 * answerStatus(). Each repository call is awaited with awaitTask and judged by its result and by
 * what the store then holds. The cases cover how a save finds the record to change, local reads
 * and a damaged stored list, merging a service status with the stored request, a store that was
 * never opened, and how service answers become caption failures.
 */
#include "repository_fixture.h"

#include "data/datasources/store_model.h"
#include "data/repositories/caption_repository_impl.h"
#include "data/repositories/project_repository_impl.h"
#include "domain/models/caption_request_model.h"

namespace quillet::test {
namespace {

class CaptionRepositoryTest : public RepositoryTest
{
protected:
    // Puts a processing record with a fixed media key, provider and one-word caption list, so
    // later reads and merges have stored values to compare against; callers look the record up
    // again by the returned copy's id.
    CaptionRequestModel store(const QString &requestId, const QString &trackingKey, const QString &path = {})
    {
        CaptionRequestModel record(requestId, QStringLiteral("processing"));
        record.trackingKey = trackingKey;
        record.localVideoFilePath = path;
        record.mediaKey = QStringLiteral("audio/1-a.mp3");
        record.provider = QStringLiteral("arvan");
        record.generatedCaptionJson = QStringLiteral(R"([{"text":"old","start":0,"end":1,"confidence":1}])");
        m_database.box<CaptionRequestModel>().put(record);
        return record;
    }

    // Makes the status route for key answer 200 with data wrapped in a success envelope.
    void answerStatus(const std::string &key, Json data)
    {
        m_service.setReply("GET", "/api/v2/video-caption/status/" + key,
                           FakeReply::json(200, Json{{"success", true}, {"data", std::move(data)}}));
    }

    // The repository and its project repository share the fixture's client and store, so its
    // writes can be read back through m_database.
    CaptionRepositoryImpl m_repository{m_client, std::make_shared<ProjectRepositoryImpl>(m_database)};
};

// The first save carries k1 with a new id and updates r1's record; the second has no tracking key
// and matches r2 by id; the third matches nothing and adds a record.
TEST_F(CaptionRepositoryTest, SavingMatchesByTrackingKeyThenByRequestId)
{
    const CaptionRequestModel byKey = store(QStringLiteral("r1"), QStringLiteral("k1"));
    const CaptionRequestModel byId = store(QStringLiteral("r2"), QStringLiteral("k2"));

    CaptionRequestData data;
    data.id = QStringLiteral("other-id");
    data.trackingKey = QStringLiteral("k1");
    data.status = QStringLiteral("completed");
    ASSERT_TRUE(awaitTask(m_repository.saveCaptionRequest(data)).isSuccess());
    auto record = m_database.box<CaptionRequestModel>().get(byKey.id);
    // The match was made by tracking key, so the stored request id is replaced by the saved one.
    EXPECT_EQ(record->requestId, QStringLiteral("other-id"));
    EXPECT_FALSE(record->generatedCaptionJson) << "an absent word list clears the stored one";

    data.id = QStringLiteral("r2");
    // With the tracking key empty, only the request id r2 is left to match on.
    data.trackingKey.clear();
    ASSERT_TRUE(awaitTask(m_repository.saveCaptionRequest(data)).isSuccess());
    EXPECT_EQ(m_database.box<CaptionRequestModel>().get(byId.id)->status, QStringLiteral("completed"));

    data.id = QStringLiteral("r3");
    data.trackingKey = QStringLiteral("k3");
    ASSERT_TRUE(awaitTask(m_repository.saveCaptionRequest(data)).isSuccess());
    // Neither r3 nor k3 is stored, so the save adds a new record instead of failing.
    EXPECT_TRUE(m_database.box<CaptionRequestModel>().query(CaptionRequestModel_::requestId.equals("r3")).findFirst());
}

TEST_F(CaptionRepositoryTest, LocalReadsGiveStoredValues)
{
    // A key with no stored record is a success that holds no data.
    auto unknown = awaitTask(m_repository.getCaptionRequestByTrackingKey(QStringLiteral("nope")));
    ASSERT_TRUE(unknown.isSuccess());
    EXPECT_FALSE(unknown.data());

    const CaptionRequestModel record = store(QStringLiteral("r1"), QStringLiteral("k1"));
    auto found = awaitTask(m_repository.getCaptionRequestByTrackingKey(QStringLiteral("k1")));
    ASSERT_TRUE(found.isSuccess() && found.data());
    // The read gives the stored localCreatedAt as createdAt and the stored JSON as a parsed word
    // list.
    EXPECT_EQ(found.data()->createdAt, record.localCreatedAt);
    EXPECT_EQ(found.data()->generatedCaption->at(0).value("text", ""), "old");

    // A damaged stored list is the operation's failure, not a crash.
    CaptionRequestModel damaged = record;
    // Valid JSON, but its items are numbers rather than word objects.
    damaged.generatedCaptionJson = QStringLiteral("[1, 2]");
    m_database.box<CaptionRequestModel>().put(damaged);
    auto failed = awaitTask(m_repository.getCaptionRequestByTrackingKey(QStringLiteral("k1")));
    ASSERT_FALSE(failed.isSuccess());
    EXPECT_TRUE(failed.failure().message().startsWith(QStringLiteral("Failed to get caption request: ")));
    // This local failure has the message prefix and no code.
    EXPECT_TRUE(failed.failure().code().isAbsent());
}

// The stored local path is kept when set, otherwise the service's path is used; media key and
// provider come from the store, the answer's words replace the stored list, and the sentenced list
// stays absent.
TEST_F(CaptionRepositoryTest, StatusIsMergedWithTheStoredRequest)
{
    const Json words = Json::array({Json{{"text", "hi"}, {"start", 0.0}, {"end", 0.5}, {"confidence", 0.9}}});
    const struct
    {
        QString localPath;
        QString expectedPath;
    } cases[] = {{QStringLiteral("/videos/mine.mp4"), QStringLiteral("/videos/mine.mp4")},
                 {QString(), QStringLiteral("/service/path.mp4")}};
    // n gives each case its own key and id, key-1/req-1 and key-2/req-2, so the records and
    // replies stay apart.
    int n = 0;
    for (const auto &c : cases) {
        const QString key = QStringLiteral("key-%1").arg(++n);
        const CaptionRequestModel record = store(QStringLiteral("req-%1").arg(n), key, c.localPath);
        answerStatus(key.toStdString(), Json{{"id", "req-" + std::to_string(n)}, {"status", "completed"},
                                             {"trackingKey", key.toStdString()}, {"localVideoFilePath", "/service/path.mp4"},
                                             {"generatedCaption", words}});
        const auto result = awaitTask(m_repository.getCaptionStatusByTrackingKey(key));
        ASSERT_TRUE(result.isSuccess()) << result.failure().toString().toStdString();
        EXPECT_EQ(result.data().localVideoFilePath, c.expectedPath);
        EXPECT_EQ(result.data().mediaKey, QStringLiteral("audio/1-a.mp3"));
        EXPECT_EQ(result.data().provider, QStringLiteral("arvan"));
        const auto stored = m_database.box<CaptionRequestModel>().get(record.id);
        EXPECT_EQ(stored->status, QStringLiteral("completed"));
        EXPECT_EQ(json::parse(*stored->generatedCaptionJson), words);
        // The answer had no sentenced captions, so none is stored.
        EXPECT_FALSE(stored->generatedCaptionSentencedJson);
    }
}

// A status answer with no id must not be merged into a stored record whose request id is also
// empty; the call itself still succeeds.
TEST_F(CaptionRepositoryTest, StatusWithoutIdNeverTouchesAnotherProject)
{
    CaptionRequestModel other(QString(), QStringLiteral("processing"));
    other.generatedCaptionJson = QStringLiteral("[]");
    m_database.box<CaptionRequestModel>().put(other);
    answerStatus("key-x", Json{{"status", "failed"}, {"trackingKey", "key-x"}});

    ASSERT_TRUE(awaitTask(m_repository.getCaptionStatusByTrackingKey(QStringLiteral("key-x"))).isSuccess());
    const auto kept = m_database.box<CaptionRequestModel>().get(other.id);
    // The unchanged status and list show that the failed answer was not written to that record.
    EXPECT_EQ(kept->status, QStringLiteral("processing"));
    EXPECT_EQ(kept->generatedCaptionJson, QStringLiteral("[]"));
}

// The DatabaseService is never initialized: network calls still return service data, but a save
// fails.
TEST_F(CaptionRepositoryTest, ClosedStoreStillGivesTheServiceData)
{
    DatabaseService closed;
    CaptionRepositoryImpl repository(m_client, std::make_shared<ProjectRepositoryImpl>(closed));
    answerStatus("k", Json{{"id", "r"}, {"status", "completed"}, {"trackingKey", "k"}});
    const auto status = awaitTask(repository.getCaptionStatusByTrackingKey(QStringLiteral("k")));
    ASSERT_TRUE(status.isSuccess());
    EXPECT_EQ(status.data().status, QStringLiteral("completed"));

    const auto requested = awaitTask(repository.requestCaption(QStringLiteral("/v.mp4"), QStringLiteral("m")));
    ASSERT_TRUE(requested.isSuccess());
    EXPECT_EQ(requested.data().provider, QStringLiteral("arvan"));
    // The result reports provider arvan, while the request body sent to the service names r2.
    EXPECT_EQ(m_service.requests().back().json().value("provider", ""), "r2");

    const auto saved = awaitTask(repository.saveCaptionRequest(requested.data()));
    ASSERT_FALSE(saved.isSuccess());
    // The store's own error text follows the save prefix.
    EXPECT_EQ(saved.failure(), CaptionFailure(QStringLiteral(
                                   "Failed to save caption request: Database not initialized. Call initialize() first.")));
}

TEST_F(CaptionRepositoryTest, ServiceFailuresKeepMessageAndCode)
{
    const std::string translate = "/api/v2/video-caption/translate-srt";
    const std::string request = "/api/v2/video-caption/request";
    // A 200 answer with success false still fails, with the server's message and no code.
    m_service.enqueue("POST", translate, FakeReply::json(200, Json{{"success", false}, {"message", "Quota used up"}}));
    auto translated = awaitTask(m_repository.translateSrt(QStringLiteral("1"), QStringLiteral("fa"), QStringLiteral("k")));
    ASSERT_FALSE(translated.isSuccess());
    EXPECT_EQ(translated.failure(), CaptionFailure(QStringLiteral("Quota used up")));

    m_service.enqueue("POST", request, FakeReply::json(403, Json{{"message", "Not your project"}}));
    auto requested = awaitTask(m_repository.requestCaption(QStringLiteral("/v.mp4"), QStringLiteral("m")));
    ASSERT_FALSE(requested.isSuccess());
    // The HTTP status 403 is kept as the failure's code, and the message gets a Forbidden prefix.
    EXPECT_EQ(requested.failure(), CaptionFailure(QStringLiteral("Forbidden: Not your project"), 403));

    m_service.enqueue("POST", request, FakeReply::json(200, Json{{"success", true}}));
    requested = awaitTask(m_repository.requestCaption(QStringLiteral("/v.mp4"), QStringLiteral("m")));
    ASSERT_FALSE(requested.isSuccess());
    EXPECT_EQ(requested.failure(), CaptionFailure(QStringLiteral("Failed to request caption: The server's answer holds no data")));

    // Only the kind of failure is checked for a body that is not JSON.
    m_service.enqueue("POST", request, FakeReply{200, "not json", "text/plain"});
    requested = awaitTask(m_repository.requestCaption(QStringLiteral("/v.mp4"), QStringLiteral("m")));
    ASSERT_FALSE(requested.isSuccess());
    EXPECT_EQ(requested.failure().kind(), Failure::Kind::Caption);
}

} // namespace
} // namespace quillet::test
