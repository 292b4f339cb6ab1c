// Runs three sessions through the host's runner until it is killed, each naming a file of the
// folder given: an FFmpeg render started on the application's thread, one run blocking a worker
// thread, and an ffprobe that waits on "probe.fifo" (a named pipe the caller makes and never
// writes). Prints "progress" once the first render reports progress.
#include "host/plugins/process_ffmpeg_session_runner.h"

#include <QCoreApplication>

#include <cstdio>
#include <thread>
#include <utility>

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: ffmpeg_session_holder <folder>\n");
        return 2;
    }
    using namespace quillet;
    using Tool = platform::FfmpegSessionRunner::Tool;
    const QString folder = QString::fromLocal8Bit(argv[1]);
    // An hour of a small picture at its own pace: long enough, and light on the machine.
    const auto render = [&folder](const QString &name) {
        return QStringList{QStringLiteral("-re"), QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                           QStringLiteral("testsrc2=size=160x120:rate=15"), QStringLiteral("-t"), QStringLiteral("3600"),
                           QStringLiteral("-c:v"), QStringLiteral("mpeg4"), QStringLiteral("-y"),
                           folder + QStringLiteral("/") + name};
    };

    host::ProcessFfmpegSessionRunner runner;
    bool reported = false;
    runner.executeAsync(Tool::FFmpeg, render(QStringLiteral("async.mkv")), {}, {},
                        [&reported](const platform::FfmpegStatistics &) {
                            if (!std::exchange(reported, true)) {
                                std::printf("progress\n");
                                std::fflush(stdout);
                            }
                        });
    std::thread([&runner, arguments = render(QStringLiteral("blocking.mkv"))] {
        runner.execute(Tool::FFmpeg, arguments);
    }).detach();
    runner.executeAsync(Tool::FFprobe, {folder + QStringLiteral("/probe.fifo")}, {}, {}, {});
    return application.exec();
}
