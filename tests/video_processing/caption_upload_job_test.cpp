/*
 * Tests the caption upload job end to end against a recorded fake service and a local store. The
 * job reads the screen's video path and title through a Source, reports progress and the kept
 * video path through a Listener, and yields a result that is Accepted, Refused or Cancelled. The
 * fixture makes a short clip for each test. upload wires the video, caption and project
 * repositories on a chosen store, records every callback as an Event in order, and lets a test
 * react to each event, for example by cancelling the job. Each test then checks the store
 * contents, the requests received and any leftover mp3 files.
 */
#include "repositories/repository_fixture.h"

#include "data/datasources/store_model.h"
#include "domain/models/caption_request_model.h"
#include "domain/models/media_model.h"
#include "data/repositories/caption_repository_impl.h"
#include "data/repositories/project_repository_impl.h"
#include "data/repositories/video_messages.h"
#include "data/repositories/video_repository_impl.h"
#include "domain/models/media_model.h"
#include "presentation/features/video_processing/caption_upload_job.h"
#include "support/files_under.h"
#include "support/media_clips.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace quillet::test {
namespace {

using Outcome = CaptionUploadResult::Outcome;

// One thing between the job and its screen, in order: a progress value, the path of the video
// kept, or a read of the screen's video path or title.
struct Event
{
    // -1 marks an event that carries no progress value.
    double progress = -1;
    QString kept;
    QString read;

    // An event is a progress report when it names neither a kept path nor a read. The defaulted
    // equality compares all three fields, so progress values are matched exactly.
    bool isProgress() const { return kept.isEmpty() && read.isEmpty(); }
    bool operator==(const Event &) const = default;
};

Event progressEvent(double value)
{
    return {value, {}, {}};
}

Event keptEvent(const QString &path)
{
    return {-1, path, {}};
}

Event readEvent(const char *what)
{
    return {-1, {}, QString::fromLatin1(what)};
}

class CaptionUploadJobTest : public RepositoryTest
{
protected:
    void SetUp() override
    {
        RepositoryTest::SetUp();
        // The temporary folder must exist for the job's extracted audio, and the clips folder is
        // created before the clip is made in it.
        QDir().mkpath(StandardDirectories::temporary());
        MediaClips clips(m_dir.filePath(QStringLiteral("clips")));
        QDir().mkpath(m_dir.filePath(QStringLiteral("clips")));
        m_clip = clips.make({QStringLiteral("trip.mp4"), 160, 120, 1.0, true, 0});
        // Every test depends on a real clip, so a failure here reports the clip maker's last
        // error.
        ASSERT_FALSE(m_clip.isEmpty()) << clips.lastError().toStdString();
    }

    struct Run
    {
        CaptionUploadResult result;
        std::vector<Event> events;
        QStringList titlesRead;
    };

    // Runs one upload of the clip. titles are handed out one per read (the last one repeats);
    // react sees every event as it is told, with the job, e.g. to cancel it there.
    Run upload(DatabaseService &store, QStringList titles = {QStringLiteral("Road trip")},
               std::function<void(CaptionUploadJob &, const Event &)> react = {})
    {
        const auto projects = std::make_shared<ProjectRepositoryImpl>(store);
        CaptionUploadJob job(std::make_shared<VideoRepositoryImpl>(m_client, projects),
                             std::make_shared<CaptionRepositoryImpl>(m_client, projects), projects);
        Run run;
        // Each event is recorded before react sees it, so the events vector already ends with the
        // event that triggered a cancel.
        const auto told = [&](const Event &event) {
            run.events.push_back(event);
            if (react)
                react(job, event);
        };
        CaptionUploadJob::Source source{[&] {
                                            told(readEvent("video"));
                                            return m_clip;
                                        },
                                        [&] {
                                            told(readEvent("title"));
                                            // The nth title read gets titles[n], clamped to the
                                            // last index, so with the default single title every
                                            // read returns Road trip.
                                            run.titlesRead << titles.at(std::min<qsizetype>(run.titlesRead.size(),
                                                                                            titles.size() - 1));
                                            return run.titlesRead.back();
                                        }};
        CaptionUploadJob::Listener listener{[&](double value) { told(progressEvent(value)); },
                                            [&](const QString &kept) { told(keptEvent(kept)); },
                                            {}}; // no screen to open after it
        // awaitTask waits for the job's task to finish and returns its result. The Source and
        // Listener lambdas refer to run, titles and job by reference, so they are valid only while
        // this call lasts.
        run.result = awaitTask(job.run(std::move(source), std::move(listener)));
        return run;
    }

    template<class T>
    std::vector<T> stored()
    {
        std::vector<T> records;
        // Records are probed by id from 1 to 50, so a test that stored more than fifty records of
        // a type would not see the rest.
        for (qint64 id = 1; id <= 50; ++id) {
            if (auto record = m_database.box<T>().get(id))
                records.push_back(*record);
        }
        return records;
    }
    std::vector<MediaModel> storedOfType(const char *type)
    {
        std::vector<MediaModel> media;
        for (const MediaModel &record : stored<MediaModel>()) {
            // Media records are told apart by their mediaType text, such as video for the project
            // and audio for the extracted track.
            if (record.mediaType == QString::fromLatin1(type))
                media.push_back(record);
        }
        return media;
    }
    // The extracted audio lies in a folder of the program's own inside the temporary folder.
    QStringList mp3sLeft() const { return filesUnder(StandardDirectories::temporary(), {QStringLiteral("*.mp3")}); }
    static std::vector<double> progressOf(const std::vector<Event> &events)
    {
        std::vector<double> values;
        for (const Event &event : events) {
            if (event.isProgress())
                values.push_back(event.progress);
        }
        return values;
    }

    // Counts requests the fake service received on the audio upload path across the whole test, so
    // callers compare the count before and after a run.
    size_t uploadsReceived() const
    {
        const std::vector<RecordedRequest> requests = m_service.requests();
        return std::count_if(requests.begin(), requests.end(), [](const RecordedRequest &request) {
            return request.path == "/api/v2/video-caption/upload-audio";
        });
    }

    QString m_clip;
};

TEST_F(CaptionUploadJobTest, AnAcceptedJobStepsThroughItsPointsAndStoresTheProject)
{
    // The title is read at the upload and again once the service accepted: an edit made
    // meanwhile names the project.
    const Run run = upload(m_database, {QStringLiteral("Draft"), QStringLiteral("Road trip")});
    ASSERT_EQ(run.result.outcome, Outcome::Accepted) << run.result.message.toStdString();
    const QString key = run.result.trackingKey;
    ASSERT_FALSE(key.isEmpty());
    // The accepted video is expected under the documents folder as videos/<key>.mp4.
    const QString kept = StandardDirectories::documents() + QStringLiteral("/videos/") + key + QStringLiteral(".mp4");
    EXPECT_EQ(run.result.videoPath, kept);
    // Exactly two title reads happen: the first at upload and the second after acceptance.
    EXPECT_EQ(run.titlesRead, (QStringList{QStringLiteral("Draft"), QStringLiteral("Road trip")}));

    // The fixed points in their order: the screen's video and title are read when each step
    // starts, the copy under the key is told before the end.
    const std::vector<Event> points{readEvent("video"), progressEvent(0.4), readEvent("title"), progressEvent(0.9),
                                    readEvent("video"), readEvent("title"), readEvent("video"), keptEvent(kept),
                                    progressEvent(1.0)};
    // Each point is searched from the previous match onward, so other events may come between
    // points but their order is enforced.
    auto from = run.events.begin();
    for (const Event &point : points) {
        from = std::find(from, run.events.end(), point);
        ASSERT_NE(from, run.events.end()) << "missing or out of order: point " << (&point - points.data());
    }
    EXPECT_EQ(run.events.back(), progressEvent(1.0));
    const std::vector<double> progress = progressOf(run.events);
    // Progress never goes back and starts at zero or above.
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_GE(progress.front(), 0.0);

    const auto projects = storedOfType("video");
    ASSERT_EQ(projects.size(), 1u);
    EXPECT_EQ(projects[0].title, QStringLiteral("Road trip"));
    EXPECT_EQ(projects[0].trackingKey, key);
    EXPECT_EQ(projects[0].filePath, kept);
    EXPECT_EQ(projects[0].format, QStringLiteral("mp4"));
    EXPECT_EQ(projects[0].size, QFileInfo(m_clip).size());
    ASSERT_TRUE(projects[0].duration);
    // The stored duration must lie within 100 of 1000.
    EXPECT_NEAR(double(*projects[0].duration), 1000.0, 100.0);
    const auto audio = storedOfType("audio");
    ASSERT_EQ(audio.size(), 1u);
    // The audio record keeps the first title read, Draft, while the project got the later one.
    EXPECT_EQ(audio[0].title, QStringLiteral("Draft"));
    const auto requests = stored<CaptionRequestModel>();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].trackingKey, key);
    // The log line must end right after the key, with nothing else before the newline.
    EXPECT_TRUE(output().contains(QStringLiteral("[VideoProcessing] Caption request data saved to local database: trackingKey=")
                                  + key + QLatin1Char('\n')));
    // No extracted mp3 remains after an accepted job.
    EXPECT_TRUE(mp3sLeft().isEmpty());
}

TEST_F(CaptionUploadJobTest, AFailedAnswerEndsTheJobWithItsMessageAndStoresNoProject)
{
    const struct
    {
        const char *name;
        const char *path;
        FakeReply reply;
        QString message;
    } cases[] = {
        {"upload answer without data", "/api/v2/video-caption/upload-audio", FakeReply{200, R"({"success":true})"},
         video_messages::kAnswerWithoutData},
        {"upload answer not JSON", "/api/v2/video-caption/upload-audio", FakeReply{200, "oops", "text/plain"},
         video_messages::kInvalidAnswer},
        {"request answer malformed", "/api/v2/video-caption/request",
         FakeReply{200, R"({"success":true,"message":"OK","data":"oops"})"},
         QStringLiteral("Failed to request caption: caption request: expected an object, got string")},
    };
    // Each row enqueues one answer for its named POST path, so that request of the upload gets the
    // bad reply, and all rows share the fixture's store.
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        m_service.enqueue("POST", row.path, row.reply);
        const Run run = upload(m_database);
        EXPECT_EQ(run.result.outcome, Outcome::Refused);
        EXPECT_EQ(run.result.message.toStdString(), row.message.toStdString());
        const std::vector<double> progress = progressOf(run.events);
        // A refused job never reports full progress.
        EXPECT_TRUE(std::none_of(progress.begin(), progress.end(), [](double p) { return p == 1.0; }));
        // No row stores a project, so the shared store stays free of video records throughout.
        EXPECT_TRUE(storedOfType("video").empty());
    }
}

TEST_F(CaptionUploadJobTest, OnceAcceptedAFailingCopyOrAClosedStoreOnlyLogs)
{
    // The copy under the key cannot be made (something is in the videos folder's way): the key
    // and the project stay, with the picked path.
    const QString videosFolder = StandardDirectories::documents() + QStringLiteral("/videos");
    QDir(videosFolder).removeRecursively();
    QDir().mkpath(StandardDirectories::documents());
    // A plain file renamed to the videos folder's path blocks creating the copy there.
    ASSERT_TRUE(QFile::rename(writeFile(QStringLiteral("in the way"), "not a folder"), videosFolder));
    Run run = upload(m_database);
    ASSERT_EQ(run.result.outcome, Outcome::Accepted) << run.result.message.toStdString();
    EXPECT_FALSE(run.result.trackingKey.isEmpty());
    // With the copy failed, the result keeps the clip's own path, and the project record below
    // does the same.
    EXPECT_EQ(run.result.videoPath, m_clip);
    EXPECT_EQ(run.events.back(), progressEvent(1.0));
    EXPECT_TRUE(output().contains(QStringLiteral("[VideoProcessing] Warning: Failed to keep the video under its tracking key: ")));
    auto projects = storedOfType("video");
    ASSERT_EQ(projects.size(), 1u);
    EXPECT_EQ(projects[0].trackingKey, run.result.trackingKey);
    EXPECT_EQ(projects[0].filePath, m_clip);

    // A closed store: both store steps log, the job is still accepted and the audio goes.
    DatabaseService closed;
    run = upload(closed);
    ASSERT_EQ(run.result.outcome, Outcome::Accepted) << run.result.message.toStdString();
    EXPECT_FALSE(run.result.trackingKey.isEmpty());
    EXPECT_TRUE(output().contains(QStringLiteral("[VideoProcessing] Database not initialized; skipping MediaModel save\n")));
    EXPECT_TRUE(output().contains(QStringLiteral("[VideoProcessing] Warning: Failed to save caption request to local database: ")));
    // This count comes from the fixture's store and is still the single project of the first run,
    // since nothing went into the closed store.
    EXPECT_EQ(storedOfType("video").size(), 1u);
    // The extracted audio is removed even when both saves failed.
    EXPECT_TRUE(mp3sLeft().isEmpty());
}

TEST_F(CaptionUploadJobTest, CancellingStopsBeforeTheServiceAcceptedAndNotAfter)
{
    // Every row cancels at its first event matching when, from inside the listener.
    const struct
    {
        const char *name;
        std::function<bool(const Event &)> when;
        Outcome outcome;
        size_t projects; // stored in all, by the end of the row
        bool uploaded;
    } cases[] = {
        {"as the extraction starts", [](const Event &e) { return e == readEvent("video"); }, Outcome::Cancelled, 0, false},
        {"while the caption request runs", [](const Event &e) { return e == progressEvent(0.9); }, Outcome::Cancelled, 0,
         true},
        {"once the service accepted", [](const Event &e) { return !e.kept.isEmpty(); }, Outcome::Accepted, 1, true},
    };
    // Rows run in order on one store, so the project count is cumulative and only the third row
    // adds one.
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        // Uploads are counted relative to the start of the row, since earlier rows also reach the
        // service.
        const size_t uploadsBefore = uploadsReceived();
        // The flag makes the cancel happen only once, at the first matching event.
        bool cancelled = false;
        const Run run = upload(m_database, {QStringLiteral("Road trip")}, [&](CaptionUploadJob &job, const Event &event) {
            if (!cancelled && row.when(event)) {
                job.cancel();
                cancelled = true;
            }
        });
        ASSERT_TRUE(cancelled);
        // Cancelling at the first video read stops before any upload. At the 0.9 progress report
        // the audio is already uploaded, yet the job still ends Cancelled. Once the kept path is
        // told the service has accepted, and the outcome stays Accepted.
        EXPECT_EQ(run.result.outcome, row.outcome) << run.result.message.toStdString();
        EXPECT_TRUE(row.when(run.events.back())) << "nothing is told after the cancel";
        EXPECT_EQ(storedOfType("video").size(), row.projects);
        EXPECT_EQ(uploadsReceived() > uploadsBefore, row.uploaded);
    }
}

} // namespace
} // namespace quillet::test
