#pragma once

#include "data/models/user_profile.h"

#include <QObject>

#include <QCoroTask>

#include <memory>
#include <optional>

namespace quillet {

class AuthTokenManager;
class UserRepository;

// The signed-in user's profile as the projects screen last fetched it; none when signed out.
class UserProfileFetch : public QObject
{
    Q_OBJECT
public:
    UserProfileFetch(std::shared_ptr<AuthTokenManager> tokens, std::shared_ptr<UserRepository> users,
                     QObject *parent = nullptr);

    // Fetches the profile; unless forced, does nothing while a fetch runs.
    QCoro::Task<> fetch(bool force = false);

    const std::optional<UserProfile> &profile() const { return m_profile; }
    bool isLoading() const { return m_isLoading; }
    // Requests still on their way, forced ones included.
    int requestsRunning() const { return m_requestsRunning; }

signals:
    void finished();

private:
    std::shared_ptr<AuthTokenManager> m_tokens;
    std::shared_ptr<UserRepository> m_users;
    std::optional<UserProfile> m_profile;
    bool m_isLoading = false;
    int m_requestsRunning = 0;
};

} // namespace quillet
