#include "core/utils/folder_removal.h"

#include "core/utils/work_pools.h"

#include <QDir>
#include <QSet>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

namespace quillet::FolderRemoval {
namespace {

// Touched on the event loop's thread only.
QSet<QString> &owed()
{
    static QSet<QString> folders;
    return folders;
}

} // namespace

QFuture<void> start(const QString &folder)
{
    owed().remove(folder);
    return QtConcurrent::run(BulkWorkPool::instance(), [folder] { QDir(folder).removeRecursively(); });
}

void owe(const QString &folder)
{
    if (folder.isEmpty())
        return;
    owed().insert(folder);
    // A pool is destroyed once its last job has ended: nothing of this program writes into the
    // folder any more, and no event loop runs to end the work that owes it.
    QObject::connect(BulkWorkPool::instance(), &QObject::destroyed, [folder] {
        if (owed().remove(folder))
            QDir(folder).removeRecursively();
    });
}

} // namespace quillet::FolderRemoval
