#pragma once

#include "platform/ffmpeg_session_runner.h"

#include <QCoroTask>
#include <QStringList>

#include <memory>

namespace quillet {

// The application's way into the FFmpeg session runner plug-in: sessions awaited on the event
// loop, and the conventions for paths and logged command lines.
class FfmpegSession
{
public:
    using Result = platform::FfmpegSessionResult;
    using Runner = platform::FfmpegSessionRunner;

    // The registered runner; throws AppException when the host registered none.
    static std::shared_ptr<Runner> runner();

    // Runs ffmpeg with the arguments and completes when the session has ended.
    static QCoro::Task<Result> run(QStringList arguments, Runner::LogCallback onLog = {},
                                   Runner::StatisticsCallback onStatistics = {});
    static QCoro::Task<Result> runProbe(QStringList arguments);

    // Stops every running session of the process.
    static void cancelAll();

    // A path as it is handed to the FFmpeg tools.
    static QString pathArgument(const QString &path);

    // The arguments joined by single blanks, those equal to one of quoted in double quotes.
    static QString describe(const QStringList &arguments, const QStringList &quoted);
};

} // namespace quillet
