/*
 * Forwards each e-mail sign-in step to the AuthRepository it owns, moving the strings along.
 * Whatever that repository raises passes through unchanged, and no call returns a value.
 */
#include "data/services/app_store_auth_service.h"

namespace quillet {

// The owned repository is built on the given client.
AppStoreAuthService::AppStoreAuthService(HttpClient &client) : m_repository(client)
{
}

QCoro::Task<void> AppStoreAuthService::sendRegisterOtp(QString email)
{
    co_await m_repository.sendEmailOtp(std::move(email));
}

QCoro::Task<void> AppStoreAuthService::registerUser(QString code, QString email, QString password)
{
    co_await m_repository.registerWithEmail(std::move(code), std::move(email), std::move(password));
}

QCoro::Task<void> AppStoreAuthService::login(QString email, QString password)
{
    co_await m_repository.loginWithEmail(std::move(email), std::move(password));
}

} // namespace quillet
