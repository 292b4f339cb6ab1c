#pragma once

#include <QString>

#include <QCoroTask>

#include <chrono>

namespace quillet {

// The process-wide services that start-up brings up, in the order it calls them. Tests put in
// failing or slow steps.
class StartupServices
{
public:
    virtual ~StartupServices() = default;

    virtual QCoro::Task<> initializeHttpClient() = 0;
    virtual QCoro::Task<> initializeRegion() = 0;
    // The interface language's code.
    virtual QCoro::Task<QString> initialLanguage() = 0;
    virtual QCoro::Task<> initializeDatabase() = 0;
};

struct StartupTimeLimits
{
    std::chrono::milliseconds language{8000};
    std::chrono::milliseconds database{20000};
};

} // namespace quillet
