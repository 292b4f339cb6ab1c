// Audio extraction through the application against the plain ffmpeg command with the same
// arguments, measured alternately in one run. Prints the medians and their ratio.
#include "core/services/media/media_probe.h"
#include "core/services/media/video_to_audio_converter.h"
#include "core/utils/log.h"
#include "core/utils/standard_directories.h"
#include "host/plugins/process_ffmpeg_session_runner.h"
#include "platform/plugin_registry.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Runs ffmpeg from the search path with no timeout. Success needs a normal exit with code 0, so a
// crash or a binary that never starts gives false.
bool runFfmpeg(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral("ffmpeg"), arguments);
    return process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// Takes the vector by value, so sorting leaves the caller's data alone. For an even count it picks
// the upper middle value: four values give index 2.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Builds a 60 s 720p test clip with a 440 Hz tone in a temporary root. Each round then times the
// application's conversion, the plain ffmpeg command and one media probe. Returns 1 on a setup or
// run failure, 0 when the median ratio is at most 1.10, and 2 otherwise.
QCoro::Task<int> measure(int rounds)
{
    QTemporaryDir root;
    // Points the application's directories at the temporary root, so the conversion's files land
    // there and go away with it.
    quillet::StandardDirectories::setRoot(root.path());
    QDir().mkpath(quillet::StandardDirectories::temporary());
    const QString clip = root.path() + QStringLiteral("/clip 60s.mp4");
    if (!runFfmpeg({"-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc2=size=1280x720:rate=30", "-f",
                    "lavfi", "-i", "sine=frequency=440:sample_rate=48000", "-t", "60", "-c:v", "libx264", "-preset",
                    "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac", clip})) {
        std::fprintf(stderr, "could not generate the clip\n");
        co_return 1;
    }
    // Log lines are dropped so that writing them does not add to the measured times.
    quillet::Log::setSink([](const QByteArray &) {});

    std::vector<double> appTimes;
    std::vector<double> plainTimes;
    std::vector<double> probeTimes;
    const QString plainOutput = root.path() + QStringLiteral("/plain.mp3");
    for (int round = 0; round <= rounds; ++round) { // round 0 warms the caches and is not counted
        QElapsedTimer timer;
        timer.start();
        quillet::VideoToAudioConverter converter;
        const QString audio = co_await converter.convertToAudio(clip, [](double) {});
        const double appMs = timer.nsecsElapsed() / 1e6;
        // The converted file is removed so that each round writes it anew.
        QFile::remove(audio);

        timer.restart();
        const bool ok = runFfmpeg({"-i", clip, "-vn", "-acodec", "libmp3lame", "-b:a", "192k", "-ar", "44100", "-ac",
                                   "2", plainOutput, "-y"});
        const double plainMs = timer.nsecsElapsed() / 1e6;
        if (!ok) {
            std::fprintf(stderr, "plain ffmpeg failed\n");
            co_return 1;
        }
        // One run of the media probe, which the conversion makes twice (duration, then the check).
        timer.restart();
        const auto information = co_await quillet::MediaProbe::probe(clip);
        const double probeMs = timer.nsecsElapsed() / 1e6;
        if (!information) {
            std::fprintf(stderr, "the media probe read nothing\n");
            co_return 1;
        }
        if (round > 0) {
            probeTimes.push_back(probeMs);
            appTimes.push_back(appMs);
            plainTimes.push_back(plainMs);
            std::printf("round %d: application %.1f ms, plain ffmpeg %.1f ms\n", round, appMs, plainMs);
        }
    }
    const double ratio = median(appTimes) / median(plainTimes);
    std::printf("audio extraction of a 60 s clip, median of %d: application %.1f ms, plain ffmpeg %.1f ms, "
                "ratio %.3f (target <= 1.10)\n",
                rounds, median(appTimes), median(plainTimes), ratio);
    // The second ratio adds two probes to the plain command: a plain run of 800 ms and a probe of
    // 50 ms give (800 + 100) / 800 = 1.125.
    std::printf("one media probe: %.1f ms; plain ffmpeg plus the two probes: ratio %.3f\n", median(probeTimes),
                (median(plainTimes) + 2 * median(probeTimes)) / median(plainTimes));
    quillet::Log::setSink({});
    co_return ratio <= 1.10 ? 0 : 2;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    // Registers a process-based FfmpegSessionRunner in the plugin registry before any measuring
    // starts.
    quillet::platform::PluginRegistry::instance().add<quillet::platform::FfmpegSessionRunner>(
        std::make_shared<quillet::host::ProcessFfmpegSessionRunner>());
    // The round count comes from the first argument and is at least 1, since text that is not a
    // number parses as 0. It defaults to 7, and the warm-up round makes one run more.
    const int rounds = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 7;
    int status = 1;
    // The coroutine starts once the event loop runs. Its result becomes the exit status and quits
    // the loop, and status stays 1 if it never finishes.
    QTimer::singleShot(0, [&] {
        QCoro::connect(measure(rounds), &application, [&](int result) {
            status = result;
            QCoreApplication::quit();
        });
    });
    application.exec();
    return status;
}
