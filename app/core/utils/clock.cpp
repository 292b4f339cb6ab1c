/*
 * Serves the current time from a replaceable function, guarded by one mutex, and uses the system
 * clock when none is set.
 */
#include "core/utils/clock.h"

#include <mutex>

namespace quillet {
namespace {

std::mutex clockMutex;
std::function<QDateTime()> nowFunction;

} // namespace

QDateTime Clock::now()
{
    std::lock_guard lock(clockMutex);
    return nowFunction ? nowFunction() : QDateTime::currentDateTime();
}

void Clock::setNowFunction(std::function<QDateTime()> now)
{
    std::lock_guard lock(clockMutex);
    nowFunction = std::move(now);
}

} // namespace quillet
