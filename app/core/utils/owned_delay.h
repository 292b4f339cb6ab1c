#pragma once

#include <QMetaObject>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <coroutine>
#include <memory>

namespace quillet {

// A pause taken on behalf of an object. `co_await OwnedDelay(owner, delay)` resumes when the
// delay has passed, or at once when the owner is destroyed first, and yields true only in the
// first case. A plain timer would keep a closed screen's coroutine suspended for good, holding
// everything it captured; this one lets it return without touching the screen.
//
// The answer comes from the awaiter rather than from a QPointer: a widget announces its
// destruction before its guarded pointers are cleared. Take it into a named value rather than
// awaiting inside an if condition: g++ 12 resumes such a coroutine into a broken frame when no
// local variable precedes the condition.
class OwnedDelay
{
public:
    OwnedDelay(QObject *owner, std::chrono::milliseconds delay);
    ~OwnedDelay();
    OwnedDelay(OwnedDelay &&) noexcept = default; // moved only before it is awaited
    OwnedDelay &operator=(OwnedDelay &&) = delete;

    bool await_ready() const noexcept { return m_owner == nullptr; }
    void await_suspend(std::coroutine_handle<> awaiting);
    bool await_resume() const noexcept { return m_ownerAlive; }

private:
    void end(bool ownerAlive);

    QObject *m_owner;
    std::chrono::milliseconds m_delay;
    std::unique_ptr<QTimer> m_timer; // made when the pause starts
    QMetaObject::Connection m_ownerGone;
    std::coroutine_handle<> m_awaiting;
    bool m_ownerAlive = false;
};

} // namespace quillet
