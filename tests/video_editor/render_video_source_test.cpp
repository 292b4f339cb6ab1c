// Finding the video a render reads: the candidates' order, the cache and the download.
#include "core/errors/app_exception.h"
#include "data/datasources/database_service.h"
#include "core/services/video_local_storage.h"
#include "core/utils/standard_directories.h"
#include "data/repositories/project_repository_impl.h"
#include "fake_service/fake_caption_service.h"
#include "presentation/features/video_editor/render/render_video_source.h"
#include "render/render_fixture.h"
#include "support/await_task.h"
#include "support/closing_alert_tls_server.h"
#include "support/hostile_server.h"
#include "support/loopback_tls.h"
#include "support/media_clips.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace quillet;

namespace {

// Each test gets its own temporary folder, a running fake HTTP service, a database whose files sit
// under that folder, and a log capture.
class RenderVideoSourceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_service.start());
        // The root is set before the store initializes, so the database and the video cache land
        // inside m_dir.
        StandardDirectories::setRoot(m_dir.filePath(QStringLiteral("root")));
        test::awaitTask(m_store.initialize());
    }
    void TearDown() override
    {
        // The root pointed into m_dir, which goes away with the fixture, so it is reset to keep
        // later code from writing there.
        StandardDirectories::setRoot({});
        m_service.stop();
    }

    // The default bytes are not a real video. Local candidates only need to exist, as the first
    // test shows by resolving to such files.
    QString file(const QString &name, const QByteArray &bytes = "video")
    {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    // A small real video, made once for these tests: a download must be a whole video to be kept.
    static const std::string &videoBytes()
    {
        // The lambda runs once per program run. It yields an empty string when the clip cannot be
        // read, and tests guard against that with ASSERT_FALSE(empty).
        static const std::string bytes = [] {
            QTemporaryDir folder;
            QFile clip(test::MediaClips(folder.path()).make({QStringLiteral("clip.mp4"), 160, 120, 1.0, false, 0}));
            return clip.open(QIODevice::ReadOnly) ? clip.readAll().toStdString() : std::string();
        }();
        return bytes;
    }

    // This joins the fake service's base URL with the path, so the requests it builds reach
    // m_service and are counted by it.
    QString address(const std::string &path) const { return QString::fromStdString(m_service.baseUrl() + path); }

    // The error a task ends with ("" when it succeeds).
    template<class T>
    static QString failureOf(QCoro::Task<T> task)
    {
        // Only AppException is caught. Any other exception escapes and fails the test.
        try {
            test::awaitTask(std::move(task));
        } catch (const AppException &error) {
            return error.toString();
        }
        return {};
    }

    QTemporaryDir m_dir;
    DatabaseService m_store;
    // Members are built in declaration order, so m_store exists before the repository that is
    // handed it.
    std::shared_ptr<ProjectRepository> m_projects = std::make_shared<ProjectRepositoryImpl>(m_store);
    test::FakeCaptionService m_service;
    test::CapturedLog m_log;
};

// Answers every connection with a header that promises more bytes than it sends, then hangs up.
class DroppingServer : public QTcpServer
{
public:
    DroppingServer()
    {
        // The server listens on a port the system picks, which address() reads back.
        listen(QHostAddress::LocalHost);
        connect(this, &QTcpServer::newConnection, this, [this] {
            QTcpSocket *socket = nextPendingConnection();
            connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                socket->readAll();
                // The header announces 100000 bytes, but only 4000 follow before the disconnect.
                // The client therefore sees a cut answer, whatever the request was.
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: video/mp4\r\nContent-Length: 100000\r\n\r\n");
                socket->write(QByteArray(4000, 'v'));
                socket->flush();
                socket->disconnectFromHost();
            });
        });
    }
    QString address() const { return QStringLiteral("http://127.0.0.1:%1/clip.mp4").arg(serverPort()); }
};

} // namespace

TEST_F(RenderVideoSourceTest, candidatesComeInOrderWithoutRepeatsAndTheFirstLocalFileWins)
{
    const QString local = file(QStringLiteral("local.mp4"));
    const QString other = file(QStringLiteral("other.mp4"));
    // The cache file name is derived from the whole address, query included.
    const QString web = address("/videos/clip.mp4?signature=secret");
    const QString missing = m_dir.filePath(QStringLiteral("missing.mp4"));
    // This stored project's path is other and its key is key-2, which is how the fourth case
    // reaches it.
    MediaModel project(QStringLiteral("Stored"), QStringLiteral("video"), 1000, other, 5, QStringLiteral("mp4"));
    project.trackingKey = QStringLiteral("key-2");
    ASSERT_TRUE(m_projects->addProject(project).isSuccess());
    struct Case
    {
        const char *name;
        RenderVideoSource::Known known;
        QStringList candidates;
        QString resolved;
    };
    const Case cases[] = {
        {"file:// local path first, then the address and its cache file",
         {QStringLiteral("file://") + local, web, QStringLiteral("key-1"), std::nullopt},
         {local, web, VideoLocalStorage::cacheFileFor(web)}, local},
        {"a missing local path gives way to the player's file",
         {missing, missing, std::nullopt, other}, {missing, other}, other},
        {"the same path given twice is tried once",
         {local, QStringLiteral("file://") + local, QString(), local}, {local}, local},
        {"the project stored with the key, in the projects handed in",
         {missing, missing, QStringLiteral("key-2"), std::nullopt}, {missing, other}, other},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RenderVideoSource::candidates(c.known, *m_projects), c.candidates);
        // No progress callback is passed, since none of these cases downloads.
        EXPECT_EQ(test::awaitTask(RenderVideoSource::resolve(c.known, m_projects, {})), c.resolved);
    }
    // A local file won every case, so the address was never fetched.
    EXPECT_EQ(m_service.count("GET", "/videos/clip.mp4"), 0);
    EXPECT_TRUE(m_log.contains(QStringLiteral("[VideoRender] Using local video path: ") + local));

    // Nothing local and nothing to download: every candidate is named.
    EXPECT_EQ(failureOf(RenderVideoSource::resolve({missing, QStringLiteral("file://") + missing + QStringLiteral("2"),
                                                     std::nullopt, std::nullopt},
                                                    m_projects, {})),
              QStringLiteral("Local video file does not exist. Tried: ") + missing + QStringLiteral(", ") + missing +
                  QStringLiteral("2"));
    // A path that is not an address is checked as it is.
    EXPECT_EQ(failureOf(RenderVideoSource::getOrDownloadVideo(QStringLiteral("file://") + missing, {})),
              QStringLiteral("Local video file does not exist: ") + missing);
    EXPECT_TRUE(m_log.contains(QStringLiteral("[VideoRender] Converted file:// URL: file://") + missing +
                               QStringLiteral(" -> ") + missing));
    // A null address fails at once with its own message.
    EXPECT_EQ(failureOf(RenderVideoSource::getOrDownloadVideo(std::nullopt, {})), QStringLiteral("Video URL is null"));
}

TEST_F(RenderVideoSourceTest, aRemoteVideoIsDownloadedOnceIntoTheCache)
{
    const std::string &body = videoBytes();
    ASSERT_FALSE(body.empty());
    m_service.setReply("GET", "/videos/clip.mp4", test::FakeReply{200, body, "video/mp4"});
    const QString web = address("/videos/clip.mp4");
    // The local path does not exist and no key or player file is given, so resolve falls through
    // to the address.
    const RenderVideoSource::Known known{m_dir.filePath(QStringLiteral("gone.mp4")), web, std::nullopt, std::nullopt};
    QList<double> progress;
    const QString path = test::awaitTask(RenderVideoSource::resolve(known, m_projects, [&](double p) { progress << p; }));

    EXPECT_EQ(path, VideoLocalStorage::cacheFileFor(web));
    // The cache sits in video_cache under the documents folder, which SetUp placed inside this
    // test's root.
    EXPECT_TRUE(path.startsWith(StandardDirectories::documents() + QStringLiteral("/video_cache/")));
    EXPECT_EQ(QFileInfo(path).size(), qint64(body.size()));
    ASSERT_FALSE(progress.isEmpty());
    // Progress is reported as a fraction, ending at exactly 1.0.
    EXPECT_DOUBLE_EQ(progress.last(), 1.0);
    EXPECT_EQ(m_service.count("GET", "/videos/clip.mp4"), 1);

    // A cache hit: no second request.
    EXPECT_EQ(test::awaitTask(RenderVideoSource::resolve(known, m_projects, {})), path);
    EXPECT_EQ(test::awaitTask(RenderVideoSource::getOrDownloadVideo(web, {})), path);
    EXPECT_EQ(m_service.count("GET", "/videos/clip.mp4"), 1);
}

TEST_F(RenderVideoSourceTest, aRedirectToAnotherHostIsFollowedAndCachedUnderTheGivenAddress)
{
    // Its own port makes the redirect cross to another origin.
    test::FakeCaptionService storage; // another origin: its own port
    ASSERT_TRUE(storage.start());
    const std::string &body = videoBytes();
    storage.setReply("GET", "/bucket/clip.mp4", test::FakeReply{200, body, "video/mp4"});
    test::FakeReply moved{302, "moved", "text/plain"};
    moved.headers = {{"Location", storage.baseUrl() + "/bucket/clip.mp4"}};
    m_service.setReply("GET", "/videos/moved.mp4", moved);

    const QString web = address("/videos/moved.mp4");
    const QString path = test::awaitTask(RenderVideoSource::getOrDownloadVideo(web, {}));
    // The file is cached under the address first asked for, not under the redirect's target.
    EXPECT_EQ(path, VideoLocalStorage::cacheFileFor(web));
    QFile cached(path);
    ASSERT_TRUE(cached.open(QIODevice::ReadOnly));
    EXPECT_EQ(cached.readAll(), QByteArray::fromStdString(body)); // the video, not the redirect's page
    EXPECT_EQ(storage.count("GET", "/bucket/clip.mp4"), 1);
    storage.stop();
}

TEST_F(RenderVideoSourceTest, aFailedDownloadLeavesNoCacheFile)
{
    DroppingServer dropping;
    m_service.setReply("GET", "/missing.mp4", test::FakeReply{404, "not here", "text/plain"});
    // A 200 answer with an empty body still counts as a failed download.
    m_service.setReply("GET", "/empty.mp4", test::FakeReply{200, "", "video/mp4"});
    struct Case
    {
        const char *name;
        QString address;
    };
    for (const Case &c : {Case{"404", address("/missing.mp4")}, Case{"dropped connection", dropping.address()},
                          Case{"empty answer", address("/empty.mp4")},
                          Case{"closed port", QString::fromStdString(test::FakeCaptionService::closedPortUrl()) +
                                                  QStringLiteral("/clip.mp4")}}) {
        SCOPED_TRACE(c.name);
        const QString error = failureOf(RenderVideoSource::getOrDownloadVideo(c.address, {}));
        EXPECT_TRUE(error.startsWith(QStringLiteral("Failed to download video: "))) << error.toStdString();
        // The cache file's name is worked out the same way as for a success, to check that it is
        // absent.
        const QString cache = VideoLocalStorage::cacheFileFor(c.address);
        EXPECT_FALSE(QFileInfo::exists(cache));
        // Nothing half-written is left next to it either.
        EXPECT_TRUE(QDir(QFileInfo(cache).absolutePath()).entryList(QDir::Files).isEmpty());
    }
}

// However the transport ended, a file that is not a whole video never becomes the cache file:
// cut with its cut length announced, or cut by a reset while read until the close.
TEST_F(RenderVideoSourceTest, aCutVideoIsNeverCached)
{
    // The fake service serves the half as a complete answer. Only the check that the file is a
    // whole video can reject it, which the first case's error shows.
    const std::string half = videoBytes().substr(0, videoBytes().size() / 2);
    ASSERT_FALSE(half.empty());
    m_service.setReply("GET", "/cut.mp4", test::FakeReply{200, half, "video/mp4"});
    // This answer has no length and sends the whole video, then resets the connection. Read until
    // the close, the body ends in a reset, which gives the transport error.
    test::HostileServer resetting({"HTTP/1.1 200 OK\r\nContent-Type: video/mp4\r\n\r\n" + videoBytes()},
                                  test::HostileServer::Ending::Reset);
    ASSERT_TRUE(resetting.start());
    const struct
    {
        const char *name;
        QString address;
        QString error;
    } cases[]{
        {"cut, its length announced", address("/cut.mp4"),
         QStringLiteral("Failed to download video: The downloaded file is not a whole video")},
        {"reset, read until the close", QString::fromStdString(resetting.baseUrl() + "/clip.mp4"),
         QStringLiteral("Failed to download video: Connection closed before the answer was complete")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString error = failureOf(RenderVideoSource::getOrDownloadVideo(c.address, {}));
        EXPECT_TRUE(error.contains(c.error)) << error.toStdString();
        const QString cache = VideoLocalStorage::cacheFileFor(c.address);
        EXPECT_FALSE(QFileInfo::exists(cache));
        EXPECT_TRUE(QDir(QFileInfo(cache).absolutePath()).entryList(QDir::Files).isEmpty());
    }
}

// Over TLS the server sends 60 % of the video, then its closing alert, and keeps the connection
// beneath open: the download ends then and there as cut, as a close cuts it, long before its
// rate floor's wait is over; a video read until the close is whole and kept.
TEST_F(RenderVideoSourceTest, aDownloadEndsAtTheClosingAlert)
{
    const test::LoopbackTrustedByDefault trusted;
    const std::string &video = videoBytes();
    ASSERT_FALSE(video.empty());
    // The cut is 60 %, rounded down: a 10000-byte video sends 6000 bytes.
    const std::string part = video.substr(0, video.size() * 6 / 10);
    char chunkSize[32];
    // HTTP chunk sizes are hexadecimal, so 6000 becomes "1770\r\n". No closing zero-size chunk is
    // sent, so the chunked body stays unfinished.
    std::snprintf(chunkSize, sizeof chunkSize, "%zx\r\n", part.size());
    const std::string ok = "HTTP/1.1 200 OK\r\nContent-Type: video/mp4\r\n";
    const QString cut = QStringLiteral("Failed to download video: Connection closed before the answer was complete");
    const struct
    {
        const char *name;
        std::string answer;
        QString error; // none: kept
    } cases[]{
        {"a length announced", ok + "Content-Length: " + std::to_string(video.size()) + "\r\n\r\n" + part, cut},
        {"chunked", ok + "Transfer-Encoding: chunked\r\n\r\n" + chunkSize + part + "\r\n", cut},
        {"until the close", ok + "\r\n" + video, {}},
    };
    RenderVideoSource::DownloadLimits limits;
    limits.receiveTimeout = std::chrono::seconds(10); // long beside a download on loopback
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        test::ClosingAlertTlsServer server(c.answer);
        ASSERT_TRUE(server.start());
        const QString address = QString::fromStdString(server.baseUrl() + "/clip.mp4");
        // The comparison uses std::string so a mismatch prints as readable text. An empty expected
        // error means the download succeeded.
        EXPECT_EQ(failureOf(RenderVideoSource::getOrDownloadVideo(address, {}, limits)).toStdString(),
                  c.error.toStdString());
        // The cache file exists exactly when the download succeeded.
        EXPECT_EQ(QFileInfo::exists(VideoLocalStorage::cacheFileFor(address)), c.error.isEmpty());
    }
}

// A redirect the download refuses says why: not the redirect's status.
TEST_F(RenderVideoSourceTest, aRefusedRedirectIsNamedForWhatItIs)
{
    const test::LoopbackTrustedByDefault trusted;
    test::FakeCaptionService secure({true, false});
    ASSERT_TRUE(secure.start());
    m_service.setReply("GET", "/videos/clip.mp4", test::FakeReply{200, videoBytes(), "video/mp4"});
    test::FakeReply toPlain{302, "moved", "text/plain"};
    toPlain.headers = {{"Location", m_service.baseUrl() + "/videos/clip.mp4"}};
    // The secure service answers with a redirect to the plain service's copy of the video.
    secure.setReply("GET", "/clip.mp4", toPlain);
    test::FakeReply again{302, "moved", "text/plain"};
    // A relative Location pointing back at the same path makes every answer redirect again.
    again.headers = {{"Location", "/again.mp4"}};
    m_service.setReply("GET", "/again.mp4", again);
    const struct
    {
        const char *name;
        QString address;
        QString error;
    } cases[]{
        {"from https to http", QString::fromStdString(secure.baseUrl() + "/clip.mp4"),
         QStringLiteral("Failed to download video: A redirect from https to plain http was refused")},
        {"in a loop", address("/again.mp4"),
         QStringLiteral("Failed to download video: The request was redirected more than 5 times and was stopped")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(failureOf(RenderVideoSource::getOrDownloadVideo(c.address, {})).toStdString(), c.error.toStdString());
        EXPECT_FALSE(QFileInfo::exists(VideoLocalStorage::cacheFileFor(c.address)));
    }
    // The redirect from https was refused before any request reached the plain service.
    EXPECT_EQ(m_service.count("GET", "/videos/clip.mp4"), 0); // nothing went out in plain
    // Six requests means the first request plus five followed redirects. The sixth redirect is the
    // one refused.
    EXPECT_EQ(m_service.count("GET", "/again.mp4"), 6);
    secure.stop();
}
