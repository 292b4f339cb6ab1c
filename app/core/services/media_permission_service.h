#pragma once

#include <QCoroTask>

namespace quillet {

// Access to the user's media. The desktop asks for no permission: access is always granted.
class MediaPermissionService
{
public:
    MediaPermissionService() = delete;

    static QCoro::Task<bool> requestPermission();
    static QCoro::Task<bool> isPermissionPermanentlyDenied();
};

} // namespace quillet
