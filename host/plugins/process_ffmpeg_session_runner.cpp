/*
 * Runs ffmpeg and ffprobe as child processes in two ways. executeAsync hands each run to an
 * FfmpegProcessSession, which stays in a mutex-guarded map until its finished signal removes it.
 * execute runs one program to its end on the calling thread. Both resolve the program first and
 * build their argument lists with commandLine. cancelAll posts cancel to each mapped session and
 * bumps a generation counter that blocking runs poll, while runningSessionCount adds mapped
 * sessions to blocking runs.
 */
#include "host/plugins/process_ffmpeg_session_runner.h"

#include "host/plugins/child_process_tether.h"
#include "host/plugins/ffmpeg_process_session.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace quillet::host {

using platform::FfmpegSessionResult;

ProcessFfmpegSessionRunner::ProcessFfmpegSessionRunner(QString ffmpegProgram, QString ffprobeProgram)
    : m_ffmpegProgram(std::move(ffmpegProgram)), m_ffprobeProgram(std::move(ffprobeProgram))
{
}

ProcessFfmpegSessionRunner::~ProcessFfmpegSessionRunner()
{
    // The map is emptied under the lock and the sessions are deleted after it is released. A
    // QPointer that already went null makes delete a no-op.
    std::map<qint64, QPointer<FfmpegProcessSession>> sessions;
    {
        std::lock_guard lock(m_mutex);
        sessions.swap(m_sessions);
    }
    for (auto &[id, session] : sessions)
        delete session.data(); // kills a child that is still running
}

QStringList ProcessFfmpegSessionRunner::commandLine(Tool tool, const QStringList &arguments)
{
    // ffprobe gets the caller's arguments unchanged. For ffmpeg, five options are prepended, so
    // {"-i","a.mkv"} becomes -nostdin -hide_banner -nostats -progress pipe:1 -i a.mkv.
    if (tool == Tool::FFprobe)
        return arguments;
    QStringList full{QStringLiteral("-nostdin"), QStringLiteral("-hide_banner"), QStringLiteral("-nostats"),
                     QStringLiteral("-progress"), QStringLiteral("pipe:1")};
    full += arguments;
    return full;
}

QString ProcessFfmpegSessionRunner::resolveProgram(Tool tool) const
{
    const QString &program = tool == Tool::FFmpeg ? m_ffmpegProgram : m_ffprobeProgram;
    // A name with a slash is taken as a path and must name an executable file; a bare name is
    // searched for in PATH.
    if (program.contains(QLatin1Char('/'))) {
        const QFileInfo info(program);
        return info.isFile() && info.isExecutable() ? info.absoluteFilePath() : QString();
    }
    return QStandardPaths::findExecutable(program);
}

qint64 ProcessFfmpegSessionRunner::executeAsync(Tool tool, const QStringList &arguments,
                                                CompleteCallback onComplete, LogCallback onLog,
                                                StatisticsCallback onStatistics)
{
    qint64 id = 0;
    {
        std::lock_guard lock(m_mutex);
        // Ids are drawn under the lock, so runs started from several threads still get distinct
        // ids.
        id = m_nextId++;
    }
    auto *session = new FfmpegProcessSession(
        id, tool == Tool::FFmpeg, {std::move(onComplete), std::move(onLog), std::move(onStatistics)});
    {
        std::lock_guard lock(m_mutex);
        m_sessions.emplace(id, session);
    }
    // On finish the entry leaves the map, and the session is deleted later from the event loop
    // rather than inside its own signal.
    QObject::connect(session, &FfmpegProcessSession::finished, session, [this, session](qint64 finishedId) {
        {
            std::lock_guard lock(m_mutex);
            m_sessions.erase(finishedId);
        }
        session->deleteLater();
    });

    const QString program = resolveProgram(tool);
    if (program.isEmpty()) {
        const QString name = tool == Tool::FFmpeg ? m_ffmpegProgram : m_ffprobeProgram;
        session->failToStart(QStringLiteral("Program not found: ") + name);
    } else {
        session->start(program, commandLine(tool, arguments));
    }
    return id;
}

FfmpegSessionResult ProcessFfmpegSessionRunner::execute(Tool tool, const QStringList &arguments)
{
    FfmpegSessionResult result;
    const QString program = resolveProgram(tool);
    if (program.isEmpty()) {
        result.failStackTrace = QStringLiteral("Program not found: ")
                                + (tool == Tool::FFmpeg ? m_ffmpegProgram : m_ffprobeProgram);
        return result;
    }

    // The generation is read before the child starts; any cancelAll after this point changes it,
    // and the loop below then kills the child exactly once.
    const quint64 generation = m_cancelGeneration.load();
    ++m_blockingRuns;
    QProcess process;
    tetherChildToStartingThread(process); // this thread waits here for the child's end
    process.start(program, commandLine(tool, arguments), QIODevice::ReadOnly);
    bool cancelled = false;
    if (process.waitForStarted()) {
        // Poll so that cancelAll() from another thread can stop this run.
        while (!process.waitForFinished(50)) {
            if (process.state() == QProcess::NotRunning)
                break;
            if (m_cancelGeneration.load() != generation && !cancelled) {
                cancelled = true;
                process.kill();
            }
        }
    }
    --m_blockingRuns;

    result.output = QString::fromUtf8(process.readAllStandardError());
    if (tool == Tool::FFprobe)
        result.standardOutput = process.readAllStandardOutput();
    // Cancellation is checked first, since a killed child would otherwise be reported as an
    // abnormal end.
    if (cancelled)
        result.returnCode = FfmpegSessionResult::kCancelled;
    else if (process.error() == QProcess::FailedToStart)
        result.failStackTrace = process.errorString();
    else if (process.exitStatus() == QProcess::NormalExit)
        result.returnCode = process.exitCode();
    else
        result.failStackTrace = QStringLiteral("The program ended abnormally: ") + process.errorString();
    return result;
}

void ProcessFfmpegSessionRunner::cancelAll()
{
    ++m_cancelGeneration;
    std::lock_guard lock(m_mutex);
    for (auto &[id, session] : m_sessions) {
        if (session)
            QMetaObject::invokeMethod(session.data(), &FfmpegProcessSession::cancel, Qt::AutoConnection);
    }
}

int ProcessFfmpegSessionRunner::runningSessionCount() const
{
    std::lock_guard lock(m_mutex);
    return static_cast<int>(m_sessions.size()) + m_blockingRuns.load();
}

} // namespace quillet::host
