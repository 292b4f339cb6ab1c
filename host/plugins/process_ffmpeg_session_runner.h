#pragma once

#include "platform/ffmpeg_session_runner.h"

#include <QPointer>

#include <atomic>
#include <map>
#include <mutex>

namespace quillet::host {

class FfmpegProcessSession;

// Runs Debian's ffmpeg and ffprobe programs with QProcess. The command line is the caller's
// argument list behind a few fixed options of this runner (no stdin, no banner, progress
// reports on standard output), so the callers' logged command lines stay their own.
// Each program ends with the thread that started it, and so with the program however it ends:
// the application starts its sessions on its own thread, and a blocking run holds its thread
// until its program has ended. A session started on a thread that ends first could not report
// its end anyway.
class ProcessFfmpegSessionRunner : public platform::FfmpegSessionRunner
{
public:
    explicit ProcessFfmpegSessionRunner(QString ffmpegProgram = QStringLiteral("ffmpeg"),
                                        QString ffprobeProgram = QStringLiteral("ffprobe"));
    ~ProcessFfmpegSessionRunner() override;

    qint64 executeAsync(Tool tool, const QStringList &arguments, CompleteCallback onComplete,
                        LogCallback onLog, StatisticsCallback onStatistics) override;
    platform::FfmpegSessionResult execute(Tool tool, const QStringList &arguments) override;
    void cancelAll() override;
    int runningSessionCount() const override;

    // The full argument list handed to the program for a caller's arguments.
    static QStringList commandLine(Tool tool, const QStringList &arguments);

private:
    // The program's absolute path, or empty when it cannot be run: a missing program then
    // fails at once instead of after QProcess's start time-out.
    QString resolveProgram(Tool tool) const;

    const QString m_ffmpegProgram;
    const QString m_ffprobeProgram;
    mutable std::mutex m_mutex;
    std::map<qint64, QPointer<FfmpegProcessSession>> m_sessions;
    qint64 m_nextId = 1;
    std::atomic<int> m_blockingRuns = 0;
    std::atomic<quint64> m_cancelGeneration = 0;
};

} // namespace quillet::host
