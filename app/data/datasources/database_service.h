#pragma once

#include "store/box.h"
#include "store/object_store.h"

#include <QFuture>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace quillet {

// Opens the store in a directory with the application's model. Throws DatabaseException.
std::unique_ptr<ObjectStore> openStore(const QString &directory);
// A read-only connection to the store file of an open store (ObjectStore::filePath), for
// reading on a worker thread while the service's connection keeps writing.
std::unique_ptr<ObjectStore> openStoreReader(const QString &filePath);

// Owns the application's one object store. initialize() opens it once, off the UI thread;
// afterwards every box is reached through store() from the UI thread.
class DatabaseService
{
public:
    static constexpr char kStoreDirectoryName[] = "store";

    // The process-wide service, created on first use and never released.
    static DatabaseService &instance();

    // A service of its own, for tests that need a fresh, closed one.
    DatabaseService() = default;
    DatabaseService(const DatabaseService &) = delete;
    DatabaseService &operator=(const DatabaseService &) = delete;

    // Opens the store under the application-support directory unless it is already open.
    // Overlapping calls share the one open in progress. Throws DatabaseException
    // ("Failed to initialize database: ..."); after a failure a later call tries again.
    QCoro::Task<void> initialize();

    bool isOpen() const { return m_store != nullptr; }

    // Throws DatabaseException while the store is not open.
    ObjectStore &store() const;

    template <typename T>
    Box<T> box() const { return store().box<T>(); }

    static QString storeDirectory();

private:
    struct OpenOutcome
    {
        std::shared_ptr<ObjectStore> store;
        std::exception_ptr error;
    };
    static OpenOutcome openInDirectory(const QString &directory);

    std::shared_ptr<ObjectStore> m_store;
    std::optional<QFuture<OpenOutcome>> m_opening;
};

} // namespace quillet
