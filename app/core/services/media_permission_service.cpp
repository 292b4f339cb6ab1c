/*
 * Both permission queries resolve at once: access is granted and never permanently denied.
 */
#include "core/services/media_permission_service.h"

namespace quillet {

QCoro::Task<bool> MediaPermissionService::requestPermission()
{
    co_return true;
}

QCoro::Task<bool> MediaPermissionService::isPermissionPermanentlyDenied()
{
    co_return false;
}

} // namespace quillet
