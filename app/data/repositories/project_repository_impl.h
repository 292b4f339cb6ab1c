#pragma once

#include "domain/repositories/project_repository.h"

#include <QCoroTask>

#include <memory>

namespace quillet {

class DatabaseService;

// The projects in the application's object store. The store is reached afresh at every use,
// so a repository made before the store opens works once it does; until then every operation
// fails with the store's "not initialized" error.
class ProjectRepositoryImpl : public ProjectRepository
{
public:
    explicit ProjectRepositoryImpl(DatabaseService &database);

    // The repository over the application's store.
    static std::shared_ptr<ProjectRepository> shared();
    // Opens the application's store (once; overlapping calls share the one open). Throws
    // DatabaseException ("Failed to initialize database: ...").
    static QCoro::Task<> openApplicationStore();

    bool isOpen() const override;
    QCoro::Task<Result<std::vector<StoredProject>>> readVideoProjects() override;
    Result<CaptionPreviewReader> captionReader() const override;

    Result<std::optional<MediaModel>> findProject(qint64 id) override;
    Result<qint64> addProject(MediaModel project) override;
    Result<StoredProjectUpdate> repairVideoPath(qint64 id, std::optional<QString> expectedPath, QString newPath) override;
    Result<StoredProjectUpdate> storeThumbnail(qint64 id, QString thumbnailBase64) override;
    Result<qint64> addUploadedAudio(MediaModel audio) override;
    Result<ProjectDeletion> deleteProject(qint64 id, QString filePath) override;

    Result<std::optional<VideoEditorStateModel>> findEditorState(QString videoIdentifier) override;
    Result<void> saveEditorState(VideoEditorStateModel state, KeepFromStored keepFromStored = {}) override;

    Result<std::optional<CaptionRequestModel>> findCaptionRequest(QString trackingKey) override;
    Result<bool> isCaptionRequestStored(QString requestId) override;
    Result<void> saveCaptionRequest(const CaptionRequestData &data, std::optional<StoredCaptionLists> lists = std::nullopt) override;
    Result<void> storeCaptionStatus(QString requestId, QString status, std::optional<QString> error,
                                    StoredCaptionLists lists) override;

    Result<void> updateVideoPath(QString trackingKey, QString path) override;
    Result<std::optional<QString>> storedVideoPath(QString trackingKey) override;

    // True when a stored video project other than excludedId refers to filePath, spelt exactly
    // so; a shared video copy must outlive the deletion of one of its projects. Throws what the
    // store throws.
    bool isVideoFileUsedByAnotherProject(const QString &filePath, qint64 excludedId) const;

private:
    bool isVideoFileShared(const QString &path, qint64 excludedId) const;

    DatabaseService &m_database;
};

} // namespace quillet
