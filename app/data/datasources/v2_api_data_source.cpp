/*
 * Sends the captioning service's JSON requests and turns their answers into typed results or a
 * VideoException. Every call goes through send, which builds the URL from the v2 base, awaits the
 * client's transport, and accepts only a 200 answer whose body is a JSON object. Transport
 * failures become messages through handleTransportError and the two helpers above it. The public
 * calls then read the {success, message, data} envelope with ApiResponse and a payload reader;
 * getAppUpdates, requestCaption and the status read demand data through requirePayload, while
 * translateSrt and saveCaptionState check the success flag themselves. Reading a caption status
 * and building a caption-state body run on a worker because those payloads can hold every caption
 * of a project.
 */
#include "data/datasources/v2_api_data_source.h"

#include "core/constants/api_constants.h"
#include "core/errors/missing_payload_error.h"
#include "core/utils/log.h"
#include "core/utils/worker_task.h"
#include "data/models/api_response.h"

#include <stdexcept>

namespace quillet {

namespace {

// Message for a failure that brought no HTTP answer: the three timeout kinds share one text, and
// any kind not listed falls back to the error's own message, then to a generic one.
QString messageWithoutAnswer(const TransportError &error)
{
    switch (error.kind()) {
    case TransportError::Kind::ConnectionTimeout:
    case TransportError::Kind::SendTimeout:
    case TransportError::Kind::ReceiveTimeout:
        return QStringLiteral("Connection timeout");
    case TransportError::Kind::BadResponse:
        return QStringLiteral("Invalid response from server");
    case TransportError::Kind::Cancel:
        return QStringLiteral("Request cancelled");
    case TransportError::Kind::ConnectionError:
        return QStringLiteral("Connection error. Please check your internet connection.");
    default:
        return error.message().value_or(QStringLiteral("Unknown network error"));
    }
}

// Prefixes the answer's detail with a label for its status; 500, 502 and 503 share one label, and
// any other status is shown by number, so 418 with detail "x" gives "HTTP error (418): x".
QString messageForStatus(int status, const QString &detail)
{
    switch (status) {
    case 400: return QStringLiteral("Bad request: ") + detail;
    case 401: return QStringLiteral("Unauthorized: ") + detail;
    case 403: return QStringLiteral("Forbidden: ") + detail;
    case 404: return QStringLiteral("Not found: ") + detail;
    case 429: return QStringLiteral("Too many requests: ") + detail;
    case 500:
    case 502:
    case 503: return QStringLiteral("Server error: ") + detail;
    default: return QStringLiteral("HTTP error (%1): ").arg(status) + detail;
    }
}

// Returns the envelope's payload, or throws MissingPayloadError when data was absent; the success
// flag is not looked at here.
template<class T>
const T &requirePayload(const ApiResponse<T> &response)
{
    if (!response.data)
        throw MissingPayloadError();
    return *response.data;
}

// Absent text is logged as the word null.
QString textOrNull(const std::optional<QString> &text)
{
    return text.value_or(QStringLiteral("null"));
}

// The status answer's payload, logged as it came. Called on a worker.
CaptionStatusResponse readCaptionStatus(const Json &body)
{
    Log::line(QStringLiteral("[CaptionStatusByTrackingKey] Response object: ") + json::dumpString(body));
    const ApiResponse<Json> envelope = ApiResponse<Json>::fromJson(body);
    Log::line(QStringLiteral("[CaptionStatusByTrackingKey] API Response data: ")
              + (envelope.data ? json::dumpString(*envelope.data) : QStringLiteral("null")));
    // When data is absent, the log above shows null and this read throws MissingPayloadError.
    CaptionStatusResponse status = CaptionStatusResponse::fromJson(requirePayload(envelope));
    // Only the caption lists' lengths are logged, not their words; an absent list is logged as
    // length 0, the same as an empty one.
    Log::line(QStringLiteral("[CaptionStatusByTrackingKey] Parsed CaptionStatusResponse: id=") + status.id
              + QStringLiteral(", status=") + status.status + QStringLiteral(", trackingKey=") + status.trackingKey
              + QStringLiteral(", error=") + textOrNull(status.error) + QStringLiteral(", generatedCaption length=")
              + QString::number(status.generatedCaption ? status.generatedCaption->size() : 0)
              + QStringLiteral(", generatedCaptionSentenced length=")
              + QString::number(status.generatedCaptionSentenced ? status.generatedCaptionSentenced->size() : 0));
    return status;
}

// A caption-state save's body as text: its lists can hold every caption of a project, so it is
// built on a worker.
QByteArray captionStateBody(const QString &trackingKey, std::optional<Json> correctedSentences,
                            std::optional<Json> translatedCaption, const std::optional<QString> &translatedLanguage)
{
    Json request = Json::object();
    request["trackingKey"] = trackingKey.toStdString();
    // Arguments left absent are omitted from the body rather than written as null.
    if (correctedSentences)
        request["correctedSentences"] = std::move(*correctedSentences);
    if (translatedCaption)
        request["translatedCaption"] = std::move(*translatedCaption);
    if (translatedLanguage)
        request["translatedLanguage"] = translatedLanguage->toStdString();
    return json::dump(request);
}

} // namespace

V2ApiDataSource::V2ApiDataSource(HttpClient &client) : m_client(client)
{
}

QCoro::Task<Json> V2ApiDataSource::get(QString path, QUrlQuery query)
{
    // GET carries no body and sets no receive timeout of its own.
    return send("GET", std::move(path), std::nullopt, std::move(query), std::nullopt);
}

QCoro::Task<Json> V2ApiDataSource::post(QString path, Json body, std::optional<std::chrono::milliseconds> receiveTimeout)
{
    // The body is turned into text on the calling thread; saveCaptionState calls send directly
    // with text built on a worker instead.
    return send("POST", std::move(path), json::dump(body), {}, receiveTimeout);
}

QCoro::Task<Json> V2ApiDataSource::send(QByteArray method, QString path, std::optional<QByteArray> body, QUrlQuery query,
                                        std::optional<std::chrono::milliseconds> receiveTimeout)
{
    // A transport error is kept here and thrown as a VideoException only after the try block ends;
    // any other std::exception raised inside is rewrapped as "Request failed: " plus its text.
    std::optional<TransportError> transportError;
    try {
        HttpTransport &transport = m_client.transport();
        QUrl url(ApiConstants::v2BaseUrl() + path);
        // The query is attached only when it holds items.
        if (!query.isEmpty())
            url.setQuery(query);
        HttpRequest request = transport.request(method, url);
        if (body)
            request.body = std::move(*body);
        if (receiveTimeout)
            request.options.receiveTimeout = *receiveTimeout;
        HttpResponse response = co_await transport.send(std::move(request));
        // Only status 200 with a body passes; any other status, 201 or 204 included, and an empty
        // body are refused.
        if (response.statusCode != 200 || !response.hasBody())
            throw VideoException(QStringLiteral("Invalid response from server"));
        if (!response.json)
            throw JsonFormatError("answer: expected a JSON object, got text");
        // The answer must be a JSON object, since ApiResponse reads it as the envelope.
        json::requireObject(*response.json, "answer");
        co_return std::move(*response.json); // a project's answer can hold every word of its captions
    } catch (const TransportError &error) {
        transportError = error;
    } catch (const std::exception &error) {
        throw VideoException(QStringLiteral("Request failed: ") + QString::fromUtf8(error.what()));
    }
    throw handleTransportError(*transportError);
}

VideoException V2ApiDataSource::handleTransportError(const TransportError &error)
{
    // With no HTTP answer the message depends only on the failure's kind, and no status code is
    // attached.
    if (!error.response())
        return VideoException(messageWithoutAnswer(error));
    const int status = error.response()->statusCode;
    // Detail comes from the answer body's message, else the error's message, else a fixed text; a
    // 404 whose body says "gone" becomes "Not found: gone" with code 404.
    const QString detail =
        error.response()->bodyMessage().value_or(error.message().value_or(QStringLiteral("HTTP request failed")));
    return VideoException(messageForStatus(status, detail), status);
}

QCoro::Task<AppUpdatesResponse> V2ApiDataSource::getAppUpdates()
{
    const Json body = co_await get(QLatin1String(ApiConstants::kAppUpdates));
    // Absent data throws MissingPayloadError.
    co_return requirePayload(ApiResponse<AppUpdatesResponse>::fromJson(body, &AppUpdatesResponse::fromJson));
}

QCoro::Task<QList<StylePreset>> V2ApiDataSource::getStylePresets()
{
    const Json body = co_await get(QLatin1String(ApiConstants::kStylePresets));
    const auto readPresets = [](const Json &data) {
        QList<StylePreset> presets;
        for (const Json &preset : json::requireArray(data, "style presets"))
            presets.append(StylePreset::fromJson(preset));
        return presets;
    };
    // An absent data field yields an empty list instead of an error, and the success flag is
    // ignored.
    co_return ApiResponse<QList<StylePreset>>::fromJson(body, readPresets).data.value_or(QList<StylePreset>{});
}

QCoro::Task<CaptionStatusResponse> V2ApiDataSource::getCaptionStatusByTrackingKey(QString trackingKey)
{
    // Dot segments cannot be one path segment, however they are encoded.
    if (trackingKey == QLatin1String(".") || trackingKey == QLatin1String(".."))
        throw VideoException(QStringLiteral("Request failed: Invalid tracking key"));
    Json body = co_await get(ApiConstants::v2VideoCaptionStatusByTrackingKey(trackingKey));
    // A project's answer holds every word of its captions: read on a worker, so the window goes on.
    QCoro::Task<CaptionStatusResponse> reading = onWorker([body = std::move(body)] { return readCaptionStatus(body); });
    co_return co_await std::move(reading);
}

QCoro::Task<CaptionRequestResponse> V2ApiDataSource::requestCaption(QString localVideoFilePath, QString mediaKey)
{
    Json request = Json::object();
    request["mediaKey"] = mediaKey.toStdString();
    request["localVideoFilePath"] = localVideoFilePath.toStdString();
    // The provider field is always sent as r2.
    request["provider"] = "r2";
    const Json body = co_await post(QLatin1String(ApiConstants::kVideoCaptionRequest), std::move(request));
    // Absent data throws MissingPayloadError.
    co_return requirePayload(ApiResponse<CaptionRequestResponse>::fromJson(body, &CaptionRequestResponse::fromJson));
}

QCoro::Task<TranslateSrtResponse> V2ApiDataSource::translateSrt(QString srtContent, QString targetLanguage,
                                                                QString trackingKey)
{
    Log::line(QStringLiteral("[V2ApiDataSource.translateSrt] trackingKey=") + trackingKey
              + QStringLiteral(", targetLanguage=") + targetLanguage);
    Json request = Json::object();
    request["trackingKey"] = trackingKey.toStdString();
    request["srtContent"] = srtContent.toStdString();
    request["targetLanguage"] = targetLanguage.toStdString();
    // Translation passes a 60-second receive timeout; it is the only call here that sets one.
    const Json body = co_await post(QLatin1String(ApiConstants::kVideoCaptionTranslateSrt), std::move(request),
                                    kTranslateReceiveTimeout);
    const auto envelope = ApiResponse<TranslateSrtResponse>::fromJson(body, &TranslateSrtResponse::fromJson);
    // Unlike the calls that use requirePayload, a false success flag or absent data both throw a
    // VideoException carrying the service's message.
    if (!envelope.success || !envelope.data)
        throw VideoException(envelope.message);
    co_return *envelope.data;
}

QCoro::Task<void> V2ApiDataSource::saveCaptionState(QString trackingKey, std::optional<Json> correctedSentences,
                                                    std::optional<Json> translatedCaption,
                                                    std::optional<QString> translatedLanguage)
{
    // The lists are moved into the worker's lambda, and from there into the helper, so they are
    // not copied while the body is built.
    QCoro::Task<QByteArray> building =
        onWorker([trackingKey, correctedSentences = std::move(correctedSentences),
                  translatedCaption = std::move(translatedCaption), translatedLanguage]() mutable {
            return captionStateBody(trackingKey, std::move(correctedSentences), std::move(translatedCaption),
                                    translatedLanguage);
        });
    QByteArray request = co_await std::move(building);
    // send is called directly because the body is already text.
    const Json body = co_await send("POST", QLatin1String(ApiConstants::kVideoCaptionSaveState), std::move(request), {},
                                    std::nullopt);
    const ApiResponse<Json> envelope = ApiResponse<Json>::fromJson(body);
    // The payload is ignored; only a false success flag is an error, raised with the service's
    // message.
    if (!envelope.success)
        throw VideoException(envelope.message);
}

} // namespace quillet
