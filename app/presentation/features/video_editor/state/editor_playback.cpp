/*
 * Drives the editor's video player and samples its position. open creates the controller and
 * initializes it, then hands over to onOpened, which applies looping and volume, publishes
 * duration and playing state, and starts the samplers. After every await the code checks that the
 * object still exists and still owns the same controller, so a reopen or dispose during an await
 * leaves the older task without effect. Two precise timers feed the notifiers: pollPosition
 * samples the player, and copyDisplayPosition copies that value for the views and stops both
 * timers once samplersMayRest holds. Player change signals and seeks wake the timers again, and
 * dispose, also run from the destructor, stops everything.
 */
#include "presentation/features/video_editor/state/editor_playback.h"

#include "core/errors/error_code.h"
#include "core/utils/log.h"

#include <QPointer>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace quillet {
namespace {

QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// Turns a millisecond duration into fractional seconds, e.g. 1500 ms gives 1.5.
double seconds(std::chrono::milliseconds value)
{
    return double(value.count()) / 1000.0;
}

void logLine(const QString &text)
{
    Log::line(text);
}

} // namespace

// Both notifiers are children of this object, so Qt deletes them with it. The timers are created
// stopped and only start through wakeSamplers.
EditorPlayback::EditorPlayback(Settings settings, QObject *parent)
    : QObject(parent)
    , m_settings(std::move(settings))
    , m_positionNotifier(new PositionNotifier(this))
    , m_displayPositionNotifier(new PositionNotifier(this))
{
    // Precise timers keep the short default intervals (8 ms and 33 ms) from being coarsened.
    m_positionTimer.setTimerType(Qt::PreciseTimer);
    m_positionTimer.setInterval(m_settings.positionPollInterval);
    m_displayTimer.setTimerType(Qt::PreciseTimer);
    m_displayTimer.setInterval(m_settings.displayInterval);
    connect(&m_positionTimer, &QTimer::timeout, this, &EditorPlayback::pollPosition);
    connect(&m_displayTimer, &QTimer::timeout, this, &EditorPlayback::copyDisplayPosition);
}

EditorPlayback::~EditorPlayback()
{
    dispose();
}

void EditorPlayback::setVideoState(VideoState state)
{
    m_videoState = state;
    emit videoStateChanged();
}

QCoro::Task<> EditorPlayback::open(QString path, bool address)
{
    // The QPointer turns null if this object is destroyed while the coroutine is suspended; the
    // checks after each await rely on it.
    QPointer<EditorPlayback> self(this);
    try {
        // If building the controller throws, the error is logged and the call ends with the state
        // and any previous controller unchanged. On success the assignment replaces an earlier
        // controller, which makes an earlier open's ownership checks fail.
        m_controller = address ? AppVideoController::networkUrl(QUrl(path), m_settings.player)
                               : AppVideoController::file(path, m_settings.player);
    } catch (const std::exception &) {
        logLine(QStringLiteral("[VideoEditor._initializeVideo] ERROR creating controller: ") + currentErrorText());
        logLine(QStringLiteral("[VideoEditor._initializeVideo] Video path: ") + path);
        co_return;
    }
    // The raw pointer is remembered so the code can tell after each await whether m_controller
    // still holds this same player.
    AppVideoController *controller = m_controller.get();
    setVideoState(VideoState::Initializing);

    try {
        co_await controller->initialize();
    } catch (const std::exception &) {
        logLine(QStringLiteral("[VideoEditor._initializeVideo] ERROR initializing video controller: ") + currentErrorText());
        logLine(QStringLiteral("[VideoEditor._initializeVideo] Video path that failed: ") + path);
        logLine(QStringLiteral("[VideoEditor._initializeVideo] Is network URL: ") + boolText(address));
        // Failed is set only while this open is still the current one; otherwise a newer open owns
        // the state.
        if (self && m_controller.get() == controller)
            setVideoState(VideoState::Failed);
        co_return;
    }
    if (!self || m_controller.get() != controller) {
        logLine(QStringLiteral("[VideoEditor._initializeVideo] Widget not mounted, aborting"));
        co_return;
    }
    co_await onOpened(controller);
}

QCoro::Task<> EditorPlayback::onOpened(AppVideoController *controller)
{
    QPointer<EditorPlayback> self(this);
    logLine(QStringLiteral("[VideoEditor._initializeVideo] Video initialized: duration=%1s, size=%2x%3, aspectRatio=%4, hasError=%5")
                .arg(seconds(controller->duration()))
                .arg(controller->size().width())
                .arg(controller->size().height())
                .arg(controller->aspectRatio())
                .arg(boolText(controller->hasError())));
    if (controller->hasError())
        logLine(QStringLiteral("[VideoEditor._initializeVideo] ERROR: Video has error: ")
                + controller->errorDescription().value_or(QString()));
    // The state follows isInitialized even when hasError is true; the error itself is only logged.
    setVideoState(controller->isInitialized() ? VideoState::Ready : VideoState::Failed);
    try {
        // Each setting is awaited separately and followed by the ownership check, so a dispose or
        // reopen between them stops the rest.
        co_await controller->setLooping();
        if (!self || m_controller.get() != controller)
            co_return;
        co_await controller->setVolume(1.0);
        if (!self || m_controller.get() != controller)
            co_return;
        logLine(QStringLiteral("[VideoEditor._initializeVideo] Video settings applied (looping: true, volume: 1.0)"));
        // Duration, playing state and the samplers start only after both settings succeed. An
        // exception in either one skips all of this, and the timers stay off.
        m_duration = seconds(controller->duration());
        m_isPlaying = controller->isPlaying();
        emit durationChanged(m_duration);
        emit playingChanged(m_isPlaying);
        m_positionNotifier->setValue(seconds(controller->position()));
        startVideoUpdates();
    } catch (const std::exception &) {
        logLine(QStringLiteral("[VideoEditor._initializeVideo] ERROR applying video settings: ") + currentErrorText());
    }
}

void EditorPlayback::startVideoUpdates()
{
    if (!m_controller || !m_controller->isInitialized())
        return;
    // The change connection is made once and kept until dispose. Stopping both timers first makes
    // wakeSamplers restart them, because it only starts timers that are inactive.
    if (!m_playerConnection)
        m_playerConnection = connect(m_controller.get(), &AppVideoController::changed, this, &EditorPlayback::onVideoUpdate);
    m_positionTimer.stop();
    m_displayTimer.stop();
    wakeSamplers();
}

void EditorPlayback::wakeSamplers()
{
    if (m_disposed || !m_controller || !m_controller->isInitialized())
        return;
    // An interval of zero or less disables that timer entirely. A timer that is already active is
    // left running and keeps its phase.
    if (m_settings.positionPollInterval.count() > 0 && !m_positionTimer.isActive())
        m_positionTimer.start();
    if (m_settings.displayInterval.count() > 0 && !m_displayTimer.isActive())
        m_displayTimer.start();
}

bool EditorPlayback::samplersMayRest() const
{
    if (!m_controller || !m_controller->isInitialized())
        return true;
    // Rests only when no seek is pending, both the player and the cached flag say paused, the
    // polled position equals the player's, and the display shows that same value. For example,
    // paused at 12.3 s with the display at 12.3 s rests, but a display at 12.27 s needs one more
    // display tick.
    return m_pendingSeeks == 0 && !m_controller->isPlaying() && !m_isPlaying
        && seconds(m_controller->position()) == m_positionNotifier->value()
        && m_displayPositionNotifier->value() == m_positionNotifier->value();
}

void EditorPlayback::pollPosition()
{
    // A tick after the player was released, or before it was initialized, stops the poll timer
    // itself.
    if (!m_controller || !m_controller->isInitialized()) {
        m_positionTimer.stop();
        return;
    }
    const double t = seconds(m_controller->position());
    m_positionNotifier->setValue(t);
    const bool playing = m_controller->isPlaying();
    if (playing != m_isPlaying) {
        m_isPlaying = playing;
        emit playingChanged(playing);
    }
    // followDue fires on the first playing tick, then at most once per autoScrollInterval. With
    // 500 ms and 8 ms polling, roughly one poll in sixty emits it.
    if (playing && (!m_lastAutoScroll.isValid() || m_lastAutoScroll.elapsed() > m_settings.autoScrollInterval.count())) {
        m_lastAutoScroll.start();
        emit followDue(t);
    }
}

void EditorPlayback::copyDisplayPosition()
{
    m_displayPositionNotifier->setValue(m_positionNotifier->value());
    // Paused and shown where the player stands: nothing the timers drive can change until
    // the player reports a move (onVideoUpdate) or a seek starts.
    if (samplersMayRest()) {
        m_positionTimer.stop();
        m_displayTimer.stop();
    }
}

void EditorPlayback::onVideoUpdate()
{
    if (!m_controller || !m_controller->isInitialized())
        return;
    const bool playing = m_controller->isPlaying();
    if (playing != m_isPlaying) {
        m_isPlaying = playing;
        emit playingChanged(playing);
    }
    // A paused player whose reported position differs from the polled one also wakes the samplers,
    // so both notifiers catch up.
    if (playing || seconds(m_controller->position()) != m_positionNotifier->value())
        wakeSamplers();
}

double EditorPlayback::scrollTargetFor(int index, double viewportWidth)
{
    // Card start plus half its width, minus half the viewport. Example: index 3 in an 800 px
    // viewport gives 3*192 + 16 - 400 + 90 = 282.
    return index * kCardPitch + kStripPadding - viewportWidth / 2.0 + kCardWidth / 2.0;
}

void EditorPlayback::scrollToCard(int index, int count)
{
    if (!m_scroller || index < 0 || index >= count)
        return;
    const double target = scrollTargetFor(index, m_scroller->viewportWidth());
    // The target is clamped to [0, maxScrollExtent], and a negative extent counts as 0.
    if (std::abs(m_scroller->scrollOffset() - target) > 10.0)
        m_scroller->animateScrollTo(std::clamp(target, 0.0, std::max(0.0, m_scroller->maxScrollExtent())));
}

QCoro::Task<> EditorPlayback::seekTo(double t)
{
    QPointer<EditorPlayback> self(this);
    AppVideoController *controller = m_controller.get();
    if (!controller || !controller->isInitialized())
        co_return;
    // The samplers stay awake until the seek has finished, whichever way it ends.
    struct PendingSeek
    {
        // The guard's QPointer lets its destructor skip the decrement when the playback was
        // destroyed before the coroutine ended.
        QPointer<EditorPlayback> playback;
        explicit PendingSeek(EditorPlayback *p) : playback(p)
        {
            // The count keeps samplersMayRest false while any seek is outstanding; overlapping
            // seeks each hold it until they end.
            ++playback->m_pendingSeeks;
            playback->wakeSamplers();
        }
        ~PendingSeek()
        {
            if (playback)
                --playback->m_pendingSeeks;
        }
    } pending(this);
    try {
        // Read before the seek so that, if the player is found paused afterwards, playback resumes
        // at full volume.
        const bool wasPlaying = controller->isPlaying();
        // Rounded, not truncated: 1.005 s must land inside a caption that starts at 1.005 s.
        const std::chrono::milliseconds target(std::llround(t * 1000.0));
        co_await controller->seekTo(target);
        if (!self || m_controller.get() != controller)
            co_return;
        // The notifier gets the requested time rather than the player's report, so logic reading
        // it sees the target at once.
        m_positionNotifier->setValue(t);
        if (wasPlaying && !controller->isPlaying()) {
            co_await controller->setVolume(1.0);
            if (!self || m_controller.get() != controller)
                co_return;
            co_await controller->play();
        }
    } catch (const std::exception &) {
        logLine(QStringLiteral("Error seeking: ") + currentErrorText());
    }
}

QCoro::Task<> EditorPlayback::togglePlayPause()
{
    QPointer<EditorPlayback> self(this);
    AppVideoController *controller = m_controller.get();
    if (!controller || !controller->isInitialized())
        co_return;
    try {
        if (controller->isPlaying())
            co_await controller->pause();
        else
            co_await controller->play();
        if (!self || m_controller.get() != controller)
            co_return;
        // The flag is updated here as well as by the poll, so playingChanged fires once per real
        // change, whichever sees it first.
        if (controller->isPlaying() != m_isPlaying) {
            m_isPlaying = controller->isPlaying();
            emit playingChanged(m_isPlaying);
        }
    } catch (const std::exception &) {
        logLine(QStringLiteral("Error toggling play/pause: ") + currentErrorText());
    }
}

QString EditorPlayback::formatTime(double secondsValue)
{
    // Negative, zero, NaN and infinite inputs show 00:00. The fraction is cut and minutes are not
    // wrapped into hours, so 125.9 s shows 02:05 and 3600 s shows 60:00.
    const qint64 whole = std::isfinite(secondsValue) && secondsValue > 0 ? qint64(std::trunc(secondsValue)) : 0;
    return QStringLiteral("%1:%2").arg(whole / 60, 2, 10, QLatin1Char('0')).arg(whole % 60, 2, 10, QLatin1Char('0'));
}

void EditorPlayback::dispose()
{
    // Guarded because the destructor calls it again after any explicit call.
    if (m_disposed)
        return;
    m_disposed = true;
    m_positionTimer.stop();
    m_displayTimer.stop();
    if (m_controller) {
        // Disconnects before the controller is disposed and reset, so no change signal from it
        // reaches this object afterwards.
        disconnect(m_playerConnection);
        m_controller->dispose();
        m_controller.reset();
    }
    // The scroller is not owned; clearing the pointer makes scrollToCard do nothing afterwards.
    m_scroller = nullptr;
}

} // namespace quillet
