#include "core/utils/owned_delay.h"

namespace quillet {

OwnedDelay::OwnedDelay(QObject *owner, std::chrono::milliseconds delay) : m_owner(owner), m_delay(delay)
{
}

OwnedDelay::~OwnedDelay()
{
    // The awaiting coroutine may be destroyed while suspended: nothing must call back into it.
    QObject::disconnect(m_ownerGone);
}

void OwnedDelay::await_suspend(std::coroutine_handle<> awaiting)
{
    m_awaiting = awaiting;
    m_timer = std::make_unique<QTimer>();
    m_timer->setSingleShot(true);
    QObject::connect(m_timer.get(), &QTimer::timeout, m_timer.get(), [this] { end(true); });
    m_ownerGone = QObject::connect(m_owner, &QObject::destroyed, m_timer.get(), [this] { end(false); });
    m_timer->start(m_delay);
}

void OwnedDelay::end(bool ownerAlive)
{
    QObject::disconnect(m_ownerGone);
    m_timer->stop();
    m_ownerAlive = ownerAlive;
    m_awaiting.resume(); // may destroy this awaiter with its frame: nothing is touched after it
}

} // namespace quillet
