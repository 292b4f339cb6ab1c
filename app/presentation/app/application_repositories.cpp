#include "presentation/app/application_repositories.h"

#include "data/repositories/auth_repository.h"
#include "data/repositories/caption_repository_impl.h"
#include "data/repositories/project_repository_impl.h"
#include "data/repositories/user_repository.h"
#include "data/repositories/video_repository_impl.h"

namespace quillet {

std::shared_ptr<ProjectRepository> ApplicationRepositories::projects()
{
    return ProjectRepositoryImpl::shared();
}

std::shared_ptr<CaptionRepository> ApplicationRepositories::captions()
{
    return captions(projects());
}

std::shared_ptr<CaptionRepository> ApplicationRepositories::captions(std::shared_ptr<ProjectRepository> projectRecords)
{
    return std::make_shared<CaptionRepositoryImpl>(HttpClient::instance(), std::move(projectRecords));
}

std::shared_ptr<VideoRepository> ApplicationRepositories::videos()
{
    return videos(projects());
}

std::shared_ptr<VideoRepository> ApplicationRepositories::videos(std::shared_ptr<ProjectRepository> projectRecords)
{
    return std::make_shared<VideoRepositoryImpl>(HttpClient::instance(), std::move(projectRecords));
}

std::shared_ptr<AuthRepository> ApplicationRepositories::signIn()
{
    return std::make_shared<AuthRepository>(HttpClient::instance());
}

std::shared_ptr<UserRepository> ApplicationRepositories::users()
{
    return std::make_shared<UserRepository>(HttpClient::instance());
}

} // namespace quillet
