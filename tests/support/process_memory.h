#pragma once

#include <QFile>

namespace quillet::test {

// A field of /proc/self/status in kB ("VmRSS", "VmHWM"); -1 when unreadable.
inline qint64 processStatusKb(const QByteArray &field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = field + ':';
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

// Resident memory of this process in kB; -1 when unreadable.
inline qint64 residentKb()
{
    return processStatusKb("VmRSS");
}

// Peak resident memory of this process in kB since start or the last resetPeakResident().
inline qint64 peakResidentKb()
{
    return processStatusKb("VmHWM");
}

// Lets the kernel start the peak anew from the present resident size; false when it cannot.
inline bool resetPeakResident()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

// The address sanitizer keeps freed memory in quarantine, so resident memory says nothing there.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kMemoryIsMeasurable = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kMemoryIsMeasurable = false;
#else
constexpr bool kMemoryIsMeasurable = true;
#endif
#else
constexpr bool kMemoryIsMeasurable = true;
#endif

} // namespace quillet::test
