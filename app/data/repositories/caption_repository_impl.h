#pragma once

#include "data/datasources/v2_api_data_source.h"
#include "domain/repositories/caption_repository.h"

#include <memory>

namespace quillet {

class ProjectRepository;

// The caption repository over the service's data source; the requests stored with the projects
// are read and written through the project repository.
class CaptionRepositoryImpl : public CaptionRepository
{
public:
    CaptionRepositoryImpl(HttpClient &client, std::shared_ptr<ProjectRepository> projects);

    QCoro::Task<Result<CaptionRequestData>> requestCaption(QString localVideoFilePath, QString mediaKey) override;
    QCoro::Task<Result<void>> saveCaptionRequest(CaptionRequestData data) override;
    QCoro::Task<Result<std::optional<CaptionRequestData>>> getCaptionRequestByTrackingKey(QString trackingKey) override;
    QCoro::Task<Result<CaptionRequestData>> getCaptionStatusByTrackingKey(QString trackingKey) override;
    QCoro::Task<Result<TranslateSrtData>> translateSrt(QString srtContent, QString targetLanguage,
                                                       QString trackingKey) override;
    QCoro::Task<Result<void>> saveCaptionState(QString trackingKey, CaptionStateChanges changes = {}) override;

    // The storage provider that stored requests name (the request itself sends "r2").
    static constexpr char kProvider[] = "arvan";

private:
    // Writes with the request's lists already encoded.
    Result<void> storeRequest(const CaptionRequestData &data, std::optional<StoredCaptionLists> lists);
    Result<void> storeStatus(const QString &requestId, const QString &status, const std::optional<QString> &error,
                             const std::optional<Json> &generatedCaption,
                             const std::optional<Json> &generatedCaptionSentenced, StoredCaptionLists lists);

    V2ApiDataSource m_dataSource;
    std::shared_ptr<ProjectRepository> m_projects;
};

} // namespace quillet
