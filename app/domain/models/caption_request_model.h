#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace quillet {

// The stored caption request of one project.
struct CaptionRequestModel
{
    CaptionRequestModel(std::optional<QString> requestId, QString status);

    // Callers touch a record before storing a change.
    void touch();

    qint64 id = 0;
    std::optional<QString> requestId;
    std::optional<QString> trackingKey;
    QString status;
    std::optional<QString> localVideoFilePath;
    std::optional<QString> mediaKey;
    std::optional<QString> provider;
    std::optional<QString> originalFilename;
    std::optional<QString> error;
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> updatedAt;
    QDateTime localCreatedAt;
    QDateTime localUpdatedAt;
    std::optional<QString> generatedCaptionJson;
    std::optional<QString> generatedCaptionSentencedJson;
};

} // namespace quillet
