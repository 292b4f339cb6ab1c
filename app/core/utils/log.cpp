/*
 * Sends log bytes to a replaceable sink or, when none is set, to standard output, flushing each
 * write.
 */
#include "core/utils/log.h"

#include <cstdio>
#include <mutex>

namespace quillet {
namespace {

std::mutex &logMutex()
{
    static std::mutex mutex;
    return mutex;
}

Log::Sink &currentSink()
{
    static Log::Sink sink;
    return sink;
}

void write(const QByteArray &bytes)
{
    // The lock also covers the sink call, so setSink cannot swap the sink mid-call and writes
    // never overlap.
    std::lock_guard lock(logMutex());
    if (currentSink()) {
        currentSink()(bytes);
        return;
    }
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    std::fflush(stdout);
}

} // namespace

void Log::line(const QString &text)
{
    write(text.toUtf8() + '\n');
}

void Log::block(const QStringList &lines)
{
    write(lines.join(QLatin1Char('\n')).toUtf8() + '\n');
}

void Log::setSink(Sink sink)
{
    std::lock_guard lock(logMutex());
    currentSink() = std::move(sink);
}

} // namespace quillet
