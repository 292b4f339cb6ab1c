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
    return std::make_shared<CaptionRepositoryImpl>(HttpClient::instance(), projects());
}

std::shared_ptr<VideoRepository> ApplicationRepositories::videos()
{
    return std::make_shared<VideoRepositoryImpl>(HttpClient::instance(), projects());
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
