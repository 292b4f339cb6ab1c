/*
 * Runs one caption job end to end against the fixture's test service: a clip is made, picked
 * through the fake dialog, turned into audio, uploaded, captioned, read back, saved and
 * translated. Each step feeds the next: the picked path goes to the converter, the audio to the
 * upload, the returned media key to the caption request, and its tracking key to the status, save
 * and translation calls. Besides the results, the store is checked after the upload, after the
 * request and after the status merge.
 */
#include "repository_fixture.h"

#include "core/services/media/media_probe.h"
#include "core/services/media/video_to_audio_converter.h"
#include "data/datasources/store_model.h"
#include "domain/models/caption_request_model.h"
#include "domain/models/media_model.h"
#include "data/repositories/caption_repository_impl.h"
#include "data/repositories/project_repository_impl.h"
#include "data/repositories/video_repository_impl.h"
#include "domain/models/media_model.h"
#include "support/media_clips.h"

#include <QDir>

#include <cmath>

namespace quillet::test {
namespace {

using MainRoadTest = RepositoryTest;

// One caption job from the picked video to the translation, against the test service, with
// real audio extraction and a real store.
TEST_F(MainRoadTest, PickUploadCaptionAndTranslate)
{
    // MediaClips is given the clips folder, so the folder must exist first.
    QDir().mkpath(m_dir.filePath(QStringLiteral("clips")));
    QDir().mkpath(StandardDirectories::temporary());
    MediaClips clips(m_dir.filePath(QStringLiteral("clips")));
    ClipSpec clipSpec;
    clipSpec.seconds = 4.0;
    const QString video = clips.make(clipSpec);
    ASSERT_FALSE(video.isEmpty()) << clips.lastError().toStdString();
    // One project repository is shared by both repositories, so their records land in the same
    // store.
    const auto projects = std::make_shared<ProjectRepositoryImpl>(m_database);
    VideoRepositoryImpl videos(m_client, projects);
    CaptionRepositoryImpl captions(m_client, projects);

    // The fake dialog answers with the clip's path, so pickVideo must give that path back
    // unchanged.
    m_dialogs->answerWith(video);
    const Result<QString> picked = awaitTask(videos.pickVideo());
    ASSERT_TRUE(picked.isSuccess()) << picked.failure().toString().toStdString();
    ASSERT_EQ(picked.data(), video);

    VideoToAudioConverter converter;
    const QString audio = awaitTask(converter.convertToAudio(picked.data(), {}));
    const QByteArray audioBytes = readFile(audio);
    ASSERT_FALSE(audioBytes.isEmpty());

    std::vector<double> progress;
    const Result<QString> uploaded =
        awaitTask(videos.uploadAudio(audio, [&](double f) { progress.push_back(f); }, QStringLiteral("Road trip")));
    ASSERT_TRUE(uploaded.isSuccess()) << uploaded.failure().toString().toStdString();
    const QString mediaKey = uploaded.data();
    // Each PUT the test service recorded must carry the audio file's bytes unchanged.
    for (const RecordedRequest &request : m_service.requests()) {
        if (request.method == "PUT") {
            EXPECT_EQ(request.body, audioBytes.toStdString()) << "the storage received exactly the file";
        }
    }
    // The last progress value reported must be 1.0, meaning the whole file was sent.
    EXPECT_DOUBLE_EQ(progress.back(), 1.0);

    const auto information = awaitTask(MediaProbe::probe(audio));
    ASSERT_TRUE(information);
    const double seconds = *MediaProbe::formatDuration(*information);
    const auto audioRecord =
        m_database.box<MediaModel>().query(MediaModel_::mediaType.equals(QStringLiteral("audio"))).findFirst();
    ASSERT_TRUE(audioRecord);
    // The stored duration is the probed length rounded up to whole seconds, in milliseconds: 4.03
    // s becomes 5000.
    EXPECT_EQ(audioRecord->duration, static_cast<qint64>(std::ceil(seconds)) * 1000);
    EXPECT_EQ(audioRecord->title, QStringLiteral("Road trip"));
    EXPECT_EQ(audioRecord->format, QStringLiteral("mp3"));
    EXPECT_EQ(audioRecord->size, audioBytes.size());

    const Result<CaptionRequestData> requested = awaitTask(captions.requestCaption(video, mediaKey));
    ASSERT_TRUE(requested.isSuccess()) << requested.failure().toString().toStdString();
    const QString trackingKey = requested.data().trackingKey;
    // The caption request must have written a record that can be found by its tracking key.
    const auto stored = m_database.box<CaptionRequestModel>().query(CaptionRequestModel_::trackingKey.equals(trackingKey)).findFirst();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->provider, QStringLiteral("arvan"));
    EXPECT_EQ(stored->mediaKey, mediaKey);

    const Result<CaptionRequestData> status = awaitTask(captions.getCaptionStatusByTrackingKey(trackingKey));
    ASSERT_TRUE(status.isSuccess()) << status.failure().toString().toStdString();
    // The status is merged with the stored request, so the local video path and media key come
    // back from the store.
    EXPECT_EQ(status.data().localVideoFilePath, video);
    EXPECT_EQ(status.data().mediaKey, mediaKey);
    EXPECT_EQ(status.data().provider, QStringLiteral("arvan"));
    ASSERT_TRUE(status.data().generatedCaptionSentenced);
    ASSERT_FALSE(status.data().generatedCaptionSentenced->empty());
    const auto merged = m_database.box<CaptionRequestModel>().get(stored->id);
    ASSERT_TRUE(merged);
    EXPECT_TRUE(merged->generatedCaptionJson);
    EXPECT_EQ(merged->mediaKey, mediaKey);

    CaptionStateChanges changes;
    changes.correctedSentences = *status.data().generatedCaptionSentenced;
    // Saved corrected sentences must come back from the next status call as captionsSentenced.
    ASSERT_TRUE(awaitTask(captions.saveCaptionState(trackingKey, changes)).isSuccess());
    const Result<CaptionRequestData> again = awaitTask(captions.getCaptionStatusByTrackingKey(trackingKey));
    ASSERT_TRUE(again.isSuccess());
    EXPECT_EQ(again.data().captionsSentenced, changes.correctedSentences);

    // A one-cue SRT text is sent for translation to fa under the job's tracking key.
    const Result<TranslateSrtData> translated =
        awaitTask(captions.translateSrt(QStringLiteral("1\n00:00:00,000 --> 00:00:01,000\nhello there\n"),
                                        QStringLiteral("fa"), trackingKey));
    ASSERT_TRUE(translated.isSuccess()) << translated.failure().toString().toStdString();
    EXPECT_EQ(translated.data().trackingKey, trackingKey);
    EXPECT_EQ(translated.data().translatedLanguage, QStringLiteral("fa"));
    EXPECT_FALSE(translated.data().translatedCaption.empty());
}

} // namespace
} // namespace quillet::test
