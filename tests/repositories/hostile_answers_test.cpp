// Every answer from the network is bounded: each client of the program against a server that
// answers with a compressed bomb, an endless body, a huge announced length or a drip ends with
// its own failure in time, with the window's event loop running and memory flat.
#include "repositories/repository_fixture.h"

#include "data/datasources/v2_api_data_source.h"
#include "data/repositories/project_repository_impl.h"
#include "data/repositories/video_repository_impl.h"
#include "core/utils/log.h"
#include "presentation/shared/network_image_cache.h"
#include "presentation/features/video_editor/render/render_video_source.h"
#include "support/hostile_server.h"
#include "support/patience.h"
#include "support/process_memory.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <ctime>
#include <iostream>

namespace quillet::test {
namespace {

using namespace std::chrono_literals;
using Answer = HostileServer::Answer;

// The longest time the event loop's thread was busy between two ticks of a timer that asks
// for one every 5 ms: how long the window would have been frozen by our work. Counted in the
// thread's processor time, since on a loaded machine the wall clock also counts the time the
// thread was not scheduled; the wall-clock pause is reported beside it.
class LoopStallWatch
{
public:
    LoopStallWatch()
    {
        m_sinceTick.start();
        m_cpuAtTick = threadCpuMs();
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
        m_timer.start(5);
    }
    qint64 longestBusyMs()
    {
        tick();
        return m_longestBusyMs;
    }
    qint64 longestWallMs() const { return m_longestWallMs; }

private:
    static qint64 threadCpuMs()
    {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
    }
    void tick()
    {
        const qint64 cpu = threadCpuMs();
        m_longestBusyMs = std::max(m_longestBusyMs, cpu - m_cpuAtTick);
        m_longestWallMs = std::max(m_longestWallMs, m_sinceTick.restart());
        m_cpuAtTick = cpu;
    }

    QTimer m_timer;
    QElapsedTimer m_sinceTick;
    qint64 m_cpuAtTick = 0;
    qint64 m_longestBusyMs = 0;
    qint64 m_longestWallMs = 0;
};

enum class Client { JsonCall, StoragePut, VideoDownload, ImageCache };

const char *nameOf(Client client)
{
    switch (client) {
    case Client::JsonCall: return "JSON call";
    case Client::StoragePut: return "storage PUT";
    case Client::VideoDownload: return "video download";
    case Client::ImageCache: return "image cache";
    }
    return "?";
}

// The limits the clients get here: the same rules as in the program, with deadlines of three
// seconds (longer than the others, so that only the deadline ends a drip) and a download bound
// of 32 MiB so that the table runs in seconds.
constexpr auto kDeadline = 3000ms;
// Answers refused for their size end as soon as the limit is reached, before the deadline
// could end them: at the pace of the endless chunked answer, 32 MiB take about half a second
// on an idle machine; the rest is room for a loaded one.
constexpr auto kSizeBound = kDeadline;
// How late a limit may be seen to end an answer on a loaded machine. The bounds stay far below
// what a missing limit would give: a drip goes on until the test's server stops.
constexpr auto kLateness = 2000ms;
constexpr RequestOptions kJsonLimits{5000ms, 5000ms, 5000ms, RequestOptions::kJsonAnswerLimit, kDeadline};
constexpr RequestOptions kStorageLimits{5000ms, 5000ms, 5000ms, 64 << 10, kDeadline};
constexpr RequestOptions kImageLimits{5000ms, 5000ms, 5000ms, 8 << 20, kDeadline};
const VideoDownloadLimits kDownloadLimits{500ms, 64 << 10, 32 << 20};

const QString kPutFailed = QStringLiteral("آپلود فایل به S3 ناموفق بود");
const QString kRatioRefused =
    QStringLiteral("The server's answer expands more than 100 times when decompressed and was refused");

class HostileAnswersTest : public RepositoryTest
{
protected:
    // What the client ends with: the message its user is given ("" when it succeeded).
    QString failureOf(Client client, const HostileServer &server)
    {
        const QString base = QString::fromStdString(server.baseUrl());
        switch (client) {
        case Client::JsonCall: {
            m_client.transport().setDefaultOptions(kJsonLimits);
            qputenv("QUILLET_API_BASE_URL", base.toUtf8());
            V2ApiDataSource api(m_client);
            const auto failure = test::failureOf<VideoException>(api.getAppUpdates());
            qputenv("QUILLET_API_BASE_URL", QByteArray::fromStdString(m_service.baseUrl()));
            return failure ? failure->message() : QString();
        }
        case Client::StoragePut: {
            Json data = {{"presignedUrl", base.toStdString() + "/storage/audio.mp3?sig=1"}, {"key", "audio-key"}};
            m_service.enqueue("POST", "/api/v2/video-caption/upload-audio",
                              FakeReply::json(200, {{"success", true}, {"data", data}}));
            VideoRepositoryImpl videos(m_client, std::make_shared<ProjectRepositoryImpl>(m_database), kStorageLimits);
            const QString audio = writeFile(QStringLiteral("audio.mp3"), QByteArray(100000, 'a'));
            const Result<QString> result = awaitTask(videos.uploadAudio(audio, {}, QStringLiteral("title")));
            return result.isError() ? result.failure().message() : QString();
        }
        case Client::VideoDownload: {
            const auto failure = test::failureOf<VideoException>(
                RenderVideoSource::getOrDownloadVideo(base + QStringLiteral("/video.mp4"), {}, kDownloadLimits));
            return failure ? failure->message() : QString();
        }
        case Client::ImageCache: {
            NetworkImageCache::instance().setLimits(kImageLimits);
            QObject receiver;
            std::optional<QImage> image;
            NetworkImageCache::instance().fetch(base + QStringLiteral("/picture.png"), &receiver,
                                                [&image](const QImage &fetched) { image = fetched; });
            EXPECT_TRUE(QTest::qWaitFor([&] { return image.has_value(); }, kPatienceMs));
            // The user sees the placeholder picture.
            return image && image->isNull() ? QStringLiteral("placeholder") : QString();
        }
        }
        return {};
    }
};

TEST_F(HostileAnswersTest, EachClientEndsWithItsFailureInTimeWithTheLoopRunningAndMemoryFlat)
{
    // The loop's longest turn, in processor time. The work of one turn takes under 15 ms on the
    // machine the tests are made on, even with every core busy; the bound leaves room for a
    // processor several times slower.
    constexpr qint64 kMaxStallMs = 150;
    constexpr qint64 kMaxGrowthMb = 32;
    const QString tooLargeJson = QStringLiteral("The server's answer is larger than 6 MiB and was refused");
    const QString downloadFailed = QStringLiteral("Failed to download video: ");
    const struct
    {
        Client client;
        Answer answer;
        QString message; // what the user is given
        std::chrono::milliseconds bound; // broken off within this
    } cases[]{
        {Client::JsonCall, Answer::GzipBomb, kRatioRefused, kSizeBound},
        {Client::JsonCall, Answer::EndlessGzip, kRatioRefused, kSizeBound},
        {Client::JsonCall, Answer::EndlessChunked, tooLargeJson, kSizeBound},
        {Client::JsonCall, Answer::HugeLength, tooLargeJson, kSizeBound},
        {Client::JsonCall, Answer::Drip, QStringLiteral("Connection timeout"), kDeadline + kLateness},
        {Client::StoragePut, Answer::GzipBomb, kPutFailed, kSizeBound},
        {Client::StoragePut, Answer::EndlessGzip, kPutFailed, kSizeBound},
        {Client::StoragePut, Answer::EndlessChunked, kPutFailed, kSizeBound},
        {Client::StoragePut, Answer::HugeLength, kPutFailed, kSizeBound},
        {Client::StoragePut, Answer::Drip, kPutFailed, kDeadline + kLateness},
        {Client::VideoDownload, Answer::GzipBomb, downloadFailed + kRatioRefused, kSizeBound},
        {Client::VideoDownload, Answer::EndlessGzip, downloadFailed + kRatioRefused, kSizeBound},
        {Client::VideoDownload, Answer::EndlessChunked,
         downloadFailed + QStringLiteral("The server's answer is larger than 32 MiB and was refused"), kSizeBound},
        {Client::VideoDownload, Answer::HugeLength,
         downloadFailed + QStringLiteral("The server's answer is larger than 32 MiB and was refused"), kSizeBound},
        {Client::VideoDownload, Answer::Drip,
         downloadFailed + QStringLiteral("Fewer than 65536 bytes of the answer came in 500 ms"), 500ms + kLateness},
        {Client::ImageCache, Answer::GzipBomb, QStringLiteral("placeholder"), kSizeBound},
        {Client::ImageCache, Answer::EndlessGzip, QStringLiteral("placeholder"), kSizeBound},
        {Client::ImageCache, Answer::EndlessChunked, QStringLiteral("placeholder"), kSizeBound},
        {Client::ImageCache, Answer::HugeLength, QStringLiteral("placeholder"), kSizeBound},
        {Client::ImageCache, Answer::Drip, QStringLiteral("placeholder"), kDeadline + kLateness},
    };
    // One run of a case: its expectations, and the longest time the loop was busy.
    const auto run = [&](const auto &c, const std::string &name) {
        HostileServer server(c.answer);
        EXPECT_TRUE(server.start());
        const bool measurable = kMemoryIsMeasurable && resetPeakResident();
        const qint64 baselineKb = residentKb();
        LoopStallWatch stalls;

        EXPECT_EQ(failureOf(c.client, server).toStdString(), c.message.toStdString());

        const qint64 growthKb = peakResidentKb() - baselineKb;
        EXPECT_TRUE(QTest::qWaitFor([&] { return !server.brokenOffAfter().empty(); }, kPatienceMs));
        const auto brokenOff = server.brokenOffAfter();
        const qint64 busyMs = stalls.longestBusyMs();
        std::cout << name << ": broken off after " << (brokenOff.empty() ? -1 : brokenOff[0].count())
                  << " ms, loop busy at most " << busyMs << " ms (longest pause " << stalls.longestWallMs()
                  << " ms), memory grew by " << growthKb / 1024.0 << " MB" << std::endl;
        EXPECT_EQ(brokenOff.size(), 1u);
        if (!brokenOff.empty()) {
            EXPECT_LE(brokenOff[0], c.bound);
        }
        if (measurable) {
            EXPECT_LT(growthKb, kMaxGrowthMb * 1024);
        }
        return busyMs;
    };
    for (const auto &c : cases) {
        const std::string name = std::string(nameOf(c.client)) + ", " + HostileServer::name(c.answer);
        SCOPED_TRACE(name);
        // On a shared virtual machine the thread's processor time also counts time the host took
        // from it. A stall of our own making comes back on every run; such noise does not, so a
        // case over the bound is run twice more and judged by its best run.
        qint64 busyMs = run(c, name);
        for (int rerun = 0; rerun < 2 && busyMs >= kMaxStallMs; ++rerun)
            busyMs = std::min(busyMs, run(c, name + " (again)"));
        EXPECT_LT(busyMs, kMaxStallMs);
    }
}

// A storage host's answer headers reach the upload's log: a bare CR inside one would start a
// line of the host's own there. Such an answer is malformed, and nothing of it is written.
TEST_F(HostileAnswersTest, AStorageHostWritesNoLineOfItsOwnIntoTheLog)
{
    HostileServer server({"HTTP/1.1 200 OK\r\nETag: \"a\"\r\u2551 Forged: line\r\nContent-Length: 0\r\n\r\n"});
    ASSERT_TRUE(server.start());
    QString logged;
    Log::setSink([&logged](const QByteArray &text) { logged += QString::fromUtf8(text); });
    const QString message = failureOf(Client::StoragePut, server);
    Log::setSink({});
    EXPECT_EQ(message.toStdString(), kPutFailed.toStdString());
    EXPECT_FALSE(logged.contains(QLatin1Char('\r'))) << logged.toStdString();
    EXPECT_FALSE(logged.contains(QStringLiteral("Forged"))) << logged.toStdString();
}

} // namespace
} // namespace quillet::test
