#pragma once

#include "data/models/caption_sentence.h"

#include <QDateTime>

#include <optional>

namespace quillet {

// The status of one project's caption request. Absent lists stay absent (not empty).
struct CaptionStatusResponse
{
    QString id;
    QString status;
    QString trackingKey;
    QDateTime createdAt;
    QDateTime updatedAt;
    std::optional<QString> localVideoFilePath;
    std::optional<QString> error;
    std::optional<QList<CaptionWord>> generatedCaption;
    std::optional<QList<CaptionSentence>> generatedCaptionSentenced;
    std::optional<QList<CaptionSentence>> captionsSentenced;
    std::optional<QList<CaptionSentence>> translatedCaption;
    std::optional<QString> translatedLanguage;

    static CaptionStatusResponse fromJson(const Json &value);
};

} // namespace quillet
