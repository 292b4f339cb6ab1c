#pragma once

#include <QDateTime>

#include <chrono>

namespace quillet {

// A stored date is whole milliseconds since the epoch, rounded toward negative infinity, so a
// time just before the epoch never rounds up to it.
using StoreTime = std::chrono::sys_time<std::chrono::microseconds>;

inline qint64 storedMilliseconds(StoreTime time)
{
    return std::chrono::floor<std::chrono::milliseconds>(time).time_since_epoch().count();
}

inline StoreTime toStoreTime(const QDateTime &time)
{
    return StoreTime(std::chrono::milliseconds(time.toMSecsSinceEpoch()));
}

// Dates come back as local times.
inline QDateTime fromStoredMilliseconds(qint64 milliseconds)
{
    return QDateTime::fromMSecsSinceEpoch(milliseconds);
}

} // namespace quillet
