#pragma once

#include "core/errors/result.h"
#include "data/models/media_model.h"
#include "domain/repositories/stored_project.h"
#include "data/models/user_profile.h"
#include "presentation/features/home/home_routes.h"
#include "presentation/features/main_navigation/projects_page_interface.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QWidget>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QScrollArea;
class QStackedWidget;

namespace quillet {

class AuthTokenManager;
class CaptionPreviews;
class ProjectCard;
class ProjectGrid;
class ProjectRepository;
struct ProjectCardValues;
class ThumbnailImages;
class UserRepository;
class VideoRepository;

// What the projects screen works with. Empty members are the application's own; tests put in
// their own store, service and pages.
struct HomePageServices
{
    std::shared_ptr<ProjectRepository> projects;
    std::shared_ptr<VideoRepository> videoRepository; // picks the video of a new project
    std::shared_ptr<UserRepository> userRepository;   // the profile beside the projects
    std::function<QWidget *(const AppLocalizations &texts, const QString &videoPath)> processingPage =
        makeVideoProcessingPage;
    std::function<QWidget *(const VideoEditorArguments &arguments)> editorPage = makeVideoEditorPage;
    std::chrono::milliseconds openDelay{500};
};

// The projects screen: the user's video projects from the local store, newest first, as a grid
// of cards, with the actions to create, open and delete projects. Loading repairs stored video
// paths that no longer exist and makes missing thumbnails.
class HomePage : public QWidget, public ProjectsPageInterface
{
    Q_OBJECT
public:
    explicit HomePage(HomePageServices services = {}, QWidget *parent = nullptr);
    ~HomePage() override;

    // Reloads the projects and the profile (returning to the page).
    void refreshProjects() override;
    // Fetches the profile again even while a fetch runs.
    void refreshProfile() override;

    const std::vector<MediaModel> &projects() const { return m_projects; }
    bool isLoading() const { return m_isLoading; }
    bool isPickingVideo() const { return m_isPickingVideo; }
    const QSet<QString> &openingProjects() const { return m_openingProjects; }
    const std::optional<UserProfile> &userProfile() const { return m_userProfile; }
    bool isLoadingProfile() const { return m_isLoadingProfile; }
    // Profile requests still on their way, forced ones included.
    int profileRequestsRunning() const { return m_profileRequestsRunning; }
    // The cards the grid holds now (the rows in view and next to it), in the projects' order.
    QList<ProjectCard *> cards() const;
    QScrollArea *gridArea() const { return m_gridArea; }

    // The caption preview of a project as known now; one not read since the last load is read
    // off the UI thread, and the cards showing it are redrawn when it changed.
    std::optional<QStringList> getCaptionPreview(const QString &trackingKey);
    bool isReadingPreviews() const;

signals:
    // A load has published its list (or emptied it after an error).
    void projectsLoaded();
    void profileFetchFinished();
    // A thumbnail made during a load was stored.
    void thumbnailStored(qint64 id);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QCoro::Task<> loadProjects();
    // The loaded records after their path repairs, logging what each file looks like.
    Result<std::vector<MediaModel>> checkLoadedProjects(const std::vector<StoredProject> &found, QSet<qint64> &gone);
    // Answers the error that ends the load, if any.
    QCoro::Task<std::optional<QString>> regenerateMissingThumbnails(std::vector<MediaModel> &records, QSet<qint64> &gone);
    QCoro::Task<> fetchUserProfile(bool force = false);
    void onCreateCaptionPressed();
    QCoro::Task<> pickVideoFromDevice();
    QCoro::Task<> navigateToVideoEditor(QString filePath, QString openKey, QString thumbnail, QString title,
                                        QString trackingKey);
    QCoro::Task<bool> showDeleteConfirmationDialog();
    QCoro::Task<> onDeletePressed(qint64 id, QString filePath);
    QCoro::Task<> deleteMedia(qint64 id, QString filePath);

    void buildToolbar(QWidget *toolbar);
    QWidget *buildEmptyState();
    void showBody();
    ProjectCard *makeCard(QWidget *parent);
    void bindCard(ProjectCard *card, int index);
    ProjectCardValues cardValues(const MediaModel &project) const;
    void updateCreateButtons();
    void updateOpeningCards();
    ProjectRepository &repository() const;

    HomePageServices m_services;
    std::vector<MediaModel> m_projects;
    bool m_isLoading = false;
    bool m_isPickingVideo = false;
    QSet<QString> m_openingProjects;
    std::shared_ptr<ThumbnailImages> m_thumbnailImages;
    CaptionPreviews *m_captionPreviews;
    bool m_didInitDependencies = false;
    std::optional<UserProfile> m_userProfile;
    bool m_isLoadingProfile = false;
    int m_profileRequestsRunning = 0;
    std::shared_ptr<AuthTokenManager> m_tokenManager;

    QStackedWidget *m_body = nullptr;
    QWidget *m_loadingView = nullptr;
    QScrollArea *m_gridArea = nullptr;
    ProjectGrid *m_grid = nullptr;
    QWidget *m_emptyView = nullptr;
    class CreateButton;
    QList<CreateButton *> m_createButtons;
};

} // namespace quillet
