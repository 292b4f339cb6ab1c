#include "store/wal_checkpointer.h"

#include <sqlite3.h>

#include <chrono>

namespace quillet {

namespace {

// Copies again while kPages or more pages came during the last copy: commits made meanwhile
// start none of their own. Passive: it never waits for a reader or the writer, and they never wait
// for it; it stops when a reader's snapshot lets it copy nothing more.
void copyWhileBehind(sqlite3 *connection)
{
    int seen = 0;
    int copiedBefore = -1;
    for (;;) {
        int pages = 0;
        int copied = 0;
        if (sqlite3_wal_checkpoint_v2(connection, nullptr, SQLITE_CHECKPOINT_PASSIVE, &pages, &copied) != SQLITE_OK)
            return;
        const bool stuck = copied < pages && copied == copiedBefore;
        if (stuck || pages - seen < WalCheckpointer::kPages)
            return;
        seen = pages;
        copiedBefore = copied;
    }
}

} // namespace

WalCheckpointer::WalCheckpointer(sqlite3 *db, const QByteArray &path)
{
    // A first read opens the journal for the second connection: until then a copy through it does
    // nothing.
    const bool ready =
        sqlite3_open_v2(path.constData(), &m_connection, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, nullptr) == SQLITE_OK
        && sqlite3_exec(m_connection, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ready) {
        sqlite3_close(m_connection);
        m_connection = nullptr;
        return;
    }
    sqlite3_wal_hook(db, &WalCheckpointer::onCommit, this); // replaces SQLite's own copying
}

WalCheckpointer::~WalCheckpointer()
{
    if (m_copying.valid())
        m_copying.wait();
    sqlite3_close(m_connection);
}

int WalCheckpointer::onCommit(void *self, sqlite3 *, const char *, int pages)
{
    auto *checkpointer = static_cast<WalCheckpointer *>(self);
    const bool copying = checkpointer->m_copying.valid()
                         && checkpointer->m_copying.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
    if (pages < kPages || copying)
        return SQLITE_OK; // the copy under way, or the next commit's, takes these pages too
    checkpointer->m_copying = std::async(std::launch::async, [connection = checkpointer->m_connection] {
        copyWhileBehind(connection);
    });
    return SQLITE_OK;
}

} // namespace quillet
