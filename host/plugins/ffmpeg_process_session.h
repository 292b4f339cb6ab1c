#pragma once

#include "host/plugins/ffmpeg_progress_parser.h"
#include "platform/ffmpeg_session_runner.h"

#include <QObject>
#include <QProcess>

namespace quillet::host {

// One asynchronous run of an FFmpeg tool in a child process. Its callbacks run on the thread
// that owns it; completion is reported exactly once, then finished() is emitted.
class FfmpegProcessSession : public QObject
{
    Q_OBJECT

public:
    struct Callbacks
    {
        platform::FfmpegSessionRunner::CompleteCallback onComplete;
        platform::FfmpegSessionRunner::LogCallback onLog;
        platform::FfmpegSessionRunner::StatisticsCallback onStatistics;
    };

    // readsProgress: standard output carries "-progress" blocks rather than the tool's answer.
    FfmpegProcessSession(qint64 id, bool readsProgress, Callbacks callbacks);
    ~FfmpegProcessSession() override;

    qint64 id() const { return m_id; }
    void start(const QString &program, const QStringList &arguments);
    void failToStart(const QString &reason); // reported later, on the event loop
    void cancel();

signals:
    void finished(qint64 id);

private:
    void readStandardError();
    void readStandardOutput();
    void emitLogLine(const QByteArray &line);
    void onProcessFinished(int exitCode, QProcess::ExitStatus status);
    void onProcessError(QProcess::ProcessError error);
    void complete(platform::FfmpegSessionResult result);

    const qint64 m_id;
    const bool m_readsProgress;
    Callbacks m_callbacks;
    QProcess m_process;
    LineSplitter m_errorLines;
    LineSplitter m_progressLines;
    FfmpegProgressParser m_progress;
    QByteArray m_output;
    QByteArray m_standardOutput;
    bool m_cancelled = false;
    bool m_completed = false;
};

} // namespace quillet::host
