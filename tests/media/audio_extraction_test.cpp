/*
 * Runs VideoToAudioConverter end to end on generated clips. Each run is awaited through convert,
 * which gathers the output path, any VideoException and every progress value. Runs that succeed
 * are checked by probing the MP3 and the progress sequence; failing and cancelled runs are checked
 * for their message and for leaving no temporary files behind. Other tests fix the clock with
 * ScopedClock so the output name is known, and plant files, links and folders where the MP3 would
 * go. Some swap the FfmpegSessionRunner in PluginRegistry, either to cancel during the final check
 * or to write files of an exact size.
 */
#include "core/errors/app_exception.h"
#include "core/services/media/video_to_audio_converter.h"
#include "core/utils/clock.h"
#include "core/utils/log.h"
#include "media_test_environment.h"

#include "support/await_task.h"
#include <QFile>
#include <QTimer>

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace quillet::test {
namespace {

using AudioExtractionTest = MediaTest;

// Outcome of one awaited conversion. When error is set, path stays empty, because the assignment
// in convert never completes.
struct Conversion
{
    QString path;
    std::optional<VideoException> error;
    std::vector<double> progress;
};

// Awaits convertToAudio and turns a thrown VideoException into a value, so a test can assert on
// it; any other exception still propagates. The progress callback captures conversion by
// reference, so it must not fire after this function returns.
Conversion convert(VideoToAudioConverter &converter, const QString &videoPath)
{
    Conversion conversion;
    try {
        conversion.path = awaitTask(
            converter.convertToAudio(videoPath, [&](double p) { conversion.progress.push_back(p); }));
    } catch (const VideoException &error) {
        conversion.error = error;
    }
    return conversion;
}

void expectValidMp3(const QString &path)
{
    // ASSERT_TRUE inside a helper returns only from this function, not from the calling test, so
    // the checks below are skipped on a failed probe but the test goes on.
    const auto information = MediaClips::probe(path);
    ASSERT_TRUE(information) << path.toStdString();
    EXPECT_EQ((*information)["format"]["format_name"], "mp3");
    const Json &stream = (*information)["streams"][0];
    EXPECT_EQ(stream["codec_name"], "mp3");
    // sample_rate is compared as a string and channels as a number, as ffprobe's JSON gives them.
    EXPECT_EQ(stream["sample_rate"], "44100");
    EXPECT_EQ(stream["channels"], 2);
}

void expectProgressWithinRangeAndRising(const std::vector<double> &progress)
{
    // An empty vector passes here; the caller checks emptiness. Each value must lie in [0, 1] and
    // not fall below the one before: 0.2, 0.2, 0.7 passes, while 0.5, 0.3 fails at index 1.
    for (size_t i = 0; i < progress.size(); ++i) {
        EXPECT_GE(progress[i], 0.0);
        EXPECT_LE(progress[i], 1.0);
        if (i > 0) {
            EXPECT_GE(progress[i], progress[i - 1]);
        }
    }
}

TEST_F(AudioExtractionTest, ExtractsValidMp3FromEveryPlayableClip)
{
    // Covers a sub-second clip, odd dimensions, a 90-degree rotation, and a name with an
    // apostrophe, double quotes, spaces and non-Latin letters, which the logged command must carry
    // intact.
    const std::vector<ClipSpec> clips{
        {"three seconds.mp4", 320, 240, 3.0, true, 0},
        {"half.mp4", 320, 240, 0.5, true, 0},
        {"odd.mp4", 321, 241, 1.0, true, 0},
        {"rotated.mp4", 320, 240, 1.0, true, 90},
        {"it's a \"clip\" ویدیو من.mp4", 320, 240, 1.0, true, 0},
    };
    QStringList logged;
    // Collects every log line so the FFmpeg command and the success report can be found; the sink
    // captures logged by reference and is reset at the end of the test.
    Log::setSink([&](const QByteArray &line) { logged.append(QString::fromUtf8(line)); });
    for (const ClipSpec &clipSpec : clips) {
        SCOPED_TRACE(clipSpec.fileName.toStdString());
        const QString video = makeClip(clipSpec);
        // A fresh converter for each clip, so nothing carries over between rows.
        VideoToAudioConverter converter;
        const Conversion conversion = convert(converter, video);
        // The streamed message is evaluated only when the assertion fails, so error is
        // dereferenced only when it holds a value.
        ASSERT_FALSE(conversion.error) << conversion.error->toString().toStdString();

        EXPECT_TRUE(conversion.path.startsWith(audioFolder() + "/audio_"));
        EXPECT_TRUE(conversion.path.endsWith(".mp3"));
        expectValidMp3(conversion.path);
        ASSERT_FALSE(conversion.progress.empty());
        expectProgressWithinRangeAndRising(conversion.progress);
        // Rising alone is not enough: the final value must be exactly 1.0.
        EXPECT_DOUBLE_EQ(conversion.progress.back(), 1.0);
        // The exact command is expected. Both paths are in double quotes, video is dropped, and
        // the audio is MP3 at 192 kbit/s, 44100 Hz, two channels. It ends with -y to overwrite,
        // then a newline.
        EXPECT_TRUE(logged.join("").contains("[AudioConvert] -i \"" + video + "\" -vn -acodec libmp3lame -b:a 192k"
                                             " -ar 44100 -ac 2 \"" + conversion.path + "\" -y\n"));
        // The success line carries the output's size in bytes, read here before the file is
        // removed.
        EXPECT_TRUE(logged.join("").contains("[AudioConvert] Success – "
                                             + QString::number(QFileInfo(conversion.path).size()) + " bytes\n"));
        // Removing each MP3 keeps the audio folder from filling up across rows.
        QFile::remove(conversion.path);
    }
    Log::setSink({});
}

TEST_F(AudioExtractionTest, FailuresGiveTheirMessageAndLeaveNothingBehind)
{
    // Supplies damaged inputs derived from a real clip.
    MediaClips clips(clipDirectory());
    const QString withAudio = makeClip({"source.mp4", 320, 240, 1.0, true, 0});
    const QString missing = clipDirectory() + "/missing.mp4";
    // Opening for writing creates a zero-byte file; the temporary QFile closes it at the end of
    // the statement.
    QFile(clipDirectory() + "/empty.mp4").open(QIODevice::WriteOnly);

    // exact selects a full match of the message; otherwise the message must start with the prefix
    // and also carry more text after it.
    struct Case
    {
        const char *name;
        QString video;
        QString expectedMessagePrefix;
        bool exact;
    };
    // The three inputs FFmpeg rejects share one prefix. The missing case's message ends with the
    // path, and the empty case is matched whole.
    const std::vector<Case> cases{
        {"no audio", makeClip({"silent.mp4", 320, 240, 1.0, false, 0}), "خطای FFmpeg: ", false},
        {"truncated", clips.truncated(withAudio, "truncated.mp4"), "خطای FFmpeg: ", false},
        {"text file", clips.textFile("notes.mp4"), "خطای FFmpeg: ", false},
        {"missing", missing, "فایل ویدیو یافت نشد: " + missing, true},
        {"empty", clipDirectory() + "/empty.mp4", "فایل ویدیو خالی است", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        VideoToAudioConverter converter;
        const Conversion conversion = convert(converter, c.video);
        ASSERT_TRUE(conversion.error);
        if (c.exact) {
            EXPECT_EQ(conversion.error->message(), c.expectedMessagePrefix);
        } else {
            EXPECT_TRUE(conversion.error->message().startsWith(c.expectedMessagePrefix))
                << conversion.error->message().toStdString();
            EXPECT_GT(conversion.error->message().size(), c.expectedMessagePrefix.size()) << "FFmpeg's output follows";
        }
        // None of these failures carries an error code.
        EXPECT_TRUE(conversion.error->code().isAbsent());
        // Whatever stage failed, no temporary file may remain.
        EXPECT_EQ(temporaryFiles(), QStringList());
    }
}

TEST_F(AudioExtractionTest, CancelLetsFfmpegFinishThenDeletesTheMp3)
{
    const QString video = makeClip({"long.mp4", 320, 240, 20.0, true, 0});
    VideoToAudioConverter converter;
    Conversion conversion;
    // The task exists before cancel is called, so cancel reaches a conversion already under way;
    // after that, the callback must not run at all.
    auto task = converter.convertToAudio(video, [&](double p) { conversion.progress.push_back(p); });
    converter.cancel();
    try {
        awaitTask(std::move(task));
    } catch (const VideoException &error) {
        conversion.error = error;
    }
    ASSERT_TRUE(conversion.error);
    EXPECT_EQ(conversion.error->message(), "تبدیل ویدیو به صدا لغو شد");
    EXPECT_TRUE(conversion.progress.empty()) << "no progress after cancel";
    EXPECT_EQ(temporaryFiles(), QStringList());
    // Once the task has finished, no FFmpeg session may still be running.
    EXPECT_EQ(m_runner->runningSessionCount(), 0);
}

TEST_F(AudioExtractionTest, TheMp3IsCreatedForThisAccountOnlyUnderANameNobodyHeldBefore)
{
    const QString video = makeClip({"source.mp4", 320, 240, 0.5, true, 0});
    const QString victim = clipDirectory() + "/victim.txt";
    QFile victimFile(victim);
    ASSERT_TRUE(victimFile.open(QIODevice::WriteOnly));
    victimFile.write("victim");
    victimFile.close();

    // A fixed millisecond reading, so every name the clock yields is known in advance.
    const qint64 now = 1718000000000;
    const ScopedClock clock([now] { return QDateTime::fromMSecsSinceEpoch(now); });
    // Gives the converter's name for a clock reading, e.g. now + 3 becomes audio_ followed by that
    // number and .mp3 in the audio folder.
    const auto nameAt = [&](qint64 milliseconds) {
        return audioFolder() + "/audio_" + QString::number(milliseconds) + ".mp3";
    };
    // Names taken beforehand in the audio folder: a file, a link to another file, a dangling link.
    ASSERT_EQ(::mkdir(QFile::encodeName(audioFolder()).constData(), 0700), 0);
    // now is held by a plain file, now + 1 by a link to victim, and now + 2 by a link to a missing
    // file, so the first free name is now + 3.
    QFile taken(nameAt(now));
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    taken.write("theirs");
    taken.close();
    ASSERT_TRUE(QFile::link(victim, nameAt(now + 1)));
    ASSERT_TRUE(QFile::link(clipDirectory() + "/nowhere.mp3", nameAt(now + 2)));

    const mode_t previousMask = ::umask(022); // the usual mask, which leaves new files readable by all
    VideoToAudioConverter converter;
    const Conversion conversion = convert(converter, video);
    ::umask(previousMask);

    // The streamed message is built only on failure, when error holds a value.
    ASSERT_FALSE(conversion.error) << conversion.error->toString().toStdString();
    // Each occupied name is passed over, whatever it is, rather than opened or written through.
    EXPECT_EQ(conversion.path, nameAt(now + 3));
    expectValidMp3(conversion.path);
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(conversion.path).constData(), &status), 0);
    // Owner read and write only, although the 022 mask alone would have left the file readable by
    // all.
    EXPECT_EQ(status.st_mode & 0777, 0600u);

    // What was planted must be unchanged: the plain file's contents, the linked file's contents,
    // and no target created behind the dangling link.
    QFile theirs(nameAt(now));
    ASSERT_TRUE(theirs.open(QIODevice::ReadOnly));
    EXPECT_EQ(theirs.readAll(), "theirs");
    ASSERT_TRUE(victimFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(victimFile.readAll(), "victim");
    EXPECT_FALSE(QFileInfo::exists(clipDirectory() + "/nowhere.mp3"));
}

TEST_F(AudioExtractionTest, NothingPlantedInTheSharedTemporaryFolderBlocksOrRedirectsTheMp3)
{
    const QString video = makeClip({"source.mp4", 320, 240, 0.5, true, 0});
    const qint64 now = 1718000000000;
    const ScopedClock clock([now] { return QDateTime::fromMSecsSinceEpoch(now); });
    const auto encoded = [](const QString &path) { return QFile::encodeName(path); };
    const auto convertOk = [&] {
        VideoToAudioConverter converter;
        const Conversion conversion = convert(converter, video);
        EXPECT_FALSE(conversion.error) << conversion.error->toString().toStdString();
        return conversion.path;
    };

    // Every name the clock would give, and more, taken in the shared folder by another account.
    for (qint64 milliseconds = now; milliseconds < now + 3000; ++milliseconds) {
        ASSERT_TRUE(QFile::link(clipDirectory() + "/nowhere.mp3",
                                StandardDirectories::temporary() + "/audio_" + QString::number(milliseconds) + ".mp3"));
    }
    EXPECT_EQ(convertOk(), audioFolder() + "/audio_" + QString::number(now) + ".mp3");

    // Something already at the audio folder's name is never used: the MP3 goes into a fresh
    // folder of this account's own beside it, and what was planted is left as it was.
    const struct
    {
        const char *name;
        // Receives the audio folder's path and a second path outside it; only the link row uses
        // the second.
        std::function<void(const QString &folder, const QString &elsewhere)> plant;
        bool needsRoot; // to give the folder to another account
    } rows[] = {
        {"a link to a folder open to all",
         [&](const QString &folder, const QString &elsewhere) {
             ASSERT_TRUE(QDir().mkpath(elsewhere));
             ::chmod(encoded(elsewhere).constData(), 0777);
             // The audio folder's name becomes a link to a folder anyone may write to; the test
             // later checks that folder stays empty.
             ASSERT_TRUE(QFile::link(elsewhere, folder));
         },
         false},
        {"a folder open to all",
         [&](const QString &folder, const QString &) {
             ASSERT_EQ(::mkdir(encoded(folder).constData(), 0700), 0);
             ::chmod(encoded(folder).constData(), 0777);
         },
         false},
        {"a file",
         [&](const QString &folder, const QString &) {
             QFile file(folder);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
         },
         false},
        {"another account's private folder",
         [&](const QString &folder, const QString &) {
             ASSERT_EQ(::mkdir(encoded(folder).constData(), 0700), 0);
             // Gives the folder to another user and group id, which needs the superuser.
             ASSERT_EQ(::chown(encoded(folder).constData(), 65534, 65534), 0);
         },
         true},
    };
    // Each row gets its own root, so one row's planted item cannot affect the next.
    int rowNumber = 0;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        if (row.needsRoot && ::geteuid() != 0)
            continue; // only the superuser can hand a folder to another account
        StandardDirectories::setRoot(m_root.path() + "/row" + QString::number(++rowNumber));
        ASSERT_TRUE(QDir().mkpath(StandardDirectories::temporary()));
        const QString elsewhere = m_root.path() + "/elsewhere" + QString::number(rowNumber);
        // audioFolder() is read after setRoot, so the item is planted at this row's audio folder
        // name.
        row.plant(audioFolder(), elsewhere);

        const QString first = convertOk();
        const QString used = QFileInfo(first).absolutePath();
        // The folder used must be the audio folder's name followed by a dash and something more.
        EXPECT_TRUE(used.startsWith(audioFolder() + "-")) << used.toStdString();
        struct stat status {};
        // lstat, not stat, so a link at that path would not pass the directory and owner checks.
        ASSERT_EQ(::lstat(encoded(used).constData(), &status), 0);
        EXPECT_TRUE(S_ISDIR(status.st_mode));
        EXPECT_EQ(status.st_uid, ::geteuid());
        EXPECT_EQ(status.st_mode & 0777, 0700u);
        EXPECT_EQ(QFileInfo(first).fileName(), "audio_" + QString::number(now) + ".mp3");
        // The fresh folder is kept for the next conversion.
        EXPECT_EQ(QFileInfo(convertOk()).absolutePath(), used);
        // Nothing may have been written through the planted link.
        EXPECT_TRUE(QDir(elsewhere).isEmpty());
        // Only where a real folder was planted is it checked for emptiness; a file or link at that
        // name is skipped.
        if (QFileInfo(audioFolder()).isDir() && !QFileInfo(audioFolder()).isSymLink()) {
            EXPECT_TRUE(QDir(audioFolder()).isEmpty());
        }
    }
}

// The real runner, which calls back once an FFmpeg run's completion has been handled: the
// converter has then gone on to check the finished file and waits for its probe.
class RunnerCallingBackAfterFfmpeg : public platform::FfmpegSessionRunner
{
public:
    // Queued after each FFmpeg completion only; FFprobe completions do not trigger it.
    std::function<void()> afterFfmpeg;

    // Wraps the completion so the callback is queued after onComplete returns; all the work is
    // done by the real runner.
    qint64 executeAsync(Tool tool, const QStringList &arguments, CompleteCallback onComplete, LogCallback onLog,
                        StatisticsCallback onStatistics) override
    {
        CompleteCallback completed = [this, tool, onComplete](const platform::FfmpegSessionResult &result) {
            onComplete(result);
            if (tool == Tool::FFmpeg && afterFfmpeg)
                QTimer::singleShot(0, afterFfmpeg); // after the converter has taken the completion in
        };
        return m_real.executeAsync(tool, arguments, std::move(completed), std::move(onLog), std::move(onStatistics));
    }
    platform::FfmpegSessionResult execute(Tool tool, const QStringList &arguments) override
    {
        return m_real.execute(tool, arguments);
    }
    void cancelAll() override { m_real.cancelAll(); }
    int runningSessionCount() const override { return m_real.runningSessionCount(); }

private:
    host::ProcessFfmpegSessionRunner m_real;
};

TEST_F(AudioExtractionTest, CancelWhileTheFinishedMp3IsCheckedStillDeletesIt)
{
    const QString video = makeClip({"source.mp4", 320, 240, 0.5, true, 0});
    auto runner = std::make_shared<RunnerCallingBackAfterFfmpeg>();
    platform::PluginRegistry::instance().add<platform::FfmpegSessionRunner>(runner);
    VideoToAudioConverter converter;
    // cancel runs from the event loop after the FFmpeg completion has been handled, so it arrives
    // while the finished MP3 is being checked; the file must still be deleted.
    runner->afterFfmpeg = [&] { converter.cancel(); }; // the screen closes during the check

    const Conversion conversion = convert(converter, video);
    ASSERT_TRUE(conversion.error);
    EXPECT_EQ(conversion.error->message(), "تبدیل ویدیو به صدا لغو شد");
    EXPECT_EQ(temporaryFiles(), QStringList());
}

// A stand-in for ffmpeg that writes a given number of bytes to the output path, so that the
// size limit of the check can be met exactly.
QString writeFakeFfmpeg(const QString &directory, int bytes)
{
    // Each byte count gets its own script, named after that count.
    const QString path = directory + "/fake-ffmpeg-" + QString::number(bytes);
    QFile script(path);
    script.open(QIODevice::WriteOnly);
    // The script takes the argument before the last one as the output path, which fits a command
    // ending in the output path and -y. It writes that many zero bytes there.
    script.write(QStringLiteral("#!/bin/sh\n"
                                "for last; do :; done\n"                 // last argument: "-y"
                                "out=$(eval echo \\${$(($#-1))})\n"      // the one before it
                                "head -c %1 /dev/zero > \"$out\"\n").arg(bytes).toUtf8());
    script.close();
    // Must be executable by its owner to be run in ffmpeg's place.
    script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
    return path;
}

TEST_F(AudioExtractionTest, SizeLimitOfTheFinishedFileIs1024Bytes)
{
    const QString video = makeClip({"source.mp4", 320, 240, 0.5, true, 0});
    struct Case
    {
        int bytes;
        const char *expected;
    };
    // 1023 bytes must fail with one message and 1024 with another. This places the size limit
    // exactly at 1024, with a file of that size failing only at a later step, since zeros are no
    // readable audio.
    for (const Case c : {Case{1023, "فایل صوتی خیلی کوچک است و احتمالاً خراب است"},
                         Case{1024, "فایل صوتی قابل خواندن نیست"}}) {
        SCOPED_TRACE(c.bytes);
        platform::PluginRegistry::instance().add<platform::FfmpegSessionRunner>(
            std::make_shared<host::ProcessFfmpegSessionRunner>(writeFakeFfmpeg(clipDirectory(), c.bytes)));
        VideoToAudioConverter converter;
        const Conversion conversion = convert(converter, video);
        ASSERT_TRUE(conversion.error);
        EXPECT_EQ(conversion.error->message(), QString::fromUtf8(c.expected));
        // Neither failure may leave a temporary file behind.
        EXPECT_EQ(temporaryFiles(), QStringList());
    }
}

} // namespace
} // namespace quillet::test
