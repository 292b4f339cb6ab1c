/*
 * Turns the projects a load read into the records it publishes, writing back any video path that
 * the worker resolved differently and noting what each project's file looks like. Each repair goes
 * through the store against the record as stored now, so a record removed meanwhile lands in gone
 * instead of the result, and a store error stops the loop at once. Sizes come from the worker's
 * check while the path it looked at is still current, else from a fresh look on this thread. The
 * log lines are written as one block, and only when every repair succeeded.
 */
#include "presentation/features/home/state/project_path_repair.h"

#include "core/utils/file_paths.h"
#include "core/utils/log.h"
#include "domain/repositories/project_repository.h"

#include <QFileInfo>
#include <QStringList>

namespace quillet {

ProjectPathRepair::ProjectPathRepair(ProjectRepository &projects)
    : m_projects(projects)
{
}

Result<std::vector<MediaModel>> ProjectPathRepair::repair(const std::vector<StoredProject> &found, QSet<qint64> &gone)
{
    QStringList lines{QStringLiteral("[HomePage._loadProjects] Loaded %1 video medias from database").arg(found.size())};
    std::vector<MediaModel> records;
    records.reserve(found.size());
    for (const StoredProject &project : found) {
        MediaModel record = project.record;
        // A stored path that is absent also counts as different, so a record with no path gets the
        // resolved one written.
        if (project.resolvedPath && *project.resolvedPath != record.filePath) {
            // Written onto the record as stored now: the editor may have changed it, or the
            // user removed it, while this load was reading.
            const Result<StoredProjectUpdate> repair = m_projects.repairVideoPath(record.id, record.filePath, *project.resolvedPath);
            if (repair.isError())
                return repair.failure();
            if (!repair.data().record) {
                gone.insert(record.id);
                continue;
            }
            if (repair.data().written)
                lines << QStringLiteral("[HomePage._loadProjects] Repaired media %1 path -> %2").arg(record.id).arg(*project.resolvedPath);
            record = *repair.data().record;
        }
        if (!record.filePath || record.filePath->isEmpty()) {
            lines << QStringLiteral("[HomePage._loadProjects] Warning: media %1 has no file path").arg(record.id);
            records.push_back(std::move(record));
            continue;
        }
        // The worker looked at the file, unless a newer path was stored meanwhile.
        const QString path = withoutFileScheme(*record.filePath);
        std::optional<qint64> size = project.checkedSize;
        // Example: the worker checked the resolved path, but the repair stored a different one
        // meanwhile; that newer path is looked at here instead.
        if (path != project.checkedPath) {
            const QFileInfo file(path);
            size = file.isFile() ? std::optional<qint64>(file.size()) : std::nullopt;
        }
        if (size)
            lines << QStringLiteral("[HomePage._loadProjects] Media %1 file exists (%2 bytes): %3")
                         .arg(record.id).arg(*size).arg(*record.filePath);
        else
            lines << QStringLiteral("[HomePage._loadProjects] Media %1 file does not exist: %2")
                         .arg(record.id).arg(*record.filePath);
        records.push_back(std::move(record));
    }
    Log::block(lines);
    return Success<std::vector<MediaModel>>{std::move(records)};
}

} // namespace quillet
