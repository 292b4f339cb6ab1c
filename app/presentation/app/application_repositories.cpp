/*
 * Builds the repositories and services that screens fall back on, each over
 * HttpClient::instance(). The project repository comes from ProjectRepositoryImpl::shared().
 * Caption and video repositories are built over it unless a caller supplies another, so both reach
 * one store.
 */
#include "presentation/app/application_repositories.h"

#include "core/services/auth_token_manager.h"
#include "data/repositories/auth_repository.h"
#include "data/repositories/caption_repository_impl.h"
#include "data/repositories/project_repository_impl.h"
#include "data/repositories/user_repository.h"
#include "data/repositories/video_repository_impl.h"
#include "data/services/app_store_auth_service.h"
#include "data/services/app_update_service.h"
#include "data/services/style_preset_service.h"

namespace quillet {

std::shared_ptr<ProjectRepository> ApplicationRepositories::projects()
{
    // Nothing is built here: every call hands back what ProjectRepositoryImpl::shared() gives.
    return ProjectRepositoryImpl::shared();
}

std::shared_ptr<CaptionRepository> ApplicationRepositories::captions()
{
    // Without a caller's repository, captions are kept through the application store from
    // projects().
    return captions(projects());
}

std::shared_ptr<CaptionRepository> ApplicationRepositories::captions(std::shared_ptr<ProjectRepository> projectRecords)
{
    // A new CaptionRepositoryImpl on each call; two calls give two objects even when they share
    // one project repository.
    return std::make_shared<CaptionRepositoryImpl>(HttpClient::instance(), std::move(projectRecords));
}

std::shared_ptr<VideoRepository> ApplicationRepositories::videos()
{
    return videos(projects());
}

std::shared_ptr<VideoRepository> ApplicationRepositories::videos(std::shared_ptr<ProjectRepository> projectRecords)
{
    // As with captions: a new object per call, over the given project repository.
    return std::make_shared<VideoRepositoryImpl>(HttpClient::instance(), std::move(projectRecords));
}

std::shared_ptr<AuthRepository> ApplicationRepositories::signIn()
{
    // This and the factories below build a fresh instance on every call; none is cached.
    return std::make_shared<AuthRepository>(HttpClient::instance());
}

std::shared_ptr<UserRepository> ApplicationRepositories::users()
{
    return std::make_shared<UserRepository>(HttpClient::instance());
}

std::shared_ptr<AuthTokenManager> ApplicationRepositories::tokens()
{
    return std::make_shared<AuthTokenManager>();
}

std::shared_ptr<AppStoreAuthService> ApplicationRepositories::emailSignIn()
{
    return std::make_shared<AppStoreAuthService>(HttpClient::instance());
}

std::shared_ptr<AppUpdateService> ApplicationRepositories::updates()
{
    return std::make_shared<AppUpdateService>(HttpClient::instance());
}

std::shared_ptr<StylePresetService> ApplicationRepositories::stylePresets()
{
    return std::make_shared<StylePresetService>(HttpClient::instance());
}

} // namespace quillet
