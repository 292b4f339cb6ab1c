#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

namespace quillet::platform {

// One progress report of a running FFmpeg session.
struct FfmpegStatistics
{
    double timeMs = 0;   // output time encoded so far, in milliseconds
    qint64 frame = 0;    // frames encoded so far
    double fps = 0;      // encoding frame rate
    double speed = 0;    // encoding speed relative to real time
};

// The end of an FFmpeg or ffprobe session.
struct FfmpegSessionResult
{
    static constexpr int kSuccess = 0;
    static constexpr int kCancelled = 255;
    static constexpr int kNotStarted = -1;

    int returnCode = kNotStarted;
    QString output;              // the whole log output of the program
    QByteArray standardOutput;   // what the program printed for its caller (ffprobe's JSON)
    QString failStackTrace;      // why the program could not run at all; empty otherwise

    bool isSuccess() const { return returnCode == kSuccess; }
    bool isCancelled() const { return returnCode == kCancelled; }
};

// Runs the FFmpeg tools as separate programs, always with an argument list and never through a
// shell. Asynchronous sessions report back on the thread that started them, through its event
// loop, and never from inside executeAsync itself.
class FfmpegSessionRunner
{
public:
    static constexpr char kPluginName[] = "ffmpeg_session_runner";

    enum class Tool { FFmpeg, FFprobe };

    using CompleteCallback = std::function<void(const FfmpegSessionResult &)>;
    using LogCallback = std::function<void(const QString &line)>;
    using StatisticsCallback = std::function<void(const FfmpegStatistics &)>;

    virtual ~FfmpegSessionRunner() = default;

    // Starts a session; any callback may be empty. Returns the session's id.
    virtual qint64 executeAsync(Tool tool, const QStringList &arguments, CompleteCallback onComplete,
                                LogCallback onLog = {}, StatisticsCallback onStatistics = {}) = 0;

    // Runs a session to its end on the calling thread. For worker threads only: it blocks.
    virtual FfmpegSessionResult execute(Tool tool, const QStringList &arguments) = 0;

    // Stops every running session, asynchronous or not; each still reports its completion,
    // with the return code kCancelled.
    virtual void cancelAll() = 0;

    // Sessions started and not yet completed.
    virtual int runningSessionCount() const = 0;
};

} // namespace quillet::platform
