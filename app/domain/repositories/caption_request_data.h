#pragma once

#include "core/utils/json.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace quillet {

// A project's caption request as the screens receive it. The caption lists are JSON lists of
// word objects {"text", "start", "end", "confidence"} or of sentence objects {"words", "start", "end"}.
struct CaptionRequestData
{
    QString id;
    QString status;
    QString trackingKey;
    QString localVideoFilePath;
    std::optional<QString> mediaKey;
    std::optional<QString> provider;
    std::optional<QString> error;
    std::optional<Json> generatedCaption;
    std::optional<Json> generatedCaptionSentenced;
    std::optional<Json> captionsSentenced;
    std::optional<Json> translatedCaption;
    std::optional<QString> translatedLanguage;
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> updatedAt;
};

// A request's word and sentence lists as the store keeps them, JSON text: encoded once (on a
// worker when they are long) and written as they are.
struct StoredCaptionLists
{
    std::optional<QString> generatedCaption;
    std::optional<QString> generatedCaptionSentenced;

    static StoredCaptionLists of(const CaptionRequestData &data)
    {
        const auto text = [](const std::optional<Json> &list) -> std::optional<QString> {
            return list ? std::optional<QString>(json::dumpString(*list)) : std::nullopt;
        };
        return {text(data.generatedCaption), text(data.generatedCaptionSentenced)};
    }
};

// The service's translation of a project's captions (a JSON list of sentence objects).
struct TranslateSrtData
{
    QString trackingKey;
    QString translatedLanguage;
    Json translatedCaption = Json::array();
};

} // namespace quillet
