#pragma once

#include "core/utils/standard_directories.h"

#include <QCoroTask>
#include <QTemporaryDir>

#include <exception>

#include <gtest/gtest.h>

namespace quillet::test {

// Runs a task to its end and returns what it threw. QCoro::waitFor alone never returns when the
// task throws, so every task that may fail is waited for through this.
template <typename T>
std::exception_ptr waitForFailure(QCoro::Task<T> task)
{
    std::exception_ptr failure;
    QCoro::waitFor([&]() -> QCoro::Task<void> {
        try {
            co_await std::move(task);
        } catch (...) {
            failure = std::current_exception();
        }
    }());
    return failure;
}

// Rethrows what the task threw, so that EXPECT_THROW and try/catch work on tasks.
template <typename T>
void waitRethrowing(QCoro::Task<T> task)
{
    if (std::exception_ptr failure = waitForFailure(std::move(task)))
        std::rethrow_exception(failure);
}

// Points the application's directories at a fresh temporary root for one test.
class StoreFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        StandardDirectories::setRoot(m_root.path());
    }
    void TearDown() override { StandardDirectories::setRoot({}); }

    QString rootPath() const { return m_root.path(); }

    QTemporaryDir m_root;
};

} // namespace quillet::test
