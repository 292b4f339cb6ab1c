#pragma once

#include "platform/crash_reporter.h"

namespace quillet::host {

// Present so that the set of plug-ins is complete; no configuration exists, so it never starts.
class InertCrashReporter : public platform::CrashReporter
{
public:
    bool isStarted() const override { return false; }
};

} // namespace quillet::host
