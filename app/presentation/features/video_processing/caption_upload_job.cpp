/*
 * Runs one caption upload as a chain of awaited steps: audio extraction, audio upload, caption
 * request, keeping the video under the tracking key, saving the caption request and storing the
 * project, and finally handing over to the listener's openNext. run() stores the listener and
 * turns any exception from the chain into a Failed or Cancelled result. The m_cancelled flag is
 * read after each awaited step before acceptance and decides whether anything more is done. Once
 * m_accepted is set, cancelling only silences the listener. report() is the single place progress
 * leaves the job, and it is muted once the job is cancelled.
 */
#include "presentation/features/video_processing/caption_upload_job.h"

#include "core/errors/error_code.h"
#include "core/services/media/media_probe.h"
#include "core/services/media/video_to_audio_converter.h"
#include "core/services/video_local_storage.h"
#include "core/utils/log.h"
#include "domain/models/media_model.h"
#include "domain/repositories/caption_repository.h"
#include "domain/repositories/project_repository.h"
#include "domain/repositories/video_repository.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace quillet {

CaptionUploadJob::CaptionUploadJob(std::shared_ptr<VideoRepository> videos, std::shared_ptr<CaptionRepository> captions,
                                   std::shared_ptr<ProjectRepository> projects)
    : m_videos(std::move(videos)),
      m_captions(std::move(captions)),
      m_projects(std::move(projects)),
      m_converter(std::make_shared<VideoToAudioConverter>())
{
}

CaptionUploadJob::~CaptionUploadJob() = default;

void CaptionUploadJob::cancel()
{
    // The flag is set before the converter is cancelled, so the exception from the stopped
    // extraction already finds m_cancelled true when run() classifies it.
    m_cancelled = true;
    m_converter->cancel();
}

void CaptionUploadJob::report(double progress) const
{
    // Every progress value passes through here, so a cancelled job never reports progress again,
    // even while later steps finish.
    if (!m_cancelled && m_listener.progress)
        m_listener.progress(progress);
}

QCoro::Task<CaptionUploadResult> CaptionUploadJob::run(Source source, Listener listener)
{
    // The listener is kept in a member because report() and the later steps reach it through this
    // object, not through the coroutine frame.
    m_listener = std::move(listener);
    try {
        co_return co_await runSteps(source);
    } catch (...) {
        // After acceptance, a throw (for instance from openNext) counts as Failed even if cancel()
        // was called, because the records may already be stored.
        const bool stopped = m_cancelled && !m_accepted; // a cancelled extraction ends by throwing
        co_return CaptionUploadResult{stopped ? CaptionUploadResult::Outcome::Cancelled
                                              : CaptionUploadResult::Outcome::Failed,
                                      {}, {}, currentErrorText()};
    }
}

QCoro::Task<CaptionUploadResult> CaptionUploadJob::runSteps(const Source &source)
{
    using Outcome = CaptionUploadResult::Outcome;
    // Named callables: g++ 12 destroys a lambda's captures twice when the lambda is a temporary
    // inside a co_await expression.
    const auto onExtraction = [this](double p) { report(std::clamp(kExtractionShare * p, 0.0, kUploadEnd)); };
    // Both mappings place a step's own 0..1 progress in its share of the bar. Extraction at p =
    // 0.5 gives 0.4 × 0.5 = 0.2. Upload at p = 0.5 gives 0.4 + 0.5 × 0.5 = 0.65. Both clamp at
    // kUploadEnd, so overshooting callbacks cannot pass 0.9.
    const auto onUpload = [this](double p) {
        report(std::clamp(kExtractionShare + (kUploadEnd - kExtractionShare) * p, 0.0, kUploadEnd));
    };

    // A cancelled extraction throws rather than returning, so the check below covers a cancel that
    // lands just as the extraction completes.
    const QString audioPath = co_await m_converter->convertToAudio(source.videoPath(), onExtraction);
    // A default-constructed result has outcome Cancelled, so every early return on cancellation
    // reports Cancelled with empty fields.
    if (m_cancelled)
        co_return CaptionUploadResult{};
    // Sets the bar exactly to the extraction share even if the converter's last callback stopped
    // short of 1.
    report(kExtractionShare);

    // The title is read from the source at this moment, so an edit made during extraction is still
    // used.
    const Result<QString> uploaded = co_await m_videos->uploadAudio(audioPath, onUpload, source.title());
    if (m_cancelled)
        co_return CaptionUploadResult{};
    // A failed upload ends the job as Refused with the repository's message; nothing is stored.
    if (uploaded.isError())
        co_return CaptionUploadResult{Outcome::Refused, {}, {}, uploaded.failure().message()};
    report(kUploadEnd);

    // The video path is read again here, because the screen may have replaced it with its
    // persisted copy since the job began.
    const Result<CaptionRequestData> requested = co_await m_captions->requestCaption(source.videoPath(), uploaded.data());
    if (m_cancelled)
        co_return CaptionUploadResult{};
    if (requested.isError())
        co_return CaptionUploadResult{Outcome::Refused, {}, {}, requested.failure().message()};

    // From here on the service has the job: the records are stored even if the job is cancelled
    // meanwhile, only nothing more is reported.
    m_accepted = true;
    // Title and key are taken once here, so the caption request record and the project agree on
    // them.
    const QString trackingKey = requested.data().trackingKey;
    const QString title = source.title();
    QString videoPath = source.videoPath();
    // With an empty tracking key the video is not copied and videoKept is not called; the project
    // refers to the current path.
    if (!trackingKey.isEmpty()) {
        // keepUnderKey does not throw; on any failure it hands back the path it was given.
        videoPath = co_await keepUnderKey(videoPath, trackingKey);
        if (!m_cancelled && m_listener.videoKept)
            m_listener.videoKept(videoPath);
    }
    // The bar reaches 1 before the local saves, which follow without further progress.
    report(1.0);

    // A failure to save the caption request is only logged; the project is still stored and the
    // editor still opened.
    const Result<void> saved = co_await m_captions->saveCaptionRequest(requested.data());
    if (saved.isError())
        Log::line(QStringLiteral("[VideoProcessing] Warning: Failed to save caption request to local database: ")
                  + saved.failure().message());
    else
        Log::line(QStringLiteral("[VideoProcessing] Caption request data saved to local database: trackingKey=")
                  + trackingKey);

    // storeProject catches its own failures, so the steps after it run whether or not the project
    // was stored.
    co_await storeProject(videoPath, trackingKey, title);
    // The extracted audio is removed only once the project step has run.
    if (QFile::exists(audioPath))
        QFile::remove(audioPath);
    // An exception thrown by openNext propagates to run() and makes the result Failed.
    if (!m_cancelled && m_listener.openNext)
        m_listener.openNext(videoPath, trackingKey);
    // The returned path is the kept copy when one was made, otherwise the source's path.
    co_return CaptionUploadResult{Outcome::Accepted, videoPath, trackingKey, {}};
}

QCoro::Task<QString> CaptionUploadJob::keepUnderKey(QString videoPath, QString trackingKey)
{
    // A copy that fails must not lose the key: the project keeps the path in hand.
    try {
        // A missing copy (nullopt) and a thrown error both fall through to returning the original
        // path.
        if (const std::optional<QString> copy = co_await VideoLocalStorage::ensurePersisted(videoPath, trackingKey))
            co_return *copy;
    } catch (...) {
        Log::line(QStringLiteral("[VideoProcessing] Warning: Failed to keep the video under its tracking key: ")
                  + currentErrorText());
    }
    co_return videoPath;
}

QCoro::Task<> CaptionUploadJob::storeProject(QString videoPath, QString trackingKey, QString title)
{
    // Without an open project store the project record is skipped and only logged.
    if (!m_projects->isOpen()) {
        Log::line(QStringLiteral("[VideoProcessing] Database not initialized; skipping MediaModel save"));
        co_return;
    }
    if (videoPath.isEmpty()) {
        Log::line(QStringLiteral("[VideoProcessing] Empty video path; skipping save"));
        co_return;
    }
    try {
        // Format, size and duration are each optional. A value that cannot be found is left empty
        // and does not fail the record.
        const std::optional<QString> format = formatOf(videoPath);
        std::optional<qint64> size;
        std::optional<qint64> duration;
        const QFileInfo file(videoPath);
        // Size and probed duration come only from an existing regular file; for anything else both
        // stay empty.
        if (file.isFile()) {
            size = file.size();
            try {
                // A probe that throws or finds nothing leaves the duration empty instead of
                // failing the save.
                const std::optional<Json> information = co_await MediaProbe::probe(videoPath);
                if (information)
                    duration = durationMs(MediaProbe::formatDuration(*information));
            } catch (...) {
                duration.reset();
            }
        }
        MediaModel record(title, QString::fromLatin1(MediaModel::kVideoType), duration, videoPath, size, format);
        record.trackingKey = trackingKey;
        // The store's result is only logged; neither outcome changes what the job returns.
        const Result<qint64> added = m_projects->addProject(record);
        if (added.isError())
            Log::line(QStringLiteral("[VideoProcessing] Failed to save MediaModel: ") + added.failure().message());
        else
            Log::line(QStringLiteral("[VideoProcessing] MediaModel saved: id=%1, trackingKey=%2, filePath=%3")
                          .arg(added.data())
                          .arg(trackingKey, videoPath));
    } catch (...) {
        Log::line(QStringLiteral("Warning: Failed to save video metadata to local database: ") + currentErrorText());
    }
}

std::optional<qint64> CaptionUploadJob::durationMs(std::optional<double> seconds)
{
    // Zero, negative, NaN and infinite values all give none.
    if (!seconds || !std::isfinite(*seconds) || !(*seconds > 0))
        return std::nullopt;
    // For example, 12.3456 s gives llround(12345.6) = 12346 ms, and 0.0005 s gives 0.5, which
    // rounds to 1.
    return std::llround(*seconds * 1000.0);
}

std::optional<QString> CaptionUploadJob::formatOf(const QString &path)
{
    // From the file name only: a dot in a folder name is no extension.
    const QString name = QFileInfo(path).fileName();
    // For example, "clip.MP4" gives "mp4" and "a.tar.gz" gives "gz". "video" in folder "a.b" gives
    // none. "name." gives an empty string rather than none.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return std::nullopt;
    return name.mid(dot + 1).toLower();
}

} // namespace quillet
