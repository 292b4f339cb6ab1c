#pragma once

#include "data/models/user_profile.h"
#include "domain/models/media_model.h"
#include "presentation/features/home/home_routes.h"
#include "presentation/features/main_navigation/projects_page_interface.h"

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
class ProjectCard;
class ProjectGrid;
class ProjectRepository;
struct ProjectCardValues;
class ProjectsPageState;
class ThumbnailImages;
class UserRepository;
class VideoPickFlow;
class VideoRepository;

// What the projects screen works with. Empty members are the application's own; tests put in
// their own store, service and pages.
struct HomePageServices
{
    std::shared_ptr<ProjectRepository> projects;
    std::shared_ptr<VideoRepository> videoRepository; // picks the video of a new project
    std::shared_ptr<UserRepository> userRepository;   // the profile beside the projects
    std::shared_ptr<AuthTokenManager> tokens;         // whether a profile is there to fetch
    std::function<QWidget *(const AppLocalizations &texts, const QString &videoPath)> processingPage =
        makeVideoProcessingPage;
    std::function<QWidget *(const VideoEditorArguments &arguments)> editorPage = makeVideoEditorPage;
    std::chrono::milliseconds openDelay{500};
};

// The projects screen: the user's video projects from the local store, newest first, as a grid
// of cards, with the actions to create, open and delete projects. What it shows and the work
// behind it (loading, thumbnails, the profile, deleting) is ProjectsPageState's; picking a
// video for a new project is VideoPickFlow's.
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

    const std::vector<MediaModel> &projects() const;
    bool isLoading() const;
    bool isPickingVideo() const;
    const QSet<QString> &openingProjects() const { return m_openingProjects; }
    const std::optional<UserProfile> &userProfile() const;
    bool isLoadingProfile() const;
    // Profile requests still on their way, forced ones included.
    int profileRequestsRunning() const;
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

protected:
    void showEvent(QShowEvent *event) override;

private:
    // VideoPickFlow's step on screen: the processing screen for a picked video, until it closes.
    QCoro::Task<> openProcessingPage(QString videoPath);
    QCoro::Task<> navigateToVideoEditor(QString filePath, QString openKey, QString thumbnail, QString title,
                                        QString trackingKey);
    QCoro::Task<bool> showDeleteConfirmationDialog();
    QCoro::Task<> onDeletePressed(qint64 id, QString filePath);

    void buildToolbar(QWidget *toolbar);
    QWidget *buildEmptyState();
    void showBody();
    void showLoadedProjects();
    ProjectCard *makeCard(QWidget *parent);
    void bindCard(ProjectCard *card, int index);
    ProjectCardValues cardValues(const MediaModel &project) const;
    void updateCreateButtons();
    bool isOpening(const ProjectCard *card) const;
    void updateOpeningCards();

    HomePageServices m_services;
    ProjectsPageState *m_state = nullptr;
    VideoPickFlow *m_videoPick = nullptr;
    QSet<QString> m_openingProjects;
    std::shared_ptr<ThumbnailImages> m_thumbnailImages;
    bool m_didInitDependencies = false;

    QStackedWidget *m_body = nullptr;
    QWidget *m_loadingView = nullptr;
    QScrollArea *m_gridArea = nullptr;
    ProjectGrid *m_grid = nullptr;
    QWidget *m_emptyView = nullptr;
    class CreateButton;
    QList<CreateButton *> m_createButtons;
};

} // namespace quillet
