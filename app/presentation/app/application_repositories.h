#pragma once

#include <memory>

namespace quillet {

class AuthRepository;
class CaptionRepository;
class ProjectRepository;
class UserRepository;
class VideoRepository;

// The application's own repositories, over the shared HTTP client and the application's store.
// A screen or job uses one of these for each repository its services struct leaves empty; this
// is the one place in the presentation layer that builds repositories.
class ApplicationRepositories
{
public:
    static std::shared_ptr<ProjectRepository> projects();
    // The caption and video repositories keep their records through a project repository: the
    // application's own, or the one a caller was handed, so that both use one store.
    static std::shared_ptr<CaptionRepository> captions();
    static std::shared_ptr<CaptionRepository> captions(std::shared_ptr<ProjectRepository> projectRecords);
    static std::shared_ptr<VideoRepository> videos();
    static std::shared_ptr<VideoRepository> videos(std::shared_ptr<ProjectRepository> projectRecords);
    static std::shared_ptr<AuthRepository> signIn();
    static std::shared_ptr<UserRepository> users();
};

} // namespace quillet
