/*
 * Each pool is made lazily under one shared mutex and parented to the application object. The
 * QPointer becomes null when that object deletes the pool, so a later call makes a fresh one.
 */
#include "core/utils/work_pools.h"

#include <QCoreApplication>
#include <QMutex>
#include <QPointer>
#include <QThreadPool>

namespace quillet {

namespace {

QThreadPool *ownedByTheApplication(QPointer<QThreadPool> &pool, const char *name)
{
    static QMutex mutex;
    const QMutexLocker lock(&mutex);
    if (!pool) {
        pool = new QThreadPool(QCoreApplication::instance());
        pool->setObjectName(QLatin1String(name));
    }
    return pool;
}

} // namespace

QThreadPool *BulkWorkPool::instance()
{
    static QPointer<QThreadPool> pool;
    return ownedByTheApplication(pool, "BulkWorkPool");
}

QThreadPool *AnswerWorkPool::instance()
{
    static QPointer<QThreadPool> pool;
    return ownedByTheApplication(pool, "AnswerWorkPool");
}

} // namespace quillet
