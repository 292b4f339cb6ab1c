/*
 * Tests three rendering pieces. OverlayImagePainter turns one frame's caption into PNG bytes,
 * which are compared with CaptionPainter drawing the same caption under WrapText.
 * FrameSequenceWriter takes one entry per frame, −1 for its empty picture or an index into its
 * images, and writes numbered files in batches of kBatchSize. It hard-links repeats of a picture
 * to that picture's first frame and checks for cancel between batches. FastPngEncoder output is
 * decoded by Qt and compared pixel by pixel, allowing one step per channel.
 */
#include "core/errors/app_exception.h"
#include "core/services/render/fast_png_encoder.h"
#include "core/services/render/frame_sequence_writer.h"
#include "core/services/render/overlay_image_painter.h"
#include "support/await_task.h"
#include "support/test_fonts.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace quillet;

namespace {

// The same style is used for the painter under test and for the reference drawing, so any
// difference comes from encoding alone.
CaptionStyle persianStyle()
{
    return CaptionStyle{.fontFamily = test::persianTestFamily(),
                        .fontSize = 60.0,
                        .textColor = 0xFFFFFFFF,
                        .backgroundColor = 0xCC101010,
                        .activeWordColor = 0xFFFFD700,
                        .verticalPosition = 0.8};
}

// Converting to ARGB32 first lets each scanline be read as QRgb whatever format the PNG decoded
// to; the first pixel with any alpha ends the scan.
bool fullyTransparent(const QImage &image)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            if (qAlpha(line[x]) != 0)
                return false;
        }
    }
    return true;
}

// Both images are expected to share a size, and the first one's dimensions drive the loops.
// Returns the largest absolute difference in any of the four channels: pixels (200,30,90,150) and
// (199,30,90,150) give 1.
int largestChannelDifference(const QImage &a, const QImage &b)
{
    const QImage left = a.convertToFormat(QImage::Format_ARGB32);
    const QImage right = b.convertToFormat(QImage::Format_ARGB32);
    int largest = 0;
    for (int y = 0; y < left.height(); ++y) {
        for (int x = 0; x < left.width(); ++x) {
            const QRgb p = left.pixel(x, y);
            const QRgb q = right.pixel(x, y);
            // Colour is meaningless where nothing is opaque.
            if (qAlpha(p) == 0 && qAlpha(q) == 0)
                continue;
            for (const int d : {qRed(p) - qRed(q), qGreen(p) - qGreen(q), qBlue(p) - qBlue(q), qAlpha(p) - qAlpha(q)})
                largest = std::max(largest, std::abs(d));
        }
    }
    return largest;
}

// An unreadable file yields empty bytes, which cannot match any expected content used here because
// none of it is empty.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Hard links share an inode; a failed stat yields 0.
ino_t inodeOf(const QString &path)
{
    struct stat info{};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

} // namespace

TEST(OverlayImagePainter, pngHoldsExactlyWhatTheCaptionPainterDraws)
{
    const QSize frame(540, 960);
    // The third argument is the message thrown if encoding fails; nothing fails here, so its text
    // does not matter.
    const OverlayImagePainter painter(persianStyle(), frame, QStringLiteral("unused"));
    const OverlayCaptionPlan::FrameCaption caption{QString::fromUtf8("سلام دنیا"),
                                                   {{QString::fromUtf8("سلام"), 0, 1}, {QString::fromUtf8("دنیا"), 1, 2}},
                                                   1};

    // The reference is drawn into a premultiplied, fully transparent image the same size as the
    // painter's frame.
    QImage expected(frame, QImage::Format_ARGB32_Premultiplied);
    expected.fill(Qt::transparent);
    {
        QPainter p(&expected);
        // The reference receives the caption's text, words and active word index 1 exactly as the
        // painter does.
        CaptionPainter(persianStyle(), CaptionWidthRule::WrapText)
            .paint(p, QSizeF(frame), CaptionContent{caption.text, caption.words, caption.activeWordIndex});
    }
    const QImage decoded = QImage::fromData(painter.renderFrame(caption), "PNG");

    ASSERT_EQ(decoded.size(), frame);
    EXPECT_TRUE(decoded.hasAlphaChannel());
    EXPECT_FALSE(fullyTransparent(decoded));
    // Straight alpha may round one step apart from Qt's own conversion, nothing more.
    EXPECT_LE(largestChannelDifference(decoded, expected), 1);
}

TEST(OverlayImagePainter, noCaptionOrEmptyTextGivesATransparentFrame)
{
    const OverlayImagePainter painter(persianStyle(), QSize(108, 192), QStringLiteral("unused"));
    // Both a missing caption and a caption with empty text and no active word must give an
    // all-transparent frame of the painter's size.
    for (const auto &caption : {std::optional<OverlayCaptionPlan::FrameCaption>(),
                                std::optional(OverlayCaptionPlan::FrameCaption{QString(), {}, std::nullopt})}) {
        const QImage decoded = QImage::fromData(painter.renderFrame(caption), "PNG");
        EXPECT_EQ(decoded.size(), QSize(108, 192));
        EXPECT_TRUE(fullyTransparent(decoded));
    }
}

TEST(OverlayImagePainter, anImageThatCannotBeEncodedFailsWithTheGivenMessage)
{
    // A frame of zero pixels cannot be written as PNG.
    const OverlayImagePainter painter(persianStyle(), QSize(0, 0), QStringLiteral("Failed to encode overlay frame as PNG"));
    try {
        // renderFrame should throw RenderingException carrying the constructor's message; reaching
        // the next line means it did not throw.
        painter.renderFrame(std::nullopt);
        FAIL() << "expected a RenderingException";
    } catch (const RenderingException &error) {
        EXPECT_EQ(error.message(), QStringLiteral("Failed to encode overlay frame as PNG"));
    }
}

TEST(FrameSequenceWriter, writesEveryFrameInBatchesAndLinksRepeatedImages)
{
    QTemporaryDir dir;
    const QList<QByteArray> images{QByteArrayLiteral("image zero"), QByteArrayLiteral("image one")};
    const QByteArray empty = QByteArrayLiteral("empty");
    // Frames default to −1, the empty picture; frames 5 to 29 show image 0 and frames 40 to 59
    // show image 1.
    std::vector<int> frames(60, -1);
    for (int k = 5; k < 30; ++k)
        frames[k] = 0; // spans the first two batches
    for (int k = 40; k < 60; ++k)
        frames[k] = 1;

    FrameSequenceWriter writer(dir.path(), images, empty);
    QList<int> reported;
    // The cancel check always answers no, and after each batch the progress callback receives the
    // number of frames written so far and the total.
    test::awaitTask(writer.write(frames, [] { return false; }, [&](int written, int total) {
        EXPECT_EQ(total, 60);
        reported << written;
    }));

    // Batches of 24 give reports at 24, at 48 and at the final partial 60.
    EXPECT_EQ(reported, (QList<int>{24, 48, 60}));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 60);
    for (int k = 0; k < 60; ++k) {
        // File names are 1-based, so vector index k is written as frame k + 1.
        const QString path = dir.filePath(FrameSequenceWriter::frameFileName(k + 1));
        const QByteArray expected = frames[k] < 0 ? empty : images.at(frames[k]);
        EXPECT_EQ(readAll(path), expected) << path.toStdString();
    }
    // One copy of the bytes per image: repeated frames are links to its first frame.
    EXPECT_EQ(FrameSequenceWriter::frameFileName(1), QStringLiteral("overlay_000001.png"));
    // Frames 6 and 30 both show image 0 yet fall in different batches, and they still share one
    // file.
    EXPECT_EQ(inodeOf(dir.filePath(QStringLiteral("overlay_000006.png"))),
              inodeOf(dir.filePath(QStringLiteral("overlay_000030.png"))));
    // Frame 1 is the first empty frame, so frame 35, also empty, links to it.
    EXPECT_EQ(inodeOf(dir.filePath(QStringLiteral("overlay_000001.png"))),
              inodeOf(dir.filePath(QStringLiteral("overlay_000035.png"))));
    EXPECT_EQ(inodeOf(dir.filePath(QStringLiteral("overlay_000041.png"))),
              inodeOf(dir.filePath(QStringLiteral("overlay_000060.png"))));
    // Frames showing different pictures never share a file.
    EXPECT_NE(inodeOf(dir.filePath(QStringLiteral("overlay_000001.png"))),
              inodeOf(dir.filePath(QStringLiteral("overlay_000006.png"))));
}

TEST(FrameSequenceWriter, stopsBeforeTheNextBatchOnceCancelled)
{
    QTemporaryDir dir;
    FrameSequenceWriter writer(dir.path(), {}, QByteArrayLiteral("empty"));
    bool cancelled = false;
    // The first progress report sets the flag, so the check before the second batch stops the
    // write with exactly one batch on disk.
    test::awaitTask(writer.write(std::vector<int>(100, -1), [&] { return cancelled; },
                                 [&](int, int) { cancelled = true; }));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), FrameSequenceWriter::kBatchSize);
}

TEST(FrameSequenceWriter, aFrameThatCannotBeWrittenFailsTheWrite)
{
    QTemporaryDir dir;
    // The target folder does not exist, so the first frame cannot be written and the awaited task
    // throws FileException.
    FrameSequenceWriter writer(dir.filePath(QStringLiteral("missing")), {}, QByteArrayLiteral("empty"));
    EXPECT_THROW(test::awaitTask(writer.write(std::vector<int>(3, -1), [] { return false; }, [](int, int) {})),
                 FileException);
}

TEST(FastPngEncoder, roundTripsFramesOfEveryShape)
{
    // Transparent runs longer than the largest cached run, bands at either edge, odd widths.
    const struct
    {
        QSize size;
        QRect band;
    } cases[] = {{{7, 5}, {}}, {{33, 4500}, {3, 2400, 20, 7}}, {{16, 9}, {0, 0, 16, 9}},
                 {{1, 1}, {0, 0, 1, 1}}, {{64, 3000}, {0, 0, 64, 2}}, {{64, 3000}, {10, 2990, 5, 10}}};
    // The 7 by 5 case has an empty band and stays fully transparent. In the 1 by 1 case, shifting
    // the band leaves no width for the second fill.
    for (const auto &c : cases) {
        QImage image(c.size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            painter.fillRect(c.band, QColor(200, 30, 90, 150));
            // Moving the left edge in by one leaves a translucent first column in front of an
            // opaque run on each banded row.
            painter.fillRect(c.band.adjusted(1, 0, 0, 0), QColor(10, 240, 0, 255));
        }
        const QImage decoded = QImage::fromData(FastPngEncoder::encode(image), "PNG");
        ASSERT_EQ(decoded.size(), c.size);
        // One step of difference allows for rounding between premultiplied and straight alpha.
        EXPECT_LE(largestChannelDifference(decoded, image), 1) << c.size.width() << "x" << c.size.height();
    }
}

TEST(FrameSequenceWriter, aSecondRunIntoTheSameFolderNeverWritesThroughOldLinks)
{
    QTemporaryDir dir;
    const QByteArray empty = QByteArrayLiteral("empty");
    // First run: every frame is a link to frame 1.
    test::awaitTask(FrameSequenceWriter(dir.path(), {}, empty).write(std::vector<int>(30, -1), [] { return false; },
                                                                      [](int, int) {}));
    // Second run: frame 1 stays empty, frame 20 shows an image.
    std::vector<int> frames(30, -1);
    frames[19] = 0;
    test::awaitTask(FrameSequenceWriter(dir.path(), {QByteArrayLiteral("image")}, empty)
                        .write(frames, [] { return false; }, [](int, int) {}));

    // After the first run, frame 20 was a link to frame 1. Writing the image must replace that
    // link rather than write through it, or frames 1 and 30 would now read image.
    EXPECT_EQ(readAll(dir.filePath(QStringLiteral("overlay_000001.png"))), empty);
    EXPECT_EQ(readAll(dir.filePath(QStringLiteral("overlay_000020.png"))), QByteArrayLiteral("image"));
    EXPECT_EQ(readAll(dir.filePath(QStringLiteral("overlay_000030.png"))), empty);
}
