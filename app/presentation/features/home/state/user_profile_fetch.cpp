/*
 * Fetches the user's profile in two steps, a sign-in check and then the profile request, and keeps
 * the last result for the projects screen. Each fetch that reaches its end while this object lives
 * lowers the running count and emits finished, whether it ended signed out, with a profile or with
 * an error.
 */
#include "presentation/features/home/state/user_profile_fetch.h"

#include "core/errors/error_code.h"
#include "core/services/auth_token_manager.h"
#include "core/utils/log.h"
#include "data/repositories/user_repository.h"

#include <QPointer>

namespace quillet {

UserProfileFetch::UserProfileFetch(std::shared_ptr<AuthTokenManager> tokens, std::shared_ptr<UserRepository> users,
                                   QObject *parent)
    : QObject(parent)
    , m_tokens(std::move(tokens))
    , m_users(std::move(users))
{
}

QCoro::Task<> UserProfileFetch::fetch(bool force)
{
    if (m_isLoading && !force)
        co_return;
    QPointer<UserProfileFetch> self(this);
    // Held by the task, so a screen closed mid-request leaves them alive until it ends.
    const auto tokens = m_tokens;
    const auto users = m_users;
    m_isLoading = true;
    ++m_requestsRunning;
    try {
        const bool signedIn = co_await tokens->isAuthenticated();
        if (!self)
            co_return;
        // Signed out clears any profile kept from before.
        if (!signedIn) {
            m_profile.reset();
            m_isLoading = false;
            --m_requestsRunning;
            emit finished();
            co_return;
        }
        UserProfile profile = co_await users->getUserProfile();
        if (!self)
            co_return;
        m_profile = std::move(profile);
        m_isLoading = false;
    } catch (...) {
        Log::line(QStringLiteral("Error fetching user profile: ") + currentErrorText());
        if (!self)
            co_return;
        m_isLoading = false;
    }
    --m_requestsRunning;
    emit finished();
}

} // namespace quillet
