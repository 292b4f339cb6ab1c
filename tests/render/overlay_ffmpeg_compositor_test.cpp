/*
 * Runs OverlayFFmpegCompositor against a real FFmpeg on a 2 second, 320 by 240 clip made fresh in
 * SetUp, with overlay frames produced by OverlayFrameRenderer. Output is inspected through the
 * JSON from MediaClips::probe (codec, width and duration) and through the command text in the
 * captured log. The cases cover success, cancelling, missing inputs, a renderer given a too-short
 * duration, and a failed run.
 */
#include "core/errors/app_exception.h"
#include "core/services/render/overlay_ffmpeg_compositor.h"
#include "core/services/render/overlay_frame_renderer.h"
#include "render/render_fixture.h"
#include "support/await_task.h"
#include "support/media_clips.h"
#include "support/registered_ffmpeg_runner.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace quillet;
using namespace std::chrono_literals;

namespace {

class OverlayFFmpegCompositorTest : public ::testing::Test
{
protected:
    // A clip that cannot be made stops the test here with the maker's last error, since every case
    // depends on it.
    void SetUp() override
    {
        test::MediaClips clips(m_dir.path());
        m_clip = clips.make({QStringLiteral("clip.mp4"), 320, 240, 2.0, true, 0});
        ASSERT_FALSE(m_clip.isEmpty()) << clips.lastError().toStdString();
    }

    // The overlay test screen's sequence: no captions, 15 frames per second.
    QString renderSequence()
    {
        // 2000 ms at 15 frames per second gives the 30 frames checked below, at the clip's own 320
        // by 240 size.
        OverlayFrameRenderer::Settings settings;
        settings.videoDuration = 2000ms;
        settings.width = 320;
        settings.height = 240;
        settings.style.fontFamily = test::persianTestFamily();
        OverlayFrameRenderer renderer(settings);
        const QString frames = m_dir.filePath(QStringLiteral("frames"));
        EXPECT_EQ(test::awaitTask(renderer.renderFrames([](double) {}, frames)).size(), 30);
        return frames;
    }

    // Only CompositingException is caught here; other exception types escape and fail the test.
    static QString failureOf(QCoro::Task<QString> task)
    {
        try {
            test::awaitTask(std::move(task));
        } catch (const CompositingException &error) {
            return error.message();
        }
        return QStringLiteral("<no failure>");
    }

    QTemporaryDir m_dir;
    QString m_clip;
    test::CapturedLog m_log;
    test::RegisteredFfmpegRunner m_runner;
};

} // namespace

TEST_F(OverlayFFmpegCompositorTest, laysTheSequenceOverTheVideo)
{
    // The 15 passed here matches the rate the frames were rendered at.
    OverlayFFmpegCompositor compositor(m_clip, renderSequence(), 15);
    const QString output = m_dir.filePath(QStringLiteral("out.mp4"));
    QList<double> progress;
    EXPECT_EQ(test::awaitTask(compositor.composeToH264Mp4([&](double p) { progress << p; }, output)), output);

    const std::optional<Json> information = test::MediaClips::probe(output);
    ASSERT_TRUE(information);
    const Json &video = (*information)["streams"][0];
    EXPECT_EQ(video.value("codec_name", std::string()), "h264");
    EXPECT_EQ(video.value("width", 0), 320);
    // A duration within 0.1 s of the clip's 2.0 s shows the overlay neither cut nor stretched the
    // video.
    EXPECT_NEAR(QString::fromStdString((*information)["format"].value("duration", std::string())).toDouble(), 2.0, 0.1);
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_LE(progress.last(), 1.0);
    // The logged command quotes the input path and carries -framerate 15 before the frames input.
    EXPECT_TRUE(m_log.text().contains(QStringLiteral("Running FFmpeg overlay command: -i \"%1\" -framerate 15 -i \"").arg(m_clip)));
}

TEST_F(OverlayFFmpegCompositorTest, aCancelLetsFfmpegFinishThenFails)
{
    OverlayFFmpegCompositor compositor(m_clip, renderSequence(), 15);
    const QString output = m_dir.filePath(QStringLiteral("out.mp4"));
    bool asked = false;
    // cancel() is called on every progress report, yet the run is not stopped: FFmpeg finishes
    // writing the output, and only then does the task fail with the cancel message.
    EXPECT_EQ(failureOf(compositor.composeToH264Mp4(
                  [&](double) {
                      asked = true;
                      compositor.cancel();
                  },
                  output)),
              QStringLiteral("FFmpeg overlay was cancelled by user"));
    EXPECT_TRUE(asked);
    EXPECT_TRUE(QFileInfo(output).size() > 1024); // FFmpeg ran to its end
}

TEST_F(OverlayFFmpegCompositorTest, missingInputsFailBeforeFfmpeg)
{
    const QString missing = m_dir.filePath(QStringLiteral("missing"));
    // The input video is checked first. In the first call the overlay folder exists and only the
    // video is missing; the second call has a real video and a missing folder. No fps is given, so
    // the constructor's default applies.
    EXPECT_EQ(failureOf(OverlayFFmpegCompositor(missing, m_dir.path()).composeToH264Mp4([](double) {}, missing)),
              QStringLiteral("Input video not found: ") + missing);
    EXPECT_EQ(failureOf(OverlayFFmpegCompositor(m_clip, missing).composeToH264Mp4([](double) {}, missing)),
              QStringLiteral("Overlay directory not found: ") + missing);
}

TEST_F(OverlayFFmpegCompositorTest, aShortPlayerDurationStillCoversTheWholeVideo)
{
    OverlayFrameRenderer::Settings settings;
    settings.videoDuration = 500ms; // what a player reported before it knew better
    settings.inputPath = m_clip;
    settings.width = 320;
    settings.height = 240;
    settings.style.fontFamily = test::persianTestFamily();
    OverlayFrameRenderer renderer(settings);
    const QString frames = m_dir.filePath(QStringLiteral("frames"));
    // With inputPath set, the renderer still produces 30 frames (two seconds at 15 fps) despite
    // being given 500 ms.
    EXPECT_EQ(test::awaitTask(renderer.renderFrames([](double) {}, frames)).size(), 30);

    OverlayFFmpegCompositor compositor(m_clip, frames, 15);
    const QString output = m_dir.filePath(QStringLiteral("out.mp4"));
    test::awaitTask(compositor.composeToH264Mp4([](double) {}, output));
    const std::optional<Json> information = test::MediaClips::probe(output);
    ASSERT_TRUE(information);
    // The composed video spans the clip's full 2.0 s, not 0.5 s.
    EXPECT_NEAR(QString::fromStdString((*information)["format"].value("duration", std::string())).toDouble(), 2.0, 0.1);
}

TEST_F(OverlayFFmpegCompositorTest, aFailedRunLeavesNoOutput)
{
    QFile text(m_dir.filePath(QStringLiteral("text.mp4")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("this is not a video");
    text.close();
    // Plain text named .mp4 passes the existence check but makes FFmpeg itself fail.
    OverlayFFmpegCompositor compositor(text.fileName(), renderSequence(), 15);
    const QString output = m_dir.filePath(QStringLiteral("out.mp4"));
    EXPECT_TRUE(failureOf(compositor.composeToH264Mp4([](double) {}, output)).startsWith(QStringLiteral("FFmpeg overlay failed: ")));
    // A failed run must not leave a partial file at the output path.
    EXPECT_FALSE(QFile::exists(output));
}
