#pragma once

#include <QObject>

#include <QCoroSignal>
#include <QCoroTask>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>

namespace quillet {

// Signals that a watched task has finished.
class TaskCompletion : public QObject
{
    Q_OBJECT
signals:
    void finished();
};

namespace detail {

template<class T>
struct LimitedState
{
    TaskCompletion completion;
    std::optional<T> value;
    std::exception_ptr error;
    bool done = false;
};

struct Nothing
{
};

template<class T>
QCoro::Task<> runToState(QCoro::Task<T> task, std::shared_ptr<LimitedState<T>> state)
{
    try {
        state->value.emplace(co_await std::move(task));
    } catch (...) {
        state->error = std::current_exception();
    }
    state->done = true;
    emit state->completion.finished();
}

inline QCoro::Task<Nothing> asNothing(QCoro::Task<> task)
{
    co_await std::move(task);
    co_return Nothing{};
}

} // namespace detail

// Awaits task for at most limit. Returns its value, or nothing when the limit passed first; an
// error raised by the task in time is raised again here. The limit does not cancel the task:
// it runs on, and a late result is dropped.
template<class T>
QCoro::Task<std::optional<T>> withTimeLimit(QCoro::Task<T> task, std::chrono::milliseconds limit)
{
    auto state = std::make_shared<detail::LimitedState<T>>();
    detail::runToState(std::move(task), state); // runs detached; the state outlives either side
    if (!state->done)
        co_await qCoro(&state->completion, &TaskCompletion::finished, limit);
    if (!state->done)
        co_return std::nullopt;
    if (state->error)
        std::rethrow_exception(state->error);
    co_return std::move(state->value);
}

// The same for a task without a value: true when it finished within the limit.
inline QCoro::Task<bool> withTimeLimit(QCoro::Task<> task, std::chrono::milliseconds limit)
{
    const auto finished = co_await withTimeLimit(detail::asNothing(std::move(task)), limit);
    co_return finished.has_value();
}

} // namespace quillet
