/*
 * Holds the published list of video projects and drives each load: a worker read, then path
 * repair, then missing thumbnails, then removal of records that vanished meanwhile. The thumbnail
 * job's thumbnailStored signal is wired to showStoredThumbnail, so a thumbnail made during a load
 * also updates the list already shown. A load publishes either the new list or, after any error,
 * an empty one, and ends with loaded while this object lives. Deleting a project starts a reload.
 */
#include "presentation/features/home/state/projects_page_state.h"

#include "core/utils/log.h"
#include "domain/repositories/project_repository.h"
#include "presentation/features/home/state/caption_previews.h"
#include "presentation/features/home/state/project_path_repair.h"
#include "presentation/features/home/state/project_thumbnail_job.h"
#include "presentation/features/home/state/user_profile_fetch.h"

#include <QPointer>

#include <algorithm>

namespace quillet {

// The previews, the thumbnail job and the profile fetch are children of this object, so Qt deletes
// them with it.
ProjectsPageState::ProjectsPageState(std::shared_ptr<ProjectRepository> projects, std::shared_ptr<AuthTokenManager> tokens,
                                     std::shared_ptr<UserRepository> users, QObject *parent)
    : QObject(parent)
    , m_projectRepository(std::move(projects))
    , m_previews(new CaptionPreviews(m_projectRepository, this))
    , m_thumbnails(new ProjectThumbnailJob(m_projectRepository, this))
    , m_profile(new UserProfileFetch(std::move(tokens), std::move(users), this))
{
    connect(m_thumbnails, &ProjectThumbnailJob::thumbnailStored, this, &ProjectsPageState::showStoredThumbnail);
}

ProjectsPageState::~ProjectsPageState() = default;

QCoro::Task<> ProjectsPageState::load()
{
    QPointer<ProjectsPageState> self(this);
    const std::shared_ptr<ProjectRepository> projects = m_projectRepository;
    m_isLoading = true;
    emit loadStarted();
    // Read and checked on a worker; only the repairs are written here, through the store's one
    // writing connection.
    const Result<std::vector<StoredProject>> read = co_await projects->readVideoProjects();
    std::optional<QString> error;
    std::vector<MediaModel> records;
    if (read.isError()) {
        error = read.failure().message();
    } else {
        if (!self)
            co_return;
        QSet<qint64> gone;
        // Synchronous: the repairs are written on this thread before any thumbnail work starts.
        const Result<std::vector<MediaModel>> checked = ProjectPathRepair(*projects).repair(read.data(), gone);
        if (checked.isError()) {
            error = checked.failure().message();
        } else {
            records = checked.data();
            error = co_await m_thumbnails->makeMissing(records, gone);
            if (!self)
                co_return;
            // Both the repair and the thumbnail job add ids to gone; the records are removed only
            // now, and the job skips them while it runs.
            std::erase_if(records, [&](const MediaModel &record) { return gone.contains(record.id); });
        }
    }
    if (error) {
        Log::line(QStringLiteral("Error loading projects: ") + *error);
        if (!self)
            co_return;
        // An error empties the list rather than keeping what an earlier load published.
        m_projects.clear();
    } else {
        // Previews follow captions edited since the last load.
        m_previews->markOutdated();
        m_projects = std::move(records);
    }
    m_isLoading = false;
    emit loaded();
}

void ProjectsPageState::showStoredThumbnail(const MediaModel &record)
{
    // Matched by id in the list shown now, which during a load is still the previous one; a record
    // that is not shown is ignored.
    const auto shown = std::find_if(m_projects.begin(), m_projects.end(),
                                    [&](const MediaModel &project) { return project.id == record.id; });
    if (shown != m_projects.end()) {
        *shown = record;
        emit projectChanged(int(shown - m_projects.begin()));
    }
}

bool ProjectsPageState::deleteProject(qint64 id, const QString &filePath)
{
    const Result<ProjectDeletion> deleted = m_projectRepository->deleteProject(id, filePath);
    if (deleted.isError()) {
        Log::line(QStringLiteral("Error deleting media: ") + deleted.failure().message());
        return false;
    }
    if (deleted.data().deletedFile)
        Log::line(QStringLiteral("Deleted local video file: ") + *deleted.data().deletedFile);
    if (deleted.data().fileError)
        Log::line(QStringLiteral("Error deleting local video file: ") + *deleted.data().fileError);
    // Not awaited: the reload reports through loadStarted and loaded.
    load();
    return true;
}

} // namespace quillet
