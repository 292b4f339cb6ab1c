#pragma once

#include "store/sqlite_statement.h"
#include "store/store_model_definition.h"

#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace quillet {

template <typename T>
class Box;
class WalCheckpointer;

// Which records of one entity to read: all of them, one id, or those whose indexed string
// property equals a value exactly; optionally newest first by one indexed property.
struct RecordQuery
{
    std::optional<qint64> id;
    std::optional<int> equalPropertyId;
    QString equalValue;
    std::optional<int> descendingPropertyId;
    bool firstOnly = false;
};

// The object store: one SQLite database (WAL journal) with a table per entity. A row holds the
// object's record plus one column per indexed property, so queries never decode records. Ids come
// from AUTOINCREMENT and are never reused. Calls are synchronous and must come from one thread at
// a time. Every failure is a DatabaseException.
class ObjectStore
{
public:
    static constexpr char kFileName[] = "objects.db";

    // Opens the store in directory (which must exist), creating its tables on first use. A store
    // made by another model is brought to this one by matching uids; only a uid clash refuses it.
    static std::unique_ptr<ObjectStore> open(const QString &directory, const StoreModelDefinition &model);
    // A connection that only reads, to a store file that open() has already prepared for this
    // model: another thread reads through it while the first connection keeps writing (the
    // journal lets readers and the writer run side by side). Every write through it fails.
    static std::unique_ptr<ObjectStore> openReadOnly(const QString &filePath, const StoreModelDefinition &model);
    ~ObjectStore();
    ObjectStore(const ObjectStore &) = delete;
    ObjectStore &operator=(const ObjectStore &) = delete;

    template <typename T>
    Box<T> box();

    const StoreModelDefinition &model() const { return m_model; }
    // The database file, for openReadOnly().
    QString filePath() const;

    // Writes a record under id, or under a new id when id is 0, in one transaction; fieldsForId
    // gets the final id so that the record carries it. Returns the id.
    qint64 putRecord(const EntityDefinition &entity, qint64 id, const std::function<RecordFields(qint64)> &fieldsForId);
    bool removeRecord(const EntityDefinition &entity, qint64 id);
    // Calls onRecord for each matching record in order until it returns false.
    void readRecords(const EntityDefinition &entity, const RecordQuery &query,
                     const std::function<bool(const void *data, size_t size)> &onRecord);
    // Whether any record matches, without reading one: records can hold long lists.
    bool hasRecord(const EntityDefinition &entity, RecordQuery query);

private:
    ObjectStore(sqlite3 *db, StoreModelDefinition model);
    void execute(const QString &sql);
    SqliteStatement statement(const QString &sql);
    QString selectSql(const EntityDefinition &entity, const RecordQuery &query, const QString &column);
    static void bindQuery(SqliteStatement &select, const RecordQuery &query);
    void prepareSchema();
    void createSchema();
    void createEntity(const EntityDefinition &entity);
    void createEntityTable(const EntityDefinition &entity);
    void createIndex(const EntityDefinition &entity, const PropertyDefinition &property);
    void evolveSchema(const StoreModelDefinition &stored);
    void evolveEntity(const EntityDefinition &entity, const EntityDefinition &old);
    std::vector<const PropertyDefinition *> evolveIndexColumns(const EntityDefinition &entity,
                                                               const EntityDefinition &old);
    void rebuildIndexes(const EntityDefinition &entity, const std::vector<const PropertyDefinition *> &backfill);
    using IndexOnDisk = std::pair<QString, bool>; // its column, whether it is unique
    std::map<QString, IndexOnDisk> indexesOf(const QString &table);
    std::set<QString> columnNames(const QString &table);
    void fillIndexColumns(const EntityDefinition &entity, const std::vector<const PropertyDefinition *> &properties);
    void bindIndexColumns(SqliteStatement &statement, int firstIndex, const EntityDefinition &entity,
                          const RecordFields &fields);
    const PropertyDefinition &indexedProperty(const EntityDefinition &entity, int propertyId) const;

    struct EntitySql
    {
        QString nextId;
        QString upsert;
        QString remove;
    };
    const EntitySql &sqlFor(const EntityDefinition &entity);

    sqlite3 *m_db;
    std::unique_ptr<WalCheckpointer> m_checkpointer; // for a store that writes
    StoreModelDefinition m_model;
    std::unordered_map<QString, sqlite3_stmt *> m_statements;
    std::unordered_map<int, EntitySql> m_entitySql;
};

} // namespace quillet
