/*
 * Lazily creates one named thread pool owned by the application object and returns it. A mutex
 * makes concurrent first calls share a single pool.
 */
#include "core/utils/bulk_work_pool.h"

#include <QCoreApplication>
#include <QMutex>
#include <QPointer>
#include <QThreadPool>

namespace quillet::BulkWorkPool {

QThreadPool *instance()
{
    static QMutex mutex;
    static QPointer<QThreadPool> pool;
    const QMutexLocker lock(&mutex);
    if (!pool) {
        pool = new QThreadPool(QCoreApplication::instance());
        pool->setObjectName(QStringLiteral("BulkWorkPool"));
    }
    return pool;
}

} // namespace quillet::BulkWorkPool
