#pragma once

#include <QString>

#include <QCoroTask>

namespace quillet {

// Names the routes for users who are signed out and for a stored sign-in that was rejected.
class AppStoreRegionService
{
public:
    static AppStoreRegionService &instance();

    // The first call marks the service initialised; later calls do nothing.
    QCoro::Task<> initialize();
    bool isInitialized() const { return m_initialized; }

    QString unauthenticatedRoute() const { return QStringLiteral("/welcome"); }
    QString authFailedRoute() const { return QStringLiteral("/login"); }

private:
    AppStoreRegionService() = default;

    bool m_initialized = false;
};

} // namespace quillet
