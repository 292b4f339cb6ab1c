/*
 * Extracts a video's sound into a 192 kbit/s, 44.1 kHz stereo MP3 and checks the result.
 * convertToAudio checks the input, probes its duration for progress, reserves a private output
 * file, runs FFmpeg through runFfmpeg, then has validateAudioFile probe the MP3. A shared State
 * carries the cancel flag, which is read after FFmpeg returns, after validation and in the
 * progress callback. A failure after the output file is reserved removes it, and failures surface
 * as VideoExceptions with the fixed messages below.
 */
#include "core/services/media/video_to_audio_converter.h"

#include "core/errors/app_exception.h"
#include "core/services/media/ffmpeg_session.h"
#include "core/services/media/media_probe.h"
#include "core/utils/clock.h"
#include "core/utils/log.h"
#include "core/utils/private_files.h"
#include "core/utils/standard_directories.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace quillet {

namespace {

// Fixed messages shown to the user; kVideoNotFound, kFfmpegError and kAudioInvalid are followed by
// a path or detail.
const QString kVideoNotFound = QStringLiteral("فایل ویدیو یافت نشد: ");
const QString kVideoEmpty = QStringLiteral("فایل ویدیو خالی است");
const QString kCancelled = QStringLiteral("تبدیل ویدیو به صدا لغو شد");
const QString kNoAudioTrack = QStringLiteral("ویدیو فاقد ترک صوتی است");
const QString kConversionFailed = QStringLiteral("تبدیل ویدیو به صدا ناموفق بود");
const QString kFfmpegError = QStringLiteral("خطای FFmpeg: ");
const QString kAudioNotCreated = QStringLiteral("فایل صوتی ایجاد نشد");
const QString kAudioTooSmall = QStringLiteral("فایل صوتی خیلی کوچک است و احتمالاً خراب است");
const QString kAudioUnreadable = QStringLiteral("فایل صوتی قابل خواندن نیست");
const QString kAudioNoDuration = QStringLiteral("فایل صوتی مدت زمان معتبر ندارد");
const QString kAudioNoFormat = QStringLiteral("فایل صوتی فرمت معتبر ندارد");
const QString kAudioInvalid = QStringLiteral("فایل صوتی معتبر نیست: ");

// An MP3 under 1024 bytes is rejected as too small before it is probed.
constexpr qint64 kMinimumAudioBytes = 1024;
// Candidate names cover this many consecutive milliseconds from the current time.
constexpr int kOutputNameAttempts = 1000;
const QString kAudioFolderName = QStringLiteral("quillet");

void removeQuietly(const QString &path)
{
    // An empty path means no output file was reserved yet.
    if (!path.isEmpty())
        QFile::remove(path); // a file that cannot be removed is left; the failure that matters is reported
}

// The temporary folder is shared with every account, which could take every name the clock
// gives: the MP3 goes into a folder of this account's own inside it, and is created there,
// readable by this account only, before FFmpeg writes into it. A name already taken (by another
// conversion of ours) is passed over for the next millisecond's.
QString createOutputFile()
{
    const QString folder = PrivateFiles::accountFolderIn(StandardDirectories::temporary(), kAudioFolderName);
    const qint64 now = Clock::nowMsSinceEpoch();
    // Example: at time N ms the first name tried is audio_N.mp3, then audio_N+1.mp3, up to N+999;
    // a name for which createNewFile reports failure is skipped.
    for (qint64 milliseconds = now; milliseconds < now + kOutputNameAttempts; ++milliseconds) {
        const QString path = folder + QStringLiteral("/audio_") + QString::number(milliseconds) + QStringLiteral(".mp3");
        if (PrivateFiles::createNewFile(path))
            return path;
    }
    throw FileException(QStringLiteral("No free name for the audio file in ") + folder);
}

} // namespace

// Each converter gets its own State; convertToAudio copies the pointer, so a run keeps the flag
// alive.
VideoToAudioConverter::VideoToAudioConverter() : m_state(std::make_shared<State>()) {}

void VideoToAudioConverter::cancel()
{
    m_state->cancelled = true;
}

bool VideoToAudioConverter::isCancelled() const
{
    return m_state->cancelled;
}

QCoro::Task<QString> VideoToAudioConverter::convertToAudio(QString videoPath, ProgressCallback onProgress)
{
    const std::shared_ptr<State> state = m_state;
    // Reset for every run, so a cancel() issued before the call, or left from an earlier run, does
    // not stop this one.
    state->cancelled = false;

    const QFileInfo video(videoPath);
    // These checks run before an output file exists, so nothing needs removing when they throw.
    if (!video.exists())
        throw VideoException(kVideoNotFound + videoPath);
    if (video.size() == 0)
        throw VideoException(kVideoEmpty);

    // A missing duration only turns progress off.
    const std::optional<double> duration = co_await getVideoDuration(videoPath);

    QString outputPath;
    try {
        // Reserved before FFmpeg runs; -y lets FFmpeg overwrite the empty file.
        outputPath = createOutputFile();
        const QString input = FfmpegSession::pathArgument(videoPath);
        const QString output = FfmpegSession::pathArgument(outputPath);
        const QStringList arguments{QStringLiteral("-i"), input, QStringLiteral("-vn"), QStringLiteral("-acodec"),
                                    QStringLiteral("libmp3lame"), QStringLiteral("-b:a"), QStringLiteral("192k"),
                                    QStringLiteral("-ar"), QStringLiteral("44100"), QStringLiteral("-ac"),
                                    QStringLiteral("2"), output, QStringLiteral("-y")};
        Log::line(QStringLiteral("[AudioConvert] ") + FfmpegSession::describe(arguments, {input, output}));

        co_await runFfmpeg(state, arguments, duration, onProgress);

        // cancel() does not stop FFmpeg, so the flag is looked at once it has returned.
        if (state->cancelled)
            throw VideoException(kCancelled);
        co_await validateAudioFile(outputPath);
        if (state->cancelled) // the screen may have gone while the file was checked
            throw VideoException(kCancelled);

        Log::line(QStringLiteral("[AudioConvert] Success – ") + QString::number(QFileInfo(outputPath).size())
                  + QStringLiteral(" bytes"));
        co_return outputPath;
    } catch (const VideoException &) {
        // VideoExceptions keep their fixed message; only the file is removed.
        removeQuietly(outputPath);
        throw;
    } catch (const std::exception &error) {
        removeQuietly(outputPath);
        // Other exceptions are matched on lowercased text: one mentioning "no audio" or "stream
        // map" becomes the no-audio message, anything else the general failure with the current
        // exception's error code.
        const QString text = QString::fromUtf8(error.what()).toLower();
        if (text.contains(QStringLiteral("no audio")) || text.contains(QStringLiteral("stream map")))
            throw VideoException(kNoAudioTrack);
        throw VideoException(kConversionFailed, ErrorCode::fromCurrentException());
    }
}

QCoro::Task<std::optional<double>> VideoToAudioConverter::getVideoDuration(QString videoPath)
{
    try {
        const auto information = co_await MediaProbe::probe(FfmpegSession::pathArgument(videoPath));
        if (!information)
            co_return std::nullopt;
        const auto seconds = MediaProbe::formatDuration(*information);
        // Zero, negative and NaN durations (NaN fails the > 0 test) count as none.
        if (!seconds || !(*seconds > 0))
            co_return std::nullopt;
        co_return seconds;
    } catch (const std::exception &) {
        co_return std::nullopt; // without a duration the conversion runs without progress
    }
}

QCoro::Task<void> VideoToAudioConverter::runFfmpeg(std::shared_ptr<State> state, QStringList arguments,
                                                   std::optional<double> durationSeconds,
                                                   ProgressCallback onProgress)
{
    // Shared with the callback, so statistics delivered after run returns are dropped.
    auto completed = std::make_shared<bool>(false);
    auto onStatistics = [state, completed, durationSeconds, onProgress](const platform::FfmpegStatistics &statistics) {
        // Example: for 120 s, timeMs 30000 reports 0.25 and a time past the end is clamped to 1.0;
        // non-positive times and runs without a duration report nothing.
        if (state->cancelled || *completed || !durationSeconds || !(*durationSeconds > 0) || !(statistics.timeMs > 0))
            return;
        if (onProgress)
            onProgress(std::clamp(statistics.timeMs / (*durationSeconds * 1000.0), 0.0, 1.0));
    };
    const FfmpegSession::Result result = co_await FfmpegSession::run(arguments, {}, onStatistics);
    *completed = true;
    if (!result.isSuccess()) {
        // Empty FFmpeg output is replaced by a generic text.
        const QString output = result.output.isEmpty() ? QStringLiteral("FFmpeg failed") : result.output;
        throw VideoException(kFfmpegError + output);
    }
}

QCoro::Task<void> VideoToAudioConverter::validateAudioFile(QString audioPath)
{
    const QFileInfo audio(audioPath);
    if (!audio.exists())
        throw VideoException(kAudioNotCreated);
    if (audio.size() < kMinimumAudioBytes)
        throw VideoException(kAudioTooSmall);
    try {
        const auto information = co_await MediaProbe::probe(FfmpegSession::pathArgument(audioPath));
        if (!information)
            throw VideoException(kAudioUnreadable);
        const Json *format = json::optObject(*information, "format");
        // A missing format object or duration key gives empty text and the no-duration message.
        const QString durationText = format ? json::stringOr(*format, "duration") : QString();
        if (durationText.isEmpty())
            throw VideoException(kAudioNoDuration);
        bool ok = false;
        const double seconds = durationText.toDouble(&ok);
        // "nan" parses but fails the > 0 test, and "0.000000" fails it too.
        if (!ok || !(seconds > 0))
            throw VideoException(kAudioNoDuration);
        // A format name must be present and non-empty.
        if ((format ? json::stringOr(*format, "format_name") : QString()).isEmpty())
            throw VideoException(kAudioNoFormat);
    } catch (const VideoException &) {
        throw;
    } catch (const std::exception &error) {
        // Probe or JSON exceptions are wrapped with their text and error code.
        throw VideoException(kAudioInvalid + QString::fromUtf8(error.what()), ErrorCode::fromCurrentException());
    }
}

} // namespace quillet
