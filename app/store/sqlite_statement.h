#pragma once

#include <QByteArray>
#include <QString>

struct sqlite3;
struct sqlite3_stmt;

namespace quillet {

class DatabaseException;

// The store's failure for an SQLite result: SQLite's message, with the result's generic text as
// code only when it adds something ("disk I/O error" is both, and is said once).
DatabaseException sqliteFailure(const QString &message, int result);

// One prepared statement, reset when the holder is done with it. Values are always bound, never
// spliced into the SQL text.
class SqliteStatement
{
public:
    SqliteStatement(sqlite3 *db, sqlite3_stmt *statement);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement &) = delete;
    SqliteStatement &operator=(const SqliteStatement &) = delete;

    void bindNull(int index);
    void bindLong(int index, qint64 value);
    void bindText(int index, const QString &value);
    void bindBlob(int index, const QByteArray &value);

    bool step(); // true while a row is available; throws DatabaseException on failure
    qint64 columnLong(int column) const;
    const void *columnBlob(int column) const;
    size_t columnBytes(int column) const;
    QString columnText(int column) const;

private:
    void check(int result);

    sqlite3 *m_db;
    sqlite3_stmt *m_statement;
};

} // namespace quillet
