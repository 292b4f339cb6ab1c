#pragma once

#include "core/services/video/app_video_value.h"
#include "core/services/video/mpv_player.h"
#include "core/services/video/mpv_start.h"
#include "core/services/video/mpv_video_output.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QSizeF>
#include <QUrl>

#include <chrono>
#include <memory>
#include <optional>

namespace quillet {

struct VideoPlayerSettings
{
    QString audioOutput = QStringLiteral("auto");
    std::chrono::milliseconds openTimeout{15000}; // opening that never answers is a failure
    std::chrono::milliseconds settleDelay{200};   // wait after opening before copying the state
};

// Plays one video through libmpv and keeps a copy of the player's state (duration, position,
// playing, display size, error) that screens read; changed() is emitted after every change.
// Everything runs on the UI event loop.
class AppVideoController : public QObject
{
    Q_OBJECT

public:
    using Settings = VideoPlayerSettings;

    static std::unique_ptr<AppVideoController> file(const QString &path, const Settings &settings = {});
    // Only http and https addresses are played; others fail in initialize().
    static std::unique_ptr<AppVideoController> networkUrl(const QUrl &address, const Settings &settings = {});
    ~AppVideoController() override;

    // Opens the media paused and copies the player's state. Throws VideoException on failure,
    // after recording it in hasError() and errorDescription().
    QCoro::Task<void> initialize();
    QCoro::Task<void> play();
    QCoro::Task<void> pause();
    QCoro::Task<void> seekTo(std::chrono::milliseconds position);
    QCoro::Task<void> setVolume(double volume); // 0..1, clamped
    QCoro::Task<void> setLooping();             // repeats the current file forever

    bool isInitialized() const { return m_isInitialized; }
    bool hasError() const { return m_hasError; }
    const std::optional<QString> &errorDescription() const { return m_errorDescription; }
    std::chrono::milliseconds duration() const { return m_duration; }
    std::chrono::milliseconds position() const { return m_position; }
    bool isPlaying() const { return m_isPlaying; }
    QSizeF size() const { return m_size; }
    const QString &dataSource() const { return m_dataSource; }
    double aspectRatio() const;
    AppVideoValue value() const { return AppVideoValue(*this); }
    // What video views show; null once disposed.
    MpvVideoOutput *videoController() const { return m_videoOutput; }
    // The player's volume property, 0..100 (for checks).
    std::optional<double> playerVolume() const;

    // Stops the event subscriptions and releases the player without waiting for it. Also done
    // by the destructor; the controller is not used afterwards.
    void dispose();

signals:
    void changed();
    void openFinished(const QString &error); // empty when the media opened

private:
    enum class Media { File, Network };
    AppVideoController(Media kind, QString media, const Settings &settings);

    MpvStartPlan startPlan() const;
    // Hands what the start made to the player and its output; throws when the start failed or
    // the player was released meanwhile, having freed what was made.
    void takeStarted(MpvStarted &started);
    void subscribe();
    void onPropertyChanged(const QString &name, const QVariant &value);
    void applyDimension(bool width, qint64 value);
    void updateDisplaySize();
    void updateFrameSize();
    QCoro::Task<void> copyPlayerState();
    void requestFrameSize();
    void recordError(const QString &text);

    const Media m_kind;
    const QString m_media;
    const Settings m_settings;
    QPointer<MpvPlayer> m_player;
    QPointer<MpvVideoOutput> m_videoOutput;
    QList<QMetaObject::Connection> m_subscriptions;

    bool m_isInitialized = false;
    bool m_hasError = false;
    std::optional<QString> m_errorDescription;
    std::chrono::milliseconds m_duration{0};
    std::chrono::milliseconds m_position{0};
    bool m_isPlaying = false;
    QSizeF m_size{0, 0};
    QString m_dataSource;
    qint64 m_rotation = 0;   // degrees, from the video's metadata
    qint64 m_codedWidth = 0; // sizes as decoded, before the rotation
    qint64 m_codedHeight = 0;
};

} // namespace quillet
