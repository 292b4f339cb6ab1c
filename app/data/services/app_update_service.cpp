/*
 * Decides which update notice from the service applies to this build: the platform, the
 * registration source and an inclusive version range must all match. Versions compare part by part
 * as dot-separated decimals, and any failure during the check yields no notice.
 */
#include "data/services/app_update_service.h"

#include "build_settings.h"
#include "data/repositories/auth_repository.h"
#include "platform/application_information.h"
#include "platform/plugin_registry.h"

namespace quillet {

AppUpdateService::AppUpdateService(HttpClient &client) : m_dataSource(client)
{
}

QString AppUpdateService::getCurrentVersion()
{
    // Prefers the version the platform reports; the compiled-in version is used only when no
    // ApplicationInformation plugin is registered.
    if (const auto information = platform::PluginRegistry::instance().get<platform::ApplicationInformation>())
        return information->version();
    return QString::fromLatin1(build_settings::kAppVersion);
}

int AppUpdateService::compareVersions(const QString &a, const QString &b)
{
    const QStringList left = a.split(QLatin1Char('.'));
    const QStringList right = b.split(QLatin1Char('.'));
    const auto part = [](const QStringList &parts, qsizetype index) -> qint64 {
        if (index >= parts.size())
            return 0;
        bool ok = false;
        const qint64 value = parts[index].toLongLong(&ok, 10);
        return ok ? value : 0;
    };
    // Runs to the length of the longer list, so missing parts count as 0: "1.2" against "1.2.0"
    // gives 0, while "1.10" against "1.9" gives 1, since 10 > 9 as numbers.
    for (qsizetype i = 0; i < std::max(left.size(), right.size()); ++i) {
        const qint64 x = part(left, i);
        const qint64 y = part(right, i);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

bool AppUpdateService::applies(const AppUpdate &update, const QString &version)
{
    // The notice's platform and source are lowered before comparing, but the platform setting is
    // not, so it matches only if already in lower case.
    return update.platform.toLower() == QString::fromLatin1(build_settings::kUpdatePlatform)
        && update.marketPlaceName.toLower() == AuthRepository::registrationSource().toLower()
        && compareVersions(version, update.minimumVersion) >= 0 && compareVersions(version, update.maximumVersion) <= 0;
}

QCoro::Task<std::optional<AppUpdate>> AppUpdateService::checkForUpdates()
{
    try {
        const QString version = getCurrentVersion();
        const AppUpdatesResponse answer = co_await m_dataSource.getAppUpdates();
        for (const AppUpdate &update : answer.updates) {
            if (applies(update, version))
                co_return update;
        }
    } catch (...) {
        // No notice is better than a start-up stopped by the update check.
    }
    co_return std::nullopt;
}

} // namespace quillet
