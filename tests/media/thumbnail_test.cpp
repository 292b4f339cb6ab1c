/*
 * Tests VideoThumbnailGenerator. generateThumbnail returns a Base64 JPEG of one frame of a video,
 * and the thumbnails_cache folder under the documents directory must be empty afterwards, on
 * success and on failure. Overlapping calls for one video must each get the same picture, and
 * calls for a broken video must each get the failure. Failures are CompositingException objects
 * whose messages have fixed prefixes. The helpers readThumbnailFile, seekArgument and
 * generateThumbnailFilename are tested on their own, without the media fixture.
 */
#include "core/errors/app_exception.h"
#include "core/services/media/video_thumbnail_generator.h"
#include "media_test_environment.h"

#include "support/await_task.h"
#include <QCryptographicHash>
#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

namespace quillet::test {
namespace {

using ThumbnailTest = MediaTest;

// Computed on each call because the fixture only sets the application root in SetUp.
QString cacheDirectory()
{
    return StandardDirectories::documents() + "/thumbnails_cache";
}

TEST_F(ThumbnailTest, GivesOneJpegFrameAndLeavesNoFile)
{
    for (const ClipSpec &clipSpec : {ClipSpec{"ten seconds.mp4", 320, 240, 10.0, true, 0},
                                 ClipSpec{"short 'one'.mp4", 321, 241, 0.5, false, 0}}) {
        SCOPED_TRACE(clipSpec.fileName.toStdString());
        const QString video = makeClip(clipSpec);
        const QString base64 = awaitTask(VideoThumbnailGenerator::generateThumbnail(video));
        // Decoding and re-encoding reproduces the input only when it is canonical standard Base64
        // with padding.
        const QByteArray jpeg = QByteArray::fromBase64(base64.toLatin1());
        EXPECT_EQ(jpeg.toBase64(), base64.toLatin1()) << "standard Base64 with padding";
        QImage image;
        ASSERT_TRUE(image.loadFromData(jpeg, "JPEG"));
        // The thumbnail keeps the clip's own size, even an odd 321x241, so there is no scaling or
        // rounding to even sizes.
        EXPECT_EQ(image.size(), QSize(clipSpec.width, clipSpec.height));
        // Checked after each clip, so a file left behind by either call fails the test.
        EXPECT_TRUE(QDir(cacheDirectory()).isEmpty());
    }
}

TEST_F(ThumbnailTest, OverlappingCallsForOneVideoAllGetItsThumbnailOrItsFailure)
{
    // Two loads of the projects page may overlap: both ask for the same video's thumbnail.
    const QString video = makeClip({"overlap.mp4", 160, 120, 2.0, false, 0});
    const QString other = makeClip({"other.mp4", 96, 64, 1.0, false, 0});
    const QString text = MediaClips(clipDirectory()).textFile("broken.mp4");
    // All nine tasks are created before any of them is awaited, so the calls overlap. The sixth
    // call (i == 5) asks for a different video, so results for separate videos must not be merged.
    std::vector<QCoro::Task<QString>> calls;
    for (int i = 0; i < 6; ++i)
        calls.push_back(VideoThumbnailGenerator::generateThumbnail(i == 5 ? other : video));
    std::vector<QCoro::Task<QString>> failing;
    for (int i = 0; i < 3; ++i)
        failing.push_back(VideoThumbnailGenerator::generateThumbnail(text));

    QStringList thumbnails;
    for (auto &call : calls)
        thumbnails << awaitTask(std::move(call)); // none fails
    // Calls 1 to 4 must equal call 0, the same video's thumbnail.
    for (int i = 1; i < 5; ++i)
        EXPECT_EQ(thumbnails[i], thumbnails[0]) << i;
    QImage image;
    ASSERT_TRUE(image.loadFromData(QByteArray::fromBase64(thumbnails[5].toLatin1()), "JPEG"));
    // The other video's call gets its own picture at that clip's 96x64 size.
    EXPECT_EQ(image.size(), QSize(96, 64));
    // Each of the three failing calls must throw CompositingException. A call that returns a value
    // records a failure instead.
    for (auto &call : failing) {
        try {
            awaitTask(std::move(call));
            ADD_FAILURE() << "a broken video gave a thumbnail";
        } catch (const CompositingException &error) {
            EXPECT_TRUE(error.message().startsWith("Failed to generate thumbnail: ")) << error.message().toStdString();
        }
    }
    // Neither the successful nor the failing overlapped calls may leave a file in the cache
    // folder.
    EXPECT_TRUE(QDir(cacheDirectory()).isEmpty());

    // Once they have ended, the next call makes a thumbnail of its own.
    EXPECT_EQ(awaitTask(VideoThumbnailGenerator::generateThumbnail(video)), thumbnails[0]);
}

TEST_F(ThumbnailTest, MissingVideoFailsBeforeAnyDirectoryIsMade)
{
    // The clip directory exists but this file is never made.
    const QString missing = clipDirectory() + "/gone.mp4";
    try {
        awaitTask(VideoThumbnailGenerator::generateThumbnail(missing));
        FAIL() << "expected a failure";
    } catch (const CompositingException &error) {
        EXPECT_EQ(error.message(), "Video file not found: " + missing);
    }
    // Checks that the folder does not exist at all, not just that it is empty: the missing file is
    // found before the cache folder is created.
    EXPECT_FALSE(QDir(cacheDirectory()).exists());
}

TEST_F(ThumbnailTest, UndecodableVideoFailsWithFfmpegsOutput)
{
    const QString text = MediaClips(clipDirectory()).textFile("notes.mp4");
    try {
        awaitTask(VideoThumbnailGenerator::generateThumbnail(text));
        FAIL() << "expected a failure";
    } catch (const CompositingException &error) {
        EXPECT_TRUE(error.message().startsWith("Failed to generate thumbnail: "));
        // The message carries ffmpeg's own error text after the prefix; "Invalid data" comes from
        // that text.
        EXPECT_TRUE(error.message().contains("Invalid data")) << error.message().toStdString();
    }
    EXPECT_TRUE(QDir(cacheDirectory()).isEmpty());
}

TEST(ThumbnailNames, AReadErrorAfterOpeningIsAReadFailure)
{
    // This process's memory file opens, but reading it from its start fails.
    try {
        VideoThumbnailGenerator::readThumbnailFile(QStringLiteral("/proc/self/mem"));
        FAIL() << "read an unreadable file";
    } catch (const CompositingException &error) {
        // Expects the read-failure prefix, which is different from the not-found message used for
        // a missing video.
        EXPECT_TRUE(error.message().startsWith(QStringLiteral("Failed to read thumbnail file: "))) << error.toString().toStdString();
    }
}

TEST(ThumbnailNames, SeekArgumentAlwaysHasADecimalPoint)
{
    // Whole numbers get ".0" appended, so 3600 becomes "3600.0" and not "3600" or an exponent
    // form. Fractions keep exactly their digits, so 0.25 stays "0.25" and 61.0333 is not padded or
    // rounded.
    const std::vector<std::pair<double, QString>> cases{{1.0, "1.0"}, {5.0, "5.0"}, {0.25, "0.25"},
                                                        {2.5, "2.5"}, {61.0333, "61.0333"}, {3600, "3600.0"}};
    for (const auto &[seconds, text] : cases)
        EXPECT_EQ(VideoThumbnailGenerator::seekArgument(seconds), text);
}

TEST(ThumbnailNames, FileNameIsTheMd5OfThePathAsGiven)
{
    const QString path = "/videos/ویدیو.mp4";
    // The expected name is the hex MD5 of the path's UTF-8 bytes plus ".jpg". The non-ASCII path
    // shows that the bytes hashed are UTF-8.
    const QString expected =
        QString::fromLatin1(QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Md5).toHex()) + ".jpg";
    EXPECT_EQ(VideoThumbnailGenerator::generateThumbnailFilename(path), expected);
    EXPECT_EQ(VideoThumbnailGenerator::generateThumbnailFilename("abc"), "900150983cd24fb0d6963f7d28e17f72.jpg");
    // Paths differing only in letter case give different names, so the path is not normalised
    // before hashing.
    EXPECT_NE(VideoThumbnailGenerator::generateThumbnailFilename("/a.mp4"),
              VideoThumbnailGenerator::generateThumbnailFilename("/A.mp4"));
}

} // namespace
} // namespace quillet::test
