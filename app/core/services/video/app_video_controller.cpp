/*
 * Opens one media file or http(s) address in libmpv and mirrors the player's state for screens.
 * initialize() subscribes to the MpvPlayer's signals and runs an MpvStarted job on a worker, which
 * makes the core and render context and asks for the media. It then hands the results to the
 * player and its video output, and waits for openFinished, a settle delay and one batched read of
 * the properties. After that, observed property changes reach onPropertyChanged, which keeps
 * duration, position, playing and the display size current, turning the coded size by the video's
 * rotation. The playback calls only forward to the player and do nothing once dispose() has
 * released it.
 */
#include "core/services/video/app_video_controller.h"

#include "core/errors/app_exception.h"
#include "core/services/video/mpv_player.h"
#include "core/services/video/mpv_start.h"
#include "core/services/video/mpv_video_output.h"
#include "core/utils/network_address.h"
#include "core/utils/worker_task.h"

#include <QCoroSignal>
#include <QCoroTimer>
#include <QFileInfo>
#include <QTimer>

#include <mpv/client.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace quillet {

namespace {

QString playerReleased()
{
    return QStringLiteral("The video player was released");
}

// Converts seconds from libmpv to whole milliseconds, rounding to nearest and clamping negatives
// to zero: 12.3456 gives 12346 ms, and -0.2 gives 0 ms.
std::chrono::milliseconds toDuration(double seconds)
{
    return std::chrono::milliseconds(std::llround(std::max(0.0, seconds) * 1000.0));
}

// True for rotations that swap width and height: 90, 270 and -90 give true, while 0, 180 and 360
// give false.
bool isQuarterTurn(qint64 degrees)
{
    return std::abs(degrees) % 180 == 90;
}

// Passes on the controller's openFinished, and ends the wait when the controller is destroyed
// first: a wait on the controller itself would then stay suspended for good.
class OpenWait : public QObject
{
    Q_OBJECT
public:
    // A destroyed controller also ends the wait, so the awaiting coroutine resumes and then finds
    // its QPointer null instead of staying suspended.
    explicit OpenWait(AppVideoController *controller)
    {
        connect(controller, &AppVideoController::openFinished, this, &OpenWait::ended);
        connect(controller, &QObject::destroyed, this, [this] { emit ended(playerReleased()); });
    }

signals:
    void ended(const QString &error);
};

} // namespace

std::unique_ptr<AppVideoController> AppVideoController::file(const QString &path, const Settings &settings)
{
    return std::unique_ptr<AppVideoController>(new AppVideoController(Media::File, path, settings));
}

std::unique_ptr<AppVideoController> AppVideoController::networkUrl(const QUrl &address, const Settings &settings)
{
    return std::unique_ptr<AppVideoController>(
        new AppVideoController(Media::Network, address.toString(QUrl::FullyEncoded), settings));
}

AppVideoController::AppVideoController(Media kind, QString media, const Settings &settings)
    : m_kind(kind), m_media(std::move(media)), m_settings(settings)
{
    m_player = new MpvPlayer(MpvPlayer::Options{settings.audioOutput});
    m_videoOutput = new MpvVideoOutput(m_player);
    connect(m_videoOutput, &MpvVideoOutput::frameSizeWanted, this, &AppVideoController::requestFrameSize);
}

AppVideoController::~AppVideoController()
{
    dispose();
}

double AppVideoController::aspectRatio() const
{
    if (m_size.width() > 0 && m_size.height() > 0)
        return m_size.width() / m_size.height();
    return 16.0 / 9.0;
}

std::optional<double> AppVideoController::playerVolume() const
{
    return m_player ? m_player->getDouble("volume") : std::nullopt;
}

QCoro::Task<void> AppVideoController::initialize()
{
    QPointer<AppVideoController> self = this;
    // Files are made absolute so the same path is loaded and shown by dataSource(); addresses keep
    // their fully encoded form. startPlan() reads this value, so it must be set before the start.
    m_dataSource = m_kind == Media::File ? QFileInfo(m_media).absoluteFilePath() : m_media;
    try {
        if (!m_player || !m_videoOutput)
            throw VideoException(playerReleased());
        // Checked before any player work, so a refused address leaves no core behind.
        if (m_kind == Media::Network && !isNetworkAddress(QUrl(m_media)))
            throw VideoException(QStringLiteral("Only http and https addresses can be played"));
        subscribe();
        OpenWait wait(this);
        // Yields an empty optional when openTimeout passes without openFinished, an empty string
        // when the media loaded, and the error text otherwise.
        auto opened = qCoro(&wait, &OpenWait::ended, m_settings.openTimeout);
        // The core, its render context and the request for the media are made in one job off the
        // window's thread, opening paused: the media loads while the window draws.
        useMpvNumericLocale();
        auto start = [plan = startPlan()] { return MpvStarted::run(plan); };
        // The job finishes even if the controller dies meanwhile; what it made is then freed with
        // discard() below.
        MpvStarted started = co_await onWorker(std::move(start));
        if (!self) {
            started.discard();
            co_return;
        }
        // Throws after freeing the started core when it cannot be handed over; the catch below
        // records that error.
        takeStarted(started);
        const std::optional<QString> openError = co_await std::move(opened);
        if (!self)
            co_return;
        if (!openError)
            throw VideoException(QStringLiteral("Opening the media timed out"));
        if (!openError->isEmpty())
            throw VideoException(*openError);

        QTimer settle;
        settle.setSingleShot(true);
        settle.start(m_settings.settleDelay);
        co_await settle;
        if (!self)
            co_return;
        co_await copyPlayerState();
        if (!self)
            co_return;
        // changed() comes only after the settle wait and the copy, so screens see isInitialized()
        // turn true with the copied state already in place.
        m_isInitialized = true;
        emit changed();
    } catch (const AppException &error) {
        if (self)
            recordError(error.message());
        throw VideoException(error.message());
    }
}

MpvStartPlan AppVideoController::startPlan() const
{
    MpvStartPlan plan;
    plan.audioOutput = m_settings.audioOutput.toUtf8();
    plan.renderContext = true;
    // Observed in this order: duration, position, playing, width, height; then the rotation
    // that turns the decoded size into the display size.
    plan.observed = {{"duration", MPV_FORMAT_DOUBLE}, {"time-pos", MPV_FORMAT_DOUBLE}, {"pause", MPV_FORMAT_FLAG},
                     {"width", MPV_FORMAT_INT64},     {"height", MPV_FORMAT_INT64},
                     {"current-tracks/video/demux-rotation", MPV_FORMAT_INT64}};
    plan.paused = true; // opening never starts playback
    plan.load = m_dataSource;
    return plan;
}

void AppVideoController::takeStarted(MpvStarted &started)
{
    const bool released = !m_player || !m_videoOutput;
    // adopt() refuses when the player already holds a core or was released; the render context
    // then goes back with the rest through discard().
    if (!released && started.error.isEmpty() && m_player->adopt(started)) {
        // Exchanged to null so that started no longer holds the context the output has taken, and
        // a later discard() leaves it alone.
        m_videoOutput->adopt(std::exchange(started.renderContext, nullptr));
        return;
    }
    // A start that reports no error text but still cannot be adopted gets the released-player
    // text.
    const QString error = released || started.error.isEmpty() ? playerReleased() : started.error;
    started.discard();
    throw VideoException(error);
}

void AppVideoController::recordError(const QString &text)
{
    m_hasError = true;
    m_errorDescription = text;
    // An error also clears isInitialized(), so a failed open never reads as ready.
    m_isInitialized = false;
    emit changed();
}

void AppVideoController::subscribe()
{
    // Returns early when already connected, so repeated calls add no duplicate connections.
    if (!m_subscriptions.isEmpty())
        return;
    // Connected before the start, whose first events wait for them; the start observes the
    // properties (startPlan()).
    m_subscriptions.append(
        connect(m_player, &MpvPlayer::propertyChanged, this, &AppVideoController::onPropertyChanged));
    m_subscriptions.append(connect(m_player, &MpvPlayer::endFile, this, [this](bool failed, const QString &text) {
        // Only failed ends that carry a message count; a normal end, or a failure libmpv gave no
        // text for, changes nothing.
        if (!failed || text.isEmpty())
            return;
        m_hasError = true;
        m_errorDescription = text;
        emit changed();
        // Also ends initialize()'s wait with this error; after opening, nothing waits on it and
        // only the error state remains.
        emit openFinished(text);
    }));
    m_subscriptions.append(
        connect(m_player, &MpvPlayer::fileLoaded, this, [this] { emit openFinished(QString()); }));
}

void AppVideoController::onPropertyChanged(const QString &name, const QVariant &value)
{
    if (name == QLatin1String("duration")) {
        if (value.isValid()) {
            m_duration = toDuration(value.toDouble());
            emit changed();
        }
    } else if (name == QLatin1String("time-pos")) {
        if (value.isValid()) {
            m_position = toDuration(value.toDouble());
            emit changed();
        }
    } else if (name == QLatin1String("pause")) {
        if (value.isValid()) {
            // libmpv reports pause, so playing is its inverse.
            m_isPlaying = !value.toBool();
            emit changed();
        }
    } else if (name == QLatin1String("width") || name == QLatin1String("height")) {
        if (value.isValid())
            applyDimension(name == QLatin1String("width"), value.toLongLong());
    } else if (name == QLatin1String("current-tracks/video/demux-rotation")) {
        // A rotation that can no longer be read counts as none.
        const qint64 rotation = value.isValid() ? value.toLongLong() : 0;
        // The display size is recomputed only when a quarter turn comes or goes: 0 to 180 keeps
        // it, while 0 to 90 swaps width and height. m_rotation is set first because
        // updateDisplaySize() reads it.
        if (isQuarterTurn(rotation) != isQuarterTurn(m_rotation)) {
            m_rotation = rotation;
            updateDisplaySize();
        }
        // Stored in every case so that later comparisons and applyDimension() use the newest
        // angle.
        m_rotation = rotation;
    }
}

void AppVideoController::applyDimension(bool width, qint64 value)
{
    // Zero or negative sizes are ignored, keeping the last real one.
    if (value <= 0)
        return;
    (width ? m_codedWidth : m_codedHeight) = value;
    // Under a quarter turn, a coded dimension lands on the other display side: with rotation 90, a
    // width of 1920 sets the display height to 1920.
    const bool landsOnWidth = width != isQuarterTurn(m_rotation);
    if (landsOnWidth)
        m_size.setWidth(static_cast<double>(value));
    else
        m_size.setHeight(static_cast<double>(value));
    updateFrameSize();
    emit changed();
}

void AppVideoController::updateFrameSize()
{
    if (m_videoOutput)
        m_videoOutput->setFrameSize(QSize(int(m_codedWidth), int(m_codedHeight)), int(m_rotation));
}

void AppVideoController::updateDisplaySize()
{
    // Until both coded sides are known, m_size keeps what applyDimension() set.
    if (m_codedWidth <= 0 || m_codedHeight <= 0)
        return;
    const bool turned = isQuarterTurn(m_rotation);
    // For example, coded 1920x1080 at rotation 270 gives a display size of 1080x1920.
    m_size = QSizeF(static_cast<double>(turned ? m_codedHeight : m_codedWidth),
                    static_cast<double>(turned ? m_codedWidth : m_codedHeight));
    updateFrameSize();
    emit changed();
}

// Connected to the output's frameSizeWanted. The replies carry user data 0, so drainEvents emits
// them as propertyChanged and they reach onPropertyChanged like observed changes. No subscriptions
// means not yet subscribed or already disposed, and then no reply would be handled.
void AppVideoController::requestFrameSize()
{
    // libmpv reports the size some time after the first frame is decoded, at times only when the
    // state is copied; asked for, it comes as soon as the player core answers.
    if (!m_player || m_subscriptions.isEmpty())
        return;
    m_player->request("width", MPV_FORMAT_INT64);
    m_player->request("height", MPV_FORMAT_INT64);
    m_player->request("current-tracks/video/demux-rotation", MPV_FORMAT_INT64);
}

QCoro::Task<void> AppVideoController::copyPlayerState()
{
    // Read without blocking: the player core answers only between the first frames it decodes.
    QPointer<AppVideoController> self = this;
    if (!m_player)
        throw VideoException(playerReleased());
    // Named: g++ 12 cannot build the list as a temporary inside a co_await expression.
    QList<MpvPlayer::PropertyRead> properties{
        {"duration", MPV_FORMAT_DOUBLE}, {"time-pos", MPV_FORMAT_DOUBLE},
        {"pause", MPV_FORMAT_FLAG},      {"current-tracks/video/demux-rotation", MPV_FORMAT_INT64},
        {"width", MPV_FORMAT_INT64},     {"height", MPV_FORMAT_INT64},
    };
    // One batched request. The hash comes back empty when the player has no core or is destroyed
    // before all replies arrive, which leaves duration and position at zero and playing false
    // below.
    const QHash<QString, QVariant> state = co_await m_player->read(std::move(properties));
    if (!self)
        co_return;
    if (!m_player)
        throw VideoException(playerReleased());
    const auto valueOf = [&state](const char *name) { return state.value(QString::fromLatin1(name)); };
    const QVariant duration = valueOf("duration"), position = valueOf("time-pos"), paused = valueOf("pause");
    const QVariant rotation = valueOf("current-tracks/video/demux-rotation");
    // Missing values fall back to zero and paused here, unlike onPropertyChanged, which ignores
    // them.
    m_duration = toDuration(duration.isValid() ? duration.toDouble() : 0.0);
    m_position = toDuration(position.isValid() ? position.toDouble() : 0.0);
    m_isPlaying = paused.isValid() && !paused.toBool();
    // Rotation is applied before width and height so that updateDisplaySize() turns the size by
    // the angle just read.
    if (rotation.isValid())
        m_rotation = rotation.toLongLong();
    const qint64 width = valueOf("width").toLongLong();
    const qint64 height = valueOf("height").toLongLong();
    // Only a full pair replaces the coded size; otherwise the size set by property events stands.
    // Apart from updateDisplaySize(), nothing here emits changed(); initialize() does so
    // afterwards.
    if (width > 0 && height > 0) {
        m_codedWidth = width;
        m_codedHeight = height;
        updateDisplaySize();
    }
}

QCoro::Task<void> AppVideoController::play()
{
    if (m_player)
        m_player->setFlag("pause", false);
    co_return;
}

QCoro::Task<void> AppVideoController::pause()
{
    if (m_player)
        m_player->setFlag("pause", true);
    co_return;
}

QCoro::Task<void> AppVideoController::seekTo(std::chrono::milliseconds position)
{
    // Milliseconds become seconds: 1500 ms seeks to 1.5 s.
    if (m_player)
        m_player->seek(static_cast<double>(position.count()) / 1000.0);
    co_return;
}

QCoro::Task<void> AppVideoController::setVolume(double volume)
{
    // Maps 0..1 to libmpv's 0..100: 0.35 sets 35, and 1.7 is clamped to 100.
    if (m_player)
        m_player->setDouble("volume", std::clamp(volume, 0.0, 1.0) * 100.0);
    co_return;
}

QCoro::Task<void> AppVideoController::setLooping()
{
    if (m_player) {
        // Only the file loops; playlist looping is switched off.
        m_player->setString("loop-file", "yes");
        m_player->setString("loop-playlist", "no");
    }
    co_return;
}

void AppVideoController::dispose()
{
    // Disconnected first so that signals from the player no longer change this controller's state.
    // A second call finds nothing left to do, as when the destructor runs after an explicit
    // dispose().
    for (const QMetaObject::Connection &subscription : std::as_const(m_subscriptions))
        disconnect(subscription);
    m_subscriptions.clear();
    // The render context goes before the player core, as libmpv requires.
    if (m_videoOutput) {
        m_videoOutput->release();
        m_videoOutput->deleteLater();
        m_videoOutput = nullptr;
    }
    if (m_player) {
        m_player->release();
        m_player->deleteLater();
        // Null from here on, so every playback call becomes a no-op and playerVolume() gives
        // nullopt.
        m_player = nullptr;
    }
}

} // namespace quillet

#include "app_video_controller.moc"
