/*
 * Tests OverlayFrameRenderer, which turns a duration and a list of captions into a numbered PNG
 * sequence at 15 frames per second. It paints each distinct picture once as a unique_ file,
 * hard-links every frame to it, and removes the unique_ files once every frame links to its
 * picture. Picture sharing is checked by comparing inode numbers. FileLinks::linkOrCopy is checked
 * separately for its copy fallback.
 */
#include "core/services/render/file_links.h"
#include "core/services/render/overlay_frame_renderer.h"
#include "core/utils/log.h"
#include "support/await_task.h"
#include "render/render_fixture.h"
#include "support/test_fonts.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace quillet;

namespace {

// Two hard links to one file report the same inode. A path that cannot be stat'ed yields 0, so two
// missing files would compare equal.
ino_t inodeOf(const QString &path)
{
    struct stat info{};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

OverlayFrameRenderer::Settings settings(std::chrono::milliseconds duration)
{
    OverlayFrameRenderer::Settings s;
    s.videoDuration = duration;
    s.width = 108; // small frames keep the test quick; the look does not depend on the size
    s.height = 192;
    s.style.fontFamily = test::persianTestFamily();
    s.style.fontSize = 48;
    return s;
}

} // namespace

TEST(OverlayFrameRenderer, withoutCaptionsEveryFrameIsALinkToOneEmptyPicture)
{
    // Frame counts are the duration times 15 rounded up, with at least one frame: 2000 ms gives
    // 30, 2010 ms gives 30.15 and so 31, and 0 ms still gives 1.
    const struct
    {
        int ms;
        int frames;
    } cases[] = {{2000, 30}, {0, 1}, {2010, 31}};
    for (const auto &c : cases) {
        QTemporaryDir root;
        const QString out = QDir(root.path()).filePath(QStringLiteral("seq"));
        OverlayFrameRenderer renderer(settings(std::chrono::milliseconds(c.ms)));
        QList<double> progress;
        const QStringList frames =
            test::awaitTask(renderer.renderFrames([&](double p) { progress << p; }, out));

        ASSERT_EQ(frames.size(), c.frames) << c.ms;
        EXPECT_EQ(QFileInfo(frames.first()).fileName(), QStringLiteral("overlay_000001.png"));
        // Only the frames remain, and they share one file on disk: the former unique_000001.
        EXPECT_EQ(QDir(out).entryList(QDir::Files).size(), c.frames);
        EXPECT_EQ(inodeOf(frames.first()), inodeOf(frames.last()));
        const QImage first(frames.first());
        EXPECT_EQ(first.size(), QSize(108, 192));
        // The centre pixel is fully transparent because with no captions the single shared picture
        // is empty.
        EXPECT_EQ(qAlpha(first.pixel(54, 96)), 0);
        EXPECT_EQ(progress.last(), 1.0);
    }
}

TEST(OverlayFrameRenderer, captionsAreDrawnOnTheirFramesInTheCallersOrder)
{
    QTemporaryDir root;
    OverlayFrameRenderer renderer(settings(std::chrono::milliseconds(2000)));
    // Index 2 is hidden by the set passed below and the fourth caption is only spaces, which
    // leaves two active captions.
    const QList<CaptionSegmentData> captions{
        {QString::fromUtf8("دوم"), 1.0, 2.0, {}},  // listed first: wins where both cover a frame
        {QString::fromUtf8("اول"), 0.0, 1.5, {}},
        {QString::fromUtf8("پنهان"), 0.0, 2.0, {}},
        {QStringLiteral("  "), 0.0, 2.0, {}},
    };
    test::CapturedLog log;
    const QStringList frames = test::awaitTask(renderer.renderFrames([](double) {}, root.path(), captions, {2}));

    ASSERT_EQ(frames.size(), 30);
    // 15 frames per second: frame 14 is at 0.933 s, frame 15 at exactly 1 s.
    EXPECT_EQ(inodeOf(frames.at(0)), inodeOf(frames.at(14)));   // "اول"
    EXPECT_NE(inodeOf(frames.at(14)), inodeOf(frames.at(15)));  // "دوم" from 1 s on
    EXPECT_EQ(inodeOf(frames.at(15)), inodeOf(frames.at(29)));
    EXPECT_NE(qAlpha(QImage(frames.at(0)).pixel(54, 96)), 0);    // a box in the middle
    EXPECT_TRUE(log.text().contains(QStringLiteral("[FrameRenderer] Hidden indices: {2}\n")));
    EXPECT_TRUE(log.text().contains(QStringLiteral("[FrameRenderer] Active captions after filtering: 2\n")));
    // Three pictures serve all 30 frames, which the log reports as 1 − 3/30 = 90.0% fewer renders.
    EXPECT_TRUE(log.text().contains(QStringLiteral("[FrameRenderer] Rendered 3 unique frames (vs 30 total frames needed)\n")));
    EXPECT_TRUE(log.text().contains(QStringLiteral("[FrameRenderer] Linked frame 30/30 (100.0%)\n")));
    EXPECT_TRUE(log.text().contains(QStringLiteral(
        "[FrameRenderer] Frame sequence completed. Generated 30 frames from 3 unique renders using hard links (90.0% reduction)\n")));
    // No unique_ pictures remain once every frame links to them.
    EXPECT_EQ(QDir(root.path()).entryList({QStringLiteral("unique_*")}, QDir::Files).size(), 0);
}

TEST(OverlayFrameRenderer, aCancelReturnsTheFramesLinkedSoFar)
{
    QTemporaryDir root;
    // 20 seconds at 15 fps is 300 frames, so progress reaches 100/300 when frame 100 is linked;
    // the cancel takes effect before frame 101, and the frames linked so far are returned.
    OverlayFrameRenderer renderer(settings(std::chrono::milliseconds(20'000)));
    test::CapturedLog log;
    const QStringList frames = test::awaitTask(renderer.renderFrames(
        [&](double p) {
            if (p >= 100.0 / 300.0)
                renderer.cancel();
        },
        root.path()));

    EXPECT_EQ(frames.size(), 100);
    EXPECT_TRUE(log.text().contains(QStringLiteral("[FrameRenderer] Rendering cancelled at frame 100\n")));
}

TEST(OverlayFrameRenderer, aCancelWhilePaintingLeavesNoPicturesBehind)
{
    QTemporaryDir root;
    OverlayFrameRenderer renderer(settings(std::chrono::milliseconds(20'000)));
    QList<CaptionSegmentData> captions;
    // 300 short captions, each 0.04 s long and starting every 0.05 s, give many distinct pictures,
    // so painting is still under way when the cancel lands.
    for (int i = 0; i < 300; ++i)
        captions.append({QString::fromUtf8("زیرنویس شماره %1").arg(i), i * 0.05, i * 0.05 + 0.04, {}});
    // Fires at the first wait, while the pictures are being painted on the pool.
    QTimer::singleShot(0, [&] { renderer.cancel(); });
    test::awaitTask(renderer.renderFrames([](double) {}, root.path(), captions));
    QThreadPool::globalInstance()->waitForDone(); // anything still painting has finished
    // A cancel during painting must not leave any unique_ picture in the output folder.
    EXPECT_EQ(QDir(root.path()).entryList({QStringLiteral("unique_*")}, QDir::Files), QStringList());
}

TEST(FileLinks, copiesWhereALinkCannotBeMade)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("unique_000001.png"));
    const QString frame = dir.filePath(QStringLiteral("overlay_000001.png"));
    // Both files are written first so that the frame's name is already taken when linkOrCopy runs.
    for (const auto &[path, bytes] : {std::pair{target, QByteArrayLiteral("picture")}, std::pair{frame, QByteArrayLiteral("stale")}}) {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
    }
    // The frame name is taken, so link(2) fails: the picture is copied over it instead.
    ASSERT_TRUE(FileLinks::linkOrCopy(target, frame));
    QFile copied(frame);
    copied.open(QIODevice::ReadOnly);
    EXPECT_EQ(copied.readAll(), QByteArrayLiteral("picture"));
    // Different inodes show the result is a copy rather than a link.
    EXPECT_NE(inodeOf(target), inodeOf(frame));
    // A missing target can be neither linked nor copied, so false comes back.
    EXPECT_FALSE(FileLinks::linkOrCopy(dir.filePath(QStringLiteral("missing.png")), frame + QStringLiteral(".2")));
}
