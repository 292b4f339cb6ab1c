/*
 * Reads the video projects off the UI thread. readOnWorker runs through QtConcurrent, opens its
 * own reader on the store file, and pairs each record with what the disk says about its video. Any
 * exception there is caught into the outcome, and readStoredProjects rethrows it on the thread
 * that awaits the read.
 */
#include "presentation/features/home/stored_projects_reader.h"

#include "core/services/database_service.h"
#include "core/services/video_local_storage.h"
#include "core/utils/file_paths.h"
#include "store_model.h"

#include <QFileInfo>
#include <QFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

namespace quillet {
namespace {

// The worker's answer: the projects, or the exception that stopped the read.
struct ReadOutcome
{
    std::vector<StoredProject> projects;
    std::exception_ptr error;
};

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
            // Example: with no resolved path and a stored path that has a file scheme, the path
            // without the scheme is checked; with no stored path at all, checkedPath stays empty
            // and no size is read.
            project.checkedPath = project.resolvedPath ? *project.resolvedPath
                                                       : withoutFileScheme(project.record.filePath.value_or(QString()));
            if (!project.checkedPath.isEmpty()) {
                const QFileInfo file(project.checkedPath);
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

} // namespace

QCoro::Task<std::vector<StoredProject>> readStoredProjects(QString storeFile)
{
    // Named: g++ 12 destroys a lambda's captures twice when the lambda is a temporary inside a
    // co_await expression.
    QFuture<ReadOutcome> reading = QtConcurrent::run(&readOnWorker, storeFile);
    co_await reading;
    ReadOutcome outcome = reading.takeResult();
    if (outcome.error)
        std::rethrow_exception(outcome.error);
    co_return std::move(outcome.projects);
}

} // namespace quillet
