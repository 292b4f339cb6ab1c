/*
 * Tests DatabaseService, which opens the object store under DatabaseService::storeDirectory() and
 * hands out boxes of model records, inside the temporary setup of test::StoreFixture. The service
 * must be initialised before store() or box() will answer; initialize() is a coroutine that opens
 * once, lets overlapping calls share one open, and leaves the service closed but able to retry
 * when opening fails. Failures surface as DatabaseException carrying a message and a code. Further
 * tests reopen a store to read records back, kill a separate writer process mid-write to check
 * that every reported commit survives, and open a read-only store on another thread to check that
 * it sees commits and refuses writes.
 */
#include "core/errors/app_exception.h"
#include "data/datasources/database_service.h"
#include "data/datasources/store_model.h"
#include "store/store_fixture.h"
#include "support/patience.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtConcurrent/QtConcurrentRun>

#include <gtest/gtest.h>

using namespace quillet;
using quillet::test::kPatienceMs;

namespace {

using DatabaseServiceTest = test::StoreFixture;

// Creates a plain file at path so a later attempt to use path as a directory fails; an ASSERT
// inside this void helper returns only from the helper, so the caller carries on.
void blockWithFile(const QString &path)
{
    QFile blocker(path);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.write("not a directory");
}

// Builds a video record with fixed fields; callers vary only the title and the file path.
MediaModel project(const QString &title, const QString &filePath)
{
    return MediaModel(title, QStringLiteral("video"), 1000, filePath, 1, QStringLiteral("mp4"));
}

} // namespace

TEST_F(DatabaseServiceTest, StoreBeforeInitializeRaisesTheNotInitializedError)
{
    DatabaseService service;
    try {
        // Throws at once with a fixed message and no code attached, and box<T>() fails the same
        // way.
        service.store();
        FAIL() << "store() answered while closed";
    } catch (const DatabaseException &error) {
        EXPECT_EQ(error.message(), QStringLiteral("Database not initialized. Call initialize() first."));
        EXPECT_TRUE(error.code().isAbsent());
    }
    EXPECT_THROW(service.box<MediaModel>(), DatabaseException);
}

TEST_F(DatabaseServiceTest, InitializeOpensOnceAndKeepsTheStore)
{
    DatabaseService service;
    // QCoro::waitFor runs the event loop until the coroutine ends, so the rest of the test works
    // on an open store.
    QCoro::waitFor(service.initialize());
    ASSERT_TRUE(service.isOpen());
    EXPECT_TRUE(QFileInfo(DatabaseService::storeDirectory()).isDir());
    // The address is kept to show that a second initialize leaves the same store object in place.
    ObjectStore *opened = &service.store();
    MediaModel media = project(QStringLiteral("a"), QStringLiteral("/x.mp4"));
    service.box<MediaModel>().put(media);

    // Once open, initialize neither reopens nor looks at the directory again.
    ASSERT_TRUE(QDir(DatabaseService::storeDirectory()).removeRecursively());
    // A file in place of the directory would make any fresh open fail, so a successful second
    // initialize proves it returned early.
    blockWithFile(DatabaseService::storeDirectory());
    // waitRethrowing lets an exception from inside the coroutine reach EXPECT_NO_THROW.
    EXPECT_NO_THROW(test::waitRethrowing(service.initialize()));
    EXPECT_EQ(&service.store(), opened);
}

TEST_F(DatabaseServiceTest, OverlappingInitializeCallsShareOneOpen)
{
    DatabaseService service;
    // Both tasks exist before either is waited for, so their opens overlap.
    QCoro::Task<void> first = service.initialize();
    QCoro::Task<void> second = service.initialize();
    QCoro::waitFor(second);
    QCoro::waitFor(first);
    ASSERT_TRUE(service.isOpen());
    MediaModel media = project(QStringLiteral("a"), QStringLiteral("/x.mp4"));
    // The first record gets id 1, so the shared open left one working, empty store.
    EXPECT_EQ(service.box<MediaModel>().put(media), 1);
}

TEST_F(DatabaseServiceTest, BlockedStoreDirectoryFailsAndALaterCallRetries)
{
    // Only the parent directory is created, so the store path itself can be taken by a file.
    QDir().mkpath(QFileInfo(DatabaseService::storeDirectory()).path());
    blockWithFile(DatabaseService::storeDirectory());
    DatabaseService service;
    try {
        test::waitRethrowing(service.initialize());
        FAIL() << "opened a store where a file blocks the directory";
    } catch (const DatabaseException &error) {
        // The message is the fixed prefix followed by the store's own error text, as the checks
        // below confirm.
        EXPECT_TRUE(error.message().startsWith(QStringLiteral("Failed to initialize database: ")))
            << error.toString().toStdString();
        EXPECT_TRUE(error.code().isError());
        EXPECT_EQ(error.message(), QStringLiteral("Failed to initialize database: ") + error.code().toString());
    }
    // A failed open leaves the service closed, so store() still throws rather than returning a
    // half-open store.
    EXPECT_FALSE(service.isOpen());
    EXPECT_THROW(service.store(), DatabaseException);

    // Once the blocking file is removed, initialize opens normally, so an earlier failure is not
    // remembered.
    ASSERT_TRUE(QFile::remove(DatabaseService::storeDirectory()));
    QCoro::waitFor(service.initialize());
    EXPECT_TRUE(service.isOpen());
}

TEST_F(DatabaseServiceTest, StoreFailureTextSaysEachCauseOnce)
{
    QDir().mkpath(DatabaseService::storeDirectory());
    // Writes 4096 bytes of 'x' under the store's file name, so the directory exists but holds a
    // file that is not a database.
    QFile file(QDir(DatabaseService::storeDirectory()).filePath(QString::fromLatin1(ObjectStore::kFileName)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4096, 'x'));
    file.close();
    DatabaseService service;
    try {
        test::waitRethrowing(service.initialize());
        FAIL() << "opened a file that is not a store";
    } catch (const DatabaseException &error) {
        // The cause appears once: the prefix plus the underlying text, with nothing repeated by
        // toString().
        EXPECT_EQ(error.toString(), QStringLiteral("Failed to initialize database: file is not a database"));
        EXPECT_EQ(error.code().toString(), QStringLiteral("file is not a database"));
    }
}

TEST_F(DatabaseServiceTest, AFreshServiceReadsEverythingBack)
{
    {
        // This service lives only inside the block, so its store is closed before the second
        // service opens the same directory.
        DatabaseService service;
        QCoro::waitFor(service.initialize());
        auto box = service.box<VideoEditorStateModel>();
        // textColor coming back as 0xFFFFFFFF shows that a value above the signed 32-bit range
        // survives storage.
        VideoEditorStateModel state(QStringLiteral("key-1"), 0xFFFFFFFFLL, 0x80000000LL, 60, QStringLiteral("Vazirmatn"),
                                    0.75, 4, QStringLiteral("[0,2]"), QStringLiteral("[]"));
        box.put(state);
    }
    DatabaseService reopened;
    QCoro::waitFor(reopened.initialize());
    const auto found = reopened.box<VideoEditorStateModel>()
                           .query(VideoEditorStateModel_::videoIdentifier.equals(QStringLiteral("key-1")))
                           .findFirst();
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->textColor, 0xFFFFFFFFLL);
    EXPECT_EQ(found->hiddenSegmentIndicesJson, QStringLiteral("[0,2]"));
}

// A writer killed with SIGKILL in the middle of its puts: every put that returned reads back.
TEST_F(DatabaseServiceTest, KilledWriterLosesNothingCommitted)
{
    // The helper is built next to the test programs.
    const QString binDir = qEnvironmentVariable("QUILLET_BIN_DIR", QCoreApplication::applicationDirPath());
    const QString writer = binDir + QStringLiteral("/store_writer");
    ASSERT_TRUE(QFileInfo(writer).isExecutable()) << writer.toStdString();
    const QString directory = rootPath() + QStringLiteral("/killed");
    QDir().mkpath(directory);

    QProcess child;
    // The record count is far larger than the test waits for, so the writer is still writing when
    // it is killed.
    child.start(writer, {directory, QStringLiteral("1000000")});
    ASSERT_TRUE(child.waitForStarted(kPatienceMs));
    // Each pair is an id and a record number, which the writer prints as one "id number" line per
    // put that returned.
    std::vector<std::pair<qint64, int>> committed;
    QByteArray pending;
    // Reads until 500 lines have arrived or the writer stops; a partial last line stays in pending
    // until its newline comes.
    while (committed.size() < 500 && child.state() == QProcess::Running) {
        child.waitForReadyRead(5000);
        pending += child.readAllStandardOutput();
        qsizetype end;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QList<QByteArray> parts = pending.left(end).split(' ');
            committed.emplace_back(parts.value(0).toLongLong(), parts.value(1).toInt());
            pending.remove(0, end + 1);
        }
    }
    child.kill(); // SIGKILL
    child.waitForFinished(5000);
    // Fewer than 500 means the writer stopped on its own, and its error output says why.
    ASSERT_GE(committed.size(), 500u) << child.readAllStandardError().toStdString();

    // The directory is opened afresh after the kill, so only what reached the file counts.
    auto store = openStore(directory);
    auto box = store->box<MediaModel>();
    // Every printed record must be present with all three derived fields; for example, number 7
    // gives title "record 7", key "key-7" and tag "tag-7".
    for (const auto &[id, number] : committed) {
        const std::optional<MediaModel> media = box.get(id);
        ASSERT_TRUE(media.has_value()) << "lost record " << id;
        EXPECT_EQ(media->title, QStringLiteral("record %1").arg(number));
        EXPECT_EQ(media->trackingKey, QStringLiteral("key-%1").arg(number));
        EXPECT_EQ(media->tags, QStringList{QStringLiteral("tag-%1").arg(number)});
    }
    // The last reported key matches exactly one record, so nothing was written twice.
    const auto byKey = box.query(MediaModel_::trackingKey.equals(QStringLiteral("key-%1").arg(committed.back().second)))
                           .find();
    EXPECT_EQ(byKey.size(), 1u);
    MediaModel after = project(QStringLiteral("after"), QStringLiteral("/x.mp4"));
    // A new id above the last committed one shows that ids keep rising after the crash.
    EXPECT_GT(box.put(after), committed.back().first) << "the store stays writable after the crash";
}

TEST_F(DatabaseServiceTest, AReaderOnAnotherThreadSeesWhatIsCommittedAndCannotWrite)
{
    DatabaseService service;
    QCoro::waitFor(service.initialize());
    MediaModel first = project(QStringLiteral("first"), QStringLiteral("/a.mp4"));
    service.box<MediaModel>().put(first);

    // The reader opens the writer's own file path.
    const QString file = service.store().filePath();
    // The reader is opened on a pool thread and handed back, and every later read also runs on a
    // pool thread.
    std::unique_ptr<ObjectStore> reader = QtConcurrent::run([file] { return openStoreReader(file); }).takeResult();
    // Each call runs the query on a pool thread and blocks for its result, so reads happen on a
    // thread other than the writer's.
    const auto titles = [&] {
        return QtConcurrent::run([&] {
                   QStringList titles;
                   for (const MediaModel &media : reader->box<MediaModel>().query(MediaModel_::mediaType.equals(QStringLiteral("video"))).find())
                       titles << media.title.value_or(QString());
                   return titles;
               }).result();
    };
    EXPECT_EQ(titles(), QStringList{QStringLiteral("first")});

    // The writer goes on while the reader is open, and the reader sees each commit.
    MediaModel second = project(QStringLiteral("second"), QStringLiteral("/b.mp4"));
    service.box<MediaModel>().put(second);
    // Seeing second without reopening shows that an open reader picks up later commits.
    EXPECT_EQ(titles(), (QStringList{QStringLiteral("first"), QStringLiteral("second")}));

    MediaModel refused = project(QStringLiteral("refused"), QStringLiteral("/c.mp4"));
    // Both put and remove through the reader throw, and the writer's record stays in place.
    EXPECT_THROW(reader->box<MediaModel>().put(refused), DatabaseException);
    EXPECT_THROW(reader->box<MediaModel>().remove(first.id), DatabaseException);
    EXPECT_TRUE(service.box<MediaModel>().get(first.id));
    // Opening a reader on a file that does not exist throws rather than returning a reader.
    EXPECT_THROW(openStoreReader(rootPath() + QStringLiteral("/none/objects.db")), DatabaseException);
}
