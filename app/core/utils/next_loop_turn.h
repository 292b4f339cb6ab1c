#pragma once

#include <QCoreApplication>
#include <QMetaObject>

#include <coroutine>

namespace quillet {

// co_await NextLoopTurn{} resumes the coroutine in a later turn of the application's event loop,
// so that the window paints between two long steps.
struct NextLoopTurn
{
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) const
    {
        QMetaObject::invokeMethod(QCoreApplication::instance(), [handle] { handle.resume(); }, Qt::QueuedConnection);
    }
    void await_resume() const noexcept {}
};

} // namespace quillet
