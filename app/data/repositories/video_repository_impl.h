#pragma once

#include "core/services/http/http_client.h"
#include "domain/repositories/video_repository.h"

#include <memory>
#include <optional>

namespace quillet {

class ProjectRepository;

// Picks videos, uploads extracted audio to the storage address the service hands out, saves
// rendered videos where the user chooses and makes render directories.
class VideoRepositoryImpl : public VideoRepository
{
public:
    // The storage PUT's own limits: large files on slow connections need a long send; its
    // answer is read only for its status. The whole PUT has two minutes plus a second per
    // 32 KiB of audio (a 256 kbit/s connection).
    static constexpr RequestOptions kStorageOptions{std::chrono::seconds(60), std::chrono::seconds(600),
                                                    std::chrono::seconds(60), 64 << 10,
                                                    std::chrono::seconds(120), 32 << 10};

    // projects keeps the record of each uploaded audio file.
    VideoRepositoryImpl(HttpClient &client, std::shared_ptr<ProjectRepository> projects,
                        RequestOptions storageOptions = kStorageOptions);

    QCoro::Task<Result<QString>> pickVideo() override;
    QCoro::Task<Result<QString>> uploadAudio(QString audioPath, ProgressCallback onProgress, QString title) override;
    QCoro::Task<Result<bool>> saveVideoToGallery(QString videoPath) override;
    QCoro::Task<Result<QString>> createSessionDirectory() override;

    static QString getMimeTypeFromExtension(const QString &extension);
    // Whole seconds, rounded up, in milliseconds (12.3 s give 13000).
    static qint64 durationMsFromSeconds(double seconds);

private:
    struct UploadAddress
    {
        QString presignedUrl;
        QString key;
    };
    struct AudioFile;

    QCoro::Task<std::optional<qint64>> probeDurationMs(QString audioPath);
    QCoro::Task<std::variant<UploadAddress, Failure>> requestUploadAddress(const AudioFile &audio);
    QCoro::Task<std::optional<Failure>> putToStorage(const AudioFile &audio, UploadAddress address,
                                                     ProgressCallback onProgress);
    void saveAudioRecord(const AudioFile &audio, const QString &title);

    HttpClient &m_client;
    std::shared_ptr<ProjectRepository> m_projects;
    RequestOptions m_storageOptions;
};

} // namespace quillet
