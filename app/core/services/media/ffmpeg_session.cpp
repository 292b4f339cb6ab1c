/*
 * Runs the ffmpeg and ffprobe tools through the runner that the plug-in registry holds, turning
 * each session's completion callback into an awaitable result. runTool makes a signal object for
 * each call and subscribes to it before starting the session. It then passes the runner a callback
 * that emits on that object, and suspends until the signal delivers the result. cancelAll reaches
 * the same runner, but does not require one to be registered.
 */
#include "core/services/media/ffmpeg_session.h"

#include "core/services/media/ffmpeg_completion_signal.h"

#include "core/errors/app_exception.h"
#include "platform/plugin_registry.h"

#include <QCoroSignal>
#include <QDir>
#include <QPointer>

namespace quillet {

namespace {

QCoro::Task<FfmpegSession::Result> runTool(FfmpegSession::Runner::Tool tool, QStringList arguments,
                                           FfmpegSession::Runner::LogCallback onLog,
                                           FfmpegSession::Runner::StatisticsCallback onStatistics)
{
    // Fetched first, so a missing runner throws before any signal object exists.
    const auto sessionRunner = FfmpegSession::runner();
    auto signal = std::make_unique<FfmpegCompletionSignal>();
    // The callback holds only a guarded pointer, so a completion that arrives after this coroutine
    // and its signal object are gone emits nothing.
    QPointer<FfmpegCompletionSignal> target = signal.get();
    // The awaitable is created before executeAsync, so it is connected by the time the callback
    // can fire.
    auto completed = qCoro(signal.get(), &FfmpegCompletionSignal::completed);
    sessionRunner->executeAsync(
        tool, arguments,
        [target](const FfmpegSession::Result &result) {
            if (target)
                emit target->completed(result);
        },
        std::move(onLog), std::move(onStatistics));
    // The runner never completes from inside executeAsync, so the signal cannot be missed.
    co_return co_await std::move(completed);
}

} // namespace

std::shared_ptr<FfmpegSession::Runner> FfmpegSession::runner()
{
    auto registered = platform::PluginRegistry::instance().get<Runner>();
    if (!registered)
        throw AppException(QStringLiteral("The FFmpeg session runner is not registered"));
    return registered;
}

QCoro::Task<FfmpegSession::Result> FfmpegSession::run(QStringList arguments, Runner::LogCallback onLog,
                                                      Runner::StatisticsCallback onStatistics)
{
    return runTool(Runner::Tool::FFmpeg, std::move(arguments), std::move(onLog), std::move(onStatistics));
}

QCoro::Task<FfmpegSession::Result> FfmpegSession::runProbe(QStringList arguments)
{
    // Probes run without log or statistics callbacks.
    return runTool(Runner::Tool::FFprobe, std::move(arguments), {}, {});
}

void FfmpegSession::cancelAll()
{
    // Unlike runner(), this treats a missing runner as no error: there is simply nothing to
    // cancel.
    if (auto registered = platform::PluginRegistry::instance().get<Runner>())
        registered->cancelAll();
}

QString FfmpegSession::pathArgument(const QString &path)
{
    // Only the separators change, to forward slashes; the path is neither quoted nor made
    // absolute.
    return QDir::fromNativeSeparators(path);
}

QString FfmpegSession::describe(const QStringList &arguments, const QStringList &quoted)
{
    QStringList parts;
    parts.reserve(arguments.size());
    for (const QString &argument : arguments)
        parts.append(quoted.contains(argument) ? QLatin1Char('"') + argument + QLatin1Char('"') : argument);
    return parts.join(QLatin1Char(' '));
}

} // namespace quillet
