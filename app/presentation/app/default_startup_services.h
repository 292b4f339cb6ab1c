/*
 * Start-up steps QuilletApp awaits, each passed straight to a process-wide service in the matching
 * source file.
 */
#pragma once

#include "presentation/app/startup_services.h"

namespace quillet {

// The real start-up services.
class DefaultStartupServices : public StartupServices
{
public:
    QCoro::Task<> initializeHttpClient() override;
    QCoro::Task<> initializeRegion() override;
    QCoro::Task<QString> initialLanguage() override;
    QCoro::Task<> initializeDatabase() override;
};

} // namespace quillet
