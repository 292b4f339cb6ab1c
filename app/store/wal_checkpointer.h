#pragma once

#include <QByteArray>

#include <future>

struct sqlite3;

namespace quillet {

// Copies the journal's pages into the store file on a thread of its own. SQLite does it on the
// committing thread once the journal passes a size; a project's caption list runs to megabytes,
// so that copy, with its two syncs to disk, would fall on the window's thread every few saves.
class WalCheckpointer
{
public:
    // Journal pages after which a copy starts: SQLite's own default.
    static constexpr int kPages = 1000;

    // Takes over the copies of db's journal, made through a second connection to path. When that
    // connection cannot be opened, db keeps copying on its own thread as before.
    WalCheckpointer(sqlite3 *db, const QByteArray &path);
    ~WalCheckpointer(); // waits for a copy under way
    WalCheckpointer(const WalCheckpointer &) = delete;
    WalCheckpointer &operator=(const WalCheckpointer &) = delete;

private:
    static int onCommit(void *self, sqlite3 *db, const char *name, int pages);

    sqlite3 *m_connection = nullptr;
    std::future<void> m_copying;
};

} // namespace quillet
