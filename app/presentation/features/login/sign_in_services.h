#pragma once

#include <memory>

namespace quillet {

class AuthRepository;

// What the phone and code screens work with. Empty members are the application's own; tests
// hand in their own.
struct SignInServices
{
    std::shared_ptr<AuthRepository> authRepository;
};

} // namespace quillet
