/*
 * Opens the application's single object store on a worker thread and keeps it for access from the
 * UI thread. initialize starts one QtConcurrent open of the store directory and keeps its future
 * in m_opening, so overlapping callers await the same open. openInDirectory never lets an
 * exception out: it returns either the store or a wrapped error, which each awaiting caller
 * rethrows. store() and box() work only after initialize has succeeded.
 */
#include "data/datasources/database_service.h"

#include "core/errors/app_exception.h"
#include "core/utils/private_files.h"
#include "core/utils/standard_directories.h"
#include "data/datasources/store_model.h"

#include <QDir>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

namespace quillet {

std::unique_ptr<ObjectStore> openStore(const QString &directory)
{
    return ObjectStore::open(directory, getStoreModel());
}

std::unique_ptr<ObjectStore> openStoreReader(const QString &filePath)
{
    return ObjectStore::openReadOnly(filePath, getStoreModel());
}

DatabaseService &DatabaseService::instance()
{
    // A heap object that is never deleted, so no destructor runs for it at process exit.
    static DatabaseService *const service = new DatabaseService;
    return *service;
}

QString DatabaseService::storeDirectory()
{
    return QDir(StandardDirectories::applicationSupport()).filePath(QString::fromLatin1(kStoreDirectoryName));
}

DatabaseService::OpenOutcome DatabaseService::openInDirectory(const QString &directory)
{
    try {
        if (!PrivateFiles::makeOwnFolder(directory))
            throw DatabaseException(QStringLiteral("Cannot create the store directory %1").arg(directory));
        return {openStore(directory), nullptr};
    } catch (...) {
        // Any exception, including the DatabaseException thrown just above, becomes an ErrorCode
        // and is wrapped, so every message from this path starts with "Failed to initialize
        // database: ".
        const ErrorCode cause = ErrorCode::fromCurrentException();
        return {nullptr, std::make_exception_ptr(DatabaseException(
                             QStringLiteral("Failed to initialize database: ") + cause.toString(), cause))};
    }
}

QCoro::Task<void> DatabaseService::initialize()
{
    if (m_store)
        co_return;
    if (!m_opening) {
        QString directory;
        try {
            directory = storeDirectory();
        } catch (...) {
            // A failure to find the directory is thrown straight from this coroutine, with the
            // same prefix as a failed open, and no open is started.
            const ErrorCode cause = ErrorCode::fromCurrentException();
            throw DatabaseException(QStringLiteral("Failed to initialize database: ") + cause.toString(), cause);
        }
        // Opening reads and may create files: keep it off the UI thread so a time limit can fire.
        m_opening = QtConcurrent::run(&DatabaseService::openInDirectory, directory);
    }
    // The future is copied before the await, because another caller resuming first resets
    // m_opening while this one is suspended.
    const QFuture<OpenOutcome> opening = *m_opening;
    co_await opening;
    const OpenOutcome outcome = opening.result();
    m_opening.reset(); // the first caller to resume clears it; a failed open is retried next time
    if (outcome.error)
        std::rethrow_exception(outcome.error);
    // Overlapping callers receive the same shared store; the first to resume sets m_store, and the
    // others find it already set.
    if (!m_store)
        m_store = outcome.store;
}

ObjectStore &DatabaseService::store() const
{
    if (!m_store)
        throw DatabaseException(QStringLiteral("Database not initialized. Call initialize() first."));
    return *m_store;
}

} // namespace quillet
