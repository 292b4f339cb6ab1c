#pragma once

namespace quillet::platform {

// Registered for completeness; it is never configured and App never calls it.
class CrashReporter
{
public:
    static constexpr char kPluginName[] = "crash_reporter";
    virtual ~CrashReporter() = default;

    virtual bool isStarted() const = 0;
};

} // namespace quillet::platform
