#pragma once

#include <QSemaphore>
#include <QThreadPool>

#include <memory>

namespace quillet::test {

// Keeps every worker of a pool (the shared one unless told) busy while it lives, so that work
// handed to the pool (a caption list's decoding or encoding) ends only after what the test does
// meanwhile.
class HeldWorkers
{
public:
    explicit HeldWorkers(QThreadPool *pool = QThreadPool::globalInstance()) : m_count(pool->maxThreadCount())
    {
        for (int i = 0; i < m_count; ++i)
            pool->start([release = m_release] { release->acquire(); });
    }
    ~HeldWorkers() { m_release->release(m_count); }
    HeldWorkers(const HeldWorkers &) = delete;
    HeldWorkers &operator=(const HeldWorkers &) = delete;

private:
    int m_count;
    std::shared_ptr<QSemaphore> m_release = std::make_shared<QSemaphore>();
};

} // namespace quillet::test
