// Store throughput: puts, queries by tracking key and removes of 10,000 MediaModel records, and
// the time DatabaseService.initialize takes on a store that already holds them. Each figure is
// shown beside a baseline measured in the same run on the same disk.
#include "core/utils/standard_directories.h"
#include "data/datasources/database_service.h"
#include "data/datasources/store_model.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>

using namespace quillet;

namespace {

// Both the store loops and the raw SQLite baseline run this many operations, so their per-second
// rates compare like for like.
constexpr int kRecords = 10'000;

// Each record differs in name, number, path and tracking key, while the 2,000-character thumbnail
// and the dimensions are the same for all; the tracking key pattern must stay identical to the one
// queried in main and bound in the raw baseline.
MediaModel sampleProject(int i)
{
    MediaModel media(QStringLiteral("Project %1").arg(i), QStringLiteral("video"), 61'000 + i,
                     QStringLiteral("/home/user/videos/%1.mp4").arg(i), 25'000'000, QStringLiteral("mp4"));
    media.width = 1080;
    media.height = 1920;
    media.thumbnailBase64 = QString(2'000, QLatin1Char('A'));
    media.trackingKey = QStringLiteral("tk-%1-8f3a9c").arg(i);
    return media;
}

// Converts a count and elapsed nanoseconds into operations per second; for example, 10,000
// operations in 2e9 ns gives 5,000 ops/s.
double perSecond(int operations, qint64 nanoseconds)
{
    return operations * 1e9 / double(nanoseconds);
}

// Baseline: the same number of single-row transactions straight on SQLite, with a same-sized blob
// and as many indexed columns as MediaModel has indexes.
double rawSqliteInsertsPerSecond(const QString &directory, int blobSize)
{
    // The raw database file sits in the directory passed in, which main sets to the store's root,
    // so both measurements hit the same disk.
    sqlite3 *db = nullptr;
    sqlite3_open(QDir(directory).filePath(QStringLiteral("raw.db")).toUtf8().constData(), &db);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
                     "CREATE TABLE t (id INTEGER PRIMARY KEY AUTOINCREMENT, record BLOB,"
                     " k1 TEXT, k2 TEXT, k3 TEXT, k4 TEXT, k5 TEXT, k6 TEXT, k7 TEXT, k8 TEXT);"
                     "CREATE INDEX i1 ON t (k1); CREATE INDEX i2 ON t (k2); CREATE INDEX i3 ON t (k3);"
                     "CREATE INDEX i4 ON t (k4); CREATE INDEX i5 ON t (k5); CREATE INDEX i6 ON t (k6);"
                     "CREATE INDEX i7 ON t (k7); CREATE INDEX i8 ON t (k8);",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt *insert = nullptr;
    // The key is bound once as ?2 and reused for all eight indexed columns, so every index gets an
    // entry per row.
    sqlite3_prepare_v2(db, "INSERT INTO t (record, k1, k2, k3, k4, k5, k6, k7, k8) VALUES (?1, ?2, ?2, ?2, ?2, ?2, ?2, ?2, ?2)", -1, &insert, nullptr);
    const QByteArray blob(blobSize, 'x');
    QElapsedTimer timer;
    // Timing starts after the schema is built, so only the inserts are measured.
    timer.start();
    for (int i = 0; i < kRecords; ++i) {
        const QByteArray key = QStringLiteral("tk-%1-8f3a9c").arg(i).toUtf8();
        // Each row gets its own BEGIN IMMEDIATE and COMMIT, giving one transaction per insert, as
        // the store loop does one put per call.
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        // SQLITE_STATIC is enough for the blob because it outlives the whole loop, while the key
        // is rebuilt and destroyed every iteration and so is bound with SQLITE_TRANSIENT.
        sqlite3_bind_blob(insert, 1, blob.constData(), int(blob.size()), SQLITE_STATIC);
        sqlite3_bind_text(insert, 2, key.constData(), int(key.size()), SQLITE_TRANSIENT);
        sqlite3_step(insert);
        // Resetting the statement lets the same prepared insert run again on the next row.
        sqlite3_reset(insert);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    const qint64 elapsed = timer.nsecsElapsed();
    sqlite3_finalize(insert);
    sqlite3_close(db);
    return perSecond(kRecords, elapsed);
}

// A fresh service opens whatever root StandardDirectories currently points at, so the caller picks
// the store by setting the root first.
qint64 timeInitialize()
{
    DatabaseService service;
    QElapsedTimer timer;
    timer.start();
    QCoro::waitFor(service.initialize());
    return timer.nsecsElapsed();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    QTemporaryDir root;
    StandardDirectories::setRoot(root.path());

    // Initialize on a store that does not exist yet: creating the file and its tables.
    QTemporaryDir emptyRoot;
    StandardDirectories::setRoot(emptyRoot.path());
    // The first initialize creates the file and tables; the second reopens that same empty store
    // and serves as the baseline.
    const qint64 initializeNew = timeInitialize();
    const qint64 initializeEmpty = timeInitialize();
    StandardDirectories::setRoot(root.path());

    DatabaseService service;
    QCoro::waitFor(service.initialize());
    auto box = service.box<MediaModel>();

    // Records are built before the timer starts so their construction is not counted in the put
    // rate.
    std::vector<MediaModel> projects;
    projects.reserve(kRecords);
    for (int i = 0; i < kRecords; ++i)
        projects.push_back(sampleProject(i));

    QElapsedTimer timer;
    timer.start();
    // Records go in by non-const reference, and the remove loop later relies on each project.id.
    for (MediaModel &project : projects)
        box.put(project);
    const double puts = perSecond(kRecords, timer.nsecsElapsed());

    timer.restart();
    int found = 0;
    for (int i = 0; i < kRecords; ++i)
        found += box.query(MediaModel_::trackingKey.equals(QStringLiteral("tk-%1-8f3a9c").arg(i))).findFirst() ? 1 : 0;
    const double queries = perSecond(kRecords, timer.nsecsElapsed());

    // Initialize a second service over the store of 10,000 records.
    const qint64 initializeFull = timeInitialize();

    // The encoded size of the first record sets the baseline's blob size, so the raw inserts write
    // rows of the same size.
    const QByteArray recordSample = encodeRecord(*getStoreModel().entity(3), getStoreModel().binding<MediaModel>()->write(projects.front()));
    const double rawInserts = rawSqliteInsertsPerSecond(root.path(), int(recordSample.size()));

    timer.restart();
    int removed = 0;
    for (const MediaModel &project : projects)
        removed += box.remove(project.id) ? 1 : 0;
    const double removes = perSecond(kRecords, timer.nsecsElapsed());

    std::printf("records: %d (record size %lld bytes), found %d, removed %d\n", kRecords,
                static_cast<long long>(recordSample.size()), found, removed);
    std::printf("put:                 %10.0f ops/s  (%.2f x raw SQLite inserts with the same indexes, %.0f ops/s)\n", puts,
                puts / rawInserts, rawInserts);
    std::printf("query tracking key:  %10.0f ops/s  (%.2f x put rate)\n", queries, queries / puts);
    std::printf("remove:              %10.0f ops/s  (%.2f x put rate)\n", removes, removes / puts);
    std::printf("initialize, new store:          %7.2f ms\n", initializeNew / 1e6);
    std::printf("initialize, empty store:        %7.2f ms  (baseline)\n", initializeEmpty / 1e6);
    // 50'000'000 ns is the 50 ms target.
    std::printf("initialize, 10,000 records:     %7.2f ms  (%.2f x empty store; target under 50 ms: %s)\n",
                initializeFull / 1e6, double(initializeFull) / double(initializeEmpty),
                initializeFull < 50'000'000 ? "met" : "MISSED");
    StandardDirectories::setRoot({});
    // The exit status is 1 unless every query found its record and every remove succeeded.
    return found == kRecords && removed == kRecords ? 0 : 1;
}
