/*
 * Each start-up step forwards to one process-wide service: the HTTP client, the region service,
 * the localisation service's initial locale and the application's project store.
 */
#include "presentation/app/default_startup_services.h"

#include "core/services/app_store_region_service.h"
#include "core/services/http/http_client.h"
#include "core/services/localization_service.h"
#include "data/repositories/project_repository_impl.h"

namespace quillet {

QCoro::Task<> DefaultStartupServices::initializeHttpClient()
{
    // Not awaited, so this step finishes as soon as initialize() returns.
    HttpClient::instance().initialize();
    co_return;
}

QCoro::Task<> DefaultStartupServices::initializeRegion()
{
    co_await AppStoreRegionService::instance().initialize();
}

QCoro::Task<QString> DefaultStartupServices::initialLanguage()
{
    co_return co_await LocalizationService::getInitialLocale();
}

QCoro::Task<> DefaultStartupServices::initializeDatabase()
{
    co_await ProjectRepositoryImpl::openApplicationStore();
}

} // namespace quillet
