#pragma once

#include "core/utils/work_pools.h"

#include <QCoroFuture>
#include <QCoroTask>
#include <QFuture>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace quillet {

// Runs work on the answer pool and resumes the awaiting coroutine on its own thread with the
// result; an exception work throws is thrown again there, whatever its type.
template<class Work, class T = std::invoke_result_t<Work &>>
QCoro::Task<T> onWorker(Work work)
{
    struct Outcome
    {
        std::optional<T> value;
        std::exception_ptr error;
    };
    // Handed over beside the future, whose awaiting would copy a result: results here are long.
    auto outcome = std::make_shared<Outcome>();
    // Named: g++ 12 destroys a lambda's captures twice when the lambda is a temporary inside a
    // co_await expression.
    QFuture<void> running = QtConcurrent::run(AnswerWorkPool::instance(), [work = std::move(work), outcome]() mutable {
        try {
            outcome->value.emplace(work());
        } catch (...) {
            outcome->error = std::current_exception();
        }
    });
    co_await running;
    if (outcome->error)
        std::rethrow_exception(outcome->error);
    co_return std::move(*outcome->value);
}

// Lets go of value on a pool thread: freeing a project's whole caption list there keeps the
// window going. A shared pointer is freed there only if no other holder outlives this hand-over.
template<class T>
void releaseOnWorker(T value)
{
    BulkWorkPool::instance()->start([held = std::make_shared<T>(std::move(value))]() mutable { held.reset(); });
}

} // namespace quillet
