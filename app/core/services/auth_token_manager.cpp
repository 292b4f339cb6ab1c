/*
 * Reads, writes and removes the access and refresh tokens in a credential store named by a
 * process-wide service name. A token found only in the preferences plugin is copied into the store
 * and then removed from the preferences. saveTokens and clearTokens run both operations before
 * raising an error, and the access error is reported ahead of the refresh one.
 */
#include "core/services/auth_token_manager.h"

#include "core/errors/app_exception.h"
#include "platform/plugin_registry.h"
#include "platform/preferences.h"

#include <exception>

namespace quillet {

namespace {

QString &currentServiceName()
{
    // Shared by all instances, but each manager copies it into its store when constructed, so
    // setServiceName affects only managers made afterwards.
    static QString name = QStringLiteral("Quillet");
    return name;
}

// The error of an operation, held rather than thrown, so that several operations can be
// started at once and all be waited for. (A task cannot hold a bare exception_ptr.)
struct Outcome
{
    std::exception_ptr error;
};

QCoro::Task<Outcome> capture(QCoro::Task<void> task)
{
    try {
        // Any exception of the wrapped task is kept instead of thrown, so the caller still awaits
        // the other task.
        co_await std::move(task);
    } catch (...) {
        co_return Outcome{std::current_exception()};
    }
    co_return Outcome{};
}

ErrorCode codeOf(const std::exception_ptr &error)
{
    try {
        // Rethrowing makes the error current, which fromCurrentException needs in order to read
        // its text.
        std::rethrow_exception(error);
    } catch (...) {
        return ErrorCode::fromCurrentException();
    }
}

} // namespace

AuthTokenManager::AuthTokenManager() : m_store(currentServiceName())
{
}

QString AuthTokenManager::serviceName()
{
    return currentServiceName();
}

void AuthTokenManager::setServiceName(const QString &name)
{
    currentServiceName() = name;
}

std::shared_ptr<platform::Preferences> AuthTokenManager::preferences()
{
    // Fetched from the plugin registry on first use and then cached. A null result is fetched
    // again on the next call and means there is no preferences copy to consult.
    if (!m_preferences)
        m_preferences = platform::PluginRegistry::instance().get<platform::Preferences>();
    return m_preferences;
}

QCoro::Task<std::optional<QString>> AuthTokenManager::readToken(QString name, QString failureMessage)
{
    try {
        // An entry in the store wins, and any preferences value under the same name is then
        // ignored.
        if (auto stored = co_await m_store.read(name))
            co_return stored;
        const auto legacy = preferences();
        const std::optional<QString> value = legacy ? legacy->getString(name) : std::nullopt;
        if (!value)
            co_return std::nullopt;
        // The store is written before the preferences copy is removed, so a failed write leaves
        // the token in the preferences for the next read.
        co_await m_store.write(name, *value);
        legacy->remove(name);
        co_return value;
    } catch (...) {
        // Store and preferences errors alike become a FileException whose code keeps the original
        // error and its text.
        throw FileException(failureMessage, ErrorCode::fromCurrentException());
    }
}

QCoro::Task<void> AuthTokenManager::saveToken(QString name, QString value, QString failureMessage)
{
    try {
        co_await m_store.write(name, value);
        if (const auto legacy = preferences(); legacy && legacy->contains(name))
            legacy->remove(name);
    } catch (...) {
        throw FileException(failureMessage, ErrorCode::fromCurrentException());
    }
}

QCoro::Task<void> AuthTokenManager::removeToken(QString name)
{
    // Unlike reads and saves, failures here are not wrapped, so clearTokens receives the store's
    // own error.
    co_await m_store.remove(name);
    if (const auto legacy = preferences(); legacy && legacy->contains(name))
        legacy->remove(name);
}

QCoro::Task<std::optional<QString>> AuthTokenManager::getAccessToken()
{
    return readToken(QLatin1String(kAccessTokenKey), QStringLiteral("Failed to read access token"));
}

QCoro::Task<std::optional<QString>> AuthTokenManager::getRefreshToken()
{
    return readToken(QLatin1String(kRefreshTokenKey), QStringLiteral("Failed to read refresh token"));
}

QCoro::Task<void> AuthTokenManager::saveAccessToken(QString token)
{
    return saveToken(QLatin1String(kAccessTokenKey), std::move(token), QStringLiteral("Failed to save access token"));
}

QCoro::Task<void> AuthTokenManager::saveRefreshToken(QString token)
{
    return saveToken(QLatin1String(kRefreshTokenKey), std::move(token), QStringLiteral("Failed to save refresh token"));
}

QCoro::Task<void> AuthTokenManager::saveTokens(QString accessToken, QString refreshToken)
{
    auto access = capture(saveAccessToken(std::move(accessToken)));
    auto refresh = capture(saveRefreshToken(std::move(refreshToken)));
    // Both results are awaited before any error is raised, so a failed access save still lets the
    // refresh save finish.
    const std::exception_ptr accessError = (co_await std::move(access)).error;
    const std::exception_ptr refreshError = (co_await std::move(refresh)).error;
    if (const std::exception_ptr first = accessError ? accessError : refreshError)
        throw FileException(QStringLiteral("Failed to save tokens"), codeOf(first));
}

QCoro::Task<void> AuthTokenManager::clearTokens()
{
    auto access = capture(removeToken(QLatin1String(kAccessTokenKey)));
    auto refresh = capture(removeToken(QLatin1String(kRefreshTokenKey)));
    const std::exception_ptr accessError = (co_await std::move(access)).error;
    const std::exception_ptr refreshError = (co_await std::move(refresh)).error;
    if (const std::exception_ptr first = accessError ? accessError : refreshError)
        throw FileException(QStringLiteral("Failed to clear tokens"), codeOf(first));
}

QCoro::Task<bool> AuthTokenManager::isAuthenticated()
{
    const std::optional<QString> token = co_await getAccessToken();
    // An empty stored token counts as signed out, the same as no token.
    co_return token && !token->isEmpty();
}

} // namespace quillet
