/*
 * Checks the in-process media prober against generated clips. probe reads a file into a JSON
 * document with format, streams and chapters sections, and the tests compare its fields with what
 * each clip was made with. One test also runs the external ffprobe program through FfmpegSession
 * with MediaProbe::arguments and parses its output with MediaProbe::parse, so both readings are
 * compared as parsed documents. Unreadable inputs must give an empty result rather than a
 * document, and the argument list is pinned exactly.
 */
#include "core/services/media/media_probe.h"
#include "media_test_environment.h"

#include "support/await_task.h"
#include <QFile>

#include <gtest/gtest.h>

namespace quillet::test {
namespace {

using MediaProbeTest = MediaTest;

// Scans the streams in document order and returns the first whose codec_type equals kind, or null
// when none does. The pointer refers into information, so it must not outlive it.
const Json *firstStream(const Json &information, const char *kind)
{
    for (const Json &stream : information["streams"]) {
        if (stream["codec_type"] == kind)
            return &stream;
    }
    return nullptr;
}

TEST_F(MediaProbeTest, ReadsDurationFormatAndDisplayOrientedSizes)
{
    struct Case
    {
        ClipSpec clip;
        int displayWidth;
        int displayHeight;
    };
    // Each case pairs the clip as generated with the size a viewer should see. When the clip's
    // last field is 90 or 270, the stored 320x240 is expected as 240x320, while 180 keeps both
    // axes.
    const std::vector<Case> cases{
        {{"plain.mp4", 320, 240, 3.0, true, 0}, 320, 240},
        {{"odd size.mp4", 321, 241, 0.5, false, 0}, 321, 241},
        {{"portrait phone.mp4", 320, 240, 1.0, true, 90}, 240, 320},
        {{"upside down.mp4", 320, 240, 1.0, true, 180}, 320, 240},
        {{"ویدیو \"quoted\".mp4", 320, 240, 1.0, true, 270}, 240, 320},
        {{"at 12:30.mp4", 320, 240, 1.0, true, 0}, 320, 240}, // a name that looks like an address
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.clip.fileName.toStdString());
        const auto information = awaitTask(MediaProbe::probe(makeClip(c.clip)));
        ASSERT_TRUE(information);
        // value_or(0) turns a missing duration into a failed comparison instead of a crash. Even
        // the 0.5 s clip is more than 0.1 away from 0, so a missing duration is always caught.
        EXPECT_NEAR(MediaProbe::formatDuration(*information).value_or(0), c.clip.seconds, 0.1);
        // Uses contains rather than equality, so a container reported under a longer name that
        // includes mp4 still passes.
        EXPECT_TRUE(QString::fromStdString((*information)["format"]["format_name"].get<std::string>()).contains("mp4"));
        const Json *video = firstStream(*information, "video");
        ASSERT_TRUE(video);
        EXPECT_EQ((*video)["width"], c.displayWidth);
        EXPECT_EQ((*video)["height"], c.displayHeight);
        // Audio presence must match withAudio both ways: a silent clip must not report an audio
        // stream.
        EXPECT_EQ(firstStream(*information, "audio") != nullptr, c.clip.withAudio);
    }
}

// The in-process reading gives what the ffprobe program prints for the fields the application reads.
TEST_F(MediaProbeTest, AgreesWithTheProgram)
{
    // One clip has audio and no turn, the other is silent and turned, so both audio stream fields
    // and a rotated size are compared.
    for (const ClipSpec &clip : {ClipSpec{"plain.mp4", 320, 240, 2.0, true, 0},
                                 ClipSpec{"rotated.mp4", 320, 240, 1.0, false, 90}}) {
        SCOPED_TRACE(clip.fileName.toStdString());
        const QString path = makeClip(clip);
        const auto inProcess = awaitTask(MediaProbe::probe(path));
        const auto program = MediaProbe::parse(awaitTask(FfmpegSession::runProbe(MediaProbe::arguments(path))));
        ASSERT_TRUE(inProcess && program);
        // Only these format keys are compared; any other key may differ between the two readings.
        for (const char *key : {"format_name", "duration", "size", "nb_streams"})
            EXPECT_EQ((*inProcess)["format"][key], (*program)["format"][key]) << key;
        // The stream counts must match before the index loop runs, otherwise the loop would index
        // past the end of the in-process list.
        ASSERT_EQ((*inProcess)["streams"].size(), (*program)["streams"].size());
        for (std::size_t i = 0; i < (*program)["streams"].size(); ++i) {
            const Json &ours = (*inProcess)["streams"][i];
            const Json &theirs = (*program)["streams"][i];
            // value(key, Json()) makes a key absent on both sides compare equal, such as width on
            // an audio stream, while a key present on only one side fails.
            for (const char *key : {"index", "codec_name", "codec_type", "width", "height", "sample_rate", "channels",
                                    "duration", "r_frame_rate", "time_base"})
                EXPECT_EQ(ours.value(key, Json()), theirs.value(key, Json())) << i << " " << key;
        }
        EXPECT_EQ((*inProcess)["chapters"], (*program)["chapters"]);
    }
}

TEST_F(MediaProbeTest, UnreadableFilesGiveNothing)
{
    MediaClips clips(clipDirectory());
    const QString source = makeClip({});
    // The temporary QFile creates a zero-byte file and closes it when destroyed at the end of the
    // statement.
    QFile(clipDirectory() + "/empty.mp4").open(QIODevice::WriteOnly);
    // Covers a truncated copy, a text file, an empty file, a missing file, a directory and an
    // empty path; each must give an empty result rather than throw.
    for (const QString &path : {clips.truncated(source, "truncated.mp4"), clips.textFile("text.mp4"),
                                clipDirectory() + "/empty.mp4", clipDirectory() + "/missing.mp4", clipDirectory(),
                                QString()}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_FALSE(awaitTask(MediaProbe::probe(path)));
    }
}

TEST(MediaProbeArguments, AreTheFixedList)
{
    // The path stays one element after -i even with a space in it, because the arguments are
    // passed as a list and never through a shell.
    EXPECT_EQ(MediaProbe::arguments("/a b/c.mp4"),
              QStringList({"-v", "error", "-hide_banner", "-print_format", "json", "-show_format", "-show_streams",
                           "-show_chapters", "-i", "/a b/c.mp4"}));
}

} // namespace
} // namespace quillet::test
