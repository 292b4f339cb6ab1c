/*
 * Exercises OverlayDirectCompositor through compose() and through the static helpers that build
 * its FFmpeg command. The fixture points each Settings at a session folder inside a temporary
 * directory and writes the input bytes itself. It also keeps a captured log and a registered
 * FFmpeg runner alive for the whole test, so log lines can be checked afterwards. compose() is
 * awaited synchronously with test::awaitTask, and failures are read back as AppException messages.
 * Whether anything was painted is judged by whether the work folder's frames subfolder exists and
 * how many files it holds.
 */
#include "core/errors/app_exception.h"
#include "core/services/render/overlay_direct_compositor.h"
#include "core/utils/log.h"
#include "support/await_task.h"
#include "render/render_fixture.h"
#include "support/registered_ffmpeg_runner.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace quillet;
using namespace std::chrono_literals;

namespace {

class OverlayDirectCompositorTest : public ::testing::Test
{
protected:

    // Every call uses the same work folder, overlay_session_1, creates it up front and puts the
    // output file inside it. The default 108 by 192 size keeps painting cheap; passing
    // std::nullopt leaves the width and height as Settings sets them.
    OverlayDirectCompositor::Settings settingsFor(const QString &input, std::optional<QSize> size = QSize(108, 192))
    {
        OverlayDirectCompositor::Settings s;
        s.inputPath = input;
        s.workDir = m_dir.filePath(QStringLiteral("overlay_session_1"));
        s.outputPath = QDir(s.workDir).filePath(QStringLiteral("output_overlay.mp4"));
        QDir().mkpath(s.workDir);
        if (size) {
            s.videoWidth = size->width();
            s.videoHeight = size->height();
        }
        s.style = {.fontFamily = test::persianTestFamily(),
                   .fontSize = 48,
                   .backgroundColor = 0xCC000000,
                   .activeWordColor = 0xFFFFD700};
        return s;
    }

    // The open result is not checked and the path is returned either way, so a failed write only
    // shows up later as a missing or empty file.
    QString file(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile out(path);
        out.open(QIODevice::WriteOnly);
        out.write(bytes);
        return path;
    }

    QString framesDir(const OverlayDirectCompositor::Settings &s) const
    {
        return QDir(s.workDir).filePath(QStringLiteral("frames"));
    }

    QTemporaryDir m_dir;
    test::CapturedLog m_log;
    test::RegisteredFfmpegRunner m_runner;
};

// Only AppException is caught. A task that succeeds yields the fixed text, which keeps an
// EXPECT_EQ mismatch readable, and any other exception type propagates out of the test.
QString failureOf(QCoro::Task<QString> task)
{
    try {
        test::awaitTask(std::move(task));
    } catch (const AppException &error) {
        return error.message();
    }
    return QStringLiteral("<no failure>");
}

} // namespace

TEST_F(OverlayDirectCompositorTest, withNoVisibleCaptionTheInputIsCopiedByteForByte)
{
    const QByteArray bytes = QByteArrayLiteral("not really a video, but copied all the same");
    const QString input = file(QStringLiteral("input.mp4"), bytes);
    // Segment 0 is hidden by index and segment 1 holds only spaces and a tab, so neither is
    // visible.
    const QList<CaptionSegment> segments{test::caption(QStringLiteral("hidden"), 0, 1),
                                         test::caption(QStringLiteral(" \t "), 1, 2)};
    // The second set also names index 7, which matches no segment, yet it still counts toward the
    // logged hidden=3.
    for (const QSet<int> &hidden : {QSet<int>{0}, QSet<int>{0, 1, 7}}) {
        const OverlayDirectCompositor::Settings s = settingsFor(input);
        OverlayDirectCompositor compositor(s);
        QList<double> progress;
        const QString output = test::awaitTask(
            compositor.compose(segments, hidden, [&](double p) { progress << p; }, 1000ms));

        EXPECT_EQ(output, s.outputPath);
        QFile copy(output);
        ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
        EXPECT_EQ(copy.readAll(), bytes);
        // On the copy path progress is reported once, straight to 1.0, and the frames folder is
        // never created.
        EXPECT_EQ(progress, QList<double>{1.0});
        EXPECT_FALSE(QDir(framesDir(s)).exists());
        EXPECT_TRUE(m_log.contains(QStringLiteral("[DirectCompositor] No visible captions – copying input video as-is")));
        // The 1000 ms duration is logged as 1s, and fps is logged as 30 even though settingsFor
        // never sets it.
        EXPECT_TRUE(m_log.contains(
            QStringLiteral("[DirectCompositor] compose() started – input=%1, output=%2, workDir=%3, fps=30, "
                           "duration=1s, segments=2, hidden=%4")
                .arg(input, s.outputPath, s.workDir, QString::number(hidden.size()))));
    }
}

TEST_F(OverlayDirectCompositorTest, aMissingInputFailsBeforeAnythingIsWritten)
{
    const OverlayDirectCompositor::Settings s = settingsFor(m_dir.filePath(QStringLiteral("gone.mp4")));
    OverlayDirectCompositor compositor(s);
    // The error comes back as the task's exception, and the log line plus the absent frames folder
    // show that nothing was painted first.
    EXPECT_EQ(failureOf(compositor.compose({test::caption(QStringLiteral("x"), 0, 1)}, {}, [](double) {}, 1000ms)),
              QStringLiteral("Input video not found: ") + s.inputPath);
    EXPECT_TRUE(m_log.contains(QStringLiteral("[DirectCompositor] ERROR: input video not found at ") + s.inputPath));
    EXPECT_FALSE(QDir(framesDir(s)).exists());
}

TEST_F(OverlayDirectCompositorTest, aCancelWhilePaintingOrWritingFramesStopsWithTheSameMessage)
{
    const QString input = file(QStringLiteral("input.mp4"), QByteArrayLiteral("video"));
    QList<CaptionSegment> segments;
    // Six captions of 0.9 s each are spread over the 6000 ms video, so there is both painting and
    // writing to interrupt.
    for (int i = 0; i < 6; ++i)
        segments << test::caption(QStringLiteral("caption %1 with words").arg(i), i, i + 0.9);

    // Cancelled at the first progress report of painting (below 0.1) or of frame writing (above).
    for (const double cancelAbove : {0.0, 0.11}) {
        const OverlayDirectCompositor::Settings s = settingsFor(input);
        OverlayDirectCompositor compositor(s);
        double last = 0.0;
        // cancel() is called from inside the progress callback, so the flag is only seen at the
        // compositor's next check after that report.
        const QString failure = failureOf(compositor.compose(
            segments, {},
            [&](double p) {
                last = p;
                if (p > cancelAbove)
                    compositor.cancel();
            },
            6000ms));

        EXPECT_EQ(failure, QStringLiteral("Cancelled by user")) << cancelAbove;
        const int framesWritten = static_cast<int>(QDir(framesDir(s)).entryList(QDir::Files).size());
        // Cancelling at the first report above 0.0 stops during painting, before the frames folder
        // gets any file.
        if (cancelAbove == 0.0) {
            EXPECT_LE(last, 0.1);
            EXPECT_EQ(framesWritten, 0);
        } else {
            EXPECT_GT(last, 0.11);
            EXPECT_EQ(framesWritten, 24); // one batch, then the check before the next
        }
    }
}

TEST(OverlayDirectCompositorCommand, isTheOverlayCommandWithThePlatformsEncoder)
{
    OverlayDirectCompositor::Settings s;
    // The input path contains a space and the work folder contains a literal %d, to show how each
    // of these is passed through.
    s.inputPath = QStringLiteral("/videos/in put.mov");
    s.workDir = QStringLiteral("/docs/overlay_session_5%d");
    s.outputPath = QStringLiteral("/docs/overlay_session_5%d/output_overlay.mp4");
    s.fps = 30;
    const OverlayDirectCompositor compositor(s);

    // The encoder is read from the class rather than spelled out, so the expected list holds on
    // each platform.
    const QString encoder = OverlayDirectCompositor::videoEncoder();
    // Only the image-sequence input escapes the folder's %d as %%d, because FFmpeg expands %
    // patterns there; the output path keeps it as written. The space needs no quoting because each
    // argument is its own list entry, and 0:a? maps audio only when the source has some.
    QStringList expected{
        "-i", "/videos/in put.mov", "-framerate", "30", "-start_number", "1", "-i",
        "/docs/overlay_session_5%%d/frames/overlay_%06d.png", "-filter_complex",
        "[1:v][0:v]scale2ref=w=iw:h=ih[ovr][base];[base][ovr]overlay=0:0:format=auto:shortest=1[v]", "-map", "[v]",
        "-map", "0:a?", "-c:v", encoder, "-crf", "23", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "copy",
        "-movflags", "+faststart", "/docs/overlay_session_5%d/output_overlay.mp4", "-y"};
    EXPECT_EQ(compositor.ffmpegArguments(encoder, QSize(1080, 1920)), expected);
    // Omitting the source's audio codec and naming aac both give -c:a copy.
    EXPECT_EQ(compositor.ffmpegArguments(encoder, QSize(1080, 1920), QStringLiteral("aac")), expected);
    // Sound the MP4 writer refuses is encoded; every other argument stays.
    expected[expected.indexOf(QStringLiteral("-c:a")) + 1] = QStringLiteral("aac");
    EXPECT_EQ(compositor.ffmpegArguments(encoder, QSize(1080, 1920), QStringLiteral("pcm_s16le")), expected);
    for (const char *kept : {"aac", "mp3", "opus", "ac3", "eac3"})
        EXPECT_EQ(OverlayDirectCompositor::audioCodecFor(QString::fromLatin1(kept)), QStringLiteral("copy")) << kept;
    for (const char *encoded : {"pcm_s16le", "pcm_s24be", "adpcm_ima_qt", "wmav2"})
        EXPECT_EQ(OverlayDirectCompositor::audioCodecFor(QString::fromLatin1(encoded)), QStringLiteral("aac")) << encoded;
    // Odd sources are cropped to even sizes after the overlay; even ones keep the graph as it is.
    EXPECT_EQ(OverlayDirectCompositor::filterGraph(QSize(1081, 1920)),
              QStringLiteral("[1:v][0:v]scale2ref=w=iw:h=ih[ovr][base];[base][ovr]overlay=0:0:format=auto:shortest=1,"
                             "crop=trunc(iw/2)*2:trunc(ih/2)*2[v]"));
    // With no known size, the graph is exactly the class's kFilterGraph constant.
    EXPECT_EQ(OverlayDirectCompositor::filterGraph(std::nullopt), QString::fromLatin1(OverlayDirectCompositor::kFilterGraph));
}

TEST(OverlayDirectCompositorCommand, outputTailKeepsTheLast500Characters)
{
    // Exactly 500 characters come back untouched; at 501 the first character is dropped and a
    // single ellipsis marks the cut.
    const QString exactly500(500, QLatin1Char('a'));
    EXPECT_EQ(OverlayDirectCompositor::outputTail(exactly500), exactly500);
    const QString longer = QStringLiteral("b") + exactly500;
    EXPECT_EQ(OverlayDirectCompositor::outputTail(longer), QStringLiteral("…") + exactly500);
}
