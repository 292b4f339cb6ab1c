#include "store/object_store.h"

#include "core/errors/app_exception.h"

#include <QDir>
#include <QStringList>

#include <sqlite3.h>

namespace quillet {
namespace {

constexpr char kModelKey[] = "model";

// Table and column names come from the model only, never from data.
QString quoted(const QString &name)
{
    return QLatin1Char('"') + name + QLatin1Char('"');
}

QString columnType(PropertyType type)
{
    switch (type) {
    case PropertyType::String: return QStringLiteral("TEXT");
    case PropertyType::Double: return QStringLiteral("REAL");
    default: return QStringLiteral("INTEGER");
    }
}

std::vector<const PropertyDefinition *> indexedProperties(const EntityDefinition &entity)
{
    std::vector<const PropertyDefinition *> result;
    for (const PropertyDefinition &property : entity.properties) {
        if (property.isIndexed() && property.id != 1)
            result.push_back(&property);
    }
    return result;
}

DatabaseException sqliteError(sqlite3 *db, int result)
{
    return DatabaseException(QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(result)),
                             ErrorCode::fromError(QString::fromUtf8(sqlite3_errstr(result))));
}

// Rolls back unless committed, so a failed put leaves the store as it was.
class Transaction
{
public:
    explicit Transaction(std::function<void(const QString &)> execute) : m_execute(std::move(execute))
    {
        m_execute(QStringLiteral("BEGIN IMMEDIATE"));
    }
    ~Transaction()
    {
        if (!m_committed) {
            try {
                m_execute(QStringLiteral("ROLLBACK"));
            } catch (...) {
            }
        }
    }
    void commit()
    {
        m_execute(QStringLiteral("COMMIT"));
        m_committed = true;
    }

private:
    std::function<void(const QString &)> m_execute;
    bool m_committed = false;
};

} // namespace

std::unique_ptr<ObjectStore> ObjectStore::open(const QString &directory, const StoreModelDefinition &model)
{
    if (!QFileInfo(directory).isDir())
        throw DatabaseException(QStringLiteral("Store directory does not exist: %1").arg(directory));
    const QByteArray path = QDir(directory).filePath(QString::fromLatin1(kFileName)).toUtf8();
    sqlite3 *db = nullptr;
    const int result = sqlite3_open_v2(path.constData(), &db,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
    if (result != SQLITE_OK) {
        const DatabaseException error = sqliteError(db, result);
        sqlite3_close(db);
        throw error;
    }
    std::unique_ptr<ObjectStore> store(new ObjectStore(db, model));
    store->prepareSchema();
    return store;
}

ObjectStore::ObjectStore(sqlite3 *db, StoreModelDefinition model) : m_db(db), m_model(std::move(model)) {}

ObjectStore::~ObjectStore()
{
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

    Transaction transaction([this](const QString &sql) { execute(sql); });
    bool hasModel = false;
    {
        SqliteStatement lookup = statement(
            QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'store_model'"));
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
        if (read.step())
            stored = read.columnText(0);
    }
    if (stored != m_model.describe()) {
        const QStringList storedLines = stored.split(QLatin1Char('\n'));
        const QStringList expectedLines = m_model.describe().split(QLatin1Char('\n'));
        QString difference;
        for (qsizetype i = 0; i < std::max(storedLines.size(), expectedLines.size()); ++i) {
            const QString expected = expectedLines.value(i);
            if (storedLines.value(i) != expected) {
                difference = expected.trimmed().isEmpty() ? storedLines.value(i).trimmed() : expected.trimmed();
                break;
            }
        }
        throw DatabaseException(
            QStringLiteral("The store was created by a different data model and cannot be opened (first difference: %1)")
                .arg(difference));
    }
    transaction.commit();
}

void ObjectStore::createSchema()
{
    execute(QStringLiteral("CREATE TABLE store_model (key TEXT PRIMARY KEY, value TEXT NOT NULL)"));
    for (const EntityDefinition &entity : m_model.entities) {
        QStringList columns{QStringLiteral("id INTEGER PRIMARY KEY AUTOINCREMENT"),
                            QStringLiteral("record BLOB NOT NULL")};
        for (const PropertyDefinition *property : indexedProperties(entity))
            columns << quoted(property->name) + QLatin1Char(' ') + columnType(property->type);
        execute(QStringLiteral("CREATE TABLE %1 (%2)").arg(quoted(entity.name), columns.join(QStringLiteral(", "))));
        for (const PropertyDefinition *property : indexedProperties(entity)) {
            const bool unique = property->index == IndexKind::UniqueHashed;
            execute(QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                        .arg(unique ? QStringLiteral("UNIQUE ") : QString(),
                             quoted(QStringLiteral("index_%1").arg(property->indexId)), quoted(entity.name),
                             quoted(property->name)));
        }
    }
    SqliteStatement write = statement(QStringLiteral("INSERT INTO store_model (key, value) VALUES (?, ?)"));
    write.bindText(1, QString::fromLatin1(kModelKey));
    write.bindText(2, m_model.describe());
    write.step();
}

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

const ObjectStore::EntitySql &ObjectStore::sqlFor(const EntityDefinition &entity)
{
    auto found = m_entitySql.find(entity.id);
    if (found != m_entitySql.end())
        return found->second;
    const auto indexed = indexedProperties(entity);
    QStringList names{QStringLiteral("id"), QStringLiteral("record")};
    QStringList assignments{QStringLiteral("record = ?2")};
    for (size_t i = 0; i < indexed.size(); ++i) {
        names << quoted(indexed[i]->name);
        assignments << QStringLiteral("%1 = ?%2").arg(quoted(indexed[i]->name)).arg(i + 3);
    }
    QStringList placeholders;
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
    if (id < 0)
        throw DatabaseException(QStringLiteral("%1: invalid id %2").arg(entity.name).arg(id));
    const EntitySql &sql = sqlFor(entity);
    Transaction transaction([this](const QString &text) { statement(text).step(); });
    if (id == 0) {
        SqliteStatement next = statement(sql.nextId);
        next.step();
        id = next.columnLong(0);
    }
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
    return sqlite3_changes(m_db) > 0;
}

const PropertyDefinition &ObjectStore::indexedProperty(const EntityDefinition &entity, int propertyId) const
{
    const PropertyDefinition *property = entity.property(propertyId);
    if (!property || !property->isIndexed() || property->id == 1)
        throw DatabaseException(QStringLiteral("%1: property %2 cannot be queried").arg(entity.name).arg(propertyId));
    return *property;
}

void ObjectStore::readRecords(const EntityDefinition &entity, const RecordQuery &query,
                              const std::function<bool(const void *, size_t)> &onRecord)
{
    QString sql = QStringLiteral("SELECT record FROM %1").arg(quoted(entity.name));
    if (query.id)
        sql += QStringLiteral(" WHERE id = ?1");
    else if (query.equalPropertyId) {
        const PropertyDefinition &property = indexedProperty(entity, *query.equalPropertyId);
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

    SqliteStatement select = statement(sql);
    if (query.id)
        select.bindLong(1, *query.id);
    else if (query.equalPropertyId)
        select.bindText(1, query.equalValue);
    while (select.step()) {
        if (!onRecord(select.columnBlob(0), select.columnBytes(0)))
            break;
    }
}

} // namespace quillet
