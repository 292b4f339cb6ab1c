#include "core/services/render/unfinished_renders.h"

#include "core/services/render/render_session.h"
#include "core/utils/work_pools.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QHash>
#include <QLockFile>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <memory>

namespace quillet::UnfinishedRenders {
namespace {

QString markPath(const QString &session)
{
    return QDir(session).filePath(QString::fromLatin1(kMarkName));
}

struct HeldMark
{
    std::shared_ptr<QLockFile> lock;
    QMetaObject::Connection atExit;
};

// The marks this program holds, by session. Touched on the event loop's thread only.
QHash<QString, HeldMark> &heldMarks()
{
    static QHash<QString, HeldMark> marks;
    return marks;
}

// A link in place of one of our names is removed as a link; what it points at stays.
void removeOwnEntry(const QString &path)
{
    const QFileInfo entry(path);
    if (entry.isSymLink() || !entry.isDir())
        QFile::remove(path);
    else
        QDir(path).removeRecursively(); // never descends into a link
}

void removeFramesAndOutput(const QString &session)
{
    removeOwnEntry(RenderSession::framesFolder(session));
    removeOwnEntry(RenderSession::outputPath(session));
}

// The mark goes last, so a removal cut short is taken up again at the next start.
void removeUnfinished(const QString &session, QLockFile &mark)
{
    removeFramesAndOutput(session);
    mark.unlock();
    QDir().rmdir(session); // only when empty
}

bool isMarkedSession(const QFileInfo &entry)
{
    if (!entry.fileName().startsWith(QLatin1String(RenderSession::kFolderPrefix)) || !entry.isDir()
        || entry.isSymLink())
        return false;
    const QFileInfo mark(markPath(entry.filePath()));
    return mark.isFile() && !mark.isSymLink();
}

} // namespace

bool begin(const QString &session)
{
    auto mark = std::make_shared<QLockFile>(markPath(session));
    if (!mark->tryLock(0))
        return false;
    // A pool is destroyed once its last job has ended: no frame writer of this program is left,
    // and no event loop runs to end the render.
    const QMetaObject::Connection atExit =
        QObject::connect(BulkWorkPool::instance(), &QObject::destroyed, [session, mark] {
            heldMarks().remove(session);
            removeUnfinished(session, *mark);
        });
    heldMarks().insert(session, HeldMark{mark, atExit});
    return true;
}

void end(const QString &session)
{
    const HeldMark held = heldMarks().take(session);
    QObject::disconnect(held.atExit);
    if (held.lock)
        held.lock->unlock();
}

void removeLeftovers(const QString &documents)
{
    QDirIterator sessions(documents, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    while (sessions.hasNext()) {
        sessions.next();
        const QFileInfo session = sessions.fileInfo();
        if (!isMarkedSession(session))
            continue;
        QLockFile mark(markPath(session.filePath()));
        mark.setStaleLockTime(0); // a render may run for hours: only a mark whose program is gone is stale
        if (mark.tryLock(0))
            removeUnfinished(session.filePath(), mark);
    }
}

QFuture<void> startRemovingLeftovers(const QString &documents)
{
    return QtConcurrent::run(BulkWorkPool::instance(), [documents] { removeLeftovers(documents); });
}

} // namespace quillet::UnfinishedRenders
