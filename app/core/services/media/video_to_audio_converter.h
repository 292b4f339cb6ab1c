#pragma once

#include <QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace quillet {

// Extracts a video's sound track into an MP3 file in a folder of this account's own inside the
// temporary directory, for upload.
// One object per upload. Failures are VideoExceptions with fixed texts.
class VideoToAudioConverter
{
public:
    using ProgressCallback = std::function<void(double fraction)>;

    VideoToAudioConverter();

    // The path of a validated MP3 file, which the caller deletes when done with it.
    QCoro::Task<QString> convertToAudio(QString videoPath, ProgressCallback onProgress);

    // Does not stop FFmpeg: the conversion fails with the cancellation message once it has run.
    void cancel();
    bool isCancelled() const;

private:
    struct State
    {
        bool cancelled = false;
    };

    static QCoro::Task<std::optional<double>> getVideoDuration(QString videoPath);
    static QCoro::Task<void> runFfmpeg(std::shared_ptr<State> state, QStringList arguments,
                                       std::optional<double> durationSeconds, ProgressCallback onProgress);
    static QCoro::Task<void> validateAudioFile(QString audioPath);

    // Shared with a running conversion, so that dropping the converter mid-run is harmless.
    std::shared_ptr<State> m_state;
};

} // namespace quillet
