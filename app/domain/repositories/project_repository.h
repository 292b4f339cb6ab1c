#pragma once

#include "core/errors/result.h"
#include "domain/models/caption_request_model.h"
#include "domain/models/media_model.h"
#include "domain/models/video_editor_state_model.h"
#include "domain/repositories/caption_preview_reader.h"
#include "domain/repositories/caption_request_data.h"
#include "domain/repositories/stored_project.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace quillet {

// A write onto a stored project, made onto the record as stored at the moment of writing.
struct StoredProjectUpdate
{
    std::optional<MediaModel> record; // as stored now; none when the project was removed
    bool written = false;
};

// What deleting a project did to its video file (the record is gone when this is answered).
struct ProjectDeletion
{
    std::optional<QString> deletedFile; // the application's own copy, removed
    std::optional<QString> fileError;   // why the own copy could not be removed
};

// The projects the user keeps on this computer: the video projects (and the records of uploaded
// audio beside them), the caption requests stored with them and the editor state of each video.
// It is the only reader and writer of these records. Every write that follows a read made
// earlier (on a worker, or before an await) reads the record again and writes onto it, so that
// a change made meanwhile is neither lost nor brought back. Every operation answers with a
// Result and never throws; a failure's message is the text of the error that caused it.
class ProjectRepository
{
public:
    // Copies an editor state's values that the stored state keeps over the one being saved.
    using KeepFromStored = std::function<void(const VideoEditorStateModel &stored, VideoEditorStateModel &saved)>;

    virtual ~ProjectRepository() = default;

    virtual bool isOpen() const = 0;

    // The video projects, newest first, with what the disk says of each video. Read on a worker
    // thread through a read-only connection of its own.
    virtual QCoro::Task<Result<std::vector<StoredProject>>> readVideoProjects() = 0;
    // A reader for the projects' stored captions, to be opened on a worker thread.
    virtual Result<CaptionPreviewReader> captionReader() const = 0;

    virtual Result<std::optional<MediaModel>> findProject(qint64 id) = 0;
    // Stores a new project; answers its id.
    virtual Result<qint64> addProject(MediaModel project) = 0;
    // Writes newPath (and the time of the change) only while the stored path is still expectedPath.
    virtual Result<StoredProjectUpdate> repairVideoPath(qint64 id, std::optional<QString> expectedPath,
                                                        QString newPath) = 0;
    // Writes the thumbnail (and the time of the change) onto the project as stored now.
    virtual Result<StoredProjectUpdate> storeThumbnail(qint64 id, QString thumbnailBase64) = 0;
    // Stores the record of an audio file uploaded for captioning; answers its id.
    virtual Result<qint64> addUploadedAudio(MediaModel audio) = 0;
    // Removes the project, then its video when it is the application's own copy that no other
    // project plays; a file the user picked elsewhere is never touched. A failure means the
    // record stays.
    virtual Result<ProjectDeletion> deleteProject(qint64 id, QString filePath) = 0;

    // The editor state stored for a video identifier.
    virtual Result<std::optional<VideoEditorStateModel>> findEditorState(QString videoIdentifier) = 0;
    // Saves the state under its video identifier. A state stored before keeps its id and
    // creation time, and hands keepFromStored what it should keep.
    virtual Result<void> saveEditorState(VideoEditorStateModel state, KeepFromStored keepFromStored = {}) = 0;

    // The caption request stored with the key (none for an empty key). A closed store fails
    // whatever the key.
    virtual Result<std::optional<CaptionRequestModel>> findCaptionRequest(QString trackingKey) = 0;
    // Whether a caption request with the id is stored (never for an empty id). A closed store
    // fails whatever the id.
    virtual Result<bool> isCaptionRequestStored(QString requestId) = 0;
    // Writes the request onto the one stored with its key, else with its id, else as a new record;
    // its lists as given in lists when they are already encoded.
    virtual Result<void> saveCaptionRequest(const CaptionRequestData &data,
                                            std::optional<StoredCaptionLists> lists = std::nullopt) = 0;
    // Writes the service's status and captions onto the request stored with the id, or stores a
    // new request with them when there is none.
    virtual Result<void> storeCaptionStatus(QString requestId, QString status, std::optional<QString> error,
                                            StoredCaptionLists lists) = 0;

    // Points every project and caption request of the key at path (none for an empty key).
    virtual Result<void> updateVideoPath(QString trackingKey, QString path) = 0;
    // The video path stored for the key: the project's, else its caption request's.
    virtual Result<std::optional<QString>> storedVideoPath(QString trackingKey) = 0;
};

} // namespace quillet
