#pragma once

#include "core/services/video/app_video_controller.h"
#include "presentation/features/video_editor/position_notifier.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <memory>

namespace quillet {

// The horizontal scroll of the timeline strip, as the editor's scroll rules see it. Offsets
// count from the strip's start (its right edge: cards run right to left).
class TimelineScroller
{
public:
    virtual ~TimelineScroller() = default;
    virtual double scrollOffset() const = 0;
    virtual double maxScrollExtent() const = 0;
    virtual double viewportWidth() const = 0;
    virtual void animateScrollTo(double offset) = 0; // 300 ms, easing out
};

// The editor's player: opens the video, plays, pauses and seeks it, and samples its position
// for the screen. Two notifiers carry the position: one polled often (what playback logic
// reads) and one copied at the display's pace (what views paint). Both timers rest while the
// player is paused with no seek pending, and wake on any change the player reports.
// While playing, followDue(t) asks at most once per auto-scroll interval for the timeline to
// follow; scrollToCard() moves the timeline.
class EditorPlayback : public QObject
{
    Q_OBJECT
public:
    enum class VideoState { None, Initializing, Ready, Failed };

    struct Settings
    {
        VideoPlayerSettings player;
        std::chrono::milliseconds positionPollInterval{8};
        std::chrono::milliseconds displayInterval{33};
        std::chrono::milliseconds autoScrollInterval{500};
    };

    // Timeline geometry the scroll rule depends on.
    static constexpr double kCardWidth = 180.0;
    static constexpr double kCardPitch = 192.0;
    static constexpr double kStripPadding = 16.0;

    explicit EditorPlayback(Settings settings, QObject *parent = nullptr);
    ~EditorPlayback() override;

    // Creates the player for path (played from the network when address) and opens it paused,
    // looping, at full volume.
    QCoro::Task<> open(QString path, bool address);

    VideoState videoState() const { return m_videoState; }
    AppVideoController *controller() const { return m_controller.get(); }
    double duration() const { return m_duration; }
    bool isPlaying() const { return m_isPlaying; }
    PositionNotifier *positionNotifier() const { return m_positionNotifier; }
    PositionNotifier *displayPositionNotifier() const { return m_displayPositionNotifier; }

    // One tick of each timer (the timers call these).
    void pollPosition();
    void copyDisplayPosition();
    bool areSamplersRunning() const { return m_positionTimer.isActive() || m_displayTimer.isActive(); }

    QCoro::Task<> seekTo(double seconds);
    QCoro::Task<> togglePlayPause();

    void setTimelineScroller(TimelineScroller *scroller) { m_scroller = scroller; }
    TimelineScroller *timelineScroller() const { return m_scroller; }
    // Centres card index of count cards, unless it is within 10 px of there already.
    void scrollToCard(int index, int count);
    static double scrollTargetFor(int index, double viewportWidth);
    static QString formatTime(double seconds);

    // Stops the timers and releases the player; nothing wakes afterwards.
    void dispose();

signals:
    void videoStateChanged();
    void playingChanged(bool playing);
    void durationChanged(double seconds);
    void followDue(double seconds);

private:
    QCoro::Task<> onOpened(AppVideoController *controller);
    void startVideoUpdates();
    void onVideoUpdate();
    void wakeSamplers();
    bool samplersMayRest() const;
    void setVideoState(VideoState state);

    Settings m_settings;
    std::unique_ptr<AppVideoController> m_controller;
    VideoState m_videoState = VideoState::None;
    PositionNotifier *m_positionNotifier;
    PositionNotifier *m_displayPositionNotifier;
    double m_duration = 0.0;
    bool m_isPlaying = false;
    QMetaObject::Connection m_playerConnection;
    QTimer m_positionTimer;
    QTimer m_displayTimer;
    int m_pendingSeeks = 0;
    QElapsedTimer m_lastAutoScroll; // invalid until the first automatic scroll
    TimelineScroller *m_scroller = nullptr;
    bool m_disposed = false;
};

} // namespace quillet
