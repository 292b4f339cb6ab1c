/*
 * Connects the caption service's data source with the project store. Service answers are turned
 * into CaptionRequestData, and request records and status updates are written through the
 * ProjectRepository. A status read fetches from the service, converts the answer on a worker, and
 * stores the new status. It then re-reads the stored record, takes its local fields (video path,
 * media key, provider) into the service data, and saves the merged request. Service errors keep
 * the AppException's message and code, while store errors are wrapped with the operation's name
 * and no code. Long stored caption lists are decoded on a worker, and NextLoopTurn awaits split
 * heavy store steps across event-loop turns.
 */
#include "data/repositories/caption_repository_impl.h"

#include "core/utils/log.h"
#include "core/utils/next_loop_turn.h"
#include "core/utils/worker_task.h"
#include "data/repositories/caption_request_record.h"
#include "domain/models/caption_request_model.h"
#include "domain/repositories/project_repository.h"


namespace quillet {

namespace {

const QString kStatusPrefix = QStringLiteral("[CaptionRepository.getCaptionStatusByTrackingKey] ");

// Service operations keep an AppException's message and code; anything else is named by the
// operation. Call only inside a catch block.
CaptionFailure serviceFailure(const QString &operation)
{
    // Outside a catch block the bare throw would terminate the program. Non-AppExceptions become
    // text such as "Failed to translate captions: " followed by their message.
    try {
        throw;
    } catch (const AppException &error) {
        return CaptionFailure(error.message(), error.code());
    } catch (...) {
        return CaptionFailure(QStringLiteral("Failed to ") + operation + QStringLiteral(": ") + currentErrorText());
    }
}

// Local operations wrap every error, AppExceptions included, without a code.
CaptionFailure localFailure(const QString &operation, const Failure &cause)
{
    // No code is passed, so any code on cause is dropped. For example, a store failure "disk full"
    // during a save becomes "Failed to save caption request: disk full".
    return CaptionFailure(QStringLiteral("Failed to ") + operation + QStringLiteral(": ") + cause.message());
}

QString flag(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

QString textOrNull(const std::optional<QString> &text)
{
    return text.value_or(QStringLiteral("null"));
}

bool hasItems(const std::optional<Json> &list)
{
    // An empty list counts as having no items, the same as an absent one.
    return list && !list->empty();
}

// A stored caption list: a JSON list of JSON objects, or absent.
std::optional<Json> decodeList(const std::optional<QString> &text, std::string_view what)
{
    // Absent text stays absent. Present text must parse as an array of objects, or the JSON error
    // propagates to the caller's catch.
    if (!text)
        return std::nullopt;
    Json list = json::parse(*text);
    for (const Json &item : json::requireArray(list, what))
        json::requireObject(item, what);
    return list;
}

Json firstItems(const Json &list, size_t count)
{
    Json first = Json::array();
    // Copies at most count leading elements; a shorter list is copied whole.
    for (size_t i = 0; i < list.size() && i < count; ++i)
        first.push_back(list[i]);
    return first;
}

template<class T>
Json toJsonList(const QList<T> &items)
{
    Json list = Json::array();
    for (const T &item : items)
        list.push_back(item.toJson());
    return list;
}

template<class T>
std::optional<Json> toJsonList(const std::optional<QList<T>> &items)
{
    // Absent stays absent, unlike an empty list, which becomes an empty JSON array.
    if (!items)
        return std::nullopt;
    return toJsonList(*items);
}

CaptionRequestData fromRecord(const CaptionRequestModel &record)
{
    // Plain fields come from fieldsOf. Only the two generated lists are decoded here, which is the
    // costly step that long lists move to a worker.
    CaptionRequestData data = CaptionRequestRecord::fieldsOf(record);
    data.generatedCaption = decodeList(record.generatedCaptionJson, "stored generated caption");
    data.generatedCaptionSentenced = decodeList(record.generatedCaptionSentencedJson, "stored generated sentences");
    return data;
}

// Whether a list as the store keeps it (JSON text written by this program) holds anything.
bool hasStoredItems(const std::optional<QString> &text)
{
    // Compares the raw text without parsing, so the check stays cheap on long lists. The spellings
    // "[]" and "null" count as empty.
    return text && !text->isEmpty() && *text != QLatin1String("[]") && *text != QLatin1String("null");
}

// Stored lists longer than this (a few hundred words) are read on a worker: a project's whole
// caption list takes tens of milliseconds to read.
constexpr qsizetype kWorkerListChars = 64 << 10;

bool hasLongList(const CaptionRequestModel &record)
{
    const auto length = [](const std::optional<QString> &text) { return text ? text->size() : 0; };
    // The two texts' lengths are summed. A total of 65,536 UTF-16 units (64 << 10) is still read
    // inline; one more unit sends the read to a worker.
    return length(record.generatedCaptionJson) + length(record.generatedCaptionSentencedJson) > kWorkerListChars;
}

CaptionRequestData fromStatus(const CaptionStatusResponse &status)
{
    CaptionRequestData data;
    data.id = status.id;
    data.status = status.status;
    data.trackingKey = status.trackingKey;
    data.error = status.error;
    data.translatedLanguage = status.translatedLanguage;
    data.createdAt = status.createdAt;
    data.updatedAt = status.updatedAt;
    // A missing path becomes the empty string, which the merge later replaces with a non-empty
    // stored path.
    data.localVideoFilePath = status.localVideoFilePath.value_or(QString());
    // Each model list is turned into JSON objects through its items' toJson, and an absent list
    // stays absent.
    data.generatedCaption = toJsonList(status.generatedCaption);
    data.generatedCaptionSentenced = toJsonList(status.generatedCaptionSentenced);
    data.captionsSentenced = toJsonList(status.captionsSentenced);
    data.translatedCaption = toJsonList(status.translatedCaption);
    return data;
}

// The service's answer as the screens receive it, with its lists as the store keeps them. Read on
// a worker: a project's answer holds every word of its captions.
struct ReadStatus
{
    CaptionRequestData data;
    StoredCaptionLists lists;
};

ReadStatus readStatus(const CaptionStatusResponse &answer)
{
    // lists is filled after data so that StoredCaptionLists::of sees the converted lists.
    ReadStatus read{fromStatus(answer), {}};
    read.lists = StoredCaptionLists::of(read.data);
    return read;
}

} // namespace

CaptionRepositoryImpl::CaptionRepositoryImpl(HttpClient &client, std::shared_ptr<ProjectRepository> projects)
    : m_dataSource(client), m_projects(std::move(projects))
{
}

QCoro::Task<Result<CaptionRequestData>> CaptionRepositoryImpl::requestCaption(QString localVideoFilePath, QString mediaKey)
{
    try {
        const CaptionRequestResponse answer = co_await m_dataSource.requestCaption(localVideoFilePath, mediaKey);
        CaptionRequestData data;
        data.id = answer.id;
        data.status = answer.status;
        data.trackingKey = answer.trackingKey;
        data.localVideoFilePath = localVideoFilePath;
        data.mediaKey = mediaKey;
        data.provider = QString::fromLatin1(kProvider);
        data.createdAt = answer.createdAt;
        // The answer carries one timestamp, which is used for both stamps.
        data.updatedAt = answer.createdAt;
        // storeRequest logs a failed save. Its Result is not checked, so this still returns
        // Success.
        co_await saveCaptionRequest(data); // a request the store cannot keep is still a request
        co_return Success<CaptionRequestData>{std::move(data)};
    } catch (...) {
        co_return Error{serviceFailure(QStringLiteral("request caption"))};
    }
}

QCoro::Task<Result<void>> CaptionRepositoryImpl::saveCaptionRequest(CaptionRequestData data)
{
    // Runs synchronously; the coroutine only wraps storeRequest's Result.
    co_return storeRequest(data, std::nullopt);
}

Result<void> CaptionRepositoryImpl::storeRequest(const CaptionRequestData &data, std::optional<StoredCaptionLists> lists)
{
    const QString prefix = QStringLiteral("[CaptionRepository.saveCaptionRequest] ");
    Log::line(prefix + QStringLiteral("Saving caption request: id=") + data.id + QStringLiteral(", trackingKey=")
              + data.trackingKey);
    // saveCaptionRequest passes nullopt for lists, and the status merge passes the lists prepared
    // on the worker.
    const Result<void> saved = m_projects->saveCaptionRequest(data, std::move(lists));
    if (saved.isError()) {
        Log::line(prefix + QStringLiteral("Error saving caption request: ") + saved.failure().message());
        return localFailure(QStringLiteral("save caption request"), saved.failure());
    }
    Log::line(prefix + QStringLiteral("Caption request saved successfully"));
    return Success<void>{};
}

Result<void> CaptionRepositoryImpl::storeStatus(const QString &requestId, const QString &status,
                                                const std::optional<QString> &error,
                                                const std::optional<Json> &generatedCaption,
                                                const std::optional<Json> &generatedCaptionSentenced,
                                                StoredCaptionLists lists)
{
    const QString prefix = QStringLiteral("[UpdateCaptionRequestStatus] ");
    Log::line(prefix + QStringLiteral("Persisting data - id: ") + requestId + QStringLiteral(", status: ") + status
              + QStringLiteral(", error: ") + textOrNull(error));
    // The logged sizes are element counts of the JSON lists, or 0 when a list is absent.
    Log::line(prefix + QStringLiteral("generatedCaption length: ")
              + QString::number(generatedCaption ? generatedCaption->size() : 0));
    Log::line(prefix + QStringLiteral("generatedCaptionSentenced length: ")
              + QString::number(generatedCaptionSentenced ? generatedCaptionSentenced->size() : 0));
    // Only the first 3 words and first 2 sentences are dumped, so the log stays short for long
    // captions.
    if (hasItems(generatedCaption))
        Log::line(prefix + QStringLiteral("generatedCaption data (first 3 items): ")
                  + json::dumpString(firstItems(*generatedCaption, 3)));
    if (hasItems(generatedCaptionSentenced))
        Log::line(prefix + QStringLiteral("generatedCaptionSentenced data (first 2 sentences): ")
                  + json::dumpString(firstItems(*generatedCaptionSentenced, 2)));
    const auto failed = [&](const Failure &cause) -> Result<void> {
        Log::line(prefix + QStringLiteral("Error persisting data: ") + cause.message());
        return localFailure(QStringLiteral("update caption request"), cause);
    };
    // The lookup only tells the log whether a record is being created or updated.
    // storeCaptionStatus is called either way.
    const Result<bool> stored = m_projects->isCaptionRequestStored(requestId);
    if (stored.isError())
        return failed(stored.failure());
    if (!stored.data())
        Log::line(prefix + QStringLiteral("Caption request not found: ") + requestId + QStringLiteral(", creating new record"));
    const Result<void> written = m_projects->storeCaptionStatus(requestId, status, error, std::move(lists));
    if (written.isError())
        return failed(written.failure());
    if (!stored.data())
        Log::line(prefix + QStringLiteral("Created new caption request record for id: ") + requestId);
    else
        Log::line(prefix + QStringLiteral("Data persistence completed for id: ") + requestId);
    return Success<void>{};
}

QCoro::Task<Result<std::optional<CaptionRequestData>>>
CaptionRepositoryImpl::getCaptionRequestByTrackingKey(QString trackingKey)
{
    const QString prefix = QStringLiteral("[CaptionRepository.getCaptionRequestByTrackingKey] ");
    Log::line(prefix + QStringLiteral("Attempting to fetch local caption model for trackingKey: ") + trackingKey);
    const auto failed = [&](const QString &text) -> Result<std::optional<CaptionRequestData>> {
        Log::line(prefix + QStringLiteral("Error fetching local caption model for trackingKey ") + trackingKey
                  + QStringLiteral(": ") + text);
        return CaptionFailure(QStringLiteral("Failed to get caption request: ") + text);
    };
    const Result<std::optional<CaptionRequestModel>> found = m_projects->findCaptionRequest(trackingKey);
    // A store error is reported before anything is decoded, with the same logged message form as a
    // damaged list.
    if (found.isError())
        co_return failed(found.failure().message());
    const std::optional<CaptionRequestModel> &record = found.data();
    try {
        if (!record) {
            Log::line(prefix + QStringLiteral("No local caption model found for trackingKey: ") + trackingKey);
            co_return Success<std::optional<CaptionRequestData>>{std::nullopt};
        }
        Log::line(prefix + QStringLiteral("Found local caption model: id=") + textOrNull(record->requestId)
                  + QStringLiteral(", status=") + record->status + QStringLiteral(", hasGeneratedCaption=")
                  + flag(record->generatedCaptionJson.has_value()) + QStringLiteral(", hasGeneratedCaptionSentenced=")
                  + flag(record->generatedCaptionSentencedJson.has_value()));
        // Short lists are decoded inline. Past kWorkerListChars combined, the record is decoded on
        // a worker so the event loop keeps running.
        if (!hasLongList(*record))
            co_return Success<std::optional<CaptionRequestData>>{fromRecord(*record)};
        // The worker gets its own copy of the record.
        QCoro::Task<CaptionRequestData> reading = onWorker([record = *record] { return fromRecord(record); });
        CaptionRequestData data = co_await std::move(reading);
        co_return Success<std::optional<CaptionRequestData>>{std::move(data)};
    } catch (...) {
        co_return failed(currentErrorText()); // a damaged stored list
    }
}

QCoro::Task<Result<CaptionRequestData>> CaptionRepositoryImpl::getCaptionStatusByTrackingKey(QString trackingKey)
{
    const QString &p = kStatusPrefix;
    try {
        // Only its fields are needed here and below: its lists are never decoded for this.
        Log::line(p + QStringLiteral("Checking local cache for trackingKey: ") + trackingKey);
        // The cached record is only logged. A lookup error is treated like no record, and the
        // service is asked either way.
        const Result<std::optional<CaptionRequestModel>> cached = m_projects->findCaptionRequest(trackingKey);
        if (cached.isSuccess() && cached.data()) {
            const CaptionRequestModel &local = *cached.data();
            Log::line(p + QStringLiteral("Found cached data: id=") + local.requestId.value_or(QString())
                      + QStringLiteral(", status=") + local.status);
            Log::line(p + QStringLiteral("Cached data has captions: generatedCaption=")
                      + flag(hasStoredItems(local.generatedCaptionJson)) + QStringLiteral(", generatedCaptionSentenced=")
                      + flag(hasStoredItems(local.generatedCaptionSentencedJson)));
        } else {
            Log::line(p + QStringLiteral("No cached data found, fetching from server"));
        }

        Log::line(p + QStringLiteral("Requesting caption status from server for trackingKey: ") + trackingKey);
        // A service error throws here and ends in serviceFailure, with nothing written to the
        // store.
        CaptionStatusResponse answer = co_await m_dataSource.getCaptionStatusByTrackingKey(trackingKey);
        Log::line(p + QStringLiteral("Received response: id=") + answer.id + QStringLiteral(", status=") + answer.status
                  + QStringLiteral(", trackingKey=") + answer.trackingKey + QStringLiteral(", error=")
                  + textOrNull(answer.error));
        // The answer is moved into the worker, where both the CaptionRequestData and its stored
        // lists are built.
        QCoro::Task<ReadStatus> reading = onWorker([answer = std::move(answer)] { return readStatus(answer); });
        ReadStatus read = co_await std::move(reading);
        CaptionRequestData &fromService = read.data; // moved on, never copied: it holds every word

        // An answer without an id cannot name a stored request; the merge below still saves it by key.
        if (!fromService.id.isEmpty()) {
            Log::line(p + QStringLiteral("Updating caption request status in local database"));
            // storeStatus's Result is not checked: failures are logged inside it, and the merge
            // below runs regardless. read.lists is copied because the merge passes it again.
            storeStatus(fromService.id, fromService.status, fromService.error, fromService.generatedCaption,
                        fromService.generatedCaptionSentenced, read.lists);
            co_await NextLoopTurn{}; // each store step reads or writes the whole list
        }

        Log::line(p + QStringLiteral("Attempting to fetch local caption data for trackingKey: ") + trackingKey);
        // The record is re-read after the status write, so the local fields come from the newest
        // record. A lookup error falls through to returning the service data alone.
        const Result<std::optional<CaptionRequestModel>> stored = m_projects->findCaptionRequest(trackingKey);
        Log::line(p + QStringLiteral("Local fetch result: ") + (stored.isSuccess() ? QStringLiteral("Success") : QStringLiteral("Error")));
        if (stored.isSuccess() && stored.data()) {
            // fieldsOf reads only plain fields. The stored lists are not decoded because the
            // service's lists replace them.
            const CaptionRequestData local = CaptionRequestRecord::fieldsOf(*stored.data());
            co_await NextLoopTurn{}; // each store step reads or writes the whole list
            Log::line(p + QStringLiteral("Local data found: localVideoFilePath=") + local.localVideoFilePath
                      + QStringLiteral(", mediaKey=") + textOrNull(local.mediaKey) + QStringLiteral(", provider=")
                      + textOrNull(local.provider));
            CaptionRequestData merged = std::move(fromService);
            // An empty stored path leaves the service's path in place. mediaKey and provider are
            // copied from the store even when absent there, replacing the service values.
            if (!local.localVideoFilePath.isEmpty())
                merged.localVideoFilePath = local.localVideoFilePath;
            merged.mediaKey = local.mediaKey;
            merged.provider = local.provider;
            // The merged request is saved with the same prepared lists, and its Result is not
            // checked.
            storeRequest(merged, read.lists);
            Log::line(p + QStringLiteral("Returning merged data with local fields"));
            co_return Success<CaptionRequestData>{std::move(merged)};
        }
        // Reached when no record is stored under this key or the lookup failed.
        Log::line(p + QStringLiteral("No local data found or error occurred. Returning API data only."));
        Log::line(p + QStringLiteral("Returning API data: id=") + fromService.id + QStringLiteral(", status=")
                  + fromService.status + QStringLiteral(", hasGeneratedCaption=") + flag(hasItems(fromService.generatedCaption))
                  + QStringLiteral(", hasGeneratedCaptionSentenced=") + flag(hasItems(fromService.generatedCaptionSentenced)));
        co_return Success<CaptionRequestData>{std::move(fromService)};
    } catch (...) {
        co_return Error{serviceFailure(QStringLiteral("get caption status by tracking key"))};
    }
}

QCoro::Task<Result<TranslateSrtData>> CaptionRepositoryImpl::translateSrt(QString srtContent, QString targetLanguage,
                                                                          QString trackingKey)
{
    try {
        const TranslateSrtResponse answer = co_await m_dataSource.translateSrt(srtContent, targetLanguage, trackingKey);
        // The translated sentences pass through as the raw JSON objects the response kept.
        co_return Success<TranslateSrtData>{{answer.trackingKey, answer.translatedLanguage, answer.translatedCaption}};
    } catch (...) {
        co_return Error{serviceFailure(QStringLiteral("translate captions"))};
    }
}

QCoro::Task<Result<void>> CaptionRepositoryImpl::saveCaptionState(QString trackingKey, CaptionStateChanges changes)
{
    try {
        // The data source receives the corrected sentences, the translated caption and its
        // language, in that order.
        co_await m_dataSource.saveCaptionState(trackingKey, changes.correctedSentences, changes.translatedCaption,
                                               changes.translatedLanguage);
        co_return Success<void>{};
    } catch (...) {
        co_return Error{serviceFailure(QStringLiteral("save caption state"))};
    }
}

} // namespace quillet
