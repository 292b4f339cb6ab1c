/*
 * Stores and reads the application's video projects, audio records, editor states and caption
 * requests in the object store reached through the database service. Most operations run inside
 * attempt, which turns anything thrown into a Failure, so callers get Results rather than
 * exceptions. The project list is read on a worker thread through a separate reader opened on the
 * store's file, and caption previews open readers of their own the same way. Caption requests are
 * matched by tracking key or request id, and an empty key or id never matches.
 */
#include "data/repositories/project_repository_impl.h"

#include "core/services/video_local_storage.h"
#include "core/utils/clock.h"
#include "core/utils/file_paths.h"
#include "core/utils/standard_directories.h"
#include "data/datasources/database_service.h"
#include "data/datasources/store_model.h"
#include "data/repositories/caption_request_record.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <stdexcept>
#include <type_traits>

namespace quillet {
namespace {

// The error being handled as a failure whose message is the error's text. Call inside a catch.
Failure currentFailure()
{
    // Only meaningful inside a catch block: the cause is read from the exception being handled,
    // and its text becomes the failure message.
    const ErrorCode cause = ErrorCode::fromCurrentException();
    return Failure(cause.toString(), cause);
}

// Runs work, answering what it returns or the failure of what it throws.
template <typename Work>
auto attempt(Work &&work) -> Result<std::invoke_result_t<Work>>
{
    using Value = std::invoke_result_t<Work>;
    // A void work yields an empty Success and any other wraps the returned value; every exception
    // type, not only standard ones, ends in currentFailure.
    try {
        if constexpr (std::is_void_v<Value>) {
            work();
            return Success<void>{};
        } else {
            return Success<Value>{work()};
        }
    } catch (...) {
        return currentFailure();
    }
}

QString videosDirectory()
{
    // Cleaned so that it compares with the cleaned paths in deleteProject; a documents folder of
    // /d gives /d/videos.
    return QDir::cleanPath(StandardDirectories::documents() + QStringLiteral("/videos"));
}

// What the worker hands back: the projects read, or the exception it caught, carried across
// threads to be rethrown by the caller.
struct ReadOutcome
{
    std::vector<StoredProject> projects;
    std::exception_ptr error;
};

// Runs on a worker thread with a reader of its own opened on the store file, so it never uses the
// caller's store handle. Reads video records only, newest first, resolves where each video is now
// and measures it when that path is a regular file. Nothing escapes: any throw is kept in the
// outcome.
ReadOutcome readOnWorker(const QString &storeFile)
{
    ReadOutcome outcome;
    try {
        const std::unique_ptr<ObjectStore> store = openStoreReader(storeFile);
        std::vector<MediaModel> records = store->box<MediaModel>()
                                              .query(MediaModel_::mediaType.equals(QString::fromLatin1(MediaModel::kVideoType)))
                                              .orderDescending(MediaModel_::createdAt)
                                              .find();
        outcome.projects.reserve(records.size());
        for (MediaModel &record : records) {
            StoredProject project{std::move(record), std::nullopt, QString(), std::nullopt};
            project.resolvedPath = VideoLocalStorage::resolvedPath(project.record.filePath, project.record.trackingKey);
            // Falls back to the stored path without its file scheme when nothing is resolved; a
            // missing path gives an empty text, which skips the size check.
            project.checkedPath = project.resolvedPath ? *project.resolvedPath
                                                       : withoutFileScheme(project.record.filePath.value_or(QString()));
            if (!project.checkedPath.isEmpty()) {
                const QFileInfo file(project.checkedPath);
                // A missing file or a directory leaves checkedSize empty rather than zero, so a
                // zero-byte file and a missing one stay apart.
                if (file.isFile())
                    project.checkedSize = file.size();
            }
            outcome.projects.push_back(std::move(project));
        }
    } catch (...) {
        outcome.error = std::current_exception();
    }
    return outcome;
}

// Points the video path of every record matching the condition at path, stamping the change;
// records already there are not written.
template <typename Record>
void pointAt(Box<Record> box, QueryCondition<Record> condition, std::optional<QString> Record::*videoPath,
             QDateTime Record::*changedAt, const QString &path)
{
    // Each record is a copy taken from the query, so nothing reaches the store until put;
    // unchanged records are skipped and keep their change time.
    for (Record record : box.query(std::move(condition)).find()) {
        if (record.*videoPath == path)
            continue;
        record.*videoPath = path;
        record.*changedAt = Clock::now();
        box.put(record);
    }
}

// An empty key or id never matches: records made without one must not be taken for another
// project's.
std::optional<CaptionRequestModel> findByTrackingKey(Box<CaptionRequestModel> &requests, const QString &trackingKey)
{
    if (trackingKey.isEmpty())
        return std::nullopt;
    return requests.query(CaptionRequestModel_::trackingKey.equals(trackingKey)).findFirst();
}

std::optional<CaptionRequestModel> findByRequestId(Box<CaptionRequestModel> &requests, const QString &requestId)
{
    if (requestId.isEmpty())
        return std::nullopt;
    return requests.query(CaptionRequestModel_::requestId.equals(requestId)).findFirst();
}

class StoredCaptionsConnection : public CaptionPreviewReader::Connection
{
public:
    explicit StoredCaptionsConnection(std::unique_ptr<ObjectStore> store) : m_store(std::move(store)) {}

    std::optional<QString> sentencedCaptions(const QString &trackingKey) override
    {
        const std::optional<CaptionRequestModel> request =
            m_store->box<CaptionRequestModel>().query(CaptionRequestModel_::trackingKey.equals(trackingKey)).findFirst();
        if (!request)
            return std::nullopt;
        // No request gives no value, while a request without sentenced captions gives an empty
        // text, so the caller can tell the two apart.
        return request->generatedCaptionSentencedJson.value_or(QString());
    }

private:
    std::unique_ptr<ObjectStore> m_store;
};

} // namespace

ProjectRepositoryImpl::ProjectRepositoryImpl(DatabaseService &database) : m_database(database)
{
}

std::shared_ptr<ProjectRepository> ProjectRepositoryImpl::shared()
{
    // Made on the first call and kept for the program's life; every later call shares this one
    // instance, bound to the application's database service.
    static const std::shared_ptr<ProjectRepository> repository =
        std::make_shared<ProjectRepositoryImpl>(DatabaseService::instance());
    return repository;
}

QCoro::Task<> ProjectRepositoryImpl::openApplicationStore()
{
    co_await DatabaseService::instance().initialize();
}

bool ProjectRepositoryImpl::isOpen() const
{
    return m_database.isOpen();
}

QCoro::Task<Result<std::vector<StoredProject>>> ProjectRepositoryImpl::readVideoProjects()
{
    QString storeFile;
    try {
        // The store's file path is read here, on the caller's thread; a store that is not open
        // throws and comes back as a failure before any worker starts.
        storeFile = m_database.store().filePath();
    } catch (...) {
        co_return currentFailure();
    }
    // Named: g++ 12 destroys a lambda's captures twice when the lambda is a temporary inside a
    // co_await expression.
    QFuture<ReadOutcome> reading = QtConcurrent::run(&readOnWorker, storeFile);
    co_await reading;
    ReadOutcome outcome = reading.takeResult();
    if (outcome.error) {
        try {
            // Rethrown only so that currentFailure, which reads the exception being handled, can
            // describe the worker's error.
            std::rethrow_exception(outcome.error);
        } catch (...) {
            co_return currentFailure();
        }
    }
    co_return Success<std::vector<StoredProject>>{std::move(outcome.projects)};
}

Result<CaptionPreviewReader> ProjectRepositoryImpl::captionReader() const
{
    // Fails only if the store's file path cannot be read now; nothing is opened until a connection
    // is asked for.
    return attempt([&] {
        const QString storeFile = m_database.store().filePath();
        // The path is captured by value, so each connection opens a fresh reader on that file long
        // after this call has returned.
        return CaptionPreviewReader([storeFile]() -> std::unique_ptr<CaptionPreviewReader::Connection> {
            return std::make_unique<StoredCaptionsConnection>(openStoreReader(storeFile));
        });
    });
}

Result<std::optional<MediaModel>> ProjectRepositoryImpl::findProject(qint64 id)
{
    return attempt([&] { return m_database.box<MediaModel>().get(id); });
}

Result<qint64> ProjectRepositoryImpl::addProject(MediaModel project)
{
    return attempt([&] { return m_database.box<MediaModel>().put(project); });
}

Result<StoredProjectUpdate> ProjectRepositoryImpl::repairVideoPath(qint64 id, std::optional<QString> expectedPath,
                                                                   QString newPath)
{
    return attempt([&] {
        Box<MediaModel> projects = m_database.box<MediaModel>();
        StoredProjectUpdate update{projects.get(id), false};
        // A compare-and-set: the path changes only while the record still holds expectedPath.
        // Expecting a.mp4 while the record now holds b.mp4 writes nothing and returns the record
        // as stored with written false; a missing record gives no record and written false.
        if (update.record && update.record->filePath == expectedPath) {
            update.record->filePath = newPath;
            update.record->updatedAt = Clock::now();
            projects.put(*update.record);
            update.written = true;
        }
        return update;
    });
}

Result<StoredProjectUpdate> ProjectRepositoryImpl::storeThumbnail(qint64 id, QString thumbnailBase64)
{
    return attempt([&] {
        Box<MediaModel> projects = m_database.box<MediaModel>();
        StoredProjectUpdate update{projects.get(id), false};
        // An absent id writes nothing and reports written false.
        if (update.record) {
            update.record->thumbnailBase64 = thumbnailBase64;
            update.record->updatedAt = Clock::now();
            projects.put(*update.record);
            update.written = true;
        }
        return update;
    });
}

Result<qint64> ProjectRepositoryImpl::addUploadedAudio(MediaModel audio)
{
    return attempt([&] { return m_database.box<MediaModel>().put(audio); });
}

bool ProjectRepositoryImpl::isVideoFileUsedByAnotherProject(const QString &filePath, qint64 excludedId) const
{
    // Matches the path text exactly, so other spellings of the same file need separate calls;
    // audio records with that path do not count.
    const std::vector<MediaModel> users = m_database.box<MediaModel>().query(MediaModel_::filePath.equals(filePath)).find();
    return std::any_of(users.begin(), users.end(), [&](const MediaModel &media) {
        return media.id != excludedId && media.mediaType == QString::fromLatin1(MediaModel::kVideoType);
    });
}

// Projects store a path plainly, as a file address or uncleaned: each spelling counts.
bool ProjectRepositoryImpl::isVideoFileShared(const QString &path, qint64 excludedId) const
{
    return isVideoFileUsedByAnotherProject(path, excludedId)
           || isVideoFileUsedByAnotherProject(QStringLiteral("file://") + path, excludedId)
           || (path != QDir::cleanPath(path) && isVideoFileUsedByAnotherProject(QDir::cleanPath(path), excludedId));
}

Result<ProjectDeletion> ProjectRepositoryImpl::deleteProject(qint64 id, QString filePath)
{
    try {
        // The record goes first; if that fails, nothing else is touched and the whole deletion
        // fails.
        m_database.box<MediaModel>().remove(id);
    } catch (...) {
        return currentFailure();
    }
    ProjectDeletion deletion;
    // No path means no file to consider; the deletion still succeeds.
    if (filePath.isEmpty())
        return Success<ProjectDeletion>{deletion};
    try {
        const QString path = withoutFileScheme(filePath);
        // Only the application's own copy goes, never a file the user picked elsewhere; a copy
        // that another project still plays stays.
        const bool ownCopy = QDir::cleanPath(path).startsWith(videosDirectory() + QLatin1Char('/'));
        if (ownCopy && !isVideoFileShared(path, id) && QFileInfo(path).isFile()) {
            // Thrown only to reach the catch below, so a file that cannot be removed is reported
            // rather than failing the call.
            if (!QFile::remove(path))
                throw std::runtime_error(QStringLiteral("Cannot remove %1").arg(path).toStdString());
            deletion.deletedFile = path;
        }
    } catch (...) {
        // File trouble never fails the deletion, since the record is already gone; the caller
        // learns of it through fileError.
        deletion.fileError = currentErrorText();
    }
    return Success<ProjectDeletion>{deletion};
}

Result<std::optional<VideoEditorStateModel>> ProjectRepositoryImpl::findEditorState(QString videoIdentifier)
{
    return attempt([&] {
        return m_database.box<VideoEditorStateModel>()
            .query(VideoEditorStateModel_::videoIdentifier.equals(videoIdentifier))
            .findFirst();
    });
}

Result<void> ProjectRepositoryImpl::saveEditorState(VideoEditorStateModel state, KeepFromStored keepFromStored)
{
    return attempt([&] {
        Box<VideoEditorStateModel> states = m_database.box<VideoEditorStateModel>();
        // One state per video identifier: a stored one supplies the id and creation time, so the
        // put writes over it instead of adding a second; with none stored the id is zero.
        const std::optional<VideoEditorStateModel> stored =
            states.query(VideoEditorStateModel_::videoIdentifier.equals(state.videoIdentifier)).findFirst();
        state.id = stored ? stored->id : 0;
        if (stored) {
            state.createdAt = stored->createdAt;
            // Runs after the id and creation time are copied, so it may carry over any further
            // stored field; with no stored state it is never called.
            if (keepFromStored)
                keepFromStored(*stored, state);
        }
        states.put(state);
    });
}

Result<std::optional<CaptionRequestModel>> ProjectRepositoryImpl::findCaptionRequest(QString trackingKey)
{
    return attempt([&] {
        Box<CaptionRequestModel> requests = m_database.box<CaptionRequestModel>();
        return findByTrackingKey(requests, trackingKey);
    });
}

Result<bool> ProjectRepositoryImpl::isCaptionRequestStored(QString requestId)
{
    return attempt([&] {
        Box<CaptionRequestModel> requests = m_database.box<CaptionRequestModel>();
        return !requestId.isEmpty() && requests.query(CaptionRequestModel_::requestId.equals(requestId)).exists();
    });
}

Result<void> ProjectRepositoryImpl::saveCaptionRequest(const CaptionRequestData &data, std::optional<StoredCaptionLists> lists)
{
    return attempt([&] {
        Box<CaptionRequestModel> requests = m_database.box<CaptionRequestModel>();
        // The tracking key is tried first and the request id second, so a record saved under one
        // of them is found again through the other.
        std::optional<CaptionRequestModel> found = findByTrackingKey(requests, data.trackingKey);
        if (!found)
            found = findByRequestId(requests, data.id);
        // A new record starts from the request's id and status before writeFields copies the
        // remaining fields.
        CaptionRequestModel record = found ? std::move(*found) : CaptionRequestModel(data.id, data.status);
        CaptionRequestRecord::writeFields(record, data);
        // Without lists already encoded, the request's own lists are encoded here, on the calling
        // thread.
        StoredCaptionLists texts = lists ? std::move(*lists) : StoredCaptionLists::of(data);
        record.generatedCaptionJson = std::move(texts.generatedCaption);
        record.generatedCaptionSentencedJson = std::move(texts.generatedCaptionSentenced);
        record.touch();
        requests.put(record);
    });
}

Result<void> ProjectRepositoryImpl::storeCaptionStatus(QString requestId, QString status, std::optional<QString> error,
                                                       StoredCaptionLists lists)
{
    return attempt([&] {
        Box<CaptionRequestModel> requests = m_database.box<CaptionRequestModel>();
        // Matched by request id only; an empty id matches nothing, so it always creates a new
        // record.
        std::optional<CaptionRequestModel> found = findByRequestId(requests, requestId);
        if (!found) {
            CaptionRequestModel record(requestId, status);
            record.error = error;
            record.generatedCaptionJson = std::move(lists.generatedCaption);
            record.generatedCaptionSentencedJson = std::move(lists.generatedCaptionSentenced);
            // A record first met through its status gets one time for its change and both local
            // times; its creation time is not set here.
            const QDateTime now = Clock::now();
            record.updatedAt = now;
            record.localCreatedAt = now;
            record.localUpdatedAt = now;
            requests.put(record);
            return;
        }
        CaptionRequestModel &record = *found;
        record.status = status;
        record.error = error;
        record.generatedCaptionJson = std::move(lists.generatedCaption);
        record.generatedCaptionSentencedJson = std::move(lists.generatedCaptionSentenced);
        record.updatedAt = Clock::now();
        record.touch();
        requests.put(record);
    });
}

Result<void> ProjectRepositoryImpl::updateVideoPath(QString trackingKey, QString path)
{
    // An empty key would match records made without one, so it changes nothing and still succeeds.
    if (trackingKey.isEmpty())
        return Success<void>{};
    return attempt([&] {
        // Both the project and any caption requests with this key are repointed, each stamping its
        // own change time field.
        pointAt(m_database.box<MediaModel>(), MediaModel_::trackingKey.equals(trackingKey), &MediaModel::filePath,
                &MediaModel::updatedAt, path);
        pointAt(m_database.box<CaptionRequestModel>(), CaptionRequestModel_::trackingKey.equals(trackingKey),
                &CaptionRequestModel::localVideoFilePath, &CaptionRequestModel::localUpdatedAt, path);
    });
}

Result<std::optional<QString>> ProjectRepositoryImpl::storedVideoPath(QString trackingKey)
{
    if (trackingKey.isEmpty())
        return Success<std::optional<QString>>{std::nullopt};
    return attempt([&]() -> std::optional<QString> {
        const std::optional<MediaModel> project =
            m_database.box<MediaModel>().query(MediaModel_::trackingKey.equals(trackingKey)).findFirst();
        // The project's path wins; the caption request's local path is used only when the project
        // has none, and an empty text counts as none.
        if (project && project->filePath && !project->filePath->isEmpty())
            return project->filePath;
        const std::optional<CaptionRequestModel> request =
            m_database.box<CaptionRequestModel>().query(CaptionRequestModel_::trackingKey.equals(trackingKey)).findFirst();
        if (request && request->localVideoFilePath && !request->localVideoFilePath->isEmpty())
            return request->localVideoFilePath;
        return std::nullopt;
    });
}

} // namespace quillet
