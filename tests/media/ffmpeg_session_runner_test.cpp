#include "host/plugins/process_ffmpeg_session_runner.h"
#include "media_test_environment.h"
#include "support/patience.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <thread>

#include <sys/stat.h>

namespace quillet::test {
namespace {

using platform::FfmpegSessionResult;
using platform::FfmpegStatistics;
using Tool = platform::FfmpegSessionRunner::Tool;

// Processes events until the condition holds or the time is up.
bool waitUntil(const std::function<bool()> &condition, int timeoutMs = kPatienceMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

QStringList endlessEncode()
{
    return {"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=30", "-f", "null", "-"};
}

// The live processes whose command line names path (a zombie's is empty).
QList<pid_t> processesNaming(const QString &path)
{
    const QByteArray wanted = QFile::encodeName(path);
    QList<pid_t> found;
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool isNumber = false;
        const pid_t pid = entry.toInt(&isNumber);
        QFile commandLine(QStringLiteral("/proc/%1/cmdline").arg(entry));
        if (isNumber && commandLine.open(QIODevice::ReadOnly) && commandLine.readAll().split('\0').contains(wanted))
            found.append(pid);
    }
    return found;
}

using FfmpegSessionRunnerTest = MediaTest;

TEST_F(FfmpegSessionRunnerTest, ReportsStatisticsInMillisecondsAndCompletesOnTheEventLoop)
{
    std::vector<FfmpegStatistics> reports;
    std::optional<FfmpegSessionResult> result;
    m_runner->executeAsync(
        Tool::FFmpeg, {"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=30", "-t", "3", "-f", "null", "-"},
        [&](const FfmpegSessionResult &r) { result = r; }, {},
        [&](const FfmpegStatistics &s) { reports.push_back(s); });
    EXPECT_FALSE(result) << "completion must not run inside executeAsync";
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));

    EXPECT_TRUE(result->isSuccess()) << result->output.toStdString();
    ASSERT_FALSE(reports.empty());
    // The last report is the end of the run: 3 s of output, 90 frames.
    EXPECT_NEAR(reports.back().timeMs, 3000.0, 100.0);
    EXPECT_EQ(reports.back().frame, 90);
    EXPECT_GT(reports.back().speed, 0.0);
    for (size_t i = 1; i < reports.size(); ++i)
        EXPECT_GE(reports[i].timeMs, reports[i - 1].timeMs);
    EXPECT_EQ(m_runner->runningSessionCount(), 0);
}

TEST_F(FfmpegSessionRunnerTest, FailedRunKeepsTheWholeOutputAndReportsLogLines)
{
    const QString missing = clipDirectory() + "/missing clip.mp4";
    QStringList lines;
    std::optional<FfmpegSessionResult> result;
    m_runner->executeAsync(
        Tool::FFmpeg, {"-i", missing, "-f", "null", "-"}, [&](const FfmpegSessionResult &r) { result = r; },
        [&](const QString &line) { lines.append(line); }, {});
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));

    EXPECT_FALSE(result->isSuccess());
    EXPECT_GT(result->returnCode, 0);
    EXPECT_TRUE(result->output.contains("No such file or directory")) << result->output.toStdString();
    EXPECT_FALSE(result->output.contains("ffmpeg version")) << "no banner in the output";
    EXPECT_EQ(lines.join('\n').trimmed(), result->output.trimmed());
}

TEST_F(FfmpegSessionRunnerTest, MissingProgramFailsAtOnce)
{
    host::ProcessFfmpegSessionRunner runner(clipDirectory() + "/no-such-ffmpeg", "no-such-ffprobe-program");
    std::optional<FfmpegSessionResult> asyncResult;
    QElapsedTimer clock;
    clock.start();
    runner.executeAsync(Tool::FFmpeg, {"-version"}, [&](const FfmpegSessionResult &r) { asyncResult = r; }, {}, {});
    ASSERT_TRUE(waitUntil([&] { return asyncResult.has_value(); }));
    // At once: no wait for a start that cannot come (QProcess waits up to 30 s for one). The room
    // is for a loaded machine, not for any wait of the program's.
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_FALSE(asyncResult->isSuccess());
    EXPECT_FALSE(asyncResult->failStackTrace.isEmpty());

    const FfmpegSessionResult syncResult = runner.execute(Tool::FFprobe, {"-version"});
    EXPECT_FALSE(syncResult.isSuccess());
    EXPECT_TRUE(syncResult.failStackTrace.contains("no-such-ffprobe-program"));
}

TEST_F(FfmpegSessionRunnerTest, CancelAllStopsEveryRunningSession)
{
    std::vector<FfmpegSessionResult> results;
    for (int i = 0; i < 2; ++i) {
        m_runner->executeAsync(Tool::FFmpeg, endlessEncode(),
                               [&](const FfmpegSessionResult &r) { results.push_back(r); }, {}, {});
    }
    // A blocking run on a worker thread is stopped as well.
    std::optional<FfmpegSessionResult> blockingResult;
    std::thread worker([&] { blockingResult = m_runner->execute(Tool::FFmpeg, endlessEncode()); });
    ASSERT_TRUE(waitUntil([&] { return m_runner->runningSessionCount() == 3; }));
    QThread::msleep(300);

    m_runner->cancelAll();
    ASSERT_TRUE(waitUntil([&] { return results.size() == 2; }));
    worker.join();

    for (const auto &result : results)
        EXPECT_TRUE(result.isCancelled());
    ASSERT_TRUE(blockingResult);
    EXPECT_TRUE(blockingResult->isCancelled());
    EXPECT_EQ(m_runner->runningSessionCount(), 0);
}

TEST_F(FfmpegSessionRunnerTest, SynchronousProbeReturnsTheToolsAnswer)
{
    const QString clip = makeClip({});
    const FfmpegSessionResult result = m_runner->execute(Tool::FFprobe, {"-v", "error", "-print_format", "json",
                                                                         "-show_format", "-i", clip});
    ASSERT_TRUE(result.isSuccess()) << result.output.toStdString();
    EXPECT_TRUE(result.standardOutput.contains("\"format_name\""));
}

// A program killed outright takes its FFmpeg and ffprobe children with it, those started on the
// application's thread and on a worker alike, instead of leaving them to encode for no one.
TEST_F(FfmpegSessionRunnerTest, SessionsEndWithTheProgramKilledWhileTheyRun)
{
    const QString binDir = qEnvironmentVariable("QUILLET_BIN_DIR", QCoreApplication::applicationDirPath());
    const QString holder = QDir(binDir).filePath(QStringLiteral("ffmpeg_session_holder"));
    ASSERT_TRUE(QFileInfo(holder).isExecutable()) << holder.toStdString();
    const QString folder = clipDirectory();
    const QStringList children{folder + QStringLiteral("/async.mkv"), folder + QStringLiteral("/blocking.mkv"),
                               folder + QStringLiteral("/probe.fifo")};
    ASSERT_EQ(::mkfifo(QFile::encodeName(children.last()).constData(), 0600), 0);
    const auto survivors = [&children] {
        QStringList found;
        for (const QString &child : children) {
            if (!processesNaming(child).isEmpty())
                found.append(QFileInfo(child).fileName());
        }
        return found;
    };
    // Whatever the outcome, nothing this test started outlives it.
    const auto cleanUp = qScopeGuard([&children] {
        for (const QString &child : children) {
            for (const pid_t pid : processesNaming(child))
                ::kill(pid, SIGKILL);
        }
    });

    QProcess program;
    program.start(holder, {folder});
    ASSERT_TRUE(program.waitForStarted(kPatienceMs));
    QByteArray printed;
    ASSERT_TRUE(waitUntil([&] {
        printed += program.readAllStandardOutput();
        return printed.contains("progress") && survivors().size() == children.size();
    })) << "running: " << survivors().join(", ").toStdString() << "; " << program.readAllStandardError().toStdString();

    program.kill(); // SIGKILL: nothing of the program's own runs any more
    ASSERT_TRUE(program.waitForFinished(kPatienceMs));
    // The kernel ends them at once; the wait is room for a loaded machine.
    EXPECT_TRUE(waitUntil([&] { return survivors().isEmpty(); }, 5000))
        << "still running: " << survivors().join(", ").toStdString();
}

} // namespace
} // namespace quillet::test
