/*
 * Wraps one prepared SQLite statement. Each bind result is checked and turns into a thrown
 * DatabaseException, step() moves through the rows, and the column readers read the current row.
 * sqliteFailure drops the generic result text when it reads the same as the connection's message.
 * The destructor resets the statement and clears its bindings but does not finalize it, so the
 * same handle is left ready for its next holder.
 */
#include "store/sqlite_statement.h"

#include "core/errors/app_exception.h"

#include <sqlite3.h>

namespace quillet {

DatabaseException sqliteFailure(const QString &message, int result)
{
    const QString generic = QString::fromUtf8(sqlite3_errstr(result));
    return generic == message ? DatabaseException(message) : DatabaseException(message, ErrorCode::fromError(generic));
}

SqliteStatement::SqliteStatement(sqlite3 *db, sqlite3_stmt *statement) : m_db(db), m_statement(statement) {}

SqliteStatement::~SqliteStatement()
{
    sqlite3_reset(m_statement);
    sqlite3_clear_bindings(m_statement);
}

void SqliteStatement::check(int result)
{
    if (result != SQLITE_OK)
        throw sqliteFailure(QString::fromUtf8(sqlite3_errmsg(m_db)), result);
}

void SqliteStatement::bindNull(int index)
{
    check(sqlite3_bind_null(m_statement, index));
}

void SqliteStatement::bindLong(int index, qint64 value)
{
    check(sqlite3_bind_int64(m_statement, index, value));
}

void SqliteStatement::bindText(int index, const QString &value)
{
    const QByteArray utf8 = value.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because utf8 is destroyed when
    // this method returns.
    check(sqlite3_bind_text(m_statement, index, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT));
}

void SqliteStatement::bindBlob(int index, const QByteArray &value)
{
    // A zero-length blob still binds as a blob, not as NULL.
    check(sqlite3_bind_blob(m_statement, index, value.isEmpty() ? "" : value.constData(),
                            static_cast<int>(value.size()), SQLITE_TRANSIENT));
}

bool SqliteStatement::step()
{
    const int result = sqlite3_step(m_statement);
    if (result == SQLITE_ROW)
        return true;
    if (result == SQLITE_DONE)
        return false;
    // The message is read before the reset so that the reset cannot replace it.
    const QString message = QString::fromUtf8(sqlite3_errmsg(m_db));
    sqlite3_reset(m_statement);
    throw sqliteFailure(message, result);
}

qint64 SqliteStatement::columnLong(int column) const
{
    return sqlite3_column_int64(m_statement, column);
}

const void *SqliteStatement::columnBlob(int column) const
{
    return sqlite3_column_blob(m_statement, column);
}

size_t SqliteStatement::columnBytes(int column) const
{
    return static_cast<size_t>(sqlite3_column_bytes(m_statement, column));
}

QString SqliteStatement::columnText(int column) const
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
    // The length comes from sqlite3_column_bytes called after sqlite3_column_text, so it counts
    // the UTF-8 bytes of the text form, and embedded zero bytes are kept.
    return QString::fromUtf8(text, static_cast<qsizetype>(sqlite3_column_bytes(m_statement, column)));
}

} // namespace quillet
