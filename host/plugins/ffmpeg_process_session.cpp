/*
 * Runs one FFmpeg tool in a child process tied to its starting thread. Standard error becomes log
 * lines, and standard output is either parsed into progress reports or kept whole as the tool's
 * answer. QProcess signals drive all reading. Finishing, failing to start and failToStart all end
 * in complete, which reports the result once and then emits finished with the session id.
 * Cancelling kills the child, silences later log and statistics callbacks, and marks the result
 * kCancelled.
 */
#include "host/plugins/ffmpeg_process_session.h"

#include "host/plugins/child_process_tether.h"

#include <QTimer>

namespace quillet::host {

using platform::FfmpegSessionResult;

FfmpegProcessSession::FfmpegProcessSession(qint64 id, bool readsProgress, Callbacks callbacks)
    : m_id(id), m_readsProgress(readsProgress), m_callbacks(std::move(callbacks))
{
    // Must precede start: the modifier it installs runs in the child at fork time.
    tetherChildToStartingThread(m_process);
    connect(&m_process, &QProcess::readyReadStandardError, this, &FfmpegProcessSession::readStandardError);
    connect(&m_process, &QProcess::readyReadStandardOutput, this, &FfmpegProcessSession::readStandardOutput);
    connect(&m_process, &QProcess::finished, this, &FfmpegProcessSession::onProcessFinished);
    connect(&m_process, &QProcess::errorOccurred, this, &FfmpegProcessSession::onProcessError);
}

FfmpegProcessSession::~FfmpegProcessSession()
{
    if (m_process.state() != QProcess::NotRunning) {
        // Disconnected first so that killing the child does not run onProcessFinished and the
        // callbacks on an object being destroyed.
        m_process.disconnect(this);
        m_process.kill();
        m_process.waitForFinished(1000); // reap the child; it was killed, so this is short
    }
}

void FfmpegProcessSession::start(const QString &program, const QStringList &arguments)
{
    m_process.start(program, arguments, QIODevice::ReadOnly);
}

void FfmpegProcessSession::failToStart(const QString &reason)
{
    // Deferred to the event loop so onComplete never runs inside the caller's own call to
    // failToStart.
    QTimer::singleShot(0, this, [this, reason] {
        FfmpegSessionResult result;
        result.failStackTrace = reason;
        complete(std::move(result));
    });
}

void FfmpegProcessSession::cancel()
{
    m_cancelled = true;
    if (m_process.state() != QProcess::NotRunning)
        m_process.kill();
}

void FfmpegProcessSession::readStandardError()
{
    const QByteArray bytes = m_process.readAllStandardError();
    // Besides being split into log lines, all of standard error is kept whole for the result's
    // output.
    m_output += bytes;
    for (const QByteArray &line : m_errorLines.add(bytes))
        emitLogLine(line);
}

void FfmpegProcessSession::readStandardOutput()
{
    const QByteArray bytes = m_process.readAllStandardOutput();
    if (!m_readsProgress) {
        m_standardOutput += bytes;
        return;
    }
    for (const QByteArray &line : m_progressLines.add(bytes)) {
        const auto statistics = m_progress.addLine(line);
        if (statistics && m_callbacks.onStatistics && !m_cancelled)
            m_callbacks.onStatistics(*statistics);
    }
}

void FfmpegProcessSession::emitLogLine(const QByteArray &line)
{
    if (m_callbacks.onLog && !m_cancelled)
        m_callbacks.onLog(QString::fromUtf8(line));
}

void FfmpegProcessSession::onProcessFinished(int exitCode, QProcess::ExitStatus status)
{
    // Drains bytes that arrived after the last ready-read signals, so the result and the log are
    // complete.
    readStandardOutput();
    readStandardError();
    // A final line with no line break is still logged.
    if (const QByteArray rest = m_errorLines.takeRest(); !rest.isEmpty())
        emitLogLine(rest);

    FfmpegSessionResult result;
    result.output = QString::fromUtf8(m_output);
    result.standardOutput = m_standardOutput;
    // Cancellation takes precedence because a killed child ends abnormally, which would otherwise
    // be reported as a failure.
    if (m_cancelled)
        result.returnCode = FfmpegSessionResult::kCancelled;
    else if (status == QProcess::NormalExit)
        result.returnCode = exitCode;
    else
        result.failStackTrace = QStringLiteral("The program ended abnormally: ") + m_process.errorString();
    complete(std::move(result));
}

void FfmpegProcessSession::onProcessError(QProcess::ProcessError error)
{
    if (error != QProcess::FailedToStart)
        return; // the other errors are followed by finished()
    FfmpegSessionResult result;
    // A start failure after cancel is still reported as cancelled.
    result.returnCode = m_cancelled ? FfmpegSessionResult::kCancelled : FfmpegSessionResult::kNotStarted;
    result.failStackTrace = m_process.errorString();
    complete(std::move(result));
}

void FfmpegProcessSession::complete(FfmpegSessionResult result)
{
    // Only the first completion counts, so a second path to complete reports nothing more.
    if (m_completed)
        return;
    m_completed = true;
    if (m_callbacks.onComplete)
        m_callbacks.onComplete(result);
    emit finished(m_id);
}

} // namespace quillet::host
