#pragma once

#include "core/services/http/http_client.h"
#include "data/models/user_profile.h"

#include <QCoroTask>

namespace quillet {

// The signed-in user's profile; the splash screen's session check. Raises VideoExceptions.
class UserRepository
{
public:
    explicit UserRepository(HttpClient &client = HttpClient::instance());

    QCoro::Task<UserProfile> getUserProfile();

private:
    HttpClient &m_client;
};

} // namespace quillet
