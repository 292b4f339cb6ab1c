/*
 * Resolves the application's directories either under a root set by setRoot or under the
 * platform's writable application data location, and passes each one through makeOwnFolder before
 * returning it. The override root is shared state guarded by one mutex, so setRoot and the lookups
 * may be called from different threads.
 */
#include "core/utils/standard_directories.h"

#include "core/utils/private_files.h"

#include <QDir>
#include <QMutex>
#include <QStandardPaths>

namespace quillet {
namespace {

QMutex rootMutex;
QString overrideRoot;

// Our folders hold the user's media: other accounts get no way in, also into a folder that an
// earlier version made open.
QString ensured(const QString &path)
{
    PrivateFiles::makeOwnFolder(path);
    return path;
}

QString underRoot(const QString &name)
{
    QMutexLocker lock(&rootMutex);
    if (!overrideRoot.isEmpty())
        return ensured(QDir(overrideRoot).filePath(name));
    // An empty result means no root is set, and the caller falls back to the real location.
    return {};
}

QString appData()
{
    return ensured(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
}

} // namespace

QString StandardDirectories::documents()
{
    const QString overridden = underRoot(QStringLiteral("documents"));
    return overridden.isEmpty() ? ensured(QDir(appData()).filePath(QStringLiteral("documents"))) : overridden;
}

QString StandardDirectories::applicationSupport()
{
    const QString overridden = underRoot(QStringLiteral("application-support"));
    return overridden.isEmpty() ? ensured(QDir(appData()).filePath(QStringLiteral("application-support")))
                                : overridden;
}

QString StandardDirectories::temporary()
{
    const QString overridden = underRoot(QStringLiteral("tmp"));
    // Without a root, the system temporary path is returned as it is: no folder is made or
    // restricted there.
    return overridden.isEmpty() ? QDir::tempPath() : overridden;
}

void StandardDirectories::setRoot(const QString &root)
{
    QMutexLocker lock(&rootMutex);
    overrideRoot = root;
}

} // namespace quillet
