#pragma once

#include <QObject>
#include <QPointer>

namespace quillet {

class AppVideoController;

// Keeps the display awake while the watched player plays, and lets it sleep again when the
// player pauses, goes away or this object does. Several may be alive at once (a page beneath
// another keeps its view): the display stays awake while any of them sees its player playing.
class PlaybackKeepAwake : public QObject
{
    Q_OBJECT

public:
    explicit PlaybackKeepAwake(QObject *parent = nullptr);
    ~PlaybackKeepAwake() override;

    // nullptr stops watching.
    void watch(AppVideoController *player);

private:
    void follow();
    void hold(bool holding);

    QPointer<AppVideoController> m_player;
    QList<QMetaObject::Connection> m_connections;
    bool m_holding = false;
};

} // namespace quillet
