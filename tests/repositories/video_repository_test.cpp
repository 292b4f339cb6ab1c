/*
 * Tests the video repository's audio upload, video saving, video picking and session folder
 * against the fixture's fake caption service, scripted file dialogs and store. An upload first
 * POSTs to the upload-address path to get a presigned storage address and a key, then PUTs the
 * file to that address and returns the key. The tests read the fake service's recorded requests
 * and the captured log output to check both steps. They also check that any failing answer stops
 * the chain before storage and leaves no audio record. Saving and picking go through the dialogs
 * plugin, whose answer each test scripts before the call.
 */
#include "repository_fixture.h"

#include "core/utils/clock.h"
#include "data/datasources/store_model.h"
#include "data/repositories/video_messages.h"
#include "data/repositories/project_repository_impl.h"
#include "data/repositories/video_repository_impl.h"
#include "domain/models/media_model.h"

#include <QDir>
#include <QFileInfo>

namespace quillet::test {
namespace {

using namespace video_messages;

// Path of the POST that asks for the presigned storage address; tests script the fake service's
// answers on it and count calls to it.
constexpr char kUploadPath[] = "/api/v2/video-caption/upload-audio";

class VideoRepositoryTest : public RepositoryTest
{
protected:
    // Keeps only the storage uploads, in the order the fake service recorded them; the service
    // calls are POSTs, so the upload-address requests are left out.
    std::vector<RecordedRequest> storagePuts() const
    {
        std::vector<RecordedRequest> puts;
        for (const RecordedRequest &request : m_service.requests()) {
            if (request.method == "PUT")
                puts.push_back(request);
        }
        return puts;
    }

    // Media records of type "audio" in the store; failing uploads are checked to leave this empty.
    std::vector<MediaModel> audioRecords() const
    {
        return m_database.box<MediaModel>().query(MediaModel_::mediaType.equals(QStringLiteral("audio"))).find();
    }

    // Runs one upload to completion with the title "My clip". When a vector is given, each
    // progress fraction the repository reports is appended to it; otherwise the reports are
    // dropped.
    Result<QString> upload(const QString &path, std::vector<double> *progress = nullptr)
    {
        return awaitTask(m_repository.uploadAudio(
            path, [progress](double fraction) { if (progress) progress->push_back(fraction); }, QStringLiteral("My clip")));
    }

    // Declared in the derived class, so it is built after the base fixture's members and m_client
    // and m_database already exist when it takes them.
    VideoRepositoryImpl m_repository{m_client, std::make_shared<ProjectRepositoryImpl>(m_database)};
};

TEST_F(VideoRepositoryTest, UploadStreamsTheFileToTheAddressAndReturnsTheKey)
{
    // 300 KiB is 300 * 1024 = 307200 bytes, the fileSize the upload-address request must report
    // below.
    QByteArray bytes(300 * 1024, '\0');
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>((qint64(i) * 7919) % 251); // an int product overflows past 271 KB
    const QString path = writeFile(QStringLiteral("speech.mp3"), bytes);
    std::vector<double> progress;

    const Result<QString> result = upload(path, &progress);

    ASSERT_TRUE(result.isSuccess()) << result.failure().toString().toStdString();
    EXPECT_TRUE(result.data().startsWith(QStringLiteral("audio/")));
    const auto puts = storagePuts();
    ASSERT_EQ(puts.size(), 1u);
    // The returned key doubles as the storage path: the PUT goes to /storage/ followed by the key.
    EXPECT_EQ(puts[0].path, "/storage/" + result.data().toStdString());
    EXPECT_EQ(puts[0].body, bytes.toStdString());
    EXPECT_EQ(puts[0].header("Content-Type"), "audio/mpeg");
    EXPECT_EQ(puts[0].header("Content-Length"), std::to_string(bytes.size()));
    EXPECT_FALSE(puts[0].header("Authorization")) << "the storage address carries its own signature";

    // The first recorded request is the POST for the address. Its body carries the file name, the
    // type taken from the extension and the byte count.
    const Json request = m_service.requests().front().json();
    EXPECT_EQ(request.dump(), R"({"filename":"speech.mp3","fileType":"audio/mpeg","fileSize":307200,"clientIp":"0.0.0.0"})");

    ASSERT_FALSE(progress.empty());
    // The fractions never go down, and the last one reports the whole file.
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_DOUBLE_EQ(progress.back(), 1.0);

    // The signature of the presigned address never reaches the log.
    const std::string signature = puts[0].query.substr(puts[0].query.find('=') + 1, 32);
    // The signature value is the 32 characters after the first '=' of the PUT's query; none of it
    // may appear anywhere in the captured log.
    EXPECT_FALSE(output().contains(QString::fromStdString(signature)));
    EXPECT_TRUE(output().contains(QStringLiteral("║ UPLOAD AUDIO REQUEST")));
    EXPECT_TRUE(output().contains(QStringLiteral("║ S3 UPLOAD SUCCESS")));
    // The log shows the presigned address cut short after its opening characters.
    EXPECT_TRUE(output().contains(QStringLiteral("║ Presigned URL: http://1...")));
}

// Storage on the service's own host: the upload goes on the connection the service call before
// it left open, as the service's calls do among themselves.
TEST_F(VideoRepositoryTest, AnUploadAfterAServiceCallReusesItsConnection)
{
    // A service of this test's own; the environment variable below points the new client at it,
    // while the fixture's client is left as it was.
    FakeCaptionService keeping({false, true});
    ASSERT_TRUE(keeping.start());
    qputenv("QUILLET_API_BASE_URL", QByteArray::fromStdString(keeping.baseUrl()));
    const auto tokens = keeping.issueTokens();
    storeTokens(QString::fromStdString(tokens.accessToken), QString::fromStdString(tokens.refreshToken));
    keeping.setReply("GET", "/api/v2/status", FakeReply::json(200, {{"status", "processing"}}));
    HttpClient client;
    client.initialize();
    VideoRepositoryImpl videos(client, std::make_shared<ProjectRepositoryImpl>(m_database));

    // A plain GET first, so a connection to the service is already open when the upload starts.
    awaitTask(client.transport().get(QUrl(QString::fromStdString(keeping.baseUrl() + "/api/v2/status"))));
    const Result<QString> result = awaitTask(videos.uploadAudio(writeFile(QStringLiteral("speech.mp3"), QByteArray(4096, 's')),
                                                                {}, QStringLiteral("My clip")));

    ASSERT_TRUE(result.isSuccess()) << result.failure().toString().toStdString();
    std::vector<std::string> methods;
    for (const RecordedRequest &request : keeping.requests())
        methods.push_back(request.method);
    // One call of each kind, in order: the status GET, the upload-address POST and the storage
    // PUT.
    EXPECT_EQ(methods, (std::vector<std::string>{"GET", "POST", "PUT"}));
    // All three went over a single connection.
    EXPECT_EQ(keeping.connectionCount(), 1);
    keeping.stop();
    // Points clients made later back at the fixture's service.
    qputenv("QUILLET_API_BASE_URL", QByteArray::fromStdString(m_service.baseUrl()));
}

TEST_F(VideoRepositoryTest, FileTypeFollowsTheExtension)
{
    // Each case pairs a file name with the type that both the address request and the PUT must
    // carry. "clip.M4A" gives audio/mp4, so case does not matter. "clip.opus" and "CLIPOGG" (an
    // unlisted extension and none at all) both fall back to audio/mpeg. "a.b.ogg" gives audio/ogg,
    // so only the last suffix counts.
    const struct
    {
        const char *name;
        const char *type;
    } cases[] = {{"clip.M4A", "audio/mp4"}, {"clip.opus", "audio/mpeg"}, {"clip.wav", "audio/wav"},
                 {"clip.flac", "audio/flac"}, {"CLIPOGG", "audio/mpeg"}, {"a.b.ogg", "audio/ogg"}};
    for (const auto &c : cases) {
        const QString path = writeFile(QString::fromLatin1(c.name), QByteArray(100, 'x'));
        ASSERT_TRUE(upload(path).isSuccess()) << c.name;
        // Each successful upload records a POST and then a PUT, so the second-to-last request is
        // this case's POST.
        const Json request = m_service.requests()[m_service.requests().size() - 2].json();
        EXPECT_EQ(request.value("fileType", ""), c.type) << c.name;
        EXPECT_EQ(storagePuts().back().header("Content-Type"), c.type) << c.name;
    }
}

TEST_F(VideoRepositoryTest, MissingAudioFailsBeforeAnyRequest)
{
    // A path in the test folder with no file written to it.
    const Result<QString> result = upload(m_dir.filePath(QStringLiteral("none.mp3")));
    ASSERT_FALSE(result.isSuccess());
    EXPECT_EQ(result.failure(), FileFailure(kAudioMissing));
    // Existence is checked before anything is sent.
    EXPECT_TRUE(m_service.requests().empty());
}

TEST_F(VideoRepositoryTest, UnusableUploadAddressAnswersFailBeforeStorage)
{
    const std::string victim = writeFile(QStringLiteral("victim.txt"), "mine").toStdString();
    // Each scripted answer to the address POST, with the failure message it must produce. Plain
    // text is an invalid answer, and so is a JSON body sent as text/plain or a JSON array. An
    // object with no data object lacks data. An empty or non-string address, or a file or ftp
    // address, counts as no address. Status 201 gets as far as the key check, so it is taken as
    // success.
    const struct
    {
        FakeReply reply;
        QString message;
    } cases[] = {
        {FakeReply{200, "plain words", "text/plain"}, kInvalidAnswer},
        {FakeReply{200, "https://bucket.example/a.mp3?X-Amz-Signature=5e1f0c2b9d7a4f3e8c6b", "text/plain"}, kInvalidAnswer},
        {FakeReply{200, R"({"data":{"presignedUrl":"https://bucket.example/a.mp3?sig=5e1f0c2b9d7a4f3e8c6b","key":"k"}})",
                   "text/plain"},
         kInvalidAnswer},
        {FakeReply::json(200, Json::array({1, 2})), kInvalidAnswer},
        {FakeReply::json(200, Json{{"success", true}}), kAnswerWithoutData},
        {FakeReply::json(200, Json{{"data", "text"}}), kAnswerWithoutData},
        {FakeReply::json(200, Json{{"data", {{"presignedUrl", ""}, {"key", "k"}}}}), kNoPresignedUrl},
        {FakeReply::json(200, Json{{"data", {{"presignedUrl", 12}, {"key", "k"}}}}), kNoPresignedUrl},
        {FakeReply::json(201, Json{{"data", {{"presignedUrl", "http://127.0.0.1:1/x"}}}}), kNoFileKey},
        // Only web addresses: a file address would have the audio written over one of ours.
        {FakeReply::json(200, Json{{"data", {{"presignedUrl", "file://" + victim}, {"key", "k"}}}}), kNoPresignedUrl},
        {FakeReply::json(200, Json{{"data", {{"presignedUrl", "ftp://127.0.0.1:1/a.mp3"}, {"key", "k"}}}}), kNoPresignedUrl},
    };
    const QString path = writeFile(QStringLiteral("a.mp3"), QByteArray(10, 'a'));
    // enqueue scripts one answer, which only the next upload consumes.
    for (const auto &c : cases) {
        m_service.enqueue("POST", kUploadPath, c.reply);
        const Result<QString> result = upload(path);
        ASSERT_FALSE(result.isSuccess()) << c.reply.body;
        EXPECT_EQ(result.failure(), VideoFailure(c.message)) << c.reply.body;
    }
    // No case reached storage, stored an audio record or changed the victim file's contents.
    EXPECT_TRUE(storagePuts().empty());
    EXPECT_TRUE(audioRecords().empty());
    EXPECT_EQ(readFile(QString::fromStdString(victim)), "mine");
    EXPECT_FALSE(output().contains(QStringLiteral("5e1f0c2b9d7a4f3e8c6b"))) << "addresses in text answers are masked";
    // The masked form keeps the scheme and the last eight characters of the address.
    EXPECT_TRUE(output().contains(QStringLiteral("https://...4f3e8c6b")));
}

TEST_F(VideoRepositoryTest, RefusedUploadAddressRequestIsTheGenericFailure)
{
    // An error status on the address request itself.
    m_service.enqueue("POST", kUploadPath, FakeReply::json(500, Json{{"message", "down"}}));
    const Result<QString> result = upload(writeFile(QStringLiteral("a.mp3"), QByteArray(10, 'a')));
    ASSERT_FALSE(result.isSuccess());
    // A refused address request maps to the generic upload failure, yet still carries the
    // underlying error code.
    EXPECT_EQ(result.failure().kind(), Failure::Kind::Video);
    EXPECT_EQ(result.failure().message(), kAudioUploadFailed);
    EXPECT_TRUE(result.failure().code().isError());
}

TEST_F(VideoRepositoryTest, StorageFailuresNameTheirCause)
{
    const QString path = writeFile(QStringLiteral("a.mp3"), QByteArray(2048, 'a'));

    // The fake's storage path for this upload is scripted to refuse with 403 and an XML body.
    m_service.setReply("PUT", "/storage/audio/2-a.mp3", FakeReply{403, "<Error>AccessDenied</Error>", "application/xml"});
    Result<QString> result = upload(path);
    ASSERT_FALSE(result.isSuccess());
    // A storage status failure reads as the prefix followed by the status number, here "403".
    EXPECT_EQ(result.failure().message(), kStorageStatusPrefix + QStringLiteral("403"));
    EXPECT_TRUE(output().contains(QStringLiteral("║ S3 UPLOAD FAILED (TransportError)")));
    EXPECT_TRUE(output().contains(QStringLiteral("║ Response Status: 403")));
    // Drops the scripted answers, so the next upload gets the fake service's defaults again.
    m_service.clearScripts();

    // A storage address on which nothing listens.
    const std::string closed = FakeCaptionService::closedPortUrl();
    // The address the POST hands out points at the closed port; a refused connection gives its own
    // message rather than a status.
    m_service.enqueue("POST", kUploadPath,
                      FakeReply::json(200, Json{{"data", {{"presignedUrl", closed + "/storage/x?sig=1"}, {"key", "x"}}}}));
    result = upload(path);
    ASSERT_FALSE(result.isSuccess());
    EXPECT_EQ(result.failure().message(), kStorageConnectionError);
    // Neither failure stores a record or deletes the source file.
    EXPECT_TRUE(audioRecords().empty());
    EXPECT_TRUE(QFileInfo::exists(path)) << "the audio stays for the caller";
}

TEST_F(VideoRepositoryTest, StorageThatStallsHalfWayEndsInTheTimeOut)
{
    // Request limits for this repository only; the stall trips a 300 ms limit, as the failure
    // code's text shows below.
    const RequestOptions shortLimits{std::chrono::milliseconds(2000), std::chrono::milliseconds(300),
                                     std::chrono::milliseconds(300)};
    VideoRepositoryImpl repository(m_client, std::make_shared<ProjectRepositoryImpl>(m_database), shortLimits);
    // The fake storage stops reading partway through the body.
    m_service.setStorageUpload(FakeCaptionService::StorageUpload::StallHalfWay);
    // 4 << 20 is 4194304 bytes (4 MiB), large enough that the body is still being sent when the
    // stall begins.
    const QString path = writeFile(QStringLiteral("a.mp3"), QByteArray(4 << 20, 'a'));

    const Result<QString> result = awaitTask(repository.uploadAudio(path, {}, QStringLiteral("t")));

    ASSERT_FALSE(result.isSuccess());
    // The expected value reuses the result's own code, so this line checks kind and message while
    // accepting any code; the code's text is checked next.
    EXPECT_EQ(result.failure(), VideoFailure(kStorageUploadFailed, result.failure().code()));
    EXPECT_TRUE(result.failure().code().toString().contains(QStringLiteral("longer than 300 ms")))
        << result.failure().code().toString().toStdString();
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_TRUE(audioRecords().empty());
}

TEST_F(VideoRepositoryTest, StorageThatFailsHalfWayIsAFailure)
{
    // The fake storage breaks off halfway through the body.
    m_service.setStorageUpload(FakeCaptionService::StorageUpload::FailHalfWay);
    const QString path = writeFile(QStringLiteral("a.mp3"), QByteArray(4 << 20, 'a'));
    const Result<QString> result = upload(path);
    ASSERT_FALSE(result.isSuccess());
    EXPECT_EQ(result.failure().kind(), Failure::Kind::Video);
    // Either outcome is accepted: a 500 status or a broken connection.
    EXPECT_TRUE(result.failure().message() == kStorageStatusPrefix + QStringLiteral("500")
                || result.failure().message() == kStorageConnectionError)
        << result.failure().message().toStdString();
    EXPECT_TRUE(QFileInfo::exists(path));
}

TEST_F(VideoRepositoryTest, DurationRoundsUpToWholeSeconds)
{
    // Seconds are rounded up to whole seconds before becoming milliseconds. 12.3 gives 13000, an
    // exact 12.0 stays 12000, and even 0.001 becomes 1000.
    EXPECT_EQ(VideoRepositoryImpl::durationMsFromSeconds(12.3), 13000);
    EXPECT_EQ(VideoRepositoryImpl::durationMsFromSeconds(12.0), 12000);
    EXPECT_EQ(VideoRepositoryImpl::durationMsFromSeconds(0.001), 1000);
}

TEST_F(VideoRepositoryTest, SavingCopiesToTheChosenPath)
{
    const QString render = writeFile(QStringLiteral("output_overlay.mp4"), QByteArray("rendered video"));
    const QString out = m_dir.filePath(QStringLiteral("out"));
    // The dialog answers a path with no extension, so the saved file gets ".mp4" added.
    m_dialogs->answerWith(out);

    const Result<bool> result = awaitTask(m_repository.saveVideoToGallery(render));

    ASSERT_TRUE(result.isSuccess()) << result.failure().toString().toStdString();
    EXPECT_EQ(readFile(out + QStringLiteral(".mp4")), QByteArray("rendered video"));
    ASSERT_EQ(m_dialogs->calls.size(), 1u);
    // The dialog was asked once, with this title, a suggested name of the form Quillet_….mp4, and
    // the mp4, mov and mkv filters.
    EXPECT_EQ(m_dialogs->calls[0].title, QStringLiteral("Save video"));
    EXPECT_TRUE(m_dialogs->calls[0].suggestedName.startsWith(QStringLiteral("Quillet_")))
        << m_dialogs->calls[0].suggestedName.toStdString();
    EXPECT_TRUE(m_dialogs->calls[0].suggestedName.endsWith(QStringLiteral(".mp4")));
    EXPECT_EQ(m_dialogs->calls[0].extensions, (QStringList{"mp4", "mov", "mkv"}));

    // An upper-case ".MOV" answer counts as an extension, so the name is kept as given and no
    // ".mp4" is added.
    const QString upper = m_dir.filePath(QStringLiteral("OUT.MOV"));
    writeFile(QStringLiteral("OUT.MOV"), QByteArray("older file"));
    m_dialogs->answerWith(upper);
    ASSERT_TRUE(awaitTask(m_repository.saveVideoToGallery(render)).isSuccess());
    EXPECT_EQ(readFile(upper), QByteArray("rendered video")) << "an existing file is replaced";
    // QStringList::filter matches case-sensitively, so only OUT.MOV and anything left beside it is
    // counted, not the earlier out.mp4.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files).filter(QStringLiteral("OUT")).size(), 1)
        << "no temporary file is left beside it";
}

// Choosing the render's own path must leave its contents whole.
TEST_F(VideoRepositoryTest, SavingTheRenderOntoItselfKeepsIt)
{
    const QString render = writeFile(QStringLiteral("render.mp4"), QByteArray("rendered video"));
    m_dialogs->answerWith(render);
    ASSERT_TRUE(awaitTask(m_repository.saveVideoToGallery(render)).isSuccess());
    EXPECT_EQ(readFile(render), QByteArray("rendered video"));
}

TEST_F(VideoRepositoryTest, SavingFailures)
{
    const QString render = writeFile(QStringLiteral("render.mp4"), QByteArray("rendered video"));

    // A cancelled dialog.
    m_dialogs->answerWith(std::nullopt);
    Result<bool> result = awaitTask(m_repository.saveVideoToGallery(render));
    ASSERT_FALSE(result.isSuccess());
    EXPECT_EQ(result.failure(), FileFailure(kSaveCancelled));

    // The dialog still answers nothing, yet the failure is the missing video, so the source is
    // checked before a cancelled answer can count.
    result = awaitTask(m_repository.saveVideoToGallery(m_dir.filePath(QStringLiteral("gone.mp4"))));
    ASSERT_FALSE(result.isSuccess());
    EXPECT_EQ(result.failure(), FileFailure(kVideoMissing));

    // A target in a folder that does not exist: the failure, and nothing written anywhere.
    m_dialogs->answerWith(m_dir.filePath(QStringLiteral("no/such/dir/out.mp4")));
    result = awaitTask(m_repository.saveVideoToGallery(render));
    ASSERT_FALSE(result.isSuccess());
    EXPECT_EQ(result.failure().message(), kSaveFailed);
    // The failure carries the underlying error code.
    EXPECT_FALSE(result.failure().code().isAbsent());
}

TEST_F(VideoRepositoryTest, PickingAVideo)
{
    const QString video = writeFile(QStringLiteral("holiday.mov"), QByteArray("video"));
    // The dialog hands back an existing file, and its path is the result unchanged.
    m_dialogs->answerWith(video);
    Result<QString> result = awaitTask(m_repository.pickVideo());
    ASSERT_TRUE(result.isSuccess());
    EXPECT_EQ(result.data(), video);
    // The picker offers mp4 among its filters.
    EXPECT_TRUE(m_dialogs->calls[0].extensions.contains(QStringLiteral("mp4")));

    m_dialogs->answerWith(std::nullopt);
    result = awaitTask(m_repository.pickVideo());
    ASSERT_FALSE(result.isSuccess());
    EXPECT_EQ(result.failure(), FileFailure(kNoVideoChosen));

    // A chosen path with no file behind it fails with its own message.
    m_dialogs->answerWith(m_dir.filePath(QStringLiteral("vanished.mp4")));
    result = awaitTask(m_repository.pickVideo());
    ASSERT_FALSE(result.isSuccess());
    EXPECT_EQ(result.failure(), FileFailure(kChosenVideoMissing));

    // With no FileDialogs plugin registered, picking fails with kPickFailed and carries an error
    // code.
    platform::PluginRegistry::instance().remove(QString::fromLatin1(platform::FileDialogs::kPluginName));
    result = awaitTask(m_repository.pickVideo());
    ASSERT_FALSE(result.isSuccess());
    EXPECT_EQ(result.failure().message(), kPickFailed);
    EXPECT_FALSE(result.failure().code().isAbsent());
}

TEST_F(VideoRepositoryTest, SessionDirectoryLiesUnderDocuments)
{
    // The clock is fixed at 1700000000123 ms, and that number becomes the folder name's suffix.
    const ScopedClock clock([] { return QDateTime::fromMSecsSinceEpoch(1700000000123); });
    const Result<QString> result = awaitTask(m_repository.createSessionDirectory());
    ASSERT_TRUE(result.isSuccess());
    EXPECT_EQ(result.data(), StandardDirectories::documents() + QStringLiteral("/overlay_session_1700000000123"));
    EXPECT_TRUE(QFileInfo(result.data()).isDir());

    // documents is a file here, so no directory can be made under it.
    QDir(StandardDirectories::documents()).removeRecursively();
    writeFile(QStringLiteral("documents"), "x");
    const Result<QString> failed = awaitTask(m_repository.createSessionDirectory());
    ASSERT_FALSE(failed.isSuccess());
    EXPECT_EQ(failed.failure().message(), kSessionDirectoryFailed);
}

} // namespace
} // namespace quillet::test
