// Runs the real Quillet program, as a user would start it.
#include "core/services/render/unfinished_renders.h"
#include "host/plugins/register_plugins.h"
#include "platform/plugin_registry.h"
#include "support/patience.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdio>

using quillet::test::kPatienceMs;

namespace {

// The defaults describe a run that failed. run() fills every field from the finished process, so
// the defaults only remain in a value that was never filled.
struct ProgramRun
{
    int exitCode = -1;
    QProcess::ExitStatus exitStatus = QProcess::CrashExit;
    QString out;
    QString err;
};

// Each test gets a fresh temporary home. environment() points the child's home, config, data and
// runtime folders into it, so the checks at the end of a test see only what this run wrote.
class QuilletProgram : public ::testing::Test
{
protected:
    // A private home, so the program's settings never touch the user's own.
    QProcessEnvironment environment() const
    {
        // The test starts from the whole system environment, so search paths and display settings
        // still reach the child, and then overrides only the home folders. The tests below expect
        // a "first screen" line on standard output and an exit with no user input. The two
        // QUILLET_DEV variables are what the fixture passes to get them.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
        env.insert(QStringLiteral("QUILLET_DEV_REPORT_FIRST_SCREEN"), QStringLiteral("1"));
        env.insert(QStringLiteral("QUILLET_DEV_CLOSE_AFTER_MS"), QStringLiteral("100"));
        return env;
    }

    // A failure to start is an EXPECT, not an ASSERT, so a ProgramRun is still returned and its
    // output is printed by the caller's checks. The child has kPatienceMs to start and 60 s to
    // end. Its two output streams are read separately once it has finished.
    ProgramRun run(const QString &program, const QStringList &arguments, const QProcessEnvironment &env) const
    {
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(program, arguments);
        EXPECT_TRUE(process.waitForStarted(kPatienceMs)) << program.toStdString();
        EXPECT_TRUE(process.waitForFinished(60000)) << "the program did not end";
        return {process.exitCode(), process.exitStatus(), QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }

    // The program is built next to the tests.
    QString quillet() const
    {
        // QUILLET_BIN_DIR overrides the folder. Without it, the program is looked for in the
        // folder of the running test executable.
        const QString binDir = qEnvironmentVariable("QUILLET_BIN_DIR", QCoreApplication::applicationDirPath());
        return QDir(binDir).filePath(QStringLiteral("Quillet"));
    }

    // A clean exit means a normal exit with code 0; standard error is printed on a mismatch. The
    // report line must match exactly: route /splash, a 1280x800 window, a 1024x700 minimum size
    // and the title.
    static void expectFirstScreenThenCleanExit(const ProgramRun &run)
    {
        EXPECT_EQ(run.exitStatus, QProcess::NormalExit);
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_TRUE(run.out.contains(
            QStringLiteral("first screen: /splash | window 1280x800 | minimum 1024x700 | title Quillet")))
            << run.out.toStdString();
    }

    QTemporaryDir home;
};

} // namespace

// The offscreen platform lets this run without any display. Because XDG_CONFIG_HOME points into
// home, the settings file is looked for under home/config/Quillet.
TEST_F(QuilletProgram, ReachesTheSplashScreenOffscreenAndQuitsWhenItsWindowCloses)
{
    QProcessEnvironment env = environment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const ProgramRun result = run(quillet(), {}, env);
    expectFirstScreenThenCleanExit(result);
    // The first run stores the interface language.
    const QString settings = home.filePath(QStringLiteral("config/Quillet/Quillet.conf"));
    QFile file(settings);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << settings.toStdString();
    EXPECT_TRUE(file.readAll().contains("app_language=fa"));
}

TEST_F(QuilletProgram, ReachesTheSplashScreenInARealXServer)
{
    // When xvfb-run is not on the search path, the test is skipped rather than failed.
    const QString xvfbRun = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
    if (xvfbRun.isEmpty())
        GTEST_SKIP() << "xvfb-run is not installed";
    QProcessEnvironment env = environment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // Here xvfb-run is the process that runs. "-a" asks it for a free server number, and "-s"
    // passes the screen option to the server. The path to the program comes last, so the program
    // runs inside that server with the xcb platform chosen above.
    const ProgramRun result = run(xvfbRun, {QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 1600x1000x24"),
                                     quillet()},
                           env);
    expectFirstScreenThenCleanExit(result);
}

// QUILLET_LIBMPV_NAME names a library the loader cannot find. The program must still exit
// normally, but with a nonzero code and a message naming that library. It must not report a first
// screen, and it must not write a settings file, so the failure has to come before anything is
// stored.
TEST_F(QuilletProgram, WithoutTheVideoEngineLibraryTheRootViewNeverRuns)
{
    QProcessEnvironment env = environment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QUILLET_LIBMPV_NAME"), QStringLiteral("libmpv-hidden-from-the-loader.so.2"));
    const ProgramRun result = run(quillet(), {}, env);
    EXPECT_EQ(result.exitStatus, QProcess::NormalExit);
    EXPECT_NE(result.exitCode, 0);
    EXPECT_TRUE(result.out.contains(QStringLiteral(
        "Could not initialize the video engine: libmpv-hidden-from-the-loader.so.2 could not be loaded")))
        << result.out.toStdString();
    EXPECT_FALSE(result.out.contains(QStringLiteral("first screen")));
    EXPECT_FALSE(QFile::exists(home.filePath(QStringLiteral("config/Quillet/Quillet.conf"))));
}

// A render of an earlier run of the program, killed while it ran. Not a test of its own: the
// start-up test below runs it as a child process and kills it.
TEST(KilledRender, DISABLED_HoldsItsSessionMarkUntilKilled)
{
    // The test is disabled, so normal runs skip it; markByAKilledRender runs this binary with
    // flags that select only this test. After begin() marks the session, "marked" is flushed at
    // once, because standard output going to a pipe is otherwise buffered and the parent would
    // wait for it. The sleep keeps the child alive until it is killed, so end() is never reached.
    ASSERT_TRUE(quillet::UnfinishedRenders::begin(qEnvironmentVariable("QUILLET_TEST_RENDER_SESSION")));
    std::fputs("marked\n", stdout);
    std::fflush(stdout);
    QThread::sleep(600);
}

namespace {

// On Unix, kill() sends SIGKILL, and ASSERT_TRUE in a void helper only returns from the helper.
void writeFile(const QString &path, const QByteArray &bytes = QByteArrayLiteral("bytes"))
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

// A session folder as a render leaves it: frames and a composed (or part-written) video.
QString makeSession(const QString &documents, const QString &name)
{
    // Frame names are zero-padded to six digits, so i = 1 gives frames/overlay_000001.png. One
    // video file is written beside the frames.
    const QString session = QDir(documents).filePath(name);
    QDir().mkpath(session + QStringLiteral("/frames"));
    for (int i = 1; i <= 3; ++i)
        writeFile(session + QStringLiteral("/frames/overlay_%1.png").arg(i, 6, 10, QLatin1Char('0')));
    writeFile(session + QStringLiteral("/output_overlay.mp4"));
    return session;
}

// The child gets the system environment plus the session path. It does not get the fixture's
// redirected home.
void markByAKilledRender(const QString &session)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QUILLET_TEST_RENDER_SESSION"), session);
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_also_run_disabled_tests"),
                 QStringLiteral("--gtest_filter=KilledRender.DISABLED_HoldsItsSessionMarkUntilKilled")});
    ASSERT_TRUE(child.waitForStarted(kPatienceMs));
    // The parent reads until "marked" appears, and each wait for more output is bounded by
    // kPatienceMs. Killing the child only after that guarantees the mark exists, and on Unix
    // kill() sends SIGKILL, so the child runs no cleanup of its own.
    while (!child.readAllStandardOutput().contains("marked"))
        ASSERT_TRUE(child.waitForReadyRead(kPatienceMs)) << "the child never marked the session";
    child.kill();
    ASSERT_TRUE(child.waitForFinished(kPatienceMs));
}

} // namespace

TEST_F(QuilletProgram, AStartRemovesWhatKilledRendersLeftAndKeepsEveryOtherSession)
{
    const QString documents = home.filePath(QStringLiteral("data/Quillet/Quillet/documents"));
    ASSERT_TRUE(QDir().mkpath(documents));

    const QString killed = makeSession(documents, QStringLiteral("overlay_session_100"));
    markByAKilledRender(killed);
    const QString withOtherFiles = makeSession(documents, QStringLiteral("overlay_session_200"));
    writeFile(withOtherFiles + QStringLiteral("/notes.txt"));
    markByAKilledRender(withOtherFiles);
    // Links where a killed render's frames and video were: what they point at is the user's.
    const QString linked = QDir(documents).filePath(QStringLiteral("overlay_session_300"));
    QDir().mkpath(home.filePath(QStringLiteral("mine")));
    writeFile(home.filePath(QStringLiteral("mine/holiday.png")));
    writeFile(home.filePath(QStringLiteral("mine/holiday.mp4")));
    QDir().mkpath(linked);
    ASSERT_TRUE(QFile::link(home.filePath(QStringLiteral("mine")), linked + QStringLiteral("/frames")));
    ASSERT_TRUE(QFile::link(home.filePath(QStringLiteral("mine/holiday.mp4")), linked + QStringLiteral("/output_overlay.mp4")));
    markByAKilledRender(linked);
    // A render that ended, and one that another copy of the program is running now.
    const QString finished = makeSession(documents, QStringLiteral("overlay_session_400"));
    // The finished session has no frames folder and is never marked, so it looks like a render
    // that ended.
    QDir(finished + QStringLiteral("/frames")).removeRecursively();
    const QString running = makeSession(documents, QStringLiteral("overlay_session_500"));
    // This test process marks the session itself and stays alive through the program's run. end()
    // at the bottom releases the mark only after the checks.
    ASSERT_TRUE(quillet::UnfinishedRenders::begin(running));
    // Not a session folder of ours, though killed-render files lie in it.
    const QString other = makeSession(documents, QStringLiteral("my_session"));
    markByAKilledRender(other);

    QProcessEnvironment env = environment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    expectFirstScreenThenCleanExit(run(quillet(), {}, env));

    EXPECT_FALSE(QFileInfo::exists(killed)) << "nothing but the render's own files was in it";
    EXPECT_FALSE(QFileInfo::exists(withOtherFiles + QStringLiteral("/frames")));
    EXPECT_FALSE(QFileInfo::exists(withOtherFiles + QStringLiteral("/output_overlay.mp4")));
    EXPECT_FALSE(QFileInfo::exists(withOtherFiles + QStringLiteral("/render.lock")));
    EXPECT_TRUE(QFileInfo::exists(withOtherFiles + QStringLiteral("/notes.txt")));
    EXPECT_FALSE(QFileInfo::exists(linked));
    EXPECT_TRUE(QFileInfo::exists(home.filePath(QStringLiteral("mine/holiday.png"))));
    EXPECT_TRUE(QFileInfo::exists(home.filePath(QStringLiteral("mine/holiday.mp4"))));
    EXPECT_TRUE(QFileInfo::exists(finished + QStringLiteral("/output_overlay.mp4")));
    for (const QString &untouched : {running, other}) {
        EXPECT_TRUE(QFileInfo::exists(untouched + QStringLiteral("/frames/overlay_000001.png"))) << untouched.toStdString();
        EXPECT_TRUE(QFileInfo::exists(untouched + QStringLiteral("/output_overlay.mp4"))) << untouched.toStdString();
    }
    quillet::UnfinishedRenders::end(running);
}

// The registry is a process-wide singleton. It is cleared before and after so that registrations
// from other tests neither show up here nor leak out. Filtering registry.names() keeps registry
// order, so only the relative order of the listed names is checked.
TEST(HostPlugins, AreRegisteredInTheOrderOfTheirKinds)
{
    auto &registry = quillet::platform::PluginRegistry::instance();
    registry.clear();
    QWidget window;
    quillet::host::registerPlugins(&window);
    // Names that other plug-ins add (the FFmpeg session runner, the video output) may sit between these.
    const QStringList expected{"connectivity",    "file_selector",  "package_info", "display_information",
                               "crash_reporter",  "preferences",    "url_launcher", "volume_controller",
                               "wakelock",        "window_manager"};
    QStringList mine;
    for (const QString &name : registry.names()) {
        if (expected.contains(name))
            mine << name;
    }
    EXPECT_EQ(mine, expected);
    registry.clear();
}
