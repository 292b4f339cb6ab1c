#pragma once

#include "core/errors/result.h"
#include "domain/repositories/caption_request_data.h"

#include <QCoroTask>

namespace quillet {

// What the caption editor may change of a project's captions at the service.
struct CaptionStateChanges
{
    std::optional<Json> correctedSentences; // sentence objects
    std::optional<Json> translatedCaption;  // sentence objects
    std::optional<QString> translatedLanguage;
};

// Caption requests: the service's caption calls joined with the request stored for each project.
// Every operation answers with a Result and never throws.
class CaptionRepository
{
public:
    virtual ~CaptionRepository() = default;

    virtual QCoro::Task<Result<CaptionRequestData>> requestCaption(QString localVideoFilePath, QString mediaKey) = 0;
    virtual QCoro::Task<Result<void>> saveCaptionRequest(CaptionRequestData data) = 0;
    // A success without data when no stored request has the key.
    virtual QCoro::Task<Result<std::optional<CaptionRequestData>>> getCaptionRequestByTrackingKey(QString trackingKey) = 0;
    virtual QCoro::Task<Result<CaptionRequestData>> getCaptionStatusByTrackingKey(QString trackingKey) = 0;
    virtual QCoro::Task<Result<TranslateSrtData>> translateSrt(QString srtContent, QString targetLanguage,
                                                               QString trackingKey) = 0;
    virtual QCoro::Task<Result<void>> saveCaptionState(QString trackingKey, CaptionStateChanges changes = {}) = 0;
};

} // namespace quillet
