#pragma once

#include "domain/models/media_model.h"

#include <QObject>

#include <QCoroTask>

#include <memory>
#include <vector>

namespace quillet {

class AuthTokenManager;
class CaptionPreviews;
class ProjectRepository;
class ProjectThumbnailJob;
class UserProfileFetch;
class UserRepository;

// What the projects screen shows, apart from its widgets: the user's video projects from the
// local store, newest first, loaded with their paths repaired and missing thumbnails made, the
// caption previews of their cards, and the user's profile. It deletes projects too.
class ProjectsPageState : public QObject
{
    Q_OBJECT
public:
    ProjectsPageState(std::shared_ptr<ProjectRepository> projects, std::shared_ptr<AuthTokenManager> tokens,
                      std::shared_ptr<UserRepository> users, QObject *parent = nullptr);
    ~ProjectsPageState() override;

    const std::vector<MediaModel> &projects() const { return m_projects; }
    bool isLoading() const { return m_isLoading; }
    CaptionPreviews &previews() const { return *m_previews; }
    UserProfileFetch &profile() const { return *m_profile; }

    // Reads the projects again; overlapping loads each publish what they read.
    QCoro::Task<> load();
    // Deletes a project (and the app's own copy of its video when no other project uses it),
    // then loads again. False when the store refused.
    bool deleteProject(qint64 id, const QString &filePath);

signals:
    void loadStarted();
    // A load has published its list (or emptied it after an error).
    void loaded();
    // The project shown at index changed: its thumbnail was stored.
    void projectChanged(int index);

private:
    void showStoredThumbnail(const MediaModel &record);

    std::shared_ptr<ProjectRepository> m_projectRepository;
    std::vector<MediaModel> m_projects;
    bool m_isLoading = false;
    CaptionPreviews *m_previews;
    ProjectThumbnailJob *m_thumbnails;
    UserProfileFetch *m_profile;
};

} // namespace quillet
