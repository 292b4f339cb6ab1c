/*
 * Counts, across every instance, the watchers that see their player playing. It asks the
 * platform's keep-awake service to switch on at the first such watcher and off when the last one
 * lets go.
 */
#include "presentation/shared/playback_keep_awake.h"

#include "core/services/video/app_video_controller.h"
#include "platform/keep_awake.h"
#include "platform/plugin_registry.h"

namespace quillet {
namespace {

int s_holders = 0; // every PlaybackKeepAwake lives on the UI thread

// Does nothing when the platform offers no keep-awake service.
void setKeepAwake(bool enabled)
{
    if (const auto keepAwake = platform::PluginRegistry::instance().get<platform::KeepAwake>())
        keepAwake->setEnabled(enabled);
}

} // namespace

PlaybackKeepAwake::PlaybackKeepAwake(QObject *parent) : QObject(parent)
{
}

PlaybackKeepAwake::~PlaybackKeepAwake()
{
    hold(false);
}

void PlaybackKeepAwake::watch(AppVideoController *player)
{
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    m_player = player;
    if (player) {
        m_connections.append(connect(player, &AppVideoController::changed, this, &PlaybackKeepAwake::follow));
        // A destroyed player releases the hold at once, since no changed signal will follow.
        m_connections.append(connect(player, &QObject::destroyed, this, [this] { hold(false); }));
    }
    follow();
}

void PlaybackKeepAwake::follow()
{
    hold(m_player && m_player->isPlaying());
}

void PlaybackKeepAwake::hold(bool holding)
{
    if (holding == m_holding)
        return;
    m_holding = holding;
    s_holders += holding ? 1 : -1;
    // Example: the count going 0 to 1 enables, 1 to 2 and 2 to 1 change nothing, and 1 to 0
    // disables.
    if (s_holders == (holding ? 1 : 0))
        setKeepAwake(holding);
}

} // namespace quillet
