#pragma once

#include <QDateTime>

#include <functional>

namespace quillet {

// "Now" for the whole application, replaceable in tests.
class Clock
{
public:
    static QDateTime now();
    static qint64 nowMsSinceEpoch() { return now().toMSecsSinceEpoch(); }

    // An empty function restores the system clock.
    static void setNowFunction(std::function<QDateTime()> now);
};

// Replaces the clock for the life of a test scope.
class ScopedClock
{
public:
    explicit ScopedClock(std::function<QDateTime()> now) { Clock::setNowFunction(std::move(now)); }
    ~ScopedClock() { Clock::setNowFunction({}); }
    ScopedClock(const ScopedClock &) = delete;
    ScopedClock &operator=(const ScopedClock &) = delete;
};

} // namespace quillet
