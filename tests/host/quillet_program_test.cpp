// Runs the real Quillet program, as a user would start it.
#include "host/plugins/register_plugins.h"
#include "platform/plugin_registry.h"
#include "support/patience.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

using quillet::test::kPatienceMs;

namespace {

struct ProgramRun
{
    int exitCode = -1;
    QProcess::ExitStatus exitStatus = QProcess::CrashExit;
    QString out;
    QString err;
};

class QuilletProgram : public ::testing::Test
{
protected:
    // A private home, so the program's settings never touch the user's own.
    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
        env.insert(QStringLiteral("QUILLET_DEV_REPORT_FIRST_SCREEN"), QStringLiteral("1"));
        env.insert(QStringLiteral("QUILLET_DEV_CLOSE_AFTER_MS"), QStringLiteral("100"));
        return env;
    }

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
        const QString binDir = qEnvironmentVariable("QUILLET_BIN_DIR", QCoreApplication::applicationDirPath());
        return QDir(binDir).filePath(QStringLiteral("Quillet"));
    }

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
    const QString xvfbRun = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
    if (xvfbRun.isEmpty())
        GTEST_SKIP() << "xvfb-run is not installed";
    QProcessEnvironment env = environment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    const ProgramRun result = run(xvfbRun, {QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 1600x1000x24"),
                                     quillet()},
                           env);
    expectFirstScreenThenCleanExit(result);
}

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
