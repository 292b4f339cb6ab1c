/*
 * Lets synchronous test bodies wait on QCoro tasks: a wrapper coroutine records the result or
 * exception and a done flag, and QTest::qWaitFor runs the Qt event loop until that flag is set or
 * the timeout passes.
 */
#pragma once

#include <QCoroTask>
#include <QTest>

#include <exception>
#include <optional>

namespace quillet::test {

// Drives a task on the test's event loop until it ends; rethrows its failure.
template<class T>
T awaitTask(QCoro::Task<T> task, int timeoutMs = 120000)
{
    std::optional<T> value;
    std::exception_ptr error;
    bool done = false;
    auto runner = [&]() -> QCoro::Task<> {
        try {
            value = co_await std::move(task);
        } catch (...) {
            error = std::current_exception();
        }
        done = true;
    };
    // QCoro tasks start at once and run up to their first suspension, so the wait below only pumps
    // events until the lambda sets done.
    runner();
    if (!QTest::qWaitFor([&] { return done; }, timeoutMs))
        throw std::runtime_error("task did not finish in time");
    if (error)
        std::rethrow_exception(error);
    return std::move(*value);
}

// Wraps a void task into Task<bool> so it can reuse the typed overload, since std::optional<void>
// is ill-formed; the bool is discarded.
inline void awaitTask(QCoro::Task<> task, int timeoutMs = 120000)
{
    auto wrapped = [](QCoro::Task<> inner) -> QCoro::Task<bool> {
        co_await std::move(inner);
        co_return true;
    };
    awaitTask(wrapped(std::move(task)), timeoutMs);
}

} // namespace quillet::test
