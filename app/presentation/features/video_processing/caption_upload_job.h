#pragma once

#include <QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace quillet {

class CaptionRepository;
class ProjectRepository;
class VideoRepository;
class VideoToAudioConverter;

// Where a caption upload ended.
struct CaptionUploadResult
{
    enum class Outcome
    {
        Accepted,  // the service has the job; the project is stored (as far as the store allows) and
                   // the next screen opened
        Refused,   // the upload or the request answered with a failure: message is its text
        Failed,    // something threw: message is its text
        Cancelled, // cancelled before the service accepted the job; nothing stored
    };
    Outcome outcome = Outcome::Cancelled;
    QString videoPath;   // when accepted: the video the project refers to
    QString trackingKey; // when accepted: the service's key, possibly empty
    QString message;
};

// One caption upload, from a picked video to a stored project: extracts the audio, uploads it,
// asks for captions, keeps the video under the job's tracking key, and stores the caption
// request and the project. One object per upload.
class CaptionUploadJob
{
public:
    // Read from the screen each time the job needs them: the title may still be edited and the
    // video replaced by the application's copy while the job runs.
    struct Source
    {
        std::function<QString()> videoPath;
        std::function<QString()> title;
    };
    // Told as the job goes; never after cancel().
    struct Listener
    {
        std::function<void(double)> progress;           // from 0 to 1
        std::function<void(const QString &)> videoKept; // the copy kept under the tracking key
        // The last step, once the project is stored: opens what follows, with the video the
        // project refers to and the tracking key. What it throws fails the job.
        std::function<void(const QString &videoPath, const QString &trackingKey)> openNext;
    };

    // The audio extraction takes progress up to this share, the upload up to kUploadEnd; the
    // caption request and the copy under the key finish it.
    static constexpr double kExtractionShare = 0.4;
    static constexpr double kUploadEnd = 0.9;

    CaptionUploadJob(std::shared_ptr<VideoRepository> videos, std::shared_ptr<CaptionRepository> captions,
                     std::shared_ptr<ProjectRepository> projects);
    ~CaptionUploadJob();

    QCoro::Task<CaptionUploadResult> run(Source source, Listener listener);

    // Stops a running extraction; an upload or caption request under way finishes, and the job
    // then stops without storing anything. Once the service has accepted, the job completes.
    void cancel();
    bool isCancelled() const { return m_cancelled; }

    // Seconds to whole milliseconds (half away from zero); none unless above 0.
    static std::optional<qint64> durationMs(std::optional<double> seconds);
    // The text after the file name's last ".", lower case; none without one.
    static std::optional<QString> formatOf(const QString &path);

private:
    void report(double progress) const;
    QCoro::Task<CaptionUploadResult> runSteps(const Source &source);
    QCoro::Task<QString> keepUnderKey(QString videoPath, QString trackingKey);
    QCoro::Task<> storeProject(QString videoPath, QString trackingKey, QString title);

    std::shared_ptr<VideoRepository> m_videos;
    std::shared_ptr<CaptionRepository> m_captions;
    std::shared_ptr<ProjectRepository> m_projects;
    std::shared_ptr<VideoToAudioConverter> m_converter;
    Listener m_listener;
    bool m_cancelled = false;
    bool m_accepted = false;
};

} // namespace quillet
