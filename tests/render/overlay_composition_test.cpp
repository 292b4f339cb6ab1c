// Whole renders with the real FFmpeg on generated clips.
#include "build_settings.h"
#include "core/errors/app_exception.h"
#include "core/services/render/overlay_direct_compositor.h"
#include "core/utils/caption_painter.h"
#include "render/render_fixture.h"
#include "support/await_task.h"
#include "support/media_clips.h"
#include "support/registered_ffmpeg_runner.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace quillet;
using namespace std::chrono_literals;

namespace {

// The text is white and the active word gold. The box is opaque, so inside it the decoded frame
// should show only the caption and never the video beneath it.
constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kOpaqueBox = 0xFF303030;
constexpr QRgb kGold = 0xFFFFD700;

// Clips are costly to make: each is generated once per test program.
class ClipStore
{
public:
    static QString get(const test::ClipSpec &clipSpec)
    {
        // Function-local statics keep the directory and the name-to-path map for the whole test
        // program. The directory is removed when the program exits.
        static QTemporaryDir dir;
        static QHash<QString, QString> made;
        // Clips are keyed by file name only, so a second spec with the same name gets the first
        // clip. The tests that reuse small.mp4 pass identical specs.
        if (!made.contains(clipSpec.fileName)) {
            test::MediaClips clips(dir.path());
            const QString path = clips.make(clipSpec);
            // A failed generation is reported as a test failure and its empty path is cached, so
            // callers that assert on the path stop there.
            EXPECT_FALSE(path.isEmpty()) << clips.lastError().toStdString();
            made.insert(clipSpec.fileName, path);
        }
        return made.value(clipSpec.fileName);
    }
};

QString portraitClip()
{
    // The 1080 by 1920, 10-second clip used by the tests that burn the Persian captions.
    return ClipStore::get({QStringLiteral("portrait.mp4"), 1080, 1920, 10.0, true, 0});
}

// A dozen Persian captions over 10 s, with their words timed.
QList<CaptionSegment> persianCaptions()
{
    const QStringList texts{
        QString::fromUtf8("سلام به همه دوستان"),     QString::fromUtf8("امروز درباره زبان حرف می\u200cزنیم"),
        QString::fromUtf8("این یک آزمایش است"),      QString::fromUtf8("زیرنویس روی ویدیو"),
        QString::fromUtf8("کلمه فعلی رنگ دیگری دارد"), QString::fromUtf8("شماره ۱۲۳ و ۴۵۶"),
        QString::fromUtf8("هوا امروز آفتابی است"),   QString::fromUtf8("ما به پارک می\u200cرویم"),
        QString::fromUtf8("کتاب خواندن لذت دارد"),   QString::fromUtf8("یک جمله کوتاه"),
        QString::fromUtf8("جمله بعدی کمی بلندتر از جمله قبلی است"), QString::fromUtf8("خداحافظ"),
    };
    QList<CaptionSegment> segments;
    // Caption i runs from 0.8 i to 0.8 i + 0.75 s, leaving a 0.05 s gap, so the twelfth caption (i
    // = 11) runs from 8.8 to 9.55 s, inside the 10 s clip.
    for (int i = 0; i < texts.size(); ++i)
        segments << test::caption(texts.at(i), i * 0.8, i * 0.8 + 0.75);
    return segments;
}

std::optional<Json> probe(const QString &path)
{
    return test::MediaClips::probe(path);
}

// Returns the first stream whose codec_type matches, or nullptr. The pointer points into
// information and is valid only while that Json lives.
const Json *streamOf(const Json &information, const char *kind)
{
    for (const Json &stream : information["streams"]) {
        if (stream.value("codec_type", std::string()) == kind)
            return &stream;
    }
    return nullptr;
}

double durationOf(const Json &stream)
{
    // The duration field is read as a string. When the field is absent the default "0" gives 0.0.
    return QString::fromStdString(stream.value("duration", std::string("0"))).toDouble();
}

QByteArray runFfmpeg(const QStringList &arguments)
{
    // Runs ffmpeg with no stdin and only error-level messages, waits up to 60 s and returns
    // standard output only. Those messages go to stderr, which is never read.
    QProcess process;
    process.start(QStringLiteral("ffmpeg"), QStringList{QStringLiteral("-nostdin"), QStringLiteral("-v"),
                                                        QStringLiteral("error")} + arguments);
    process.waitForFinished(60000);
    return process.readAllStandardOutput();
}

// Frame number n of a video, decoded to RGB.
QImage decodedFrame(const QString &video, int n, const QString &directory)
{
    const QString png = QDir(directory).filePath(QStringLiteral("frame_%1.png").arg(n));
    // The select filter keeps only frame n; the comma is escaped for filter syntax. -vsync 0 stops
    // ffmpeg from duplicating frames, so exactly that frame is written to the PNG, overwriting any
    // earlier file with -y.
    runFfmpeg({QStringLiteral("-i"), video, QStringLiteral("-vf"), QStringLiteral("select=eq(n\\,%1)").arg(n),
               QStringLiteral("-vsync"), QStringLiteral("0"), QStringLiteral("-frames:v"), QStringLiteral("1"), png,
               QStringLiteral("-y")});
    // Conversion to ARGB32 lets pixel() return plain, non-premultiplied colours for the
    // comparison.
    return QImage(png).convertToFormat(QImage::Format_ARGB32);
}

// Child processes of this test program named ffmpeg.
int runningFfmpegChildren()
{
    int count = 0;
    // Each process directory in /proc has a stat line of the form "pid (name) state ppid ...".
    // Entries that cannot be opened are skipped.
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(stat.readAll());
        // The name runs from the first '(' to the last ')', because a process name may itself
        // contain ')'.
        const int close = text.lastIndexOf(QLatin1Char(')'));
        const QString name = text.mid(text.indexOf(QLatin1Char('(')) + 1, close - text.indexOf(QLatin1Char('(')) - 1);
        // The text two characters after ')' starts with the state, so field 1 is the parent pid.
        // Only direct children of this process are counted.
        const QStringList rest = text.mid(close + 2).split(QLatin1Char(' '));
        if (name == QStringLiteral("ffmpeg") && rest.size() > 1 && rest.at(1).toLongLong() == ::getpid())
            ++count;
    }
    return count;
}

class OverlayCompositionTest : public ::testing::Test
{
protected:

    // Each call gets a fresh numbered session directory for the frames and output, so several
    // renders in one test never share files.
    OverlayDirectCompositor::Settings settingsFor(const QString &input)
    {
        OverlayDirectCompositor::Settings s;
        s.inputPath = input;
        s.workDir = m_dir.filePath(QStringLiteral("overlay_session_%1").arg(++m_sessions));
        s.outputPath = QDir(s.workDir).filePath(QStringLiteral("output_overlay.mp4"));
        QDir().mkpath(s.workDir);
        // Setting activeWordColor turns on word highlighting, which the test checks by the number
        // of unique PNGs the compositor logs.
        s.style = {.fontFamily = test::persianTestFamily(),
                   .fontSize = 56,
                   .textColor = kWhite,
                   .backgroundColor = kOpaqueBox,
                   .activeWordColor = kGold,
                   .verticalPosition = 0.75};
        return s;
    }

    QString framesDir(const OverlayDirectCompositor::Settings &s) const
    {
        return QDir(s.workDir).filePath(QStringLiteral("frames"));
    }

    QTemporaryDir m_dir;
    // m_log captures log lines for the message checks, and m_runner is asked how many ffmpeg
    // sessions are still running after a cancel.
    test::CapturedLog m_log;
    test::RegisteredFfmpegRunner m_runner;
    int m_sessions = 0;
};

} // namespace

TEST_F(OverlayCompositionTest, burnsHighlightedPersianCaptionsWhereThePainterPlacesThem)
{
    const QString input = portraitClip();
    ASSERT_FALSE(input.isEmpty());
    const OverlayDirectCompositor::Settings s = settingsFor(input);
    OverlayDirectCompositor compositor(s); // no size given: probed
    const QList<CaptionSegment> segments = persianCaptions();
    QList<double> progress;
    // The last argument is the duration handed to the compositor. Progress values are collected to
    // check that they only rise.
    const QString output = test::awaitTask(
        compositor.compose(segments, {}, [&](double p) { progress << p; }, 10000ms));

    ASSERT_EQ(output, s.outputPath);
    // 10 s at 30 fps is 300 frames; with the extra frame past the end that makes 301 PNGs.
    EXPECT_EQ(QDir(framesDir(s)).entryList(QDir::Files).size(), 301) << "one frame past the end";
    EXPECT_TRUE(std::is_sorted(progress.cbegin(), progress.cend()));
    // The last value must pass 0.3, the range the cancel test treats as FFmpeg's progress, and may
    // not exceed 1.
    EXPECT_GT(progress.last(), 0.3);
    EXPECT_LE(progress.last(), 1.0);

    // The caption in the output looks as the painter draws it, at the middle of three captions.
    const CaptionPainter painter(s.style, CaptionWidthRule::WrapText);
    for (const int index : {0, 5, 10}) {
        const CaptionSegment &caption = segments.at(index);
        // The test uses the caption's middle frame. Caption 0 (0 to 0.75 s) gives 0.375 × 30 =
        // 11.25, so it uses frame 11 at about 0.367 s, and the active word is taken at that exact
        // time.
        const int frame = static_cast<int>(std::lround((caption.start() + caption.end()) / 2.0 * 30.0));
        const double t = frame / 30.0;
        const CaptionContent content{caption.text(), caption.words(), caption.activeWordIndexAt(t)};
        QImage expected(1080, 1920, QImage::Format_ARGB32_Premultiplied);
        expected.fill(Qt::transparent);
        {
            QPainter p(&expected);
            painter.paint(p, QSizeF(1080, 1920), content);
        }
        // Only the box the painter reports for this content is compared.
        const QRect box = painter.geometry(QSizeF(1080, 1920), content)->box.toAlignedRect();
        const QImage decoded = decodedFrame(output, frame, m_dir.path());
        ASSERT_EQ(decoded.size(), QSize(1080, 1920));

        double difference = 0.0;
        int pixels = 0;
        for (int y = box.top(); y <= box.bottom(); ++y) {
            for (int x = box.left(); x <= box.right(); ++x) {
                const QRgb want = expected.pixel(x, y);
                // Reference pixels that are not fully opaque are skipped. Every other pixel adds
                // its summed red, green and blue differences.
                if (qAlpha(want) != 255)
                    continue; // the rounded corners show the video
                const QRgb got = decoded.pixel(x, y);
                difference += std::abs(qRed(want) - qRed(got)) + std::abs(qGreen(want) - qGreen(got)) +
                              std::abs(qBlue(want) - qBlue(got));
                // pixels counts channels, three per pixel, so the ratio below is the mean error
                // per channel on a 0 to 255 scale.
                pixels += 3;
            }
        }
        // More than 1000 channels means the box really held caption pixels, so the average means
        // something.
        ASSERT_GT(pixels, 1000);
        // A mean below 3 per channel allows for H.264 and yuv420p encoding loss but still catches
        // a misplaced or misdrawn caption.
        EXPECT_LT(difference / pixels, 3.0) << "caption " << index;
    }

    // Same length, and the very same audio packets.
    const std::optional<Json> source = probe(input);
    const std::optional<Json> result = probe(output);
    ASSERT_TRUE(source && result);
    // The video streams may differ in length by at most one frame at 30 fps.
    EXPECT_NEAR(durationOf(*streamOf(*result, "video")), durationOf(*streamOf(*source, "video")), 1.0 / 30.0);
    EXPECT_EQ(streamOf(*result, "video")->value("codec_name", std::string()), "h264");
    // Copies only the audio streams into ffmpeg's md5 output, so equal hashes mean the packets
    // passed through unchanged, as -c:a copy in the logged command requires.
    const QStringList audioHash{QStringLiteral("-map"), QStringLiteral("0:a"), QStringLiteral("-c"),
                                QStringLiteral("copy"), QStringLiteral("-f"), QStringLiteral("md5"), QStringLiteral("-")};
    EXPECT_EQ(runFfmpeg(QStringList{QStringLiteral("-i"), output} + audioHash),
              runFfmpeg(QStringList{QStringLiteral("-i"), input} + audioHash));
    const QString encoder = OverlayDirectCompositor::videoEncoder();
    const QString work = QFileInfo(output).path();
    const QString platform = QString::fromUtf8(build_settings::kPlatformName);
    // The logged command must match exactly: quoting, the frame pattern starting at 1 at 30 fps,
    // the filter graph constant, the encoder's name and its options.
    EXPECT_TRUE(m_log.contains(
        QStringLiteral("] [") + platform + QStringLiteral("] [DirectCompositor] Phase 3 – FFmpeg command (") + encoder +
        QStringLiteral("): -i \"") + input + QStringLiteral("\" -framerate 30 -start_number 1 -i \"") + work +
        QStringLiteral("/frames/overlay_%06d.png\" -filter_complex \"") +
        QString::fromLatin1(OverlayDirectCompositor::kFilterGraph) + QStringLiteral("\" -map \"[v]\" -map 0:a? -c:v ") +
        encoder + QStringLiteral(" -crf 23 -preset ultrafast -pix_fmt yuv420p -c:a copy -movflags +faststart \"") +
        output + QStringLiteral("\" -y")))
        << m_log.text().toStdString();
    // The logged duration must be 10000 to 10999 ms, with an optional fraction such as 10033.3.
    EXPECT_TRUE(m_log.text().contains(
        QRegularExpression(QStringLiteral("\\[DirectCompositor\\] Phase 3 started – ffprobe duration=10\\d{3}(\\.\\d+)?ms\n"))))
        << m_log.text().toStdString();
    // With highlighting there is one image per word, so the logged unique PNG count equals the
    // total word count of the 12 captions.
    qsizetype words = 0;
    for (const CaptionSegment &segment : segments)
        words += segment.words().size();
    EXPECT_TRUE(m_log.contains(
        QStringLiteral("[DirectCompositor] Phase 1 started – rendering %1 unique PNGs (from 12 segments, highlight=true)")
            .arg(words)));
}

TEST_F(OverlayCompositionTest, aShortOrZeroDurationStillCoversTheWholeVideo)
{
    const QString input = ClipStore::get({QStringLiteral("small.mp4"), 320, 240, 2.0, true, 0});
    // Both 0 ms and 500 ms understate the 2 s clip. Each run must still write 61 frames (60 plus
    // one) and produce a 2 s video.
    for (const auto duration : {0ms, 500ms}) {
        const OverlayDirectCompositor::Settings s = settingsFor(input);
        OverlayDirectCompositor compositor(s);
        test::awaitTask(compositor.compose({test::caption(QStringLiteral("caption"), 0.2, 0.8)}, {}, [](double) {},
                                           duration));
        EXPECT_EQ(QDir(framesDir(s)).entryList(QDir::Files).size(), 61) << "one frame past the end";
        const std::optional<Json> result = probe(s.outputPath);
        ASSERT_TRUE(result);
        EXPECT_NEAR(durationOf(*streamOf(*result, "video")), 2.0, 1.0 / 30.0);
    }
}

TEST_F(OverlayCompositionTest, oddAndRotatedSourcesGetDisplayOrientedEvenCanvases)
{
    // The odd 321 by 241 source gets an even 320 by 240 canvas. The 320 by 240 clip rotated by 90
    // gets its display orientation, 240 by 320, for both the PNGs and the output.
    const struct
    {
        test::ClipSpec clip;
        QSize canvas;
        QSize output;
    } cases[] = {
        {{QStringLiteral("odd.mp4"), 321, 241, 1.0, true, 0}, {320, 240}, {320, 240}},
        {{QStringLiteral("rotated.mp4"), 320, 240, 1.0, false, 90}, {240, 320}, {240, 320}},
    };
    for (const auto &c : cases) {
        const QString input = ClipStore::get(c.clip);
        ASSERT_FALSE(input.isEmpty());
        const OverlayDirectCompositor::Settings s = settingsFor(input);
        OverlayDirectCompositor compositor(s);
        test::awaitTask(compositor.compose({test::caption(QStringLiteral("caption"), 0.0, 1.0)}, {}, [](double) {},
                                           1000ms));

        EXPECT_EQ(QImage(QDir(framesDir(s)).filePath(QStringLiteral("overlay_000001.png"))).size(), c.canvas);
        // Frame 0 of the output shows the size the encoder produced.
        const QImage last = decodedFrame(s.outputPath, 0, m_dir.path());
        EXPECT_EQ(last.size(), c.output) << c.clip.fileName.toStdString();
    }
}

TEST_F(OverlayCompositionTest, aSizeGivenByTheCallerIsUsedUnchanged)
{
    const QString input = ClipStore::get({QStringLiteral("small.mp4"), 320, 240, 2.0, true, 0});
    OverlayDirectCompositor::Settings s = settingsFor(input);
    // An odd size given by the caller is kept for the PNGs, unlike a probed one, while the output
    // keeps the video's 320 by 240.
    s.videoWidth = 161;
    s.videoHeight = 121;
    OverlayDirectCompositor compositor(s);
    test::awaitTask(compositor.compose({test::caption(QStringLiteral("caption"), 0.0, 1.0)}, {}, [](double) {}, 2000ms));
    EXPECT_EQ(QImage(QDir(framesDir(s)).filePath(QStringLiteral("overlay_000001.png"))).size(), QSize(161, 121));
    EXPECT_EQ(decodedFrame(s.outputPath, 0, m_dir.path()).size(), QSize(320, 240)); // scaled to the video
}

TEST_F(OverlayCompositionTest, aCancelDuringFfmpegStopsItAndSaysSo)
{
    const QString input = portraitClip();
    const OverlayDirectCompositor::Settings s = settingsFor(input);
    OverlayDirectCompositor compositor(s);
    QString failure;
    try {
        // The callback cancels from inside the run once progress passes 0.31. The cancel must
        // surface as a CompositingException with the message checked below.
        test::awaitTask(compositor.compose(persianCaptions(), {},
                                           [&](double p) {
                                               if (p > 0.31) // FFmpeg has reported progress
                                                   compositor.cancel();
                                           },
                                           10000ms));
    } catch (const CompositingException &error) {
        failure = error.message();
    }
    EXPECT_EQ(failure, QStringLiteral("Composition cancelled by user"));
    // No session may remain with the runner, and no ffmpeg child of this process may remain in
    // /proc.
    EXPECT_EQ(m_runner->runningSessionCount(), 0);
    EXPECT_EQ(runningFfmpegChildren(), 0);
}

TEST_F(OverlayCompositionTest, anFfmpegFailureCarriesItsOutput)
{
    // A text file named .mp4 gives an unknown probe duration, which is logged, and then makes
    // FFmpeg fail.
    QFile text(m_dir.filePath(QStringLiteral("text.mp4")));
    text.open(QIODevice::WriteOnly);
    text.write("this is not a video");
    text.close();
    const OverlayDirectCompositor::Settings s = settingsFor(text.fileName());
    OverlayDirectCompositor compositor(s);
    QString failure;
    try {
        test::awaitTask(compositor.compose({test::caption(QStringLiteral("x"), 0, 1)}, {}, [](double) {}, 1000ms));
    } catch (const CompositingException &error) {
        failure = error.message();
    }
    EXPECT_TRUE(failure.startsWith(QStringLiteral("FFmpeg failed: "))) << failure.toStdString();
    // The prefix alone is 15 characters, so more than 20 means some of FFmpeg's output was
    // appended.
    EXPECT_GT(failure.size(), 20);
    EXPECT_TRUE(m_log.contains(QStringLiteral("[DirectCompositor] Phase 3 started – ffprobe duration=unknownms")));
    EXPECT_FALSE(QFile::exists(s.outputPath)) << "a failed run leaves no output";
}

TEST_F(OverlayCompositionTest, everySourceFrameAndTheSoundSurviveWhateverTheRateOrSoundFormat)
{
    // A 120 fps clip tests a rate other than the 30 fps of the overlay images. The .mov clip
    // carries PCM audio, which is expected to come out as AAC.
    test::ClipSpec fast{QStringLiteral("fast.mp4"), 320, 240, 1.0, true, 0};
    fast.fps = 120;
    test::ClipSpec camera{QStringLiteral("camera.mov"), 320, 240, 1.0, true, 0};
    camera.audioCodec = QStringLiteral("pcm_s16le");
    const struct
    {
        test::ClipSpec clip;
        const char *audioCodec; // in the output
    } cases[] = {{fast, "aac"}, {camera, "aac"}};
    for (const auto &c : cases) {
        const QString input = ClipStore::get(c.clip);
        ASSERT_FALSE(input.isEmpty());
        const OverlayDirectCompositor::Settings s = settingsFor(input);
        OverlayDirectCompositor compositor(s);
        test::awaitTask(compositor.compose({test::caption(QStringLiteral("caption"), 0.0, 1.0)}, {}, [](double) {}, 1000ms));

        // Counts the lines of ffmpeg's framemd5 listing of the video stream, one per frame plus a
        // fixed header. Equal counts for input and output mean no frame was dropped or added.
        const auto frames = [](const QString &path) {
            return runFfmpeg({QStringLiteral("-i"), path, QStringLiteral("-map"), QStringLiteral("0:v"),
                              QStringLiteral("-f"), QStringLiteral("framemd5"), QStringLiteral("-")})
                .count('\n');
        };
        EXPECT_EQ(frames(s.outputPath), frames(input)) << c.clip.fileName.toStdString();
        const std::optional<Json> result = probe(s.outputPath);
        ASSERT_TRUE(result);
        // The output must still have an audio stream before its codec is read.
        ASSERT_TRUE(streamOf(*result, "audio")) << c.clip.fileName.toStdString();
        EXPECT_EQ(streamOf(*result, "audio")->value("codec_name", std::string()), c.audioCodec);
    }
}
