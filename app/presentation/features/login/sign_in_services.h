#pragma once

#include <memory>

namespace quillet {

class AppStoreAuthService;
class AuthRepository;

// What the sign-in screens work with. Empty members are the application's own; tests hand in
// their own.
struct SignInServices
{
    std::shared_ptr<AuthRepository> authRepository;    // the phone and code screens
    std::shared_ptr<AppStoreAuthService> emailSignIn;  // the e-mail screen
};

} // namespace quillet
