#pragma once

#include "core/errors/app_exception.h"
#include "core/services/http/http_client.h"
#include "data/models/app_updates_response.h"
#include "data/models/caption_request_response.h"
#include "data/models/caption_status_response.h"
#include "data/models/style_preset.h"
#include "data/models/translate_srt_response.h"

#include <QCoroTask>
#include <QUrlQuery>

#include <chrono>
#include <optional>

namespace quillet {

// The captioning service's JSON calls under "/api/v2" for caption work, style presets and
// update notices. Every failure is a VideoException with an English message (the HTTP status
// as code when an answer came), except: a call whose required "data" is missing raises
// MissingPayloadError, and an answer whose payload has the wrong shape raises JsonFormatError.
class V2ApiDataSource
{
public:
    explicit V2ApiDataSource(HttpClient &client = HttpClient::instance());

    QCoro::Task<AppUpdatesResponse> getAppUpdates();
    QCoro::Task<QList<StylePreset>> getStylePresets();
    QCoro::Task<CaptionStatusResponse> getCaptionStatusByTrackingKey(QString trackingKey);
    QCoro::Task<CaptionRequestResponse> requestCaption(QString localVideoFilePath, QString mediaKey);
    QCoro::Task<TranslateSrtResponse> translateSrt(QString srtContent, QString targetLanguage, QString trackingKey);
    // correctedSentences and translatedCaption are JSON lists of sentence objects.
    QCoro::Task<void> saveCaptionState(QString trackingKey, std::optional<Json> correctedSentences = std::nullopt,
                                       std::optional<Json> translatedCaption = std::nullopt,
                                       std::optional<QString> translatedLanguage = std::nullopt);

    static constexpr std::chrono::milliseconds kTranslateReceiveTimeout{60000};

private:
    QCoro::Task<Json> get(QString path, QUrlQuery query = {});
    QCoro::Task<Json> post(QString path, Json body, std::optional<std::chrono::milliseconds> receiveTimeout = std::nullopt);
    // body is the request's JSON as text.
    QCoro::Task<Json> send(QByteArray method, QString path, std::optional<QByteArray> body, QUrlQuery query,
                           std::optional<std::chrono::milliseconds> receiveTimeout);
    static VideoException handleTransportError(const TransportError &error);

    HttpClient &m_client;
};

} // namespace quillet
