#include "core/services/app_store_region_service.h"

namespace quillet {

AppStoreRegionService &AppStoreRegionService::instance()
{
    // Created on first use and never released, like the other process-wide services.
    static auto *service = new AppStoreRegionService;
    return *service;
}

QCoro::Task<> AppStoreRegionService::initialize()
{
    m_initialized = true;
    co_return;
}

} // namespace quillet
