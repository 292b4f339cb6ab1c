#pragma once

#include "core/services/credential_store.h"

#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>

namespace quillet {

namespace platform {
class Preferences;
}

// The session tokens in the operating system's credential store. Tokens that an earlier
// installation kept in the preferences under the same names are moved into the store the first
// time they are read. Every failure is a FileException with the operation's message and the
// store's error as code. Instances hold no tokens, so any number may exist at once.
class AuthTokenManager
{
public:
    static constexpr char kAccessTokenKey[] = "access_token";
    static constexpr char kRefreshTokenKey[] = "refresh_token";

    AuthTokenManager();

    QCoro::Task<std::optional<QString>> getAccessToken();
    QCoro::Task<std::optional<QString>> getRefreshToken();
    QCoro::Task<void> saveAccessToken(QString token);
    QCoro::Task<void> saveRefreshToken(QString token);
    QCoro::Task<void> saveTokens(QString accessToken, QString refreshToken);
    QCoro::Task<void> clearTokens();
    QCoro::Task<bool> isAuthenticated();

    // The credential store's service name; tests use their own so that a developer's real
    // session is never touched.
    static QString serviceName();
    static void setServiceName(const QString &name);

private:
    QCoro::Task<std::optional<QString>> readToken(QString name, QString failureMessage);
    QCoro::Task<void> saveToken(QString name, QString value, QString failureMessage);
    QCoro::Task<void> removeToken(QString name);
    std::shared_ptr<platform::Preferences> preferences();

    CredentialStore m_store;
    std::shared_ptr<platform::Preferences> m_preferences;
};

} // namespace quillet
