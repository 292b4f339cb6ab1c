/*
 * Walks the loaded records and, for each one that still exists and has no thumbnail, makes one
 * from its video file and stores it onto the record as stored now. Records and gone are changed in
 * place, so the caller's vector and set must outlive the task. A stored thumbnail replaces the
 * record and is announced through thumbnailStored. A failed one is only logged; the stored record
 * is then read again, and its thumbnail is adopted when another load stored one. Only a store
 * error from that read ends the job with a message.
 */
#include "presentation/features/home/state/project_thumbnail_job.h"

#include "core/errors/error_code.h"
#include "core/services/media/video_thumbnail_generator.h"
#include "core/utils/file_paths.h"
#include "core/utils/log.h"
#include "domain/repositories/project_repository.h"

#include <QFileInfo>
#include <QPointer>

namespace quillet {

ProjectThumbnailJob::ProjectThumbnailJob(std::shared_ptr<ProjectRepository> projects, QObject *parent)
    : QObject(parent)
    , m_projects(std::move(projects))
{
}

QCoro::Task<std::optional<QString>> ProjectThumbnailJob::makeMissing(std::vector<MediaModel> &records, QSet<qint64> &gone)
{
    // Checked after each await: once this job is destroyed, nothing more is stored.
    QPointer<ProjectThumbnailJob> self(this);
    // A copy, so the repository lives through the awaits even if this object is destroyed.
    const std::shared_ptr<ProjectRepository> projects = m_projects;
    for (MediaModel &record : records) {
        if (gone.contains(record.id) || (record.thumbnailBase64 && !record.thumbnailBase64->isEmpty()))
            continue;
        QString failure;
        try {
            // A missing path or file is a skip, not a failure, so no re-read of the stored record
            // follows.
            if (!record.filePath || record.filePath->isEmpty()) {
                Log::line(QStringLiteral("[HomePage] Skipping thumbnail for media %1: no file path").arg(record.id));
                continue;
            }
            const QString path = withoutFileScheme(*record.filePath);
            if (!QFileInfo(path).isFile()) {
                Log::line(QStringLiteral("[HomePage] Skipping thumbnail for media %1: file not found: %2").arg(record.id).arg(path));
                continue;
            }
            const QString thumbnail = co_await VideoThumbnailGenerator::generateThumbnail(path);
            if (!self)
                co_return std::nullopt;
            // The record may have been removed or changed while ffmpeg ran: only the thumbnail
            // is written, and only onto a record that still exists.
            const Result<StoredProjectUpdate> stored = projects->storeThumbnail(record.id, thumbnail);
            if (stored.isError()) {
                failure = stored.failure().message();
            } else if (!stored.data().record) {
                gone.insert(record.id);
                Log::line(QStringLiteral("[HomePage] Media %1 was removed while its thumbnail was made").arg(record.id));
                continue;
            } else {
                record = *stored.data().record;
                Log::line(QStringLiteral("[HomePage] Generated thumbnail for media %1 (%2 characters)").arg(record.id).arg(thumbnail.size()));
                emit thumbnailStored(record);
                continue;
            }
        } catch (...) {
            failure = currentErrorText();
        }
        Log::line(QStringLiteral("[HomePage] Failed to generate thumbnail for media %1: %2").arg(record.id).arg(failure));
        // An overlapping load (the window became active again) may have stored one meanwhile.
        if (!self)
            co_return std::nullopt;
        // Example: two loads overlap and the other one stored the thumbnail first; this one failed
        // and takes the record as the other stored it.
        const Result<std::optional<MediaModel>> current = projects->findProject(record.id);
        if (current.isError())
            co_return current.failure().message();
        if (current.data() && current.data()->thumbnailBase64 && !current.data()->thumbnailBase64->isEmpty())
            record = *current.data();
    }
    co_return std::nullopt;
}

} // namespace quillet
