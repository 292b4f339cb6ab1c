#pragma once

#include <memory>

namespace quillet {

class AppStoreAuthService;
class AppUpdateService;
class AuthRepository;
class AuthTokenManager;
class CaptionRepository;
class ProjectRepository;
class StylePresetService;
class UserRepository;
class VideoRepository;

// The application's own repositories, the services built on them and the session tokens, over
// the process-wide HTTP client (HttpClient::instance()) and the process-wide project repository
// of the application's store (ProjectRepositoryImpl::shared()). A screen or job uses one of these
// for each member its services struct leaves empty; this is the one place in the presentation
// layer that builds them (test).
class ApplicationRepositories
{
public:
    // The application's store: one process-wide repository, whoever asks.
    static std::shared_ptr<ProjectRepository> projects();
    // The caption and video repositories keep their records through a project repository: the
    // application's own, or the one a caller was handed, so that both use one store.
    static std::shared_ptr<CaptionRepository> captions();
    static std::shared_ptr<CaptionRepository> captions(std::shared_ptr<ProjectRepository> projectRecords);
    static std::shared_ptr<VideoRepository> videos();
    static std::shared_ptr<VideoRepository> videos(std::shared_ptr<ProjectRepository> projectRecords);
    static std::shared_ptr<AuthRepository> signIn();
    static std::shared_ptr<UserRepository> users();
    // The session tokens in the credential store (a token manager holds none itself).
    static std::shared_ptr<AuthTokenManager> tokens();
    // E-mail sign-in and sign-up.
    static std::shared_ptr<AppStoreAuthService> emailSignIn();
    static std::shared_ptr<AppUpdateService> updates();
    static std::shared_ptr<StylePresetService> stylePresets();
};

} // namespace quillet
