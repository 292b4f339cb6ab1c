/*
 * Keeps the objects of each entity in a SQLite database: one table per entity, with an id, the
 * encoded record as a blob, and one column per indexed property so that queries never decode
 * records. Opening makes the file private and opens SQLite. prepareSchema then either creates
 * every table from this program's model or, when the stored model text differs, parses it and
 * evolves the tables by uid, all in one transaction. putRecord picks an id, encodes the fields and
 * upserts the blob and the index columns in a transaction; readRecords and hasRecord build SELECT
 * text from a RecordQuery and hand each blob to a callback. Prepared statements are cached by
 * their SQL text for the connection's life, and the SQL for each entity is cached by entity id.
 */
#include "store/object_store.h"

#include "core/errors/app_exception.h"
#include "core/utils/private_files.h"
#include "store/record_codec.h"
#include "store/wal_checkpointer.h"

#include <QDir>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <map>
#include <set>

#include <sqlite3.h>

namespace quillet {
namespace {

// The one key of store_model under which the model's description text is kept.
constexpr char kModelKey[] = "model";

// Table and column names come from the model only, never from data.
QString quoted(const QString &name)
{
    // Double quotes make the name an SQL identifier, so a model name that is also an SQL keyword
    // still works as a table or column name.
    return QLatin1Char('"') + name + QLatin1Char('"');
}

// Strings get TEXT and doubles REAL; every other type, Bool, Date and the list types included,
// gets INTEGER.
QString columnType(PropertyType type)
{
    switch (type) {
    case PropertyType::String: return QStringLiteral("TEXT");
    case PropertyType::Double: return QStringLiteral("REAL");
    default: return QStringLiteral("INTEGER");
    }
}

// Property 1 is left out even when indexed: it gets no column and no index and cannot be queried
// (see indexedProperty). Every column list and bind order below follows this filter, in model
// order.
std::vector<const PropertyDefinition *> indexedProperties(const EntityDefinition &entity)
{
    std::vector<const PropertyDefinition *> result;
    for (const PropertyDefinition &property : entity.properties) {
        if (property.isIndexed() && property.id != 1)
            result.push_back(&property);
    }
    return result;
}

// The model a store was made with, read back from the text it keeps (StoreModelDefinition::describe).
// Only identities matter here: ids, names, uids, types and indexes.
StoreModelDefinition parseStoredModel(const QString &text)
{
    // The patterns mirror EntityDefinition::describe; a name matches only as a run of non-space
    // characters.
    static const QRegularExpression entityLine(
        QStringLiteral(R"(^entity (\d+) (\S+) uid=(\d+) lastProperty=(\d+)$)"));
    static const QRegularExpression propertyLine(QStringLiteral(
        R"(^  property \S+\.(\d+) (\S+) type=(\d+) absent=(\d) uid=(\d+) index=(\d+) indexId=(\d+) indexUid=(\d+)$)"));
    StoreModelDefinition model;
    const QStringList lines = text.split(QLatin1Char('\n'));
    // The first line must start with "model "; the rest of that header line is not parsed.
    if (lines.isEmpty() || !lines.first().startsWith(QStringLiteral("model ")))
        throw DatabaseException(QStringLiteral("The store's data model cannot be read"));
    // Every later line must be an entity line, or a property line after one; any other line
    // refuses the whole text.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (const QRegularExpressionMatch m = entityLine.match(lines[i]); m.hasMatch()) {
            EntityDefinition entity;
            entity.id = m.captured(1).toInt();
            entity.name = m.captured(2);
            entity.uid = m.captured(3).toULongLong();
            entity.lastPropertyId = m.captured(4).toInt();
            model.entities.push_back(std::move(entity));
        } else if (const QRegularExpressionMatch p = propertyLine.match(lines[i]); p.hasMatch() && !model.entities.empty()) {
            PropertyDefinition property;
            property.id = p.captured(1).toInt();
            property.name = p.captured(2);
            property.type = static_cast<PropertyType>(p.captured(3).toInt());
            property.mayBeAbsent = p.captured(4) == QLatin1String("1");
            property.uid = p.captured(5).toULongLong();
            property.index = static_cast<IndexKind>(p.captured(6).toInt());
            property.indexId = p.captured(7).toInt();
            property.indexUid = p.captured(8).toULongLong();
            // A property is attached to the entity line read most recently.
            model.entities.back().properties.push_back(std::move(property));
        } else {
            throw DatabaseException(QStringLiteral("The store's data model cannot be read"));
        }
    }
    return model;
}

// What one uid names: its kind and the facts that must not change while the uid stays.
QString uidIdentity(const EntityDefinition &)
{
    // All entity uids share one identity, so an entity may be renamed freely; only an entity uid
    // reused for a property or an index clashes.
    return QStringLiteral("entity");
}

QString uidIdentity(const EntityDefinition &entity, const PropertyDefinition &property)
{
    // A property is identified by its field number, its entity's uid and its type: a uid that
    // moves to another field, entity or type clashes, while a rename does not.
    return QStringLiteral("property %1 of entity %2 with type %3").arg(property.id).arg(entity.uid).arg(static_cast<int>(property.type));
}

QString indexIdentity(const EntityDefinition &entity, const PropertyDefinition &property)
{
    // An index is identified by the uids of its property and entity, so an index uid moved onto
    // another property clashes.
    return QStringLiteral("index of property %1 of entity %2").arg(property.uid).arg(entity.uid);
}

struct UidUse
{
    QString identity;
    QString name;
};

// Maps each uid of a model to what it names; a uid used twice keeps its last use. Index uids of 0
// are not recorded.
std::map<quint64, UidUse> uidUses(const StoreModelDefinition &model)
{
    std::map<quint64, UidUse> uses;
    for (const EntityDefinition &entity : model.entities) {
        uses[entity.uid] = {uidIdentity(entity), entity.name};
        for (const PropertyDefinition &property : entity.properties) {
            uses[property.uid] = {uidIdentity(entity, property), entity.name + QLatin1Char('.') + property.name};
            if (property.isIndexed() && property.indexUid != 0)
                uses[property.indexUid] = {indexIdentity(entity, property),
                                           QStringLiteral("index of %1.%2").arg(entity.name, property.name)};
        }
    }
    return uses;
}

// A uid names one thing in both models, or the store is refused.
void refuseUidClashes(const StoreModelDefinition &stored, const StoreModelDefinition &current)
{
    // Only uids present in both models are compared; a uid new to this program, or found only in
    // the store, passes.
    const std::map<quint64, UidUse> storedUses = uidUses(stored);
    for (const auto &[uid, use] : uidUses(current)) {
        const auto found = storedUses.find(uid);
        if (found != storedUses.end() && found->second.identity != use.identity)
            throw DatabaseException(
                QStringLiteral("The store's data model clashes with this program's: uid %1 is %2 in the store and %3 here")
                    .arg(uid)
                    .arg(found->second.name, use.name));
    }
}

// A field number keeps meaning one property: a stored field of another uid would be read as this
// program's property.
void refuseFieldClashes(const EntityDefinition &entity, const EntityDefinition &old)
{
    // Compared by field number: a field the store used for a property of another uid would be
    // decoded as this one. A field number the store never had passes.
    for (const PropertyDefinition &property : entity.properties) {
        const PropertyDefinition *sameId = old.property(property.id);
        if (sameId && sameId->uid != property.uid)
            throw DatabaseException(
                QStringLiteral("The store's data model clashes with this program's: field %1 of %2 is %3 in the "
                               "store and %4 here")
                    .arg(property.id)
                    .arg(entity.name, sameId->name, property.name));
    }
}

// The entity or property of a stored model that uid names (the last, were there two), or none.
template <typename Definition>
const Definition *withUid(const std::vector<Definition> &definitions, quint64 uid)
{
    // The scan runs to the end, so the last match wins.
    const Definition *found = nullptr;
    for (const Definition &candidate : definitions) {
        if (candidate.uid == uid)
            found = &candidate;
    }
    return found;
}

DatabaseException sqliteError(sqlite3 *db, int result)
{
    // With a connection, SQLite's message for it; without one, only the generic text of the result
    // code.
    return sqliteFailure(QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(result)), result);
}

// Rolls back unless committed, so a failed put leaves the store as it was.
class Transaction
{
public:
    // The runner is passed in so that schema work (plain exec) and puts (cached statements) share
    // this class. BEGIN IMMEDIATE takes the write lock at once, so a conflict with another writer
    // shows up here, under the busy timeout, not midway.
    explicit Transaction(std::function<void(const QString &)> execute) : m_execute(std::move(execute))
    {
        m_execute(QStringLiteral("BEGIN IMMEDIATE"));
    }
    ~Transaction()
    {
        // A failing rollback is swallowed: the destructor may run while an exception unwinds, and
        // a second throw would terminate the program.
        if (!m_committed) {
            try {
                m_execute(QStringLiteral("ROLLBACK"));
            } catch (...) {
            }
        }
    }
    void commit()
    {
        // m_committed is set only once COMMIT succeeds, so a failed commit still rolls back in the
        // destructor.
        m_execute(QStringLiteral("COMMIT"));
        m_committed = true;
    }

private:
    std::function<void(const QString &)> m_execute;
    bool m_committed = false;
};

// The database file is made by us, for this account only; SQLite gives its journal files the
// database file's mode, so they follow. Files left open by an earlier version are narrowed.
void keepPrivate(const QString &databaseFile)
{
    // Narrows the database file and its WAL, shared-memory and journal companions before SQLite
    // opens any of them.
    for (const char *suffix : {"", "-wal", "-shm", "-journal"})
        PrivateFiles::restrictFile(databaseFile + QLatin1String(suffix));
    try {
        PrivateFiles::createNewFile(databaseFile); // false when it exists already
    } catch (const FileException &) {
        // SQLite's own open reports why the folder takes no file.
    }
}

} // namespace

std::unique_ptr<ObjectStore> ObjectStore::open(const QString &directory, const StoreModelDefinition &model)
{
    // The folder must exist; the store creates only its own file in it.
    if (!QFileInfo(directory).isDir())
        throw DatabaseException(QStringLiteral("Store directory does not exist: %1").arg(directory));
    const QString filePath = QDir(directory).filePath(QString::fromLatin1(kFileName));
    // Runs before the open, so SQLite finds the file already made rather than creating it with its
    // own default mode.
    keepPrivate(filePath);
    const QByteArray path = filePath.toUtf8();
    sqlite3 *db = nullptr;
    // FULLMUTEX serialises use of the one connection across threads; CREATE covers a file that
    // keepPrivate could not make.
    const int result = sqlite3_open_v2(path.constData(), &db,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
    if (result != SQLITE_OK) {
        // The error is built before closing, because sqlite3_errmsg reads from the connection that
        // sqlite3_close frees.
        const DatabaseException error = sqliteError(db, result);
        sqlite3_close(db);
        throw error;
    }
    std::unique_ptr<ObjectStore> store(new ObjectStore(db, model));
    // If prepareSchema throws, the unique_ptr destroys the store, and the destructor resets a
    // checkpointer that was never made.
    store->prepareSchema();
    store->m_checkpointer = std::make_unique<WalCheckpointer>(db, path);
    return store;
}

std::unique_ptr<ObjectStore> ObjectStore::openReadOnly(const QString &filePath, const StoreModelDefinition &model)
{
    // Opens an existing file only: it is not created, made private or migrated, and its stored
    // model is not compared; records are decoded with the model given, and no checkpointer is
    // made.
    const QByteArray path = filePath.toUtf8();
    sqlite3 *db = nullptr;
    const int result = sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_FULLMUTEX, nullptr);
    if (result != SQLITE_OK) {
        const DatabaseException error = sqliteError(db, result);
        sqlite3_close(db);
        throw error;
    }
    std::unique_ptr<ObjectStore> store(new ObjectStore(db, model));
    // A lock held by a writer on another connection is waited for up to one second before a read
    // fails.
    store->execute(QStringLiteral("PRAGMA busy_timeout = 1000"));
    return store;
}

QString ObjectStore::filePath() const
{
    // The path SQLite holds for the main database, read back from the connection.
    return QString::fromUtf8(sqlite3_db_filename(m_db, "main"));
}

ObjectStore::ObjectStore(sqlite3 *db, StoreModelDefinition model) : m_db(db), m_model(std::move(model)) {}

ObjectStore::~ObjectStore()
{
    m_checkpointer.reset(); // before the connection it copies for
    // Every cached statement is finalized first, since sqlite3_close refuses to close while
    // prepared statements remain.
    for (auto &[sql, prepared] : m_statements)
        sqlite3_finalize(prepared);
    sqlite3_close(m_db);
}

void ObjectStore::execute(const QString &sql)
{
    const QByteArray utf8 = sql.toUtf8();
    const int result = sqlite3_exec(m_db, utf8.constData(), nullptr, nullptr, nullptr);
    if (result != SQLITE_OK)
        throw sqliteError(m_db, result);
}

SqliteStatement ObjectStore::statement(const QString &sql)
{
    // Statements are cached by their exact text, so every distinct table name or column list gets
    // an entry of its own, kept until the store is destroyed.
    auto found = m_statements.find(sql);
    if (found == m_statements.end()) {
        const QByteArray utf8 = sql.toUtf8();
        sqlite3_stmt *prepared = nullptr;
        const int result = sqlite3_prepare_v3(m_db, utf8.constData(), static_cast<int>(utf8.size()),
                                              SQLITE_PREPARE_PERSISTENT, &prepared, nullptr);
        if (result != SQLITE_OK)
            throw sqliteError(m_db, result);
        found = m_statements.emplace(sql, prepared).first;
    }
    return SqliteStatement(m_db, found->second);
}

void ObjectStore::prepareSchema()
{
    execute(QStringLiteral("PRAGMA busy_timeout = 1000"));
    execute(QStringLiteral("PRAGMA journal_mode = WAL"));
    // WAL with NORMAL keeps every commit across a crash of the process; only a power cut may
    // drop the latest commits, and never corrupts the file.
    execute(QStringLiteral("PRAGMA synchronous = NORMAL"));

    // Everything from looking for the model table to recording the new model is one transaction: a
    // failure midway leaves the file as it was, and a second opener waits rather than migrating at
    // the same time.
    Transaction transaction([this](const QString &sql) { execute(sql); });
    bool hasModel = false;
    {
        SqliteStatement lookup = statement(
            QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'store_model'"));
        // No store_model table means a new or empty file, and the whole schema is made from this
        // model.
        hasModel = lookup.step() && lookup.columnLong(0) > 0;
    }
    if (!hasModel) {
        createSchema();
        transaction.commit();
        return;
    }
    QString stored;
    {
        SqliteStatement read = statement(QStringLiteral("SELECT value FROM store_model WHERE key = ?"));
        read.bindText(1, QString::fromLatin1(kModelKey));
        // A store_model table with no model row leaves stored empty; that text lacks the "model "
        // header, so parsing it refuses the store.
        if (read.step())
            stored = read.columnText(0);
    }
    // The texts are compared whole: any difference at all runs evolveSchema and rewrites the
    // stored text.
    if (stored != m_model.describe()) {
        evolveSchema(parseStoredModel(stored));
        SqliteStatement write = statement(QStringLiteral("UPDATE store_model SET value = ? WHERE key = ?"));
        write.bindText(1, m_model.describe());
        write.bindText(2, QString::fromLatin1(kModelKey));
        write.step();
    }
    transaction.commit();
}

void ObjectStore::createSchema()
{
    // Tables for every entity first, then the model text, which each later opening compares
    // against.
    execute(QStringLiteral("CREATE TABLE store_model (key TEXT PRIMARY KEY, value TEXT NOT NULL)"));
    for (const EntityDefinition &entity : m_model.entities)
        createEntity(entity);
    SqliteStatement write = statement(QStringLiteral("INSERT INTO store_model (key, value) VALUES (?, ?)"));
    write.bindText(1, QString::fromLatin1(kModelKey));
    write.bindText(2, m_model.describe());
    write.step();
}

void ObjectStore::createEntity(const EntityDefinition &entity)
{
    createEntityTable(entity);
    for (const PropertyDefinition *property : indexedProperties(entity))
        createIndex(entity, *property);
}

void ObjectStore::createEntityTable(const EntityDefinition &entity)
{
    // Columns are id, record and then one per indexed property in indexedProperties order; the
    // placeholders ?3 onward in sqlFor follow the same order. AUTOINCREMENT also keeps the
    // sqlite_sequence entry that nextId reads.
    QStringList columns{QStringLiteral("id INTEGER PRIMARY KEY AUTOINCREMENT"), QStringLiteral("record BLOB NOT NULL")};
    for (const PropertyDefinition *property : indexedProperties(entity))
        columns << quoted(property->name) + QLatin1Char(' ') + columnType(property->type);
    execute(QStringLiteral("CREATE TABLE %1 (%2)").arg(quoted(entity.name), columns.join(QStringLiteral(", "))));
}

void ObjectStore::createIndex(const EntityDefinition &entity, const PropertyDefinition &property)
{
    // Index names come from indexId, not from the property name, so renaming a property keeps its
    // index. Only UniqueHashed makes a UNIQUE index; Hashed and Value make ordinary ones.
    const bool unique = property.index == IndexKind::UniqueHashed;
    execute(QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                .arg(unique ? QStringLiteral("UNIQUE ") : QString(),
                     quoted(QStringLiteral("index_%1").arg(property.indexId)), quoted(entity.name),
                     quoted(property.name)));
}

// Brings a store made by an earlier (or later) model to this program's model. Entities, properties
// and indexes are recognised by their uids: what the store lacks is added, what was renamed keeps
// its data, what this program no longer has is left alone. Only a uid that names something of
// another kind or type refuses the store, since its data could not be read as this program reads it.
void ObjectStore::evolveSchema(const StoreModelDefinition &stored)
{
    // Clashes are checked over the whole model before any table is touched.
    refuseUidClashes(stored, m_model);
    for (const EntityDefinition &entity : m_model.entities) {
        // Entities are matched by uid, not by name; a stored entity that this model lacks keeps
        // its table untouched.
        if (const EntityDefinition *old = withUid(stored.entities, entity.uid))
            evolveEntity(entity, *old);
        else
            createEntity(entity);
    }
}

void ObjectStore::evolveEntity(const EntityDefinition &entity, const EntityDefinition &old)
{
    // Field clashes are checked before the rename, so a refused store is not altered.
    refuseFieldClashes(entity, old);
    if (old.name != entity.name)
        execute(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(quoted(old.name), quoted(entity.name)));
    // Columns are settled first, since rebuildIndexes fills and indexes the columns returned here.
    const std::vector<const PropertyDefinition *> backfill = evolveIndexColumns(entity, old);
    rebuildIndexes(entity, backfill);
}

// Gives every indexed property its column, renaming the column it had under another name.
// Returns the properties whose columns must be filled from the records.
std::vector<const PropertyDefinition *> ObjectStore::evolveIndexColumns(const EntityDefinition &entity,
                                                                       const EntityDefinition &old)
{
    // The table's real columns, updated as columns are renamed or added, so that later properties
    // see the earlier changes.
    std::set<QString> columns = columnNames(entity.name);
    std::vector<const PropertyDefinition *> backfill;
    for (const PropertyDefinition *property : indexedProperties(entity)) {
        const PropertyDefinition *before = withUid(old.properties, property->uid);
        // True when the same uid was indexed before and its old column is still in the table.
        const bool hadColumn = before && before->isIndexed() && columns.count(before->name) > 0;
        // Example: uid 7 was indexed as title and is now heading; with no heading column yet,
        // title is renamed to heading and keeps its values without a backfill.
        if (hadColumn && before->name != property->name && columns.count(property->name) == 0) {
            execute(QStringLiteral("ALTER TABLE %1 RENAME COLUMN %2 TO %3")
                        .arg(quoted(entity.name), quoted(before->name), quoted(property->name)));
            columns.erase(before->name);
            columns.insert(property->name);
        } else if (!hadColumn || before->name != property->name) {
            // New to the store, newly indexed, or a column left by a property of another uid:
            // its values come from the records themselves.
            if (columns.count(property->name) == 0) {
                execute(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                            .arg(quoted(entity.name), quoted(property->name), columnType(property->type)));
                columns.insert(property->name);
            }
            backfill.push_back(property);
        }
    }
    return backfill;
}

// Indexes are rebuilt where their name, column or uniqueness differs, after the columns hold
// their values, so that a unique index sees the real data.
void ObjectStore::rebuildIndexes(const EntityDefinition &entity, const std::vector<const PropertyDefinition *> &backfill)
{
    // Only indexes named index_ are read, so any other index on the table is left alone.
    std::map<QString, IndexOnDisk> existing = indexesOf(entity.name);
    std::set<QString> wanted;
    for (const PropertyDefinition *property : indexedProperties(entity)) {
        const QString name = QStringLiteral("index_%1").arg(property->indexId);
        const auto found = existing.find(name);
        const bool unique = property->index == IndexKind::UniqueHashed;
        // A backfilled column's index is dropped even when its definition matches, so it is
        // rebuilt over the new values.
        const bool stale = std::find(backfill.begin(), backfill.end(), property) != backfill.end();
        // Dropped too when its column or its uniqueness differs from the model's; found->second is
        // compared as the column name and the unique flag.
        if (found != existing.end() && (stale || found->second != std::make_pair(property->name, unique))) {
            execute(QStringLiteral("DROP INDEX %1").arg(quoted(name)));
            existing.erase(found);
        }
        wanted.insert(name);
    }
    // Store indexes this model does not name, such as those of properties no longer indexed, are
    // dropped.
    for (const auto &[name, definition] : existing) {
        if (wanted.count(name) == 0)
            execute(QStringLiteral("DROP INDEX %1").arg(quoted(name)));
    }
    // Filling comes after the drops and before the creates, so a unique index is built over the
    // finished values, and a duplicate among them fails createIndex and rolls back the whole
    // migration.
    if (!backfill.empty())
        fillIndexColumns(entity, backfill);
    for (const PropertyDefinition *property : indexedProperties(entity)) {
        const QString name = QStringLiteral("index_%1").arg(property->indexId);
        // existing now holds only the indexes kept as they were; every other wanted index is
        // created.
        if (existing.count(name) == 0)
            createIndex(entity, *property);
    }
}

// The store's own indexes on a table (named "index_<id>"), by name.
std::map<QString, ObjectStore::IndexOnDisk> ObjectStore::indexesOf(const QString &table)
{
    std::vector<std::pair<QString, bool>> listed; // name, unique
    {
        // In index_list, column 1 is the index name and column 2 its unique flag.
        SqliteStatement list = statement(QStringLiteral("PRAGMA index_list(%1)").arg(quoted(table)));
        while (list.step()) {
            const QString name = list.columnText(1);
            if (name.startsWith(QStringLiteral("index_")))
                listed.emplace_back(name, list.columnLong(2) != 0);
        }
    }
    std::map<QString, IndexOnDisk> indexes;
    for (const auto &[name, unique] : listed) {
        SqliteStatement info = statement(QStringLiteral("PRAGMA index_info(%1)").arg(quoted(name)));
        // In index_info, column 2 is the name of the indexed column; only the first row is read,
        // since these indexes cover one column each, and an index with no rows maps to an empty
        // name.
        indexes[name] = {info.step() ? info.columnText(2) : QString(), unique};
    }
    return indexes;
}

std::set<QString> ObjectStore::columnNames(const QString &table)
{
    std::set<QString> names;
    // In table_info, column 1 is the column name.
    SqliteStatement info = statement(QStringLiteral("PRAGMA table_info(%1)").arg(quoted(table)));
    while (info.step())
        names.insert(info.columnText(1));
    return names;
}

void ObjectStore::fillIndexColumns(const EntityDefinition &entity,
                                   const std::vector<const PropertyDefinition *> &properties)
{
    // All rows are read into memory first, so the SELECT is finished before the UPDATEs write to
    // the same table.
    std::vector<std::pair<qint64, QByteArray>> rows;
    {
        SqliteStatement select = statement(QStringLiteral("SELECT id, record FROM %1").arg(quoted(entity.name)));
        while (select.step()) {
            const auto *data = static_cast<const char *>(select.columnBlob(1));
            rows.emplace_back(select.columnLong(0), QByteArray(data, static_cast<qsizetype>(select.columnBytes(1))));
        }
    }
    QStringList assignments;
    // ?1 is the row id and ?2 onward are the properties in the given order; for example,
    // backfilling title and rank gives "title" = ?2, "rank" = ?3.
    for (size_t i = 0; i < properties.size(); ++i)
        assignments << QStringLiteral("%1 = ?%2").arg(quoted(properties[i]->name)).arg(i + 2);
    const QString sql =
        QStringLiteral("UPDATE %1 SET %2 WHERE id = ?1").arg(quoted(entity.name), assignments.join(QStringLiteral(", ")));
    for (const auto &[id, bytes] : rows) {
        // The same cached statement is returned for every row, since the text never changes.
        SqliteStatement update = statement(sql);
        update.bindLong(1, id);
        std::optional<RecordView> record;
        try {
            record.emplace(entity, bytes.constData(), static_cast<size_t>(bytes.size()));
        } catch (const DatabaseException &) {
            // A damaged record keeps failing when it is read; its columns stay empty.
        }
        int index = 2;
        for (const PropertyDefinition *property : properties) {
            std::optional<qint64> number;
            std::optional<QString> text;
            if (record) {
                switch (property->type) {
                case PropertyType::String: text = record->stringValue(property->id); break;
                // A bool becomes 1 or 0, as bindIndexColumns writes it on a put.
                case PropertyType::Bool:
                    if (const auto flag = record->boolValue(property->id))
                        number = *flag ? 1 : 0;
                    break;
                case PropertyType::Long:
                case PropertyType::Date: number = record->longValue(property->id); break;
                default: break;
                }
            }
            // An absent value, or any value of a record that failed to decode, binds NULL.
            if (text)
                update.bindText(index, *text);
            else if (number)
                update.bindLong(index, *number);
            else
                update.bindNull(index);
            ++index;
        }
        update.step();
    }
}

// Binds the indexed properties' values in indexedProperties order from firstIndex on, matching the
// columns listed by createEntityTable and sqlFor. An absent field binds NULL, a bool 1 or 0, a
// StoreTime its stored milliseconds.
void ObjectStore::bindIndexColumns(SqliteStatement &statement, int firstIndex, const EntityDefinition &entity,
                                   const RecordFields &fields)
{
    int index = firstIndex;
    for (const PropertyDefinition *property : indexedProperties(entity)) {
        const RecordValue *value = fields.value(property->id);
        if (!value)
            statement.bindNull(index);
        else if (const auto *text = std::get_if<QString>(value))
            statement.bindText(index, *text);
        else if (const auto *number = std::get_if<qint64>(value))
            statement.bindLong(index, *number);
        else if (const auto *flag = std::get_if<bool>(value))
            statement.bindLong(index, *flag ? 1 : 0);
        else if (const auto *time = std::get_if<StoreTime>(value))
            statement.bindLong(index, storedMilliseconds(*time));
        else
            statement.bindNull(index);
        ++index;
    }
}

// Built once per entity id and then cached; an entry is never replaced, so the returned reference
// stays usable while the store lives.
const ObjectStore::EntitySql &ObjectStore::sqlFor(const EntityDefinition &entity)
{
    auto found = m_entitySql.find(entity.id);
    if (found != m_entitySql.end())
        return found->second;
    const auto indexed = indexedProperties(entity);
    QStringList names{QStringLiteral("id"), QStringLiteral("record")};
    // On a conflict the record and the index columns are overwritten from ?2 onward, and the row
    // keeps its id ?1.
    QStringList assignments{QStringLiteral("record = ?2")};
    for (size_t i = 0; i < indexed.size(); ++i) {
        names << quoted(indexed[i]->name);
        assignments << QStringLiteral("%1 = ?%2").arg(quoted(indexed[i]->name)).arg(i + 3);
    }
    QStringList placeholders;
    // Example: two indexed properties a and b give the names id, record, a, b, the placeholders ?1
    // to ?4, and the assignments a = ?3 and b = ?4.
    for (qsizetype i = 1; i <= names.size(); ++i)
        placeholders << QStringLiteral("?%1").arg(i);
    const QString table = quoted(entity.name);
    EntitySql sql;
    // The id AUTOINCREMENT would give: past every id the table has ever held.
    sql.nextId = QStringLiteral("SELECT max(coalesce((SELECT seq FROM sqlite_sequence WHERE name = '%1'), 0), "
                                "coalesce((SELECT max(id) FROM %2), 0)) + 1")
                     .arg(entity.name, table);
    // Replaces only the row with this id: a clash on a unique index fails instead of deleting
    // the other row, as INSERT OR REPLACE would.
    sql.upsert = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) ON CONFLICT(id) DO UPDATE SET %4")
                     .arg(table, names.join(QStringLiteral(", ")), placeholders.join(QStringLiteral(", ")),
                          assignments.join(QStringLiteral(", ")));
    sql.remove = QStringLiteral("DELETE FROM %1 WHERE id = ?").arg(table);
    return m_entitySql.emplace(entity.id, std::move(sql)).first->second;
}

qint64 ObjectStore::putRecord(const EntityDefinition &entity, qint64 id,
                              const std::function<RecordFields(qint64)> &fieldsForId)
{
    // Negative ids are refused; 0 asks for a new id, and any positive id writes there, making the
    // row if none has that id.
    if (id < 0)
        throw DatabaseException(QStringLiteral("%1: invalid id %2").arg(entity.name).arg(id));
    const EntitySql &sql = sqlFor(entity);
    // Transaction control runs through cached statements here; a throw from fieldsForId, from
    // encoding or from a unique-index clash rolls the put back.
    Transaction transaction([this](const QString &text) { statement(text).step(); });
    if (id == 0) {
        // The new id is taken inside the transaction, so no other writer can take it before the
        // insert. Example: rows 1 and 5 with a sequence of 7 give 8.
        SqliteStatement next = statement(sql.nextId);
        next.step();
        id = next.columnLong(0);
    }
    // The id is known before encoding, so fieldsForId can write it into the record itself.
    const RecordFields fields = fieldsForId(id);
    SqliteStatement write = statement(sql.upsert);
    write.bindLong(1, id);
    write.bindBlob(2, encodeRecord(entity, fields));
    bindIndexColumns(write, 3, entity, fields);
    write.step();
    transaction.commit();
    return id;
}

bool ObjectStore::removeRecord(const EntityDefinition &entity, qint64 id)
{
    SqliteStatement remove = statement(sqlFor(entity).remove);
    remove.bindLong(1, id);
    remove.step();
    // sqlite3_changes counts the rows changed by the last statement on this connection, so an id
    // that holds no row gives false.
    return sqlite3_changes(m_db) > 0;
}

const PropertyDefinition &ObjectStore::indexedProperty(const EntityDefinition &entity, int propertyId) const
{
    const PropertyDefinition *property = entity.property(propertyId);
    // Only indexed properties other than 1 have a column; any other id names none and is refused.
    if (!property || !property->isIndexed() || property->id == 1)
        throw DatabaseException(QStringLiteral("%1: property %2 cannot be queried").arg(entity.name).arg(propertyId));
    return *property;
}

QString ObjectStore::selectSql(const EntityDefinition &entity, const RecordQuery &query, const QString &column)
{
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(column, quoted(entity.name));
    // An id lookup takes precedence over a property condition; both bind to ?1. Ties are ordered
    // by id, so results and LIMIT 1 are stable. Example: equality on name with descending rank and
    // firstOnly gives SELECT record FROM "T" WHERE "name" = ?1 ORDER BY "rank" DESC, id LIMIT 1.
    if (query.id)
        sql += QStringLiteral(" WHERE id = ?1");
    else if (query.equalPropertyId) {
        const PropertyDefinition &property = indexedProperty(entity, *query.equalPropertyId);
        // Only string properties may be compared, since bindQuery always binds the value as text.
        if (property.type != PropertyType::String)
            throw DatabaseException(QStringLiteral("%1.%2 is not a string property").arg(entity.name, property.name));
        sql += QStringLiteral(" WHERE %1 = ?1").arg(quoted(property.name)); // BINARY collation: exact, case-sensitive
    }
    if (query.descendingPropertyId)
        sql += QStringLiteral(" ORDER BY %1 DESC, id").arg(quoted(indexedProperty(entity, *query.descendingPropertyId).name));
    else
        sql += QStringLiteral(" ORDER BY id");
    if (query.firstOnly)
        sql += QStringLiteral(" LIMIT 1");
    return sql;
}

void ObjectStore::bindQuery(SqliteStatement &select, const RecordQuery &query)
{
    // Binds the same case that selectSql chose for its WHERE clause.
    if (query.id)
        select.bindLong(1, *query.id);
    else if (query.equalPropertyId)
        select.bindText(1, query.equalValue);
}

void ObjectStore::readRecords(const EntityDefinition &entity, const RecordQuery &query,
                              const std::function<bool(const void *, size_t)> &onRecord)
{
    SqliteStatement records = statement(selectSql(entity, query, QStringLiteral("record")));
    bindQuery(records, query);
    // The callback returns false to stop early; SQLite's blob pointer holds only until the next
    // step, so the callback must decode or copy it at once.
    while (records.step()) {
        if (!onRecord(records.columnBlob(0), records.columnBytes(0)))
            break;
    }
}

bool ObjectStore::hasRecord(const EntityDefinition &entity, RecordQuery query)
{
    // Limited to one row and selecting the constant 1, so no record is read; the query is taken by
    // value, so the caller's copy is left unchanged.
    query.firstOnly = true;
    SqliteStatement select = statement(selectSql(entity, query, QStringLiteral("1")));
    bindQuery(select, query);
    return select.step();
}

} // namespace quillet
