#include "presentation/app/default_startup_services.h"

#include "core/services/app_store_region_service.h"
#include "core/services/database_service.h"
#include "core/services/localization_service.h"

namespace quillet {

QCoro::Task<> DefaultStartupServices::initializeHttpClient()
{
    // The shared HTTP client is not part of the program yet; this step joins it once it is.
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
    co_await DatabaseService::instance().initialize();
}

} // namespace quillet
