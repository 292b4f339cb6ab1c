#pragma once

#include "data/datasources/v2_api_data_source.h"
#include "domain/repositories/caption_repository.h"

namespace quillet {

class DatabaseService;
struct CaptionRequestModel;

// The caption repository over the service's data source and the local store. The store is
// reached afresh at every use, so a repository made before the store opens works once it does.
class CaptionRepositoryImpl : public CaptionRepository
{
public:
    // Over the application's store.
    explicit CaptionRepositoryImpl(HttpClient &client = HttpClient::instance());
    CaptionRepositoryImpl(HttpClient &client, DatabaseService &database);

    QCoro::Task<Result<CaptionRequestData>> requestCaption(QString localVideoFilePath, QString mediaKey) override;
    QCoro::Task<Result<void>> saveCaptionRequest(CaptionRequestData data) override;
    QCoro::Task<Result<void>> updateCaptionRequestStatus(QString requestId, QString status,
                                                         std::optional<QString> error = std::nullopt,
                                                         std::optional<Json> generatedCaption = std::nullopt,
                                                         std::optional<Json> generatedCaptionSentenced = std::nullopt) override;
    QCoro::Task<Result<std::optional<CaptionRequestData>>> getCaptionRequestByTrackingKey(QString trackingKey) override;
    QCoro::Task<Result<CaptionRequestData>> getCaptionStatusByTrackingKey(QString trackingKey) override;
    QCoro::Task<Result<TranslateSrtData>> translateSrt(QString srtContent, QString targetLanguage,
                                                       QString trackingKey) override;
    QCoro::Task<Result<void>> saveCaptionState(QString trackingKey, CaptionStateChanges changes = {}) override;

    // The storage provider that stored requests name (the request itself sends "r2").
    static constexpr char kProvider[] = "arvan";

private:
    std::optional<CaptionRequestModel> findByTrackingKey(const QString &trackingKey) const;
    std::optional<CaptionRequestModel> findByRequestId(const QString &requestId) const;

    V2ApiDataSource m_dataSource;
    DatabaseService &m_database;
};

} // namespace quillet
